#include "d3d11/GLShared.h"

#include "d3d11/Objects.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>

#include <cstdio>
#include <cstring>
#include <strings.h>
#include <vector>

namespace d3d11gl {

namespace {

D3D11MessageSink g_sink = nullptr;

bool hasExtension(const char* name)
{
    GLint count = 0;
    glGetIntegerv(GL_NUM_EXTENSIONS, &count);
    for (GLint i = 0; i < count; ++i) {
        const auto* ext = reinterpret_cast<const char*>(glGetStringi(GL_EXTENSIONS, static_cast<GLuint>(i)));
        if (ext != nullptr && std::strcmp(ext, name) == 0) {
            return true;
        }
    }
    return false;
}

EGLDisplay surfacelessDisplay()
{
    auto getPlatformDisplay =
        reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (getPlatformDisplay == nullptr) {
        return EGL_NO_DISPLAY;
    }
    return getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
}

}  // namespace

void report(const std::string& message)
{
    if (g_sink != nullptr) {
        g_sink(message.c_str());
    } else {
        std::fprintf(stderr, "[d3d11] %s\n", message.c_str());
    }
}

std::string infoLog(GLuint name, void (*getiv)(GLuint, GLenum, GLint*),
                    void (*getLog)(GLuint, GLsizei, GLsizei*, GLchar*))
{
    GLint length = 0;
    getiv(name, GL_INFO_LOG_LENGTH, &length);
    std::string log(static_cast<size_t>(length > 0 ? length : 1), '\0');
    getLog(name, static_cast<GLsizei>(log.size()), nullptr, log.data());
    log.resize(std::strlen(log.c_str()));
    return log;
}

std::shared_ptr<GLShared> GLShared::createSurfaceless(D3D11_GL_API api, HRESULT& result)
{
    result = E_FAIL;
    EGLDisplay display = surfacelessDisplay();
    if (display == EGL_NO_DISPLAY) {
        report("[EGL] no surfaceless display");
        return nullptr;
    }
    EGLint major = 0;
    EGLint minor = 0;
    if (eglInitialize(display, &major, &minor) == EGL_FALSE) {
        report("[EGL] eglInitialize failed on the surfaceless platform");
        return nullptr;
    }
    const bool es = api == D3D11_GL_API_OPENGL_ES;
    if (eglBindAPI(es ? EGL_OPENGL_ES_API : EGL_OPENGL_API) == EGL_FALSE) {
        report("[EGL] eglBindAPI failed");
        return nullptr;
    }
    const EGLint coreAttributes[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 3,
                                     EGL_CONTEXT_OPENGL_PROFILE_MASK, EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT,
                                     EGL_NONE};
    const EGLint esAttributes[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 0, EGL_NONE};
    // Surfaceless contexts need no config; Mesa offers none with a pbuffer-free surface type.
    EGLContext context =
        eglCreateContext(display, EGL_NO_CONFIG_KHR, EGL_NO_CONTEXT, es ? esAttributes : coreAttributes);
    if (context == EGL_NO_CONTEXT) {
        report("[EGL] eglCreateContext failed");
        return nullptr;
    }
    if (eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, context) == EGL_FALSE) {
        eglDestroyContext(display, context);
        report("[EGL] eglMakeCurrent failed");
        return nullptr;
    }
    std::shared_ptr<GLShared> shared(new GLShared);
    shared->display_ = display;
    shared->context_ = context;
    shared->ownsContext_ = true;
    if (!shared->initialise(result)) {
        return nullptr;
    }
    return shared;
}

std::shared_ptr<GLShared> GLShared::adoptCurrent(HRESULT& result)
{
    result = E_FAIL;
    if (glGetString(GL_VERSION) == nullptr) {
        report("[GL] no current context");
        return nullptr;
    }
    std::shared_ptr<GLShared> shared(new GLShared);
    if (!shared->initialise(result)) {
        return nullptr;
    }
    shared->cache.setEnabled(false);
    return shared;
}

bool GLShared::initialise(HRESULT& result)
{
    const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    if (version == nullptr) {
        result = E_FAIL;
        return false;
    }
    gles = std::strncmp(version, "OpenGL ES", 9) == 0;
    GLint major = 0;
    GLint minor = 0;
    glGetIntegerv(GL_MAJOR_VERSION, &major);
    glGetIntegerv(GL_MINOR_VERSION, &minor);
    if (major < 3 || (!gles && major == 3 && minor < 3)) {
        report(std::string("[GL] version too old: ") + version);
        result = DXGI_ERROR_UNSUPPORTED;
        return false;
    }
    depthClamp = !gles;
    borderClamp = !gles || major > 3 || (major == 3 && minor >= 2);
    anisotropic = hasExtension("GL_EXT_texture_filter_anisotropic") ||
                  hasExtension("GL_ARB_texture_filter_anisotropic");
    if (anisotropic) {
        glGetFloatv(GL_MAX_TEXTURE_MAX_ANISOTROPY, &maxAnisotropy);
    }
    floatRenderTargets = !gles || hasExtension("GL_EXT_color_buffer_float");

    glGenVertexArrays(1, &vertexArray);
    glBindBuffer(GL_PIXEL_UNPACK_BUFFER, 0);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    const unsigned char zero[4] = {0, 0, 0, 0};
    glGenTextures(1, &nullTexture);
    glBindTexture(GL_TEXTURE_2D, nullTexture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, zero);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    glBindTexture(GL_TEXTURE_2D, 0);

    // The sampler an empty slot stands for: linear filtering, clamped addressing.
    glGenSamplers(1, &defaultSampler);
    glSamplerParameteri(defaultSampler, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glSamplerParameteri(defaultSampler, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glSamplerParameteri(defaultSampler, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glSamplerParameteri(defaultSampler, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glSamplerParameteri(defaultSampler, GL_TEXTURE_WRAP_R, GL_CLAMP_TO_EDGE);

    const std::vector<unsigned char> zeros(kNullUniformBufferSize, 0);
    glGenBuffers(1, &nullUniformBuffer);
    glBindBuffer(GL_COPY_WRITE_BUFFER, nullUniformBuffer);
    glBufferData(GL_COPY_WRITE_BUFFER, kNullUniformBufferSize, zeros.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_COPY_WRITE_BUFFER, 0);

    if (glGetError() != GL_NO_ERROR) {
        report("[GL] setting up the device failed");
        result = E_FAIL;
        return false;
    }
    result = S_OK;
    return true;
}

GLShared::~GLShared()
{
    makeCurrent();
    for (auto& [key, program] : programs_) {
        if (program) {
            glDeleteProgram(program->name);
        }
    }
    for (auto& [key, framebuffer] : framebuffers_) {
        glDeleteFramebuffers(1, &framebuffer);
    }
    glDeleteBuffers(1, &nullUniformBuffer);
    glDeleteSamplers(1, &defaultSampler);
    glDeleteTextures(1, &nullTexture);
    glDeleteVertexArrays(1, &vertexArray);
    if (ownsContext_) {
        auto display = static_cast<EGLDisplay>(display_);
        if (eglGetCurrentContext() == static_cast<EGLContext>(context_)) {
            eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        }
        eglDestroyContext(display, static_cast<EGLContext>(context_));
    }
}

void GLShared::makeCurrent()
{
    if (ownsContext_ && eglGetCurrentContext() != static_cast<EGLContext>(context_)) {
        eglMakeCurrent(static_cast<EGLDisplay>(display_), EGL_NO_SURFACE, EGL_NO_SURFACE,
                       static_cast<EGLContext>(context_));
    }
}

GLuint GLShared::framebufferFor(GLuint color, GLint level, GLuint depth)
{
    const auto key = std::make_tuple(color, level, depth);
    if (auto found = framebuffers_.find(key); found != framebuffers_.end()) {
        return found->second;
    }
    cache.forget();
    GLuint framebuffer = 0;
    glGenFramebuffers(1, &framebuffer);
    // Bound for reading too: glReadBuffer below must set the new framebuffer's read buffer,
    // not that of whatever framebuffer a copy left bound for reading.
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    if (color != 0) {
        glFramebufferTexture2D(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color, level);
        const GLenum buffer = GL_COLOR_ATTACHMENT0;
        glDrawBuffers(1, &buffer);
    } else {
        const GLenum none = GL_NONE;
        glDrawBuffers(1, &none);
        glReadBuffer(GL_NONE);
    }
    if (depth != 0) {
        glFramebufferTexture2D(GL_DRAW_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_TEXTURE_2D, depth, 0);
    }
    if (glCheckFramebufferStatus(GL_DRAW_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glDeleteFramebuffers(1, &framebuffer);
        report("[GL] incomplete framebuffer");
        return 0;
    }
    framebuffers_.emplace(key, framebuffer);
    return framebuffer;
}

void GLShared::applyPendingClears()
{
    while (!pendingClears.empty()) {
        pendingClears.back()->applyPendingClear();
    }
}

void GLShared::forgetTexture(GLuint texture)
{
    // The name may come back for another texture.
    cache.forget();
    for (auto it = framebuffers_.begin(); it != framebuffers_.end();) {
        if (std::get<0>(it->first) == texture || std::get<2>(it->first) == texture) {
            glDeleteFramebuffers(1, &it->second);
            it = framebuffers_.erase(it);
        } else {
            ++it;
        }
    }
}

namespace {

int slotOfBlock(const ShaderBindings& bindings, const char* name)
{
    for (const auto& block : bindings.blocks) {
        if (block.name == name) {
            return static_cast<int>(block.slot);
        }
    }
    return -1;
}

std::unique_ptr<Program> link(GLuint vertexShader, const ShaderBindings& vs, GLuint pixelShader,
                              const ShaderBindings& ps)
{
    const GLuint name = glCreateProgram();
    glAttachShader(name, vertexShader);
    glAttachShader(name, pixelShader);
    glLinkProgram(name);
    GLint linked = GL_FALSE;
    glGetProgramiv(name, GL_LINK_STATUS, &linked);
    if (linked != GL_TRUE) {
        report("[GL] linking a vertex and a pixel shader failed: " + infoLog(name, glGetProgramiv, glGetProgramInfoLog));
        glDeleteProgram(name);
        return nullptr;
    }
    auto program = std::make_unique<Program>();
    program->name = name;
    program->ySignLocation = glGetUniformLocation(name, "d3d11_ySign");

    GLint blockCount = 0;
    glGetProgramiv(name, GL_ACTIVE_UNIFORM_BLOCKS, &blockCount);
    for (GLint i = 0; i < blockCount; ++i) {
        char blockName[256] = {};
        glGetActiveUniformBlockName(name, static_cast<GLuint>(i), sizeof blockName, nullptr, blockName);
        GLint size = 0;
        glGetActiveUniformBlockiv(name, static_cast<GLuint>(i), GL_UNIFORM_BLOCK_DATA_SIZE, &size);
        const auto binding = static_cast<GLuint>(program->blocks.size());
        glUniformBlockBinding(name, static_cast<GLuint>(i), binding);
        program->blocks.push_back({binding, slotOfBlock(vs, blockName), slotOfBlock(ps, blockName), size});
    }

    glUseProgram(name);
    GLint unit = 0;
    for (const auto& texture : ps.textures) {
        const GLint location = glGetUniformLocation(name, texture.name.c_str());
        if (location < 0) {
            continue;
        }
        glUniform1i(location, unit);
        program->textures.push_back({unit, texture.textureSlot, texture.samplerSlot});
        ++unit;
    }
    for (const auto& input : vs.inputs) {
        const GLint location = glGetAttribLocation(name, input.name.c_str());
        if (location >= 0) {
            program->attributes.push_back({location, input.semantic, input.index});
        }
    }
    glUseProgram(0);
    return program;
}

}  // namespace

Program* GLShared::programFor(GLuint vertexShader, const ShaderBindings& vs, GLuint pixelShader,
                              const ShaderBindings& ps)
{
    const auto key = std::make_pair(vertexShader, pixelShader);
    auto found = programs_.find(key);
    if (found == programs_.end()) {
        // A pair that failed to link is remembered as null so it is not linked again per draw.
        // Linking binds the new program.
        cache.forget();
        found = programs_.emplace(key, link(vertexShader, vs, pixelShader, ps)).first;
    }
    return found->second.get();
}

void GLShared::forgetShader(GLuint shader)
{
    cache.forget();
    for (auto it = programs_.begin(); it != programs_.end();) {
        if (it->first.first == shader || it->first.second == shader) {
            if (it->second) {
                glDeleteProgram(it->second->name);
            }
            it = programs_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace d3d11gl

void D3D11SetMessageSink(D3D11MessageSink sink)
{
    d3d11gl::g_sink = sink;
}
