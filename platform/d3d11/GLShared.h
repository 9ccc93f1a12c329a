#pragma once
// What every object of one device shares: the GL context (owned for headless devices),
// what the context can do, and the GL objects made on demand for many objects at once
// (framebuffers per attachment pair, linked programs per shader pair, stand-ins for
// unbound slots).

#include "d3d11/D3D11OnGL.h"
#include "d3d11/GL.h"
#include "d3d11/GLStateCache.h"

#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace d3d11gl {

void report(const std::string& message);

// The info log of a shader (or, with the program calls, of a program).
std::string infoLog(GLuint name, void (*getiv)(GLuint, GLenum, GLint*),
                    void (*getLog)(GLuint, GLsizei, GLsizei*, GLchar*));

struct ShaderBindings;
struct Program;
class Texture2D;

class GLShared {
public:
    static std::shared_ptr<GLShared> createSurfaceless(D3D11_GL_API api, HRESULT& result);
    static std::shared_ptr<GLShared> adoptCurrent(HRESULT& result);
    ~GLShared();
    GLShared(const GLShared&) = delete;
    GLShared& operator=(const GLShared&) = delete;

    // Makes an owned context current on this thread when it is not; a no-op for an
    // adopted context.
    void makeCurrent();

    bool gles = false;
    bool depthClamp = false;
    bool anisotropic = false;
    float maxAnisotropy = 1.0f;
    bool floatRenderTargets = false;
    bool borderClamp = false;

    GLuint vertexArray = 0;
    GLuint nullTexture = 0;          // 1x1 transparent black: what an unbound texture reads
    GLuint defaultSampler = 0;       // the sampler an unbound sampler slot means
    GLuint nullUniformBuffer = 0;    // zeros: what an unbound constant buffer reads
    static constexpr GLsizeiptr kNullUniformBufferSize = 65536;

    // What the draws last set; off on an adopted context, whose owner makes GL calls of its own.
    GLStateCache cache;

    // A framebuffer with the given colour texture level and depth texture (either may be
    // 0); 0 when GL reports it incomplete.
    GLuint framebufferFor(GLuint color, GLint level, GLuint depth);
    void forgetTexture(GLuint texture);

    // Textures whose last clear is still put off (Texture2D::applyPendingClear); issues them.
    std::vector<Texture2D*> pendingClears;
    void applyPendingClears();

    // The program linking a vertex and a pixel shader; null when linking fails.
    Program* programFor(GLuint vertexShader, const ShaderBindings& vs, GLuint pixelShader,
                        const ShaderBindings& ps);
    void forgetShader(GLuint shader);

private:
    GLShared() = default;
    bool initialise(HRESULT& result);

    void* display_ = nullptr;
    void* context_ = nullptr;
    bool ownsContext_ = false;

    std::map<std::tuple<GLuint, GLint, GLuint>, GLuint> framebuffers_;
    std::map<std::pair<GLuint, GLuint>, std::unique_ptr<Program>> programs_;
};

// One register or semantic named by a shader's pragma lines.
struct ShaderBindings {
    struct Block {
        std::string name;
        UINT slot;
    };
    struct Texture {
        std::string name;
        UINT textureSlot;
        UINT samplerSlot;
    };
    struct Input {
        std::string name;
        std::string semantic;
        UINT index;
    };
    std::vector<Block> blocks;
    std::vector<Texture> textures;
    std::vector<Input> inputs;
    std::string stage;  // "vertex", "pixel", or empty when the text does not say
};

struct Program {
    GLuint name = 0;
    GLint ySignLocation = -1;
    float ySign = 0.0f;
    struct Block {
        GLuint binding;
        int vsSlot;  // -1 when the stage does not declare the block
        int psSlot;
        GLint size;
    };
    struct Texture {
        GLint unit;
        UINT textureSlot;
        UINT samplerSlot;
    };
    struct Attribute {
        GLint location;
        std::string semantic;
        UINT index;
    };
    std::vector<Block> blocks;
    std::vector<Texture> textures;
    std::vector<Attribute> attributes;
};

}  // namespace d3d11gl
