// What the renderer draws with single-sided meshes and offscreens, masks in their several
// forms, the split frame around the caller's own drawing, and device failures, read back as
// pixels.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "RendererTestSupport.h"
#include "d3d11/D3D11CallCounts.h"
#include "d3d11/testing/D3D11FaultyDevice.h"

namespace {

using namespace RenderingTest;

constexpr Rgba kRed{230, 40, 40, 255};
constexpr Rgba kBlue{40, 60, 220, 255};
constexpr Rgba kWhite{255, 255, 255, 255};
constexpr Rgba kMaskColour{0, 0, 0, 255};
const viza::render::SceneOptions kSmall{.width = 32, .height = 32};
constexpr std::uint8_t kSingleSided = 0x00;

bool near(Rgba actual, Rgba expected, int tolerance = 3)
{
    return std::abs(actual.r - expected.r) <= tolerance && std::abs(actual.g - expected.g) <= tolerance &&
           std::abs(actual.b - expected.b) <= tolerance && std::abs(actual.a - expected.a) <= tolerance;
}

std::string show(Rgba c)
{
    return "(" + std::to_string(c.r) + ", " + std::to_string(c.g) + ", " + std::to_string(c.b) + ", " +
           std::to_string(c.a) + ")";
}

#define EXPECT_PIXEL(picture, x, y, colour)                                                                           \
    EXPECT_TRUE(near(pixelAt(picture, x, y), colour))                                                                 \
        << "pixel (" << (x) << ", " << (y) << ") is " << show(pixelAt(picture, x, y)) << ", not " << show(colour)

// A rectangle written from x1 to x0 winds the other way round: it shows its back.
Rect mirrored(Rect rect)
{
    std::swap(rect.x0, rect.x1);
    return rect;
}

// Single-sided drawables and offscreens: a mesh facing the viewer shows and a mirrored one
// is culled. The full-target quads the renderer draws itself (the composite of a model with
// non-standard blends, an offscreen's copy) are never culled, whatever the last drawable or
// the offscreen says.
TEST_F(RendererFixture, SingleSidedMeshesAreCulledButNeverTheRenderersOwnQuads)
{
    const Rect left{.id = "Left", .x0 = -0.75f, .y0 = -0.5f, .x1 = -0.25f, .y1 = 0.5f, .texture = 0,
                    .constantFlags = kSingleSided};
    const Rect right{.id = "Right", .x0 = 0.25f, .y0 = -0.5f, .x1 = 0.75f, .y1 = 0.5f, .texture = 1,
                     .drawOrder = 600.0f, .constantFlags = kSingleSided};
    {
        SCOPED_TRACE("facing and mirrored");
        moc3::Model model = baseModel();
        model.artMeshes.push_back(rectMesh(left));
        model.artMeshes.push_back(rectMesh(mirrored(right)));
        LoadedModel loaded(model);
        ASSERT_NE(loaded.model, nullptr);
        auto picture = render(loaded.model, {solid(kRed), solid(kBlue)}, kSmall);
        EXPECT_PIXEL(picture, 8, 16, kRed);
        EXPECT_PIXEL(picture, 24, 16, kWhite);
        // The culling override draws the mirrored one after all.
        loaded.model->SetDrawableCullingOverride(1, true);
        loaded.model->SetDrawableCulling(1, 0);
        picture = render(loaded.model, {solid(kRed), solid(kBlue)}, kSmall);
        EXPECT_PIXEL(picture, 24, 16, kBlue);
    }
    {
        SCOPED_TRACE("composite after a single-sided drawable");
        moc3::Model model = baseModel();
        model.artMeshes.push_back(rectMesh(left));
        Rect multiply = right;
        multiply.blendMode = 0x0006;
        model.artMeshes.push_back(rectMesh(multiply));
        LoadedModel loaded(model);
        ASSERT_NE(loaded.model, nullptr);
        const auto picture = render(loaded.model, {solid(kRed), solid(kBlue)}, kSmall);
        EXPECT_PIXEL(picture, 8, 16, kRed);
        EXPECT_PIXEL(picture, 24, 16, kBlue);
    }
    {
        SCOPED_TRACE("single-sided offscreen");
        moc3::Model model = baseModel();
        model.parts.push_back({.id = "PartGroup", .parent = "PartRoot"});
        Rect inGroup = left;
        inGroup.part = "PartGroup";
        model.artMeshes.push_back(rectMesh(inGroup));
        model.offscreens.push_back({.ownerPart = "PartGroup", .constantFlags = kSingleSided});
        LoadedModel loaded(model);
        ASSERT_NE(loaded.model, nullptr);
        const auto picture = render(loaded.model, {solid(kRed)}, kSmall);
        EXPECT_PIXEL(picture, 8, 16, kRed);
        EXPECT_PIXEL(picture, 24, 16, kWhite);
    }
}

// Two masked drawables per mask set: the windows of the left and the right half.
moc3::Model twoWindows(int pairs, bool invertedSecond)
{
    moc3::Model model = baseModel();
    for (int i = 0; i < pairs; ++i) {
        const std::string n = std::to_string(i);
        // Each pair is a thin vertical band; masks keep a window in its lower half.
        const float x0 = -1.0f + 2.0f * static_cast<float>(i) / static_cast<float>(pairs);
        const float x1 = x0 + 2.0f / static_cast<float>(pairs);
        model.artMeshes.push_back(rectMesh({.id = "Window" + n, .x0 = x0, .y0 = 0.0f, .x1 = x1, .y1 = 1.0f,
                                            .texture = 2, .opacity = 0.0f}));
        const bool inverted = invertedSecond && i % 2 == 1;
        model.artMeshes.push_back(rectMesh({.id = "Band" + n, .x0 = x0, .y0 = -1.0f, .x1 = x1, .y1 = 1.0f,
                                            .texture = i % 2, .drawOrder = 600.0f, .masks = {"Window" + n},
                                            .constantFlags = std::uint8_t(kDoubleSided | (inverted ? kInvertedMask : 0))}));
    }
    return model;
}

// Masks over several channels and textures, in both precisions: every band shows only in
// its own window (or outside it when inverted), whichever channel and texture its mask got.
TEST_F(RendererFixture, MasksOnEveryChannelAndTextureClipTheirOwnDrawables)
{
    struct Row {
        const char* name;
        int pairs;
        int maskBuffers;
        bool highPrecision;
    };
    const Row rows[] = {
        {"four sets on the four channels", 4, 1, false},
        {"eight sets over two textures", 8, 2, false},
        {"high precision", 4, 1, true},
        {"high precision over two textures", 8, 2, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        LoadedModel loaded(twoWindows(row.pairs, true));
        ASSERT_NE(loaded.model, nullptr);
        viza::render::SceneOptions options{.width = 64, .height = 64};
        options.maskBuffers = row.maskBuffers;
        options.highPrecisionMask = row.highPrecision;
        const auto picture = render(loaded.model, {solid(kRed), solid(kBlue), solid(kMaskColour)}, options);
        const int band = 64 / row.pairs;
        for (int i = 0; i < row.pairs; ++i) {
            const int x = i * band + band / 2;
            const Rgba colour = i % 2 == 0 ? kRed : kBlue;
            const bool inverted = i % 2 == 1;
            // Model y grows downwards on the target: the window (y 0..1) is the lower half.
            EXPECT_PIXEL(picture, x, 48, inverted ? kWhite : colour) << " band " << i;
            EXPECT_PIXEL(picture, x, 16, inverted ? colour : kWhite) << " band " << i;
        }
    }
}

// High precision: drawables that follow one another with one mask set find its masks
// still drawn; another set in between draws them again. The picture is that of masks drawn
// before every drawable.
TEST_F(RendererFixture, HighPrecisionMasksAreDrawnOncePerRunOfOneSet)
{
    moc3::Model model = baseModel();
    model.artMeshes.push_back(rectMesh({.id = "WindowA", .x0 = -1.0f, .y0 = 0.0f, .x1 = 1.0f, .y1 = 1.0f,
                                        .texture = 2, .opacity = 0.0f}));
    model.artMeshes.push_back(rectMesh({.id = "WindowB", .x0 = -1.0f, .y0 = -1.0f, .x1 = 1.0f, .y1 = 0.0f,
                                        .texture = 2, .opacity = 0.0f}));
    // Draw orders: A-clipped, A-clipped, B-clipped, A-clipped, in four vertical bands.
    const struct {
        const char* id;
        const char* mask;
        float drawOrder;
    } bands[] = {{"Band0", "WindowA", 600.0f}, {"Band1", "WindowA", 610.0f}, {"Band2", "WindowB", 620.0f},
                 {"Band3", "WindowA", 630.0f}};
    for (int i = 0; i < 4; ++i) {
        const float x0 = -1.0f + 0.5f * static_cast<float>(i);
        model.artMeshes.push_back(rectMesh({.id = bands[i].id, .x0 = x0, .y0 = -1.0f, .x1 = x0 + 0.5f, .y1 = 1.0f,
                                            .texture = i % 2, .drawOrder = bands[i].drawOrder,
                                            .masks = {bands[i].mask}}));
    }
    LoadedModel loaded(model);
    ASSERT_NE(loaded.model, nullptr);
    viza::render::SceneOptions options{.width = 64, .height = 64};
    options.highPrecisionMask = true;
    auto& scene = makeScene(loaded.model, {solid(kRed), solid(kBlue), solid(kMaskColour)}, options);
    D3D11ResetCallCounts(context);
    scene.draw();
    // Masks A, bands 0 and 1, mask B, band 2, mask A again, band 3.
    EXPECT_EQ(D3D11GetCallCount(context, D3D11_CALL_DRAW_INDEXED), 7u);
    const auto picture = scene.read();
    for (int i = 0; i < 4; ++i) {
        const int x = i * 16 + 8;
        const Rgba colour = i % 2 == 0 ? kRed : kBlue;
        // Window A is the lower half of the target, window B the upper half.
        const bool lower = i != 2;
        EXPECT_PIXEL(picture, x, 48, lower ? colour : kWhite) << " band " << i;
        EXPECT_PIXEL(picture, x, 16, lower ? kWhite : colour) << " band " << i;
    }
}

// The mask's layout follows the clipped mesh's bounds on each axis: a mesh far taller than
// wide is clipped correctly from top to bottom, in both precisions.
TEST_F(RendererFixture, TallClippedMeshIsMaskedAlongItsWholeHeight)
{
    for (bool highPrecision : {false, true}) {
        SCOPED_TRACE(highPrecision ? "high precision" : "normal");
        moc3::Model model = baseModel();
        model.artMeshes.push_back(rectMesh({.id = "Window", .x0 = -1.0f, .y0 = -1.0f, .x1 = 0.0f, .y1 = 1.0f,
                                            .texture = 1, .opacity = 0.0f}));
        model.artMeshes.push_back(rectMesh({.id = "Tall", .x0 = -0.25f, .y0 = -0.9375f, .x1 = 0.25f, .y1 = 0.9375f,
                                            .texture = 0, .drawOrder = 600.0f, .masks = {"Window"}}));
        LoadedModel loaded(model);
        ASSERT_NE(loaded.model, nullptr);
        viza::render::SceneOptions options = kSmall;
        options.highPrecisionMask = highPrecision;
        const auto picture = render(loaded.model, {solid(kRed), solid(kMaskColour)}, options);
        for (int y : {2, 8, 16, 24, 29}) {
            EXPECT_PIXEL(picture, 14, y, kRed) << " row " << y;
            EXPECT_PIXEL(picture, 18, y, kWhite) << " row " << y;
        }
    }
}

// An offscreen clipped by a mask, normal and inverted: the whole group shows only inside the
// window, or only outside it.
TEST_F(RendererFixture, OffscreenMasksClipTheWholeGroup)
{
    for (bool inverted : {false, true}) {
        SCOPED_TRACE(inverted ? "inverted" : "normal");
        moc3::Model model = baseModel();
        model.parts.push_back({.id = "PartGroup", .parent = "PartRoot"});
        model.artMeshes.push_back(rectMesh({.id = "Window", .x0 = -1.0f, .y0 = 0.0f, .x1 = 1.0f, .y1 = 1.0f,
                                            .texture = 1, .opacity = 0.0f}));
        model.artMeshes.push_back(rectMesh({.id = "Lower", .x0 = -0.75f, .y0 = -0.75f, .x1 = 0.75f, .y1 = 0.75f,
                                            .texture = 0, .part = "PartGroup"}));
        model.offscreens.push_back({.ownerPart = "PartGroup",
                                    .constantFlags = std::uint8_t(kDoubleSided | (inverted ? kInvertedMask : 0)),
                                    .masks = {"Window"}});
        LoadedModel loaded(model);
        ASSERT_NE(loaded.model, nullptr);
        const auto picture = render(loaded.model, {solid(kRed), solid(kMaskColour)}, kSmall);
        EXPECT_PIXEL(picture, 16, 24, inverted ? kWhite : kRed);
        EXPECT_PIXEL(picture, 16, 8, inverted ? kRed : kWhite);
        EXPECT_PIXEL(picture, 1, 1, kWhite);
    }
}

// The scene draws between the ranges of a split frame. Whatever it leaves set (here a blend
// state that writes nothing), the next range draws as if the frame were whole.
TEST_F(RendererFixture, SplitFrameDrawsEachRangeWhateverTheCallerSetBetween)
{
    moc3::Model model = baseModel();
    model.artMeshes.push_back(rectMesh({.id = "Left", .x0 = -0.75f, .y0 = -0.5f, .x1 = -0.25f, .y1 = 0.5f}));
    model.artMeshes.push_back(rectMesh({.id = "Right", .x0 = 0.25f, .y0 = -0.5f, .x1 = 0.75f, .y1 = 0.5f,
                                        .texture = 1, .drawOrder = 600.0f}));
    LoadedModel loaded(model);
    ASSERT_NE(loaded.model, nullptr);
    auto& scene = makeScene(loaded.model, {solid(kRed), solid(kBlue)}, kSmall);
    scene.clear();
    auto& renderer = scene.renderer();

    D3D11_BLEND_DESC nothing{};
    nothing.RenderTarget[0].BlendEnable = FALSE;
    nothing.RenderTarget[0].SrcBlend = D3D11_BLEND_ONE;
    nothing.RenderTarget[0].DestBlend = D3D11_BLEND_ZERO;
    nothing.RenderTarget[0].BlendOp = D3D11_BLEND_OP_ADD;
    nothing.RenderTarget[0].SrcBlendAlpha = D3D11_BLEND_ONE;
    nothing.RenderTarget[0].DestBlendAlpha = D3D11_BLEND_ZERO;
    nothing.RenderTarget[0].BlendOpAlpha = D3D11_BLEND_OP_ADD;
    nothing.RenderTarget[0].RenderTargetWriteMask = 0;
    ID3D11BlendState* writesNothing = nullptr;
    ASSERT_TRUE(SUCCEEDED(device->CreateBlendState(&nothing, &writesNothing)));
    const D3D11_VIEWPORT corner{0.0f, 0.0f, 4.0f, 4.0f, 0.0f, 1.0f};

    renderer.SetDeviceContext(context);
    renderer.BeginDrawModel();
    renderer.DrawObjectRange(0, 1, {});
    // The caller's own drawing between the ranges.
    const float factor[4] = {1, 1, 1, 1};
    context->OMSetBlendState(writesNothing, factor, 0xFFFFFFFFu);
    context->RSSetViewports(1, &corner);
    // Shaders and constant buffers of the caller's own: the mask set's, and none.
    const auto& shaders = MorvexRenderer_D3D11::GetDeviceInfo(device)->_shader;
    context->VSSetShader(shaders.GetVertexShader(1), nullptr, 0);
    context->PSSetShader(shaders.GetPixelShader(1), nullptr, 0);
    ID3D11Buffer* noBuffer = nullptr;
    context->VSSetConstantBuffers(0, 1, &noBuffer);
    context->PSSetConstantBuffers(0, 1, &noBuffer);
    renderer.DrawObjectRange(1, 2, {});
    renderer.EndDrawModel();
    renderer.ClearDeviceContext();
    writesNothing->Release();

    const auto picture = scene.read();
    EXPECT_PIXEL(picture, 8, 16, kRed);
    EXPECT_PIXEL(picture, 24, 16, kBlue);
}

// A device that cannot make the renderer's buffers or surfaces: the renderer reports it and
// draws what it can, never crashing.
TEST_F(RendererFixture, BufferAndSurfaceCreationFailuresAreSurvived)
{
    using d3d11test::D3D11Creation;
    struct Row {
        const char* name;
        D3D11Creation kind;
    };
    const Row rows[] = {
        {"no buffers", D3D11Creation::Buffer},
        {"no textures", D3D11Creation::Texture2D},
        {"no render target views", D3D11Creation::RenderTargetView},
        {"no shader resource views", D3D11Creation::ShaderResourceView},
    };
    moc3::Model model = twoWindows(2, false);
    model.parts.push_back({.id = "PartGroup", .parent = "PartRoot"});
    model.artMeshes.push_back(rectMesh({.id = "InGroup", .x0 = -0.25f, .y0 = -0.25f, .x1 = 0.25f, .y1 = 0.25f,
                                        .texture = 0, .drawOrder = 700.0f, .blendMode = 0x0006, .part = "PartGroup"}));
    model.offscreens.push_back({.ownerPart = "PartGroup", .constantFlags = kDoubleSided});
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        LoadedModel loaded(model);
        ASSERT_NE(loaded.model, nullptr);
        auto* faulty = new d3d11test::FaultyDevice(device);
        const auto textures = std::vector{solid(kRed), solid(kBlue), solid(kMaskColour)};
        viza::render::SceneOptions options = kSmall;
        options.rendererDevice = faulty;
        faulty->failEvery(row.kind);
        auto made = viza::render::ModelScene::create(device, context, loaded.model, textures, options);
        if (made.has_value()) {
            std::unique_ptr<viza::render::ModelScene> scene(*made);
            scene->draw();
            scene->draw();
            EXPECT_EQ(scene->read().width, 32);
        }
        EXPECT_GT(faulty->calls(row.kind), 0);
        faulty->failCall(row.kind, 0);
        MorvexRenderer_D3D11::ReleaseAllDeviceInfo();
        faulty->Release();
    }
}

} // namespace
