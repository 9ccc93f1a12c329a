// One 1080p frame on the headless device (llvmpipe): the demo character, writer-made models
// of the demo's size and ten times it, with and without clipping masks, and the writer-made
// stand-in for a large real character (157 drawables, 35 548 vertices, four 4096 x 4096
// textures; support/LargeCharacter.h), which is to cost at most 1.15 times its peer (the peer's
// fill alone takes about 43 ms a frame on two llvmpipe threads, so no frame rate is asked).
// Each is drawn in turns with its peer: plain GL drawing the same triangles with the same
// textures, the same filtering (one level, bilinear, as the renderer's textures here have) and
// blending, with no masks, offscreens or blend shaders. Both sides wait for the frame to be
// drawn and read nothing back, so the times are the drawing's alone; the ratio is of the
// process's CPU time (support/PairedFrames.h). The process keeps the heap memory it once took: the GL
// driver takes and gives back memory for each of the peer's buffer uploads, which would
// otherwise have the heap grow and shrink dozens of times a frame and fault its pages in again.

#include <benchmark/benchmark.h>

#define GL_GLEXT_PROTOTYPES 1
#include <EGL/egl.h>
#include <GL/glcorearb.h>
#include <malloc.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "d3d11/D3D11CallCounts.h"
#include "demo-character/Generator.h"
#include "demo-character/Rig.h"
#include "framework/FrameworkStartup.h"
#include "moc3writer/Moc3Writer.h"
#include "render/ModelFolder.h"
#include "render/ModelScene.h"
#include "sdk/framework/Model/MorvexMoc.h"
#include "sdk/framework/Model/MorvexModel.h"
#include "support/LargeCharacter.h"
#include "support/PairedFrames.h"

namespace {

using namespace Vexalo::Morvex::Framework;
using namespace Vexalo::Morvex::Framework::Rendering;
namespace moc3 = viza::moc3;

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;

struct Gpu {
    Gpu()
    {
        // Freed memory stays with the process, and blocks up to 64 MiB come from the heap.
        mallopt(M_TRIM_THRESHOLD, 1 << 30);
        mallopt(M_MMAP_THRESHOLD, 64 << 20);
        Vexalo::Orvena::Framework::startFramework();
        device = d3d11headless::createHeadlessDevice();
    }
    d3d11headless::HeadlessDevice device;
};

Gpu& gpu()
{
    static Gpu shared;
    return shared;
}

// A moc held with one model, updated once; the framework starts with the device, whichever
// benchmark runs first.
struct HeldModel
{
    HeldModel(const std::uint8_t* bytes, std::uint32_t size)
    {
        gpu();
        moc = MorvexMoc::Create(bytes, size, true);
        model = moc ? moc->CreateModel() : nullptr;
        if (model)
            model->Update();
    }
    ~HeldModel()
    {
        if (model)
            moc->DeleteModel(model);
        MorvexMoc::Delete(moc);
    }
    MorvexMoc* moc = nullptr;
    MorvexModel* model = nullptr;
};

// A held model and the scene that draws it (the scene goes before the model it reads).
struct Loaded
{
    Loaded(const std::uint8_t* bytes, std::uint32_t size, const std::vector<viza::render::Picture>& textures)
        : held(bytes, size),
          model(held.model)
    {
        if (!model)
            return;
        viza::render::SceneOptions options;
        options.width = kWidth;
        options.height = kHeight;
        auto made = viza::render::ModelScene::create(gpu().device.device.get(), gpu().device.context.get(), model,
                                                     textures, options);
        if (made)
            scene.reset(*made);
    }
    HeldModel held;
    MorvexModel* model;
    std::unique_ptr<viza::render::ModelScene> scene;
};

// What a frame asks of the device: whole-surface copies, clears and target switches are
// what cost; buffer writes and maps are per-draw overhead.
void reportCalls(benchmark::State& state, ID3D11DeviceContext* context)
{
    const double frames = static_cast<double>(state.iterations());
    state.counters["copies"] = D3D11GetCallCount(context, D3D11_CALL_COPY_RESOURCE) / frames;
    state.counters["region_copies"] = D3D11GetCallCount(context, D3D11_CALL_COPY_SUBRESOURCE_REGION) / frames;
    state.counters["clears"] = D3D11GetCallCount(context, D3D11_CALL_CLEAR_RENDER_TARGET_VIEW) / frames;
    state.counters["draws"] = D3D11GetCallCount(context, D3D11_CALL_DRAW_INDEXED) / frames;
    state.counters["targets"] = D3D11GetCallCount(context, D3D11_CALL_OM_SET_RENDER_TARGETS) / frames;
    state.counters["updates"] = D3D11GetCallCount(context, D3D11_CALL_UPDATE_SUBRESOURCE) / frames;
    state.counters["maps"] = D3D11GetCallCount(context, D3D11_CALL_MAP) / frames;
}

// --- the plain-GL peer ------------------------------------------------------------------

// A GL context of its own (a second headless device), made current by hand: the peer never
// calls the Direct3D 11 layer, so the layer's state caches stay untouched.
struct PeerContext {
    PeerContext()
    {
        device = d3d11headless::createHeadlessDevice();
        display = eglGetCurrentDisplay();
        context = eglGetCurrentContext();
        draw = eglGetCurrentSurface(EGL_DRAW);
        read = eglGetCurrentSurface(EGL_READ);
    }
    bool makeCurrent() const { return context != EGL_NO_CONTEXT && eglMakeCurrent(display, draw, read, context); }
    d3d11headless::HeadlessDevice device;
    EGLDisplay display = EGL_NO_DISPLAY;
    EGLContext context = EGL_NO_CONTEXT;
    EGLSurface draw = EGL_NO_SURFACE;
    EGLSurface read = EGL_NO_SURFACE;
};

PeerContext& peerContext()
{
    static PeerContext shared;
    return shared;
}

constexpr const char* kPeerVertex = R"(#version 330 core
layout(location = 0) in vec2 position;
layout(location = 1) in vec2 uv;
uniform mat4 mvp;
out vec2 v_uv;
void main() { gl_Position = mvp * vec4(position, 0.0, 1.0); v_uv = vec2(uv.x, 1.0 - uv.y); }
)";

constexpr const char* kPeerFragment = R"(#version 330 core
in vec2 v_uv;
uniform sampler2D image;
uniform vec4 base;
out vec4 colour;
void main() { vec4 c = texture(image, v_uv) * base; colour = vec4(c.rgb * c.a, c.a); }
)";

GLuint compile(GLenum kind, const char* source)
{
    const GLuint shader = glCreateShader(kind);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    return shader;
}

// Every drawable of a model drawn as the renderer's plain path would: vertices uploaded each
// frame, in render order, one draw per drawable, premultiplied "over" (or the compatible add
// and multiply), into an RGBA8 target of the frame's size.
class PlainGlPeer {
public:
    PlainGlPeer(MorvexModel& model, const std::vector<viza::render::Picture>& textures) : m_model(model)
    {
        if (!peerContext().makeCurrent())
            return;
        m_program = glCreateProgram();
        const GLuint vs = compile(GL_VERTEX_SHADER, kPeerVertex);
        const GLuint fs = compile(GL_FRAGMENT_SHADER, kPeerFragment);
        glAttachShader(m_program, vs);
        glAttachShader(m_program, fs);
        glLinkProgram(m_program);
        glDeleteShader(vs);
        glDeleteShader(fs);
        GLint linked = 0;
        glGetProgramiv(m_program, GL_LINK_STATUS, &linked);
        if (!linked)
            return;
        m_mvp = glGetUniformLocation(m_program, "mvp");
        m_base = glGetUniformLocation(m_program, "base");
        for (const viza::render::Picture& picture : textures) {
            GLuint texture = 0;
            glGenTextures(1, &texture);
            glBindTexture(GL_TEXTURE_2D, texture);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, picture.width, picture.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                         picture.rgba.data());
            // One level sampled bilinearly, as the renderer samples its textures here.
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
            m_textures.push_back(texture);
        }
        glGenTextures(1, &m_target);
        glBindTexture(GL_TEXTURE_2D, m_target);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kWidth, kHeight, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        glGenFramebuffers(1, &m_framebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, m_framebuffer);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, m_target, 0);
        const std::int32_t drawables = model.GetDrawableCount();
        m_meshes.resize(static_cast<std::size_t>(drawables));
        for (std::int32_t d = 0; d < drawables; ++d) {
            Mesh& mesh = m_meshes[static_cast<std::size_t>(d)];
            const std::int32_t vertices = model.GetDrawableVertexCount(d);
            glGenVertexArrays(1, &mesh.array);
            glBindVertexArray(mesh.array);
            glGenBuffers(1, &mesh.positions);
            glBindBuffer(GL_ARRAY_BUFFER, mesh.positions);
            glBufferData(GL_ARRAY_BUFFER, vertices * 8, nullptr, GL_DYNAMIC_DRAW);
            glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 8, nullptr);
            glEnableVertexAttribArray(0);
            GLuint uvs = 0;
            glGenBuffers(1, &uvs);
            glBindBuffer(GL_ARRAY_BUFFER, uvs);
            glBufferData(GL_ARRAY_BUFFER, vertices * 8, model.GetDrawableVertexUvs(d), GL_STATIC_DRAW);
            glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, 8, nullptr);
            glEnableVertexAttribArray(1);
            GLuint indices = 0;
            glGenBuffers(1, &indices);
            glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indices);
            mesh.indexCount = model.GetDrawableIndexCount(d);
            glBufferData(GL_ELEMENT_ARRAY_BUFFER, mesh.indexCount * 2, model.GetDrawableIndices(d), GL_STATIC_DRAW);
        }
        glBindVertexArray(0);
        m_ready = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    }

    bool ready() const { return m_ready; }

    void frame(const MorvexMatrix44& mvp)
    {
        peerContext().makeCurrent();
        glBindFramebuffer(GL_FRAMEBUFFER, m_framebuffer);
        glViewport(0, 0, kWidth, kHeight);
        glClearColor(1.0f, 1.0f, 1.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        glEnable(GL_BLEND);
        glUseProgram(m_program);
        glUniformMatrix4fv(m_mvp, 1, GL_FALSE, mvp.GetElements());
        const std::int32_t drawables = m_model.GetDrawableCount();
        const std::int32_t* orders = m_model.GetRenderOrders();
        m_sorted.assign(static_cast<std::size_t>(drawables), -1);
        for (std::int32_t d = 0; d < drawables; ++d)
            if (orders[d] >= 0 && orders[d] < drawables)
                m_sorted[static_cast<std::size_t>(orders[d])] = d;
        for (std::int32_t d : m_sorted) {
            if (d < 0 || !m_model.IsDrawableVisible(d))
                continue;
            const Mesh& mesh = m_meshes[static_cast<std::size_t>(d)];
            switch (m_model.GetDrawableBlendMode(d).GetColorBlendType()) {
            case MorvexColorBlendType_AddCompatible: glBlendFuncSeparate(GL_ONE, GL_ONE, GL_ZERO, GL_ONE); break;
            case MorvexColorBlendType_MultiplyCompatible:
                glBlendFuncSeparate(GL_DST_COLOR, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
                break;
            default: glBlendFuncSeparate(GL_ONE, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA); break;
            }
            const float opacity = m_model.GetDrawableOpacity(d);
            glUniform4f(m_base, 1.0f, 1.0f, 1.0f, opacity);
            const std::int32_t texture = m_model.GetDrawableTextureIndex(d);
            if (texture >= 0 && texture < static_cast<std::int32_t>(m_textures.size()))
                glBindTexture(GL_TEXTURE_2D, m_textures[static_cast<std::size_t>(texture)]);
            glBindVertexArray(mesh.array);
            glBindBuffer(GL_ARRAY_BUFFER, mesh.positions);
            glBufferSubData(GL_ARRAY_BUFFER, 0, m_model.GetDrawableVertexCount(d) * 8,
                            m_model.GetDrawableVertexPositions(d));
            glDrawElements(GL_TRIANGLES, mesh.indexCount, GL_UNSIGNED_SHORT, nullptr);
        }
        glBindVertexArray(0);
        glFinish();
    }

private:
    struct Mesh {
        GLuint array = 0;
        GLuint positions = 0;
        GLsizei indexCount = 0;
    };
    MorvexModel& m_model;
    bool m_ready = false;
    GLuint m_program = 0;
    GLint m_mvp = -1;
    GLint m_base = -1;
    GLuint m_target = 0;
    GLuint m_framebuffer = 0;
    std::vector<GLuint> m_textures;
    std::vector<Mesh> m_meshes;
    std::vector<std::int32_t> m_sorted;
};

// The model held as for the renderer (a moc and model of its own), drawn by the peer.
struct PeerModel
{
    PeerModel(const std::uint8_t* bytes, std::uint32_t size, const std::vector<viza::render::Picture>& textures)
        : held(bytes, size),
          model(held.model)
    {
        if (!model)
            return;
        peer = std::make_unique<PlainGlPeer>(*model, textures);
        mvp = viza::render::canvasMatrix(*model, kWidth, kHeight);
    }
    bool ready() const { return peer && peer->ready(); }
    void frame()
    {
        model->Update();
        peer->frame(mvp);
    }
    HeldModel held;
    MorvexModel* model;
    std::unique_ptr<PlainGlPeer> peer;
    MorvexMatrix44 mvp;
};

// The renderer's frames and the peer's, in turns; the counters give both and their ratio
// beside the goal, and what the renderer's frame asks of the device.
viza::bench::PairedFrames framesBesidePeer(benchmark::State& state, const std::uint8_t* bytes, std::uint32_t size,
                                           const std::vector<viza::render::Picture>& textures, double goal = 1.5)
{
    viza::bench::PairedFrames paired(static_cast<std::size_t>(state.max_iterations));
    Loaded loaded(bytes, size, textures);
    PeerModel peer(bytes, size, textures);
    if (!loaded.scene || !peer.ready()) {
        state.SkipWithError(!loaded.scene ? "the model could not be set up" : "no GL context for the peer");
        return paired;
    }
    ID3D11DeviceContext* context = gpu().device.context.get();
    const auto own = [&] {
        loaded.model->Update();
        loaded.scene->draw();
        // Waits for the frame, so the time is the frame's and not the submission's.
        context->Flush();
        glFinish();
    };
    const auto plain = [&] { peer.frame(); };
    // The first frames make the surfaces and programs.
    for (int i = 0; i < 3; ++i) {
        own();
        plain();
    }
    D3D11ResetCallCounts(context);
    for (auto _ : state)
        paired.round(own, plain);
    paired.report(state, "sdk", "peer", goal);
    reportCalls(state, context);
    state.counters["drawables"] = loaded.model->GetDrawableCount();
    int vertices = 0;
    for (std::int32_t d = 0; d < loaded.model->GetDrawableCount(); ++d)
        vertices += loaded.model->GetDrawableVertexCount(d);
    state.counters["vertices"] = vertices;
    return paired;
}

// The demo character's folder, written once.
const viza::render::ModelFiles* demoFiles()
{
    static std::optional<viza::render::ModelFiles> files = [] {
        std::optional<viza::render::ModelFiles> read;
        gpu();
        const auto folder = std::filesystem::temp_directory_path() / "viza-bench-demo";
        const auto rig = demo::buildRig(demo::demoCharacter());
        if (!rig || !demo::writeModelFolder(demo::demoCharacter(), *rig, folder.string()))
            return read;
        auto loaded = viza::render::readModelFolder(folder.string());
        if (loaded)
            read = std::move(*loaded);
        return read;
    }();
    return files ? &*files : nullptr;
}

void BM_DemoCharacterBesidePeer(benchmark::State& state)
{
    const viza::render::ModelFiles* files = demoFiles();
    if (!files) {
        state.SkipWithError("the demo character could not be written");
        return;
    }
    framesBesidePeer(state, files->moc.data(), static_cast<std::uint32_t>(files->moc.size()), files->textures);
}
BENCHMARK(BM_DemoCharacterBesidePeer)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(60);

// The large character's frame (update and draw) beside the peer's, with its frames a second
// at the median and the quickest frame beside the peer's.
void BM_LargeCharacterBesidePeer(benchmark::State& state)
{
    const viza::moc3::Moc3Image& image = viza::bench::largeCharacterMoc();
    const viza::bench::PairedFrames paired =
        framesBesidePeer(state, image.data(), image.size32(), viza::bench::largeCharacter().textures, 1.15);
    const double median = paired.medianWallMs(0);
    const double least = paired.leastWallMs(0);
    state.counters["fps"] = median > 0.0 ? 1000.0 / median : 0.0;
    state.counters["fps_best"] = least > 0.0 ? 1000.0 / least : 0.0;
    state.counters["peer_fps"] = paired.medianWallMs(1) > 0.0 ? 1000.0 / paired.medianWallMs(1) : 0.0;
}
BENCHMARK(BM_LargeCharacterBesidePeer)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(40);

// A grid mesh of 8 x 8 cells (81 vertices), the size of a typical drawable.
moc3::ArtMesh gridMesh(const std::string& id, float x0, float y0, float side, float drawOrder)
{
    moc3::ArtMesh mesh;
    mesh.id = id;
    mesh.parentPart = "PartRoot";
    mesh.constantFlags = 0x04;
    moc3::ArtMeshKeyform keyform;
    keyform.drawOrder = drawOrder;
    constexpr int kCells = 8;
    for (int r = 0; r <= kCells; ++r) {
        for (int c = 0; c <= kCells; ++c) {
            const float u = static_cast<float>(c) / kCells;
            const float v = static_cast<float>(r) / kCells;
            mesh.uvs.insert(mesh.uvs.end(), {u, v});
            keyform.positions.insert(keyform.positions.end(), {x0 + side * u, y0 + side * v});
        }
    }
    for (int r = 0; r < kCells; ++r) {
        for (int c = 0; c < kCells; ++c) {
            const auto i = static_cast<std::uint16_t>(r * (kCells + 1) + c);
            const auto below = static_cast<std::uint16_t>(i + kCells + 1);
            mesh.triangles.insert(mesh.triangles.end(), {i, static_cast<std::uint16_t>(i + 1), below,
                                                         static_cast<std::uint16_t>(i + 1),
                                                         static_cast<std::uint16_t>(below + 1), below});
        }
    }
    mesh.keyforms.push_back(keyform);
    return mesh;
}

// Drawables scattered over the canvas; with masks, every fourth drawable clips the next three.
moc3::Moc3Image syntheticModel(int drawables, bool masks)
{
    moc3::Model description;
    description.canvas = {.pixelsPerUnit = 1000.0f, .originX = 960.0f, .originY = 540.0f, .width = 1920.0f,
                          .height = 1080.0f};
    description.parameters.push_back({.id = "ParamAngleX", .minimum = -30.0f, .maximum = 30.0f});
    description.parts.push_back({.id = "PartRoot"});
    for (int i = 0; i < drawables; ++i) {
        const float x = -0.9f + 1.6f * static_cast<float>(i % 13) / 13.0f;
        const float y = -0.5f + 0.8f * static_cast<float>((i / 13) % 7) / 7.0f;
        moc3::ArtMesh mesh = gridMesh("Mesh" + std::to_string(i), x, y, 0.3f, 500.0f + static_cast<float>(i));
        if (masks && i % 4 != 0)
            mesh.masks = {"Mesh" + std::to_string(i - i % 4)};
        description.artMeshes.push_back(std::move(mesh));
    }
    return moc3::writeMoc3(description, {.version = 5});
}

viza::render::Picture syntheticTexture()
{
    viza::render::Picture texture;
    texture.width = texture.height = 256;
    texture.rgba.assign(256 * 256 * 4, 200);
    return texture;
}

// The peer draws the same drawables without their masks.
void BM_SyntheticBesidePeer(benchmark::State& state)
{
    const moc3::Moc3Image image = syntheticModel(static_cast<int>(state.range(0)), state.range(1) != 0);
    framesBesidePeer(state, image.data(), image.size32(), {syntheticTexture()});
}
// The demo character has about 30 drawables.
BENCHMARK(BM_SyntheticBesidePeer)
    ->ArgsProduct({{30, 300}, {0, 1}})
    ->ArgNames({"drawables", "masks"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(20);

} // namespace
