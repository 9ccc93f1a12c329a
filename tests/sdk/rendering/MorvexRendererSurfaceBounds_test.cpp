// The model's own surfaces, its backdrop copy and its offscreens stand only for the part of
// the target the model covers. Wherever the model lies, and however that part grows or moves
// from frame to frame, the picture must be the one drawn with surfaces of the whole target.

#include <gtest/gtest.h>

#include <cstdlib>
#include <algorithm>
#include <string>
#include <unordered_set>
#include <vector>

#include "RendererTestSupport.h"
#include "sdk/framework/Id/MorvexIdRegistry.h"

namespace {

using namespace RenderingTest;

constexpr int kWidth = 96;
constexpr int kHeight = 64;

// A backdrop, an overlay over it, an offscreen group drawn with "screen" through a mask,
// whose second member multiplies onto the first and which holds an offscreen of its own
// drawn with "overlay", and a square clipped by a window: every surface the renderer has is
// read back at target positions. With the cover, a black drawable far larger than
// the target drawn first at an opacity too faint to change a pixel, the model's surfaces
// span the whole target.
moc3::Model blendedModel(bool cover)
{
    moc3::Model model = baseModel();
    model.parts.push_back({.id = "PartGroup", .parent = "PartRoot"});
    model.parts.push_back({.id = "PartInner", .parent = "PartGroup"});
    model.artMeshes.push_back(rectMesh({.id = "Back", .x0 = -0.75f, .y0 = -0.75f, .x1 = 0.25f, .y1 = 0.75f,
                                        .texture = 0}));
    model.artMeshes.push_back(rectMesh({.id = "Overlay", .x0 = -0.25f, .y0 = -0.5f, .x1 = 0.75f, .y1 = 0.5f,
                                        .texture = 1, .drawOrder = 510.0f, .blendMode = 0x000C}));
    model.artMeshes.push_back(rectMesh({.id = "GroupLower", .x0 = -0.875f, .y0 = -0.25f, .x1 = 0.125f, .y1 = 0.875f,
                                        .texture = 2, .drawOrder = 520.0f, .part = "PartGroup"}));
    model.artMeshes.push_back(rectMesh({.id = "GroupUpper", .x0 = -0.5f, .y0 = -0.875f, .x1 = 0.5f, .y1 = 0.0f,
                                        .texture = 1, .drawOrder = 530.0f, .blendMode = 0x0006,
                                        .part = "PartGroup"}));
    model.artMeshes.push_back(rectMesh({.id = "Inner", .x0 = -0.625f, .y0 = 0.125f, .x1 = 0.0f, .y1 = 0.75f,
                                        .texture = 0, .drawOrder = 535.0f, .part = "PartInner"}));
    model.artMeshes.push_back(rectMesh({.id = "GroupWindow", .x0 = -0.75f, .y0 = -0.75f, .x1 = 0.5f, .y1 = 0.75f,
                                        .texture = 3, .opacity = 0.0f}));
    model.artMeshes.push_back(rectMesh({.id = "Window", .x0 = 0.25f, .y0 = -0.625f, .x1 = 0.75f, .y1 = 0.625f,
                                        .texture = 3, .opacity = 0.0f}));
    model.artMeshes.push_back(rectMesh({.id = "Clipped", .x0 = 0.125f, .y0 = -0.875f, .x1 = 0.875f, .y1 = 0.875f,
                                        .texture = 2, .drawOrder = 540.0f, .masks = {"Window"}}));
    if (cover)
        model.artMeshes.push_back(rectMesh({.id = "Cover", .x0 = -50.0f, .y0 = -50.0f, .x1 = 50.0f, .y1 = 50.0f,
                                            .texture = 3, .drawOrder = 100.0f, .opacity = 0.001f}));
    model.offscreens.push_back({.ownerPart = "PartGroup", .constantFlags = kDoubleSided, .blendMode = 0x000A,
                                .masks = {"GroupWindow"}, .keyforms = {{.opacity = 0.75f}}});
    model.offscreens.push_back({.ownerPart = "PartInner", .constantFlags = kDoubleSided, .blendMode = 0x000C,
                                .keyforms = {{.opacity = 0.9f}}});
    return model;
}

std::vector<viza::render::Picture> textures()
{
    return {solid({40, 90, 200, 255}), solid({230, 150, 60, 190}), solid({90, 200, 110, 220}), solid({0, 0, 0, 255})};
}

// The canvas unit at `scale` target pixels with its origin at pixel (x, y): whole pixels, so
// the model lands on the same pixel grid wherever it is put.
MorvexMatrix44 placement(float scale, float x, float y)
{
    const float e[16] = {2.0f * scale / kWidth, 0, 0, 0, 0, 2.0f * scale / kHeight, 0, 0, 0, 0, 1, 0,
                         2.0f * x / kWidth - 1.0f, 1.0f - 2.0f * y / kHeight, 0, 1};
    MorvexMatrix44 matrix;
    matrix.SetMatrix(e);
    return matrix;
}

int differingPixels(const viza::render::Picture& a, const viza::render::Picture& b, int& worst)
{
    int count = 0;
    worst = 0;
    for (std::size_t i = 0; i + 3 < a.rgba.size(); i += 4) {
        int pixel = 0;
        for (int c = 0; c < 4; ++c)
            pixel = std::max(pixel, std::abs(int(a.rgba[i + c]) - int(b.rgba[i + c])));
        worst = std::max(worst, pixel);
        count += pixel > 0 ? 1 : 0;
    }
    return count;
}

class SurfaceBounds : public RendererFixture, public testing::WithParamInterface<bool>
{
};

TEST_P(SurfaceBounds, PictureIsTheOneOfSurfacesOfTheWholeTarget)
{
    LoadedModel small(blendedModel(false));
    LoadedModel whole(blendedModel(true));
    ASSERT_NE(small.model, nullptr);
    ASSERT_NE(whole.model, nullptr);
    const viza::render::SceneOptions options{.width = kWidth, .height = kHeight, .highPrecisionMask = GetParam()};
    viza::render::ModelScene& tested = makeScene(small.model, textures(), options);
    viza::render::ModelScene& reference = makeScene(whole.model, textures(), options);
    const viza::render::Picture background = [&] {
        tested.clear();
        return tested.read();
    }();

    struct Frame {
        const char* name;
        float scale, x, y;
    };
    // Off-centre and small, then growing past the surfaces made so far, partly outside the
    // target on each side, and back to small somewhere else.
    const Frame frames[] = {
        {"off-centre", 16.0f, 70.0f, 20.0f},  {"grown", 24.0f, 40.0f, 36.0f},   {"grown more", 40.0f, 50.0f, 30.0f},
        {"out left and below", 24.0f, 6.0f, 58.0f}, {"out right and above", 32.0f, 90.0f, 4.0f},
        {"larger than the target", 64.0f, 48.0f, 32.0f}, {"small again", 12.0f, 20.0f, 50.0f},
    };
    std::uint32_t firstWidth = 0;
    std::uint32_t widest = 0;
    for (const Frame& frame : frames) {
        SCOPED_TRACE(frame.name);
        const MorvexMatrix44 matrix = placement(frame.scale, frame.x, frame.y);
        tested.draw(matrix);
        const viza::render::Picture picture = tested.read();
        reference.draw(matrix);
        const viza::render::Picture expected = reference.read();

        const D3D11_BOX& full = reference.renderer().GetSurfaceBounds();
        ASSERT_EQ(full.right - full.left, UINT(kWidth));
        ASSERT_EQ(full.bottom - full.top, UINT(kHeight));
        const auto& surfaces = tested.renderer().GetModelRenderTargets();
        ASSERT_EQ(surfaces.Count(), 2);
        const std::uint32_t width = surfaces[0].GetBufferWidth();
        if (firstWidth == 0)
            firstWidth = width;
        widest = std::max(widest, width);

        int worst = 0;
        EXPECT_GT(differingPixels(picture, background, worst), 60) << "the model is not in the picture";
        const int differing = differingPixels(picture, expected, worst);
        EXPECT_LE(worst, 2) << differing << " pixels differ";
    }
    // The first frame's surfaces covered only the small model; later ones grew.
    EXPECT_LT(firstWidth, UINT(kWidth));
    EXPECT_GT(widest, firstWidth);
}

// The surfaces are made once for a model that stays put or shrinks, and only the model's
// share of the target is made at all.
TEST_F(RendererFixture, SurfacesAreKeptFromFrameToFrame)
{
    LoadedModel loaded(blendedModel(false));
    ASSERT_NE(loaded.model, nullptr);
    viza::render::ModelScene& scene =
        makeScene(loaded.model, textures(), {.width = kWidth, .height = kHeight});
    const auto& surfaces = scene.renderer().GetModelRenderTargets();
    ASSERT_EQ(surfaces.Count(), 2);
    const auto& pool = scene.renderer().GetCurrentDeviceInfo()->_offscreenManager;

    scene.draw(placement(24.0f, 40.0f, 30.0f));
    ID3D11Texture2D* const model = surfaces[0].GetTexture();
    ID3D11Texture2D* const backdrop = surfaces[1].GetTexture();
    ASSERT_NE(model, nullptr);
    ASSERT_NE(backdrop, nullptr);
    const int pooled = pool.GetContainerCount();
    // The model spans 1.75 units, 42 pixels, and the surface little more.
    EXPECT_LE(surfaces[0].GetBufferWidth(), 64u);
    EXPECT_LE(surfaces[0].GetBufferHeight(), 64u);
    // The backdrop holds no more than the largest box a blend reads.
    EXPECT_LE(surfaces[1].GetBufferWidth(), surfaces[0].GetBufferWidth());
    EXPECT_LE(surfaces[1].GetBufferHeight(), surfaces[0].GetBufferHeight());

    for (const MorvexMatrix44& matrix : {placement(24.0f, 60.0f, 20.0f), placement(16.0f, 30.0f, 40.0f)}) {
        scene.draw(matrix);
        EXPECT_EQ(surfaces[0].GetTexture(), model);
        EXPECT_EQ(surfaces[1].GetTexture(), backdrop);
        EXPECT_EQ(pool.GetContainerCount(), pooled);
        EXPECT_EQ(pool.GetCurrentUsers(), 0u);
    }
}

// Offscreens drawn with the normal blend and fixed-function modes read no backdrop, so the
// copy of it is never made. A group drawn "over" blends inside its own surface and needs no
// model surface either; one multiplied onto the model does.
TEST_F(RendererFixture, NoBackdropCopyWithoutABlendThatReadsIt)
{
    struct Case
    {
        const char* name;
        std::int32_t groupBlend;
        bool modelSurface;
    };
    for (const Case& c : {Case{"over", 0x0000, false}, Case{"multiply compatible", 0x0002, true}}) {
        SCOPED_TRACE(c.name);
        moc3::Model model = baseModel();
        model.parts.push_back({.id = "PartGroup", .parent = "PartRoot"});
        model.artMeshes.push_back(rectMesh(
            {.id = "Lower", .x0 = -0.75f, .y0 = -0.75f, .x1 = 0.25f, .y1 = 0.25f, .texture = 0, .part = "PartGroup"}));
        model.artMeshes.push_back(rectMesh({.id = "Upper",
                                            .x0 = -0.25f,
                                            .y0 = -0.25f,
                                            .x1 = 0.75f,
                                            .y1 = 0.75f,
                                            .texture = 1,
                                            .drawOrder = 600.0f,
                                            .blendMode = 0x0001,
                                            .part = "PartGroup"}));
        model.offscreens.push_back({.ownerPart = "PartGroup",
                                    .constantFlags = kDoubleSided,
                                    .blendMode = c.groupBlend,
                                    .keyforms = {{.opacity = 0.5f}}});
        LoadedModel loaded(model);
        ASSERT_NE(loaded.model, nullptr);
        viza::render::ModelScene& scene = makeScene(loaded.model, textures(), {.width = 32, .height = 32});
        scene.draw();
        const auto& surfaces = scene.renderer().GetModelRenderTargets();
        ASSERT_EQ(surfaces.Count(), 2);
        EXPECT_EQ(surfaces[0].IsValid(), c.modelSurface);
        EXPECT_FALSE(surfaces[1].IsValid());
    }
}

// A caller that draws between ranges of a split frame draws into the model's surface as if
// it were the target; what it draws is composited with the model wherever it lies, here
// far from the model's own drawables.
TEST_F(RendererFixture, WhatTheCallerDrawsBetweenRangesIsComposited)
{
    LoadedModel outer(blendedModel(false));
    moc3::Model plain = baseModel();
    plain.artMeshes.push_back(rectMesh({.id = "Square", .x0 = -0.5f, .y0 = -0.5f, .x1 = 0.5f, .y1 = 0.5f}));
    LoadedModel inner(plain);
    ASSERT_NE(outer.model, nullptr);
    ASSERT_NE(inner.model, nullptr);
    const viza::render::SceneOptions options{.width = kWidth, .height = kHeight};
    viza::render::ModelScene& split = makeScene(outer.model, textures(), options);
    viza::render::ModelScene& whole = makeScene(outer.model, textures(), options);
    viza::render::ModelScene& between = makeScene(inner.model, {solid({200, 40, 160, 255})}, options);
    const MorvexMatrix44 outerPlace = placement(16.0f, 24.0f, 20.0f);
    const MorvexMatrix44 innerPlace = placement(16.0f, 76.0f, 48.0f);
    const auto drawInner = [&] {
        MorvexRenderer_D3D11& renderer = between.renderer();
        renderer.SetMvp(innerPlace);
        renderer.SetDeviceContext(context);
        renderer.Draw();
        renderer.ClearDeviceContext();
    };

    whole.draw(outerPlace);
    drawInner();
    const viza::render::Picture expected = whole.read();

    split.clear();
    MorvexRenderer_D3D11& renderer = split.renderer();
    renderer.SetMvp(outerPlace);
    renderer.SetDeviceContext(context);
    renderer.BeginDrawModel();
    renderer.DrawObjectRange(0, 0, {});
    drawInner();
    renderer.DrawObjectRange(0, 1000, {});
    renderer.EndDrawModel();
    renderer.ClearDeviceContext();
    const viza::render::Picture picture = split.read();

    EXPECT_NEAR(pixelAt(picture, 76, 48).g, 40, 3);
    int worst = 0;
    const int differing = differingPixels(picture, expected, worst);
    EXPECT_LE(worst, 2) << differing << " pixels differ";
}

// Parts that lie apart in the target: a wide backdrop, a square multiplied onto it and an
// offscreen drawn "screen" beside it, a glow added below, a one-sided drawable reaching over
// the edge of what those can cover, and on the left an offscreen drawn "over" that holds a
// clipped drawable and an offscreen of its own. Only what blends other than "over" needs the
// model's surface; everything else can go straight into the target.
moc3::Model apartModel()
{
    moc3::Model model = baseModel();
    model.parts.push_back({.id = "PartLeft", .parent = "PartRoot"});
    model.parts.push_back({.id = "PartLeftInner", .parent = "PartLeft"});
    model.parts.push_back({.id = "PartNear", .parent = "PartRoot"});
    model.artMeshes.push_back(rectMesh({.id = "Wide", .x0 = -2.2f, .y0 = -1.2f, .x1 = 2.2f, .y1 = 1.2f, .texture = 1}));
    model.artMeshes.push_back(rectMesh({.id = "LeftLower", .x0 = -2.0f, .y0 = -1.0f, .x1 = -0.8f, .y1 = 0.6f,
                                        .texture = 2, .drawOrder = 520.0f, .part = "PartLeft"}));
    model.artMeshes.push_back(rectMesh({.id = "LeftWindow", .x0 = -1.8f, .y0 = -1.0f, .x1 = -0.9f, .y1 = 1.0f,
                                        .texture = 3, .opacity = 0.0f}));
    model.artMeshes.push_back(rectMesh({.id = "LeftClipped", .x0 = -1.6f, .y0 = -0.8f, .x1 = -0.7f, .y1 = 1.0f,
                                        .texture = 1, .drawOrder = 530.0f, .masks = {"LeftWindow"},
                                        .part = "PartLeft"}));
    model.artMeshes.push_back(rectMesh({.id = "LeftInner", .x0 = -1.9f, .y0 = 0.2f, .x1 = -1.2f, .y1 = 0.9f,
                                        .texture = 0, .drawOrder = 535.0f, .part = "PartLeftInner"}));
    model.artMeshes.push_back(rectMesh({.id = "Square", .x0 = 1.0f, .y0 = -0.4f, .x1 = 1.8f, .y1 = 0.4f,
                                        .texture = 2, .drawOrder = 600.0f, .blendMode = 0x0006}));
    model.artMeshes.push_back(rectMesh({.id = "Straddler", .x0 = 0.2f, .y0 = -1.0f, .x1 = 2.0f, .y1 = 0.2f,
                                        .texture = 2, .drawOrder = 650.0f, .constantFlags = 0}));
    model.artMeshes.push_back(rectMesh({.id = "Near", .x0 = 0.6f, .y0 = 0.6f, .x1 = 1.2f, .y1 = 1.1f, .texture = 0,
                                        .drawOrder = 700.0f, .part = "PartNear"}));
    model.artMeshes.push_back(rectMesh({.id = "Glow", .x0 = -0.3f, .y0 = -1.4f, .x1 = 0.3f, .y1 = -1.0f,
                                        .texture = 2, .drawOrder = 710.0f, .blendMode = 0x0001}));
    model.artMeshes.push_back(rectMesh({.id = "Above", .x0 = -1.0f, .y0 = -0.6f, .x1 = 1.4f, .y1 = 0.8f,
                                        .texture = 1, .drawOrder = 800.0f}));
    model.offscreens.push_back({.ownerPart = "PartLeft", .constantFlags = kDoubleSided,
                                .keyforms = {{.opacity = 0.8f}}});
    model.offscreens.push_back({.ownerPart = "PartLeftInner", .constantFlags = kDoubleSided,
                                .keyforms = {{.opacity = 0.7f}}});
    model.offscreens.push_back({.ownerPart = "PartNear", .constantFlags = kDoubleSided, .blendMode = 0x000A});
    return model;
}

struct SplitCase {
    const char* name;
    bool highPrecisionMask;
    float background[4];
};

class SplitFrame : public RendererFixture, public testing::WithParamInterface<SplitCase>
{
protected:
    // The frame as the caller that draws between ranges gets it: the model's surfaces span
    // the whole target and everything goes through them.
    viza::render::Picture throughSurfaces(viza::render::ModelScene& scene, const MorvexMatrix44& matrix,
                                          const std::unordered_set<int>& hidden)
    {
        scene.clear();
        MorvexRenderer_D3D11& renderer = scene.renderer();
        renderer.SetMvp(matrix);
        renderer.SetDeviceContext(context);
        renderer.BeginDrawModel(true);
        renderer.DrawObjectRange(0, 1000, hidden);
        renderer.EndDrawModel();
        renderer.ClearDeviceContext();
        return scene.read();
    }
};

// The split frame draws what goes through the surfaces, on a transparent target to the bit,
// whole or in a range with hidden drawables, and gives the caller's scissor back.
TEST_P(SplitFrame, DrawsThePictureOfTheFrameThroughSurfaces)
{
    const SplitCase& param = GetParam();
    LoadedModel loaded(apartModel());
    ASSERT_NE(loaded.model, nullptr);
    viza::render::SceneOptions options{.width = kWidth, .height = kHeight,
                                       .highPrecisionMask = param.highPrecisionMask};
    std::copy(std::begin(param.background), std::end(param.background), options.background);
    viza::render::ModelScene& tested = makeScene(loaded.model, textures(), options);
    viza::render::ModelScene& reference = makeScene(loaded.model, textures(), options);
    const bool transparent = param.background[3] == 0.0f;
    const int straddler = loaded.model->GetDrawableIndex(MorvexFramework::GetIdRegistry()->Intern("Straddler"));
    const int leftLower = loaded.model->GetDrawableIndex(MorvexFramework::GetIdRegistry()->Intern("LeftLower"));
    ASSERT_GE(straddler, 0);
    ASSERT_GE(leftLower, 0);

    const D3D11_RECT callerScissor[2] = {{1, 2, 30, 40}, {5, 6, 7, 8}};
    for (const MorvexMatrix44& matrix : {placement(20.0f, 48.0f, 32.0f), placement(14.0f, 30.0f, 40.0f)}) {
        const std::unordered_set<int> twoHidden{straddler, leftLower};
        for (const std::unordered_set<int>& hidden : {std::unordered_set<int>{}, twoHidden}) {
            SCOPED_TRACE(hidden.empty() ? "all shown" : "two hidden");
            const viza::render::Picture expected = throughSurfaces(reference, matrix, hidden);
            tested.clear();
            context->RSSetScissorRects(2, callerScissor);
            MorvexRenderer_D3D11& renderer = tested.renderer();
            renderer.SetMvp(matrix);
            renderer.SetDeviceContext(context);
            if (hidden.empty()) {
                renderer.Draw();
            } else {
                renderer.BeginDrawModel(false);
                renderer.DrawObjectRange(0, 1000, hidden);
                renderer.EndDrawModel();
            }
            renderer.ClearDeviceContext();
            const viza::render::Picture picture = tested.read();

            // Only the share of the model that blends other than "over" went through the surface.
            const auto& surfaces = renderer.GetModelRenderTargets();
            ASSERT_EQ(surfaces.Count(), 2);
            EXPECT_TRUE(surfaces[0].IsValid());
            const D3D11_BOX& bounds = renderer.GetSurfaceBounds();
            EXPECT_LT(surfaces[0].GetBufferWidth(), bounds.right - bounds.left);

            int worst = 0;
            const int differing = differingPixels(picture, expected, worst);
            // Over a backdrop the target rounds after each drawable where the surface rounded
            // their sum, a step or two apart.
            EXPECT_LE(worst, transparent ? 0 : 2) << differing << " pixels differ";

            UINT count = 0;
            context->RSGetScissorRects(&count, nullptr);
            ASSERT_EQ(count, 2u);
            D3D11_RECT after[2]{};
            context->RSGetScissorRects(&count, after);
            EXPECT_EQ(after[0].left, 1);
            EXPECT_EQ(after[0].bottom, 40);
            EXPECT_EQ(after[1].right, 7);
            context->RSSetScissorRects(0, nullptr);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Renderer, SplitFrame,
                         testing::Values(SplitCase{"Transparent", false, {0.0f, 0.0f, 0.0f, 0.0f}},
                                         SplitCase{"TransparentHighPrecisionMasks", true, {0.0f, 0.0f, 0.0f, 0.0f}},
                                         SplitCase{"OverWhite", false, {1.0f, 1.0f, 1.0f, 1.0f}},
                                         SplitCase{"OverTranslucentGrey", true, {0.5f, 0.5f, 0.5f, 0.5f}}),
                         [](const testing::TestParamInfo<SplitCase>& info) { return std::string(info.param.name); });

// Blends in more places than a frame keeps boxes for, with drawables drawn "over" across
// and between them; a group drawn "over" that reaches into the box of a multiplied drawable
// and multiplies inside itself; a group drawn "screen"; a clipped drawable reaching into that
// group's box. Each piece of the target goes through the model's surface or straight into
// the target exactly once.
moc3::Model scatteredModel()
{
    moc3::Model model = baseModel();
    model.parts.push_back({.id = "PartGroup", .parent = "PartRoot"});
    model.parts.push_back({.id = "PartScreened", .parent = "PartRoot"});
    model.artMeshes.push_back(rectMesh({.id = "Wide", .x0 = -2.2f, .y0 = -1.2f, .x1 = 2.2f, .y1 = 1.2f, .texture = 1}));
    for (int i = 0; i < 6; ++i) {
        const float x = -2.0f + 0.7f * static_cast<float>(i);
        model.artMeshes.push_back(rectMesh({.id = "Spot" + std::to_string(i),
                                            .x0 = x,
                                            .y0 = 0.6f,
                                            .x1 = x + 0.4f,
                                            .y1 = 1.0f,
                                            .texture = 2,
                                            .drawOrder = 600.0f + static_cast<float>(i),
                                            .blendMode = i % 2 == 0 ? 0x0006 : 0x000A}));
    }
    model.artMeshes.push_back(
        rectMesh({.id = "Band", .x0 = -2.1f, .y0 = 0.7f, .x1 = 2.1f, .y1 = 0.9f, .texture = 0, .drawOrder = 700.0f}));
    model.artMeshes.push_back(rectMesh(
        {.id = "Between", .x0 = -1.6f, .y0 = 0.5f, .x1 = -1.4f, .y1 = 1.1f, .texture = 3, .drawOrder = 710.0f}));
    model.artMeshes.push_back(rectMesh({.id = "GroupBase",
                                        .x0 = -1.0f,
                                        .y0 = -1.0f,
                                        .x1 = 0.4f,
                                        .y1 = 0.2f,
                                        .texture = 0,
                                        .drawOrder = 520.0f,
                                        .part = "PartGroup"}));
    model.artMeshes.push_back(rectMesh({.id = "GroupShade",
                                        .x0 = -0.6f,
                                        .y0 = -0.8f,
                                        .x1 = 0.0f,
                                        .y1 = 0.0f,
                                        .texture = 2,
                                        .drawOrder = 530.0f,
                                        .blendMode = 0x0006,
                                        .part = "PartGroup"}));
    model.artMeshes.push_back(rectMesh({.id = "Dot",
                                        .x0 = 0.2f,
                                        .y0 = -0.2f,
                                        .x1 = 0.6f,
                                        .y1 = 0.2f,
                                        .texture = 2,
                                        .drawOrder = 800.0f,
                                        .blendMode = 0x0006}));
    model.artMeshes.push_back(rectMesh({.id = "Screened",
                                        .x0 = 1.2f,
                                        .y0 = -1.1f,
                                        .x1 = 1.9f,
                                        .y1 = -0.5f,
                                        .texture = 0,
                                        .drawOrder = 540.0f,
                                        .part = "PartScreened"}));
    model.artMeshes.push_back(
        rectMesh({.id = "Window", .x0 = 1.0f, .y0 = -1.0f, .x1 = 2.2f, .y1 = 0.2f, .texture = 3, .opacity = 0.0f}));
    model.artMeshes.push_back(rectMesh({.id = "Clipped",
                                        .x0 = 1.5f,
                                        .y0 = -0.9f,
                                        .x1 = 2.1f,
                                        .y1 = 0.1f,
                                        .texture = 2,
                                        .drawOrder = 900.0f,
                                        .masks = {"Window"}}));
    model.offscreens.push_back(
        {.ownerPart = "PartGroup", .constantFlags = kDoubleSided, .keyforms = {{.opacity = 0.8f}}});
    model.offscreens.push_back({.ownerPart = "PartScreened", .constantFlags = kDoubleSided, .blendMode = 0x000A});
    return model;
}

TEST_P(SplitFrame, EachPieceOfTheTargetIsDrawnOnce)
{
    const SplitCase& param = GetParam();
    LoadedModel loaded(scatteredModel());
    ASSERT_NE(loaded.model, nullptr);
    viza::render::SceneOptions options{
        .width = kWidth, .height = kHeight, .highPrecisionMask = param.highPrecisionMask};
    std::copy(std::begin(param.background), std::end(param.background), options.background);
    viza::render::ModelScene& tested = makeScene(loaded.model, textures(), options);
    viza::render::ModelScene& reference = makeScene(loaded.model, textures(), options);
    const bool transparent = param.background[3] == 0.0f;
    const auto& pool = tested.renderer().GetCurrentDeviceInfo()->_offscreenManager;
    int pooled = -1;
    // Centred, then partly outside the target, then again.
    for (const MorvexMatrix44& matrix :
         {placement(20.0f, 48.0f, 32.0f), placement(20.0f, 20.0f, 44.0f), placement(20.0f, 48.0f, 32.0f)}) {
        const viza::render::Picture expected = throughSurfaces(reference, matrix, {});
        tested.draw(matrix);
        const viza::render::Picture picture = tested.read();
        int worst = 0;
        const int differing = differingPixels(picture, expected, worst);
        EXPECT_LE(worst, transparent ? 0 : 2) << differing << " pixels differ";
        // The group drawn in two shares gave its surface back, and no surface was added.
        EXPECT_EQ(pool.GetCurrentUsers(), 0u);
        if (pooled < 0)
            pooled = pool.GetContainerCount();
        EXPECT_EQ(pool.GetContainerCount(), pooled);
    }
}

// A blend in a group reads the group's own surface: its backdrop may be larger than the
// model's surface, which here holds only a small multiplied spot far from the group.
TEST_F(RendererFixture, ABlendInAGroupReadsAllOfItsBackdrop)
{
    moc3::Model model = baseModel();
    model.parts.push_back({.id = "PartGroup", .parent = "PartRoot"});
    model.artMeshes.push_back(
        rectMesh({.id = "Spot", .x0 = 1.8f, .y0 = 1.0f, .x1 = 2.0f, .y1 = 1.2f, .texture = 2, .blendMode = 0x0006}));
    model.artMeshes.push_back(rectMesh({.id = "Base",
                                        .x0 = -2.0f,
                                        .y0 = -1.2f,
                                        .x1 = 1.0f,
                                        .y1 = 0.6f,
                                        .texture = 1,
                                        .drawOrder = 510.0f,
                                        .part = "PartGroup"}));
    model.artMeshes.push_back(rectMesh({.id = "Shade",
                                        .x0 = -1.8f,
                                        .y0 = -1.0f,
                                        .x1 = 0.8f,
                                        .y1 = 0.4f,
                                        .texture = 2,
                                        .drawOrder = 520.0f,
                                        .blendMode = 0x0006,
                                        .part = "PartGroup"}));
    model.offscreens.push_back(
        {.ownerPart = "PartGroup", .constantFlags = kDoubleSided, .keyforms = {{.opacity = 0.9f}}});
    LoadedModel loaded(model);
    ASSERT_NE(loaded.model, nullptr);
    const viza::render::SceneOptions options{.width = kWidth, .height = kHeight, .background = {0, 0, 0, 0}};
    viza::render::ModelScene& tested = makeScene(loaded.model, textures(), options);
    viza::render::ModelScene& reference = makeScene(loaded.model, textures(), options);
    const MorvexMatrix44 matrix = placement(20.0f, 48.0f, 32.0f);
    tested.draw(matrix);
    const viza::render::Picture picture = tested.read();
    const viza::render::Picture expected = [&] {
        reference.clear();
        MorvexRenderer_D3D11& renderer = reference.renderer();
        renderer.SetMvp(matrix);
        renderer.SetDeviceContext(context);
        renderer.BeginDrawModel(true);
        renderer.DrawObjectRange(0, 1000, {});
        renderer.EndDrawModel();
        renderer.ClearDeviceContext();
        return reference.read();
    }();
    const auto& surfaces = tested.renderer().GetModelRenderTargets();
    ASSERT_EQ(surfaces.Count(), 2);
    EXPECT_LE(surfaces[0].GetBufferWidth(), 16u);
    EXPECT_GT(surfaces[1].GetBufferWidth(), surfaces[0].GetBufferWidth());
    int worst = 0;
    const int differing = differingPixels(picture, expected, worst);
    EXPECT_EQ(worst, 0) << differing << " pixels differ";
}

// A model whose drawables and offscreens all blend "over" draws straight into the target
// and never makes the model's surface.
TEST_F(RendererFixture, NoModelSurfaceWhenEverythingBlendsOver)
{
    moc3::Model model = apartModel();
    for (moc3::ArtMesh& mesh : model.artMeshes)
        mesh.blendMode = 0;
    for (moc3::Offscreen& offscreen : model.offscreens)
        offscreen.blendMode = 0;
    LoadedModel loaded(model);
    ASSERT_NE(loaded.model, nullptr);
    const viza::render::SceneOptions options{.width = kWidth, .height = kHeight, .background = {0, 0, 0, 0}};
    viza::render::ModelScene& tested = makeScene(loaded.model, textures(), options);
    viza::render::ModelScene& reference = makeScene(loaded.model, textures(), options);
    const MorvexMatrix44 matrix = placement(20.0f, 48.0f, 32.0f);
    tested.draw(matrix);
    const viza::render::Picture picture = tested.read();

    reference.clear();
    MorvexRenderer_D3D11& renderer = reference.renderer();
    renderer.SetMvp(matrix);
    renderer.SetDeviceContext(context);
    renderer.BeginDrawModel(true);
    renderer.DrawObjectRange(0, 1000, {});
    renderer.EndDrawModel();
    renderer.ClearDeviceContext();
    const viza::render::Picture expected = reference.read();

    EXPECT_FALSE(tested.renderer().GetModelRenderTargets()[0].IsValid());
    EXPECT_EQ(tested.renderer().GetOffscreenTargets().Count(), 3);
    int worst = 0;
    const int differing = differingPixels(picture, expected, worst);
    EXPECT_EQ(worst, 0) << differing << " pixels differ";
}

INSTANTIATE_TEST_SUITE_P(Renderer, SurfaceBounds, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "HighPrecisionMasks" : "MaskAtlas");
                         });

} // namespace
