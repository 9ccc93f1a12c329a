#pragma once
// The layer's objects behind the Direct3D interfaces. Each keeps the device's shared GL
// state alive, so its GL names can be deleted with the right context.

#include "d3d11/GLShared.h"
#include "d3d11/RefCounted.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace d3d11gl {

// How a DXGI format is stored and read in GL.
struct FormatInfo {
    GLenum internalFormat;
    GLenum format;
    GLenum type;
    UINT bytesPerPixel;
    bool depth;
};
const FormatInfo* textureFormat(DXGI_FORMAT format);
// The number of levels of a full mip chain of that size.
UINT fullMipChain(UINT width, UINT height);

class Buffer final : public RefCounted<ID3D11Buffer> {
public:
    Buffer(std::shared_ptr<GLShared> gl, const D3D11_BUFFER_DESC& desc, const void* initial);
    ~Buffer() override;
    void GetType(D3D11_RESOURCE_DIMENSION* dimension) override;
    void GetDesc(D3D11_BUFFER_DESC* desc) override;

    const std::shared_ptr<GLShared> gl;
    const D3D11_BUFFER_DESC desc;
    GLuint name = 0;                   // 0 for staging buffers
    std::vector<unsigned char> memory; // the CPU copy of dynamic and staging buffers
    bool mapped = false;
};

class Texture2D final : public RefCounted<ID3D11Texture2D> {
public:
    Texture2D(std::shared_ptr<GLShared> gl, const D3D11_TEXTURE2D_DESC& desc, const D3D11_SUBRESOURCE_DATA* initial);
    // Over a GL texture made by someone else, who keeps it: destruction leaves it alone.
    Texture2D(std::shared_ptr<GLShared> gl, const D3D11_TEXTURE2D_DESC& desc, GLuint adopted);
    ~Texture2D() override;
    void GetType(D3D11_RESOURCE_DIMENSION* dimension) override;
    void GetDesc(D3D11_TEXTURE2D_DESC* desc) override;

    UINT width(UINT level) const { return std::max(1u, desc.Width >> level); }
    UINT height(UINT level) const { return std::max(1u, desc.Height >> level); }
    UINT rowPitch() const { return desc.Width * format->bytesPerPixel; }
    // Writes rows of pixels (row 0 at the top) into a level of the GL texture.
    void upload(UINT level, UINT x, UINT y, UINT w, UINT h, const void* data, UINT pitch);

    // A clear of a level waits until the texture is next drawn into, sampled, copied, written
    // or read, so that it lands in the same pass over the pixels as what is drawn next
    // rather than on its own before the surfaces drawn in between. Issues it now.
    void clearLater(GLint level, const FLOAT color[4]);
    void applyPendingClear();
    // Forgets the put-off clear: what is about to be written covers every pixel it would set.
    void dropPendingClear();

    const std::shared_ptr<GLShared> gl;
    const D3D11_TEXTURE2D_DESC desc;
    const FormatInfo* const format;
    GLuint name = 0;
    const bool ownsName = true;
    std::vector<unsigned char> memory;  // the CPU copy of dynamic and staging textures
    bool mapped = false;
    bool clearPending = false;
    GLint clearLevel = 0;
    FLOAT clearColor[4] = {};
};

class RenderTargetView final : public RefCounted<ID3D11RenderTargetView> {
public:
    RenderTargetView(Texture2D* texture, const D3D11_RENDER_TARGET_VIEW_DESC& desc);
    RenderTargetView(std::shared_ptr<GLShared> gl, GLuint framebuffer, UINT width, UINT height);
    void GetResource(ID3D11Resource** resource) override;
    void GetDesc(D3D11_RENDER_TARGET_VIEW_DESC* desc) override;

    const std::shared_ptr<GLShared> gl;
    Ref<Texture2D> texture;         // null for a view of an outside framebuffer
    D3D11_RENDER_TARGET_VIEW_DESC desc{};
    GLuint outsideFramebuffer = 0;
    UINT outsideWidth = 0;
    UINT outsideHeight = 0;
};

class ShaderResourceView final : public RefCounted<ID3D11ShaderResourceView> {
public:
    ShaderResourceView(Texture2D* texture, const D3D11_SHADER_RESOURCE_VIEW_DESC& desc);
    void GetResource(ID3D11Resource** resource) override;
    void GetDesc(D3D11_SHADER_RESOURCE_VIEW_DESC* desc) override;

    Ref<Texture2D> texture;
    const D3D11_SHADER_RESOURCE_VIEW_DESC desc;
};

class DepthStencilView final : public RefCounted<ID3D11DepthStencilView> {
public:
    DepthStencilView(Texture2D* texture, const D3D11_DEPTH_STENCIL_VIEW_DESC& desc);
    void GetResource(ID3D11Resource** resource) override;
    void GetDesc(D3D11_DEPTH_STENCIL_VIEW_DESC* desc) override;

    Ref<Texture2D> texture;
    const D3D11_DEPTH_STENCIL_VIEW_DESC desc;
};

template <class Interface, class Desc>
class StateObject final : public RefCounted<Interface> {
public:
    explicit StateObject(const Desc& d) : desc(d) {}
    void GetDesc(Desc* out) override
    {
        if (out != nullptr) {
            *out = desc;
        }
    }
    const Desc desc;
};
using BlendState = StateObject<ID3D11BlendState, D3D11_BLEND_DESC>;
using RasterizerState = StateObject<ID3D11RasterizerState, D3D11_RASTERIZER_DESC>;
using DepthStencilState = StateObject<ID3D11DepthStencilState, D3D11_DEPTH_STENCIL_DESC>;

class SamplerState final : public RefCounted<ID3D11SamplerState> {
public:
    SamplerState(std::shared_ptr<GLShared> gl, const D3D11_SAMPLER_DESC& desc);
    ~SamplerState() override;
    void GetDesc(D3D11_SAMPLER_DESC* desc) override;

    const std::shared_ptr<GLShared> gl;
    const D3D11_SAMPLER_DESC desc;
    GLuint name = 0;
};

// The GLSL text of one stage, compiled, with the registers its pragma lines name.
struct CompiledShader {
    GLuint name = 0;
    ShaderBindings bindings;
};

enum class Stage { Vertex, Pixel };

// Compiles shader text of the layer's dialect; failure leaves name 0 and reports the log.
HRESULT compileShader(GLShared& gl, Stage stage, const void* bytecode, SIZE_T length, CompiledShader& out);
// Reads only the pragma lines, for checks that need no compiler.
bool parseBindings(const void* bytecode, SIZE_T length, ShaderBindings& out);

template <class Interface>
class Shader final : public RefCounted<Interface> {
public:
    Shader(std::shared_ptr<GLShared> g, CompiledShader compiled) : gl(std::move(g)), shader(std::move(compiled)) {}
    ~Shader() override
    {
        gl->makeCurrent();
        gl->forgetShader(shader.name);
        glDeleteShader(shader.name);
    }
    const std::shared_ptr<GLShared> gl;
    const CompiledShader shader;
};
using VertexShader = Shader<ID3D11VertexShader>;
using PixelShader = Shader<ID3D11PixelShader>;

class InputLayout final : public RefCounted<ID3D11InputLayout> {
public:
    struct Element {
        std::string semantic;
        UINT index;
        DXGI_FORMAT format;
        UINT slot;
        UINT offset;
    };
    explicit InputLayout(std::vector<Element> e) : elements(std::move(e)) {}
    const std::vector<Element> elements;
};

GLenum comparisonFunction(D3D11_COMPARISON_FUNC func);

// The size in bytes of a vertex element format, 0 when the layer cannot read it.
UINT vertexFormatSize(DXGI_FORMAT format);

}  // namespace d3d11gl
