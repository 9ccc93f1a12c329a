#include "d3d11/Objects.h"

#include <cstring>

namespace d3d11gl {

const FormatInfo* textureFormat(DXGI_FORMAT format)
{
    static constexpr FormatInfo rgba8{GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, 4, false};
    static constexpr FormatInfo rgba32f{GL_RGBA32F, GL_RGBA, GL_FLOAT, 16, false};
    static constexpr FormatInfo d24s8{GL_DEPTH24_STENCIL8, GL_DEPTH_STENCIL, GL_UNSIGNED_INT_24_8, 4, true};
    switch (format) {
    case DXGI_FORMAT_R8G8B8A8_UNORM:
        return &rgba8;
    case DXGI_FORMAT_R32G32B32A32_FLOAT:
        return &rgba32f;
    case DXGI_FORMAT_D24_UNORM_S8_UINT:
        return &d24s8;
    default:
        return nullptr;
    }
}

UINT vertexFormatSize(DXGI_FORMAT format)
{
    switch (format) {
    case DXGI_FORMAT_R32_FLOAT:
    case DXGI_FORMAT_R32_UINT:
    case DXGI_FORMAT_R8G8B8A8_UNORM:
        return 4;
    case DXGI_FORMAT_R32G32_FLOAT:
        return 8;
    case DXGI_FORMAT_R32G32B32_FLOAT:
        return 12;
    case DXGI_FORMAT_R32G32B32A32_FLOAT:
        return 16;
    default:
        return 0;
    }
}

Buffer::Buffer(std::shared_ptr<GLShared> g, const D3D11_BUFFER_DESC& d, const void* initial)
    : gl(std::move(g)), desc(d)
{
    if (desc.Usage == D3D11_USAGE_DYNAMIC || desc.Usage == D3D11_USAGE_STAGING) {
        memory.assign(desc.ByteWidth, 0);
        if (initial != nullptr) {
            std::memcpy(memory.data(), initial, desc.ByteWidth);
        }
    }
    if (desc.Usage == D3D11_USAGE_STAGING) {
        return;
    }
    // Unwritten buffer contents read as zeros, as a fresh buffer does on the GPU.
    std::vector<unsigned char> zeros;
    if (initial == nullptr) {
        zeros.assign(desc.ByteWidth, 0);
        initial = zeros.data();
    }
    glGenBuffers(1, &name);
    gl->cache.bindCopyWriteBuffer(name);
    glBufferData(GL_COPY_WRITE_BUFFER, desc.ByteWidth, initial,
                 desc.Usage == D3D11_USAGE_DYNAMIC ? GL_STREAM_DRAW : GL_STATIC_DRAW);
    gl->cache.releaseCopyWriteBuffer();
}

Buffer::~Buffer()
{
    if (name != 0) {
        gl->makeCurrent();
        // The name may come back for another buffer.
        gl->cache.forget();
        glDeleteBuffers(1, &name);
    }
}

void Buffer::GetType(D3D11_RESOURCE_DIMENSION* dimension)
{
    if (dimension != nullptr) {
        *dimension = D3D11_RESOURCE_DIMENSION_BUFFER;
    }
}

void Buffer::GetDesc(D3D11_BUFFER_DESC* out)
{
    if (out != nullptr) {
        *out = desc;
    }
}

Texture2D::Texture2D(std::shared_ptr<GLShared> g, const D3D11_TEXTURE2D_DESC& d, const D3D11_SUBRESOURCE_DATA* initial)
    : gl(std::move(g)), desc(d), format(textureFormat(d.Format))
{
    if (desc.Usage == D3D11_USAGE_DYNAMIC || desc.Usage == D3D11_USAGE_STAGING) {
        memory.assign(static_cast<size_t>(rowPitch()) * desc.Height, 0);
        if (initial != nullptr) {
            for (UINT row = 0; row < desc.Height; ++row) {
                std::memcpy(memory.data() + static_cast<size_t>(row) * rowPitch(),
                            static_cast<const unsigned char*>(initial[0].pSysMem) +
                                static_cast<size_t>(row) * initial[0].SysMemPitch,
                            rowPitch());
            }
        }
    }
    if (desc.Usage == D3D11_USAGE_STAGING) {
        return;
    }
    glGenTextures(1, &name);
    gl->cache.forget();
    glBindTexture(GL_TEXTURE_2D, name);
    glBindBuffer(GL_PIXEL_UNPACK_BUFFER, 0);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    for (UINT level = 0; level < desc.MipLevels; ++level) {
        glTexImage2D(GL_TEXTURE_2D, static_cast<GLint>(level), static_cast<GLint>(format->internalFormat),
                     static_cast<GLsizei>(width(level)), static_cast<GLsizei>(height(level)), 0, format->format,
                     format->type, nullptr);
    }
    // Only the levels that exist are sampled, so a one-level texture is complete under any filter.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_BASE_LEVEL, 0);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, static_cast<GLint>(desc.MipLevels - 1));
    glBindTexture(GL_TEXTURE_2D, 0);
    if (initial != nullptr) {
        for (UINT level = 0; level < desc.MipLevels; ++level) {
            upload(level, 0, 0, width(level), height(level), initial[level].pSysMem, initial[level].SysMemPitch);
        }
    } else if (!format->depth) {
        // Direct3D hands out zeroed memory; GL leaves it undefined.
        const GLuint framebuffer = gl->framebufferFor(name, 0, 0);
        if (framebuffer != 0) {
            const float zero[4] = {0, 0, 0, 0};
            glBindFramebuffer(GL_DRAW_FRAMEBUFFER, framebuffer);
            glDisable(GL_SCISSOR_TEST);
            glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
            glClearBufferfv(GL_COLOR, 0, zero);
        }
    }
}

void Texture2D::upload(UINT level, UINT x, UINT y, UINT w, UINT h, const void* data, UINT pitch)
{
    const size_t tight = static_cast<size_t>(w) * format->bytesPerPixel;
    std::vector<unsigned char> packed;
    const auto* bytes = static_cast<const unsigned char*>(data);
    if (pitch != tight) {
        packed.resize(tight * h);
        for (UINT row = 0; row < h; ++row) {
            std::memcpy(packed.data() + tight * row, bytes + static_cast<size_t>(pitch) * row, tight);
        }
        bytes = packed.data();
    }
    gl->cache.forget();
    glBindTexture(GL_TEXTURE_2D, name);
    glBindBuffer(GL_PIXEL_UNPACK_BUFFER, 0);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glTexSubImage2D(GL_TEXTURE_2D, static_cast<GLint>(level), static_cast<GLint>(x), static_cast<GLint>(y),
                    static_cast<GLsizei>(w), static_cast<GLsizei>(h), format->format, format->type, bytes);
    glBindTexture(GL_TEXTURE_2D, 0);
}

Texture2D::Texture2D(std::shared_ptr<GLShared> g, const D3D11_TEXTURE2D_DESC& d, GLuint adopted)
    : gl(std::move(g)), desc(d), format(textureFormat(d.Format)), name(adopted), ownsName(false)
{
    // The layer's samplers filter across mip levels, so only the levels the description
    // names may be sampled, or a one-level texture would read as incomplete.
    gl->cache.forget();
    glBindTexture(GL_TEXTURE_2D, name);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_BASE_LEVEL, 0);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, static_cast<GLint>(desc.MipLevels - 1));
    glBindTexture(GL_TEXTURE_2D, 0);
}

Texture2D::~Texture2D()
{
    // A texture of someone else's outlives this one: what it was last cleared to must reach it.
    if (!ownsName) {
        applyPendingClear();
    } else if (clearPending) {
        clearPending = false;
        std::erase(gl->pendingClears, this);
    }
    if (name != 0) {
        gl->makeCurrent();
        // Framebuffers made for it go either way: the owner may reuse the name.
        gl->forgetTexture(name);
        if (ownsName) {
            glDeleteTextures(1, &name);
        }
    }
}

void Texture2D::clearLater(GLint level, const FLOAT color[4])
{
    if (clearPending && clearLevel != level) {
        applyPendingClear();
    }
    if (!clearPending) {
        gl->pendingClears.push_back(this);
    }
    clearPending = true;
    clearLevel = level;
    std::copy(color, color + 4, clearColor);
}

void Texture2D::applyPendingClear()
{
    if (!clearPending) {
        return;
    }
    clearPending = false;
    std::erase(gl->pendingClears, this);
    gl->makeCurrent();
    const GLuint framebuffer = gl->framebufferFor(name, clearLevel, 0);
    if (framebuffer == 0) {
        return;
    }
    gl->cache.bindDrawFramebuffer(framebuffer);
    gl->cache.setCap(GLStateCache::ScissorTest, false);
    gl->cache.colorMask(true, true, true, true);
    glClearBufferfv(GL_COLOR, 0, clearColor);
}

void Texture2D::dropPendingClear()
{
    if (clearPending) {
        clearPending = false;
        std::erase(gl->pendingClears, this);
    }
}

void Texture2D::GetType(D3D11_RESOURCE_DIMENSION* dimension)
{
    if (dimension != nullptr) {
        *dimension = D3D11_RESOURCE_DIMENSION_TEXTURE2D;
    }
}

void Texture2D::GetDesc(D3D11_TEXTURE2D_DESC* out)
{
    if (out != nullptr) {
        *out = desc;
    }
}

RenderTargetView::RenderTargetView(Texture2D* t, const D3D11_RENDER_TARGET_VIEW_DESC& d) : gl(t->gl), desc(d)
{
    texture.set(t);
}

RenderTargetView::RenderTargetView(std::shared_ptr<GLShared> g, GLuint framebuffer, UINT width, UINT height)
    : gl(std::move(g)), outsideFramebuffer(framebuffer), outsideWidth(width), outsideHeight(height)
{
    desc.Format = DXGI_FORMAT_R8G8B8A8_UNORM;
    desc.ViewDimension = D3D11_RTV_DIMENSION_TEXTURE2D;
    desc.Texture2D.MipSlice = 0;
}

void RenderTargetView::GetResource(ID3D11Resource** resource)
{
    texture.copyTo(resource);
}

void RenderTargetView::GetDesc(D3D11_RENDER_TARGET_VIEW_DESC* out)
{
    if (out != nullptr) {
        *out = desc;
    }
}

ShaderResourceView::ShaderResourceView(Texture2D* t, const D3D11_SHADER_RESOURCE_VIEW_DESC& d) : desc(d)
{
    texture.set(t);
}

void ShaderResourceView::GetResource(ID3D11Resource** resource)
{
    texture.copyTo(resource);
}

void ShaderResourceView::GetDesc(D3D11_SHADER_RESOURCE_VIEW_DESC* out)
{
    if (out != nullptr) {
        *out = desc;
    }
}

DepthStencilView::DepthStencilView(Texture2D* t, const D3D11_DEPTH_STENCIL_VIEW_DESC& d) : desc(d)
{
    texture.set(t);
}

void DepthStencilView::GetResource(ID3D11Resource** resource)
{
    texture.copyTo(resource);
}

void DepthStencilView::GetDesc(D3D11_DEPTH_STENCIL_VIEW_DESC* out)
{
    if (out != nullptr) {
        *out = desc;
    }
}

namespace {

GLenum addressMode(const GLShared& gl, D3D11_TEXTURE_ADDRESS_MODE mode)
{
    switch (mode) {
    case D3D11_TEXTURE_ADDRESS_MIRROR:
        return GL_MIRRORED_REPEAT;
    case D3D11_TEXTURE_ADDRESS_CLAMP:
        return GL_CLAMP_TO_EDGE;
    case D3D11_TEXTURE_ADDRESS_BORDER:
        return gl.borderClamp ? GL_CLAMP_TO_BORDER : GL_CLAMP_TO_EDGE;
    default:
        return GL_REPEAT;
    }
}

}  // namespace


SamplerState::SamplerState(std::shared_ptr<GLShared> g, const D3D11_SAMPLER_DESC& d) : gl(std::move(g)), desc(d)
{
    const UINT filter = desc.Filter;
    const bool anisotropic = (filter & 0x40) != 0;
    const bool minLinear = anisotropic || (filter & 0x10) != 0;
    const bool magLinear = anisotropic || (filter & 0x04) != 0;
    const bool mipLinear = anisotropic || (filter & 0x01) != 0;
    const GLenum minFilter = minLinear ? (mipLinear ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR_MIPMAP_NEAREST)
                                       : (mipLinear ? GL_NEAREST_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_NEAREST);
    glGenSamplers(1, &name);
    glSamplerParameteri(name, GL_TEXTURE_MIN_FILTER, static_cast<GLint>(minFilter));
    glSamplerParameteri(name, GL_TEXTURE_MAG_FILTER, magLinear ? GL_LINEAR : GL_NEAREST);
    glSamplerParameteri(name, GL_TEXTURE_WRAP_S, static_cast<GLint>(addressMode(*gl, desc.AddressU)));
    glSamplerParameteri(name, GL_TEXTURE_WRAP_T, static_cast<GLint>(addressMode(*gl, desc.AddressV)));
    glSamplerParameteri(name, GL_TEXTURE_WRAP_R, static_cast<GLint>(addressMode(*gl, desc.AddressW)));
    glSamplerParameterf(name, GL_TEXTURE_MIN_LOD, desc.MinLOD);
    glSamplerParameterf(name, GL_TEXTURE_MAX_LOD, desc.MaxLOD);
    if (!gl->gles) {
        glSamplerParameterf(name, GL_TEXTURE_LOD_BIAS, desc.MipLODBias);
    }
    if (gl->borderClamp) {
        glSamplerParameterfv(name, GL_TEXTURE_BORDER_COLOR, desc.BorderColor);
    }
    if (anisotropic && gl->anisotropic) {
        const float wanted = std::clamp(static_cast<float>(desc.MaxAnisotropy), 1.0f, gl->maxAnisotropy);
        glSamplerParameterf(name, GL_TEXTURE_MAX_ANISOTROPY, wanted);
    }
    if ((filter & 0x80) != 0) {
        glSamplerParameteri(name, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
        glSamplerParameteri(name, GL_TEXTURE_COMPARE_FUNC, static_cast<GLint>(comparisonFunction(desc.ComparisonFunc)));
    }
}

SamplerState::~SamplerState()
{
    gl->makeCurrent();
    gl->cache.forget();
    glDeleteSamplers(1, &name);
}

void SamplerState::GetDesc(D3D11_SAMPLER_DESC* out)
{
    if (out != nullptr) {
        *out = desc;
    }
}

GLenum comparisonFunction(D3D11_COMPARISON_FUNC func)
{
    switch (func) {
    case D3D11_COMPARISON_NEVER:
        return GL_NEVER;
    case D3D11_COMPARISON_LESS:
        return GL_LESS;
    case D3D11_COMPARISON_EQUAL:
        return GL_EQUAL;
    case D3D11_COMPARISON_LESS_EQUAL:
        return GL_LEQUAL;
    case D3D11_COMPARISON_GREATER:
        return GL_GREATER;
    case D3D11_COMPARISON_NOT_EQUAL:
        return GL_NOTEQUAL;
    case D3D11_COMPARISON_GREATER_EQUAL:
        return GL_GEQUAL;
    default:
        return GL_ALWAYS;
    }
}

}  // namespace d3d11gl
