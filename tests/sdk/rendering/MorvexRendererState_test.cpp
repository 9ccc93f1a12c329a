// The renderer's settings, its device records, the mask layout and the render state cache.

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "RendererTestSupport.h"
#include "d3d11/D3D11CallCounts.h"
#include "sdk/rendering/MorvexRenderState_D3D11.h"

namespace {

using namespace RenderingTest;
using Vexalo::Morvex::Framework::Rendering::MorvexClippingManager_D3D11;
using Vexalo::Morvex::Framework::Rendering::MorvexRenderer;
using Vexalo::Morvex::Framework::Rendering::MorvexRenderState_D3D11;
using Vexalo::Morvex::Framework::Rendering::mvxRectF;

TEST_F(RendererFixture, TintIsClampedAndCarriesOpacity)
{
    MorvexRenderer* renderer = MorvexRenderer::Create(16, 16);
    ASSERT_NE(renderer, nullptr);
    renderer->SetTint(1.5f, -0.2f, 0.5f, 2.0f);
    const auto tint = renderer->GetTint();
    EXPECT_EQ(tint.R, 1.0f);
    EXPECT_EQ(tint.G, 0.0f);
    EXPECT_EQ(tint.B, 0.5f);
    EXPECT_EQ(tint.A, 1.0f);

    renderer->SetTint(1.0f, 0.8f, 0.6f, 0.5f);
    auto straight = renderer->GetTintWithOpacity(0.5f);
    EXPECT_FLOAT_EQ(straight.R, 1.0f);
    EXPECT_FLOAT_EQ(straight.A, 0.25f);
    renderer->SetPremultipliedAlpha(true);
    auto premultiplied = renderer->GetTintWithOpacity(0.5f);
    EXPECT_FLOAT_EQ(premultiplied.R, 0.25f);
    EXPECT_FLOAT_EQ(premultiplied.G, 0.2f);
    EXPECT_FLOAT_EQ(premultiplied.B, 0.15f);
    EXPECT_FLOAT_EQ(premultiplied.A, 0.25f);

    // No model: a draw touches nothing.
    D3D11ResetCallCounts(context);
    renderer->Draw();
    EXPECT_EQ(D3D11GetCallCount(context, D3D11_CALL_DRAW_INDEXED), 0u);
    MorvexRenderer::Delete(renderer);
}

// Records are kept where they were made: a renderer's record stays valid while records of
// other devices come and go.
TEST_F(RendererFixture, DeviceRecordOutlivesOtherDevicesComingAndGoing)
{
    auto* record = MorvexRenderer_D3D11::GetDeviceInfo(device);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(MorvexRenderer_D3D11::GetDeviceInfo(device), record); // made once

    std::vector<d3d11test::HeadlessDevice> others;
    for (int i = 0; i < 12; ++i) {
        others.push_back(d3d11test::createHeadlessDevice());
        ASSERT_TRUE(SUCCEEDED(others.back().result));
        ASSERT_NE(MorvexRenderer_D3D11::GetDeviceInfo(others.back().device.get()), nullptr);
    }
    EXPECT_EQ(MorvexRenderer_D3D11::GetDeviceInfoCount(), 13);
    EXPECT_EQ(MorvexRenderer_D3D11::GetDeviceInfo(device), record);
    for (auto& other : others)
        MorvexRenderer_D3D11::ReleaseDeviceInfo(other.device.get());
    EXPECT_EQ(MorvexRenderer_D3D11::GetDeviceInfoCount(), 1);
    EXPECT_EQ(MorvexRenderer_D3D11::GetDeviceInfo(device), record);
    // The record still works: its render state can bracket a frame.
    record->_renderState->StartFrame(context);
    record->_renderState->EndFrame(context);
}

// Windows draw on render threads of their own: devices made, looked up and released on
// several threads at once keep every record where it was made.
TEST_F(RendererFixture, DeviceRecordsHoldWhileSeveralThreadsComeAndGo)
{
    auto* record = MorvexRenderer_D3D11::GetDeviceInfo(device);
    ASSERT_NE(record, nullptr);
    std::atomic<int> failures = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&failures] {
            d3d11test::HeadlessDevice own = d3d11test::createHeadlessDevice();
            if (FAILED(own.result)) {
                ++failures;
                return;
            }
            for (int round = 0; round < 3; ++round) {
                auto* mine = MorvexRenderer_D3D11::GetDeviceInfo(own.device.get());
                for (int i = 0; i < 200; ++i)
                    if (!mine || MorvexRenderer_D3D11::GetDeviceInfo(own.device.get()) != mine
                        || MorvexRenderer_D3D11::GetDeviceInfoCount() < 2)
                        ++failures;
                MorvexRenderer_D3D11::ReleaseDeviceInfo(own.device.get());
            }
        });
    for (int i = 0; i < 400; ++i)
        if (MorvexRenderer_D3D11::GetDeviceInfo(device) != record)
            ++failures;
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(failures.load(), 0);
    EXPECT_EQ(MorvexRenderer_D3D11::GetDeviceInfoCount(), 1);
    EXPECT_EQ(MorvexRenderer_D3D11::GetDeviceInfo(device), record);
}

// A renderer takes the device its own thread set, while another window's render thread sets
// its device in between.
TEST_F(RendererFixture, ARendererTakesTheDeviceItsOwnThreadSet)
{
    LoadedModel loaded(baseModel());
    ASSERT_NE(loaded.model, nullptr);
    std::atomic<int> step = 0;
    ID3D11Device* taken = nullptr;
    std::thread first([&] {
        MorvexRenderer_D3D11::SetContextNumAndDevice(1, device);
        step = 1;
        while (step != 2)
            std::this_thread::yield();
        MorvexRenderer* renderer = MorvexRenderer::Create(16, 16);
        auto* d3d11 = static_cast<MorvexRenderer_D3D11*>(renderer);
        d3d11->Initialize(loaded.model, 1);
        taken = d3d11->GetDevice();
        MorvexRenderer::Delete(renderer);
    });
    std::thread second([&] {
        d3d11test::HeadlessDevice other = d3d11test::createHeadlessDevice();
        while (step != 1)
            std::this_thread::yield();
        MorvexRenderer_D3D11::SetContextNumAndDevice(2, other.device.get());
        step = 2;
    });
    first.join();
    second.join();
    EXPECT_EQ(taken, device);
}

// Three drawables with three different mask sets.
moc3::Model threeMaskSets()
{
    moc3::Model model = baseModel();
    for (int i = 0; i < 3; ++i) {
        const float x = -0.9f + 0.6f * static_cast<float>(i);
        model.artMeshes.push_back(rectMesh({.id = "Mask" + std::to_string(i), .x0 = x, .y0 = -0.5f, .x1 = x + 0.4f,
                                            .y1 = 0.5f, .opacity = 0.0f}));
    }
    for (int i = 0; i < 3; ++i) {
        const float x = -0.9f + 0.6f * static_cast<float>(i);
        model.artMeshes.push_back(rectMesh({.id = "Clipped" + std::to_string(i), .x0 = x, .y0 = -0.6f, .x1 = x + 0.5f,
                                            .y1 = 0.6f, .drawOrder = 600.0f, .masks = {"Mask" + std::to_string(i)}}));
    }
    return model;
}

// A set that clips nothing visible this frame takes no part in the layout, so every set in
// use gets a fresh region and none keeps last frame's.
TEST_F(RendererFixture, LayoutHandsRegionsOnlyToSetsInUse)
{
    LoadedModel loaded(threeMaskSets());
    ASSERT_NE(loaded.model, nullptr);
    MorvexClippingManager_D3D11 manager;
    manager.Initialize(*loaded.model, 1, MorvexClippingManager_D3D11::kDrawables);
    const auto& contexts = manager.GetContexts();
    ASSERT_EQ(contexts.Count(), 3);
    EXPECT_EQ(manager.ComputeAllBounds(*loaded.model, MorvexClippingManager_D3D11::kDrawables), 3);

    contexts[0]->_inUse = false;
    *contexts[2]->_maskRegion = mvxRectF(9.0f, 9.0f, 9.0f, 9.0f); // a stale region
    manager.LayoutMasks(2);
    // Two sets in use on one texture: one per channel, each the whole texture.
    EXPECT_EQ(contexts[1]->_channel, 0);
    EXPECT_EQ(contexts[2]->_channel, 1);
    for (int i : {1, 2}) {
        EXPECT_EQ(contexts[i]->_maskRegion->X, 0.0f);
        EXPECT_EQ(contexts[i]->_maskRegion->Y, 0.0f);
        EXPECT_EQ(contexts[i]->_maskRegion->Width, 1.0f);
        EXPECT_EQ(contexts[i]->_maskRegion->Height, 1.0f);
    }
}

TEST_F(RendererFixture, MaskSetsAreSharedRegardlessOfOrder)
{
    moc3::Model model = baseModel();
    for (const char* id : {"M3", "M5"})
        model.artMeshes.push_back(rectMesh({.id = id, .x0 = -0.5f, .y0 = -0.5f, .x1 = 0.5f, .y1 = 0.5f}));
    model.artMeshes.push_back(rectMesh({.id = "A", .x0 = -0.5f, .y0 = -0.5f, .x1 = 0.5f, .y1 = 0.5f, .masks = {"M3", "M5"}}));
    model.artMeshes.push_back(rectMesh({.id = "B", .x0 = -0.5f, .y0 = -0.5f, .x1 = 0.5f, .y1 = 0.5f, .masks = {"M5", "M3"}}));
    model.artMeshes.push_back(rectMesh({.id = "C", .x0 = -0.5f, .y0 = -0.5f, .x1 = 0.5f, .y1 = 0.5f, .masks = {"M3"}}));
    LoadedModel loaded(model);
    ASSERT_NE(loaded.model, nullptr);
    MorvexClippingManager_D3D11 manager;
    manager.Initialize(*loaded.model, 1, MorvexClippingManager_D3D11::kDrawables);
    ASSERT_EQ(manager.GetContexts().Count(), 2);
    EXPECT_EQ(manager.GetDrawableContext(2), manager.GetDrawableContext(3));
    EXPECT_NE(manager.GetDrawableContext(2), manager.GetDrawableContext(4));
    EXPECT_EQ(manager.GetDrawableContext(0), nullptr);
}

struct LayoutCase {
    int textures;
    int sets;
    std::vector<int> perChannel; // sets per (texture, channel), texture-major
};

class MaskLayout : public RendererFixture, public testing::WithParamInterface<LayoutCase>
{
};

TEST_P(MaskLayout, ChannelsHoldTheirShare)
{
    const LayoutCase& c = GetParam();
    moc3::Model model = baseModel();
    for (int i = 0; i < c.sets; ++i) {
        model.artMeshes.push_back(rectMesh({.id = "M" + std::to_string(i), .x0 = -0.5f, .y0 = -0.5f, .x1 = 0.5f,
                                            .y1 = 0.5f, .opacity = 0.0f}));
        model.artMeshes.push_back(rectMesh({.id = "D" + std::to_string(i), .x0 = -0.5f, .y0 = -0.5f, .x1 = 0.5f,
                                            .y1 = 0.5f, .masks = {"M" + std::to_string(i)}}));
    }
    LoadedModel loaded(model);
    ASSERT_NE(loaded.model, nullptr);
    MorvexClippingManager_D3D11 manager;
    manager.Initialize(*loaded.model, c.textures, MorvexClippingManager_D3D11::kDrawables);
    ASSERT_EQ(manager.ComputeAllBounds(*loaded.model, MorvexClippingManager_D3D11::kDrawables), c.sets);
    manager.LayoutMasks(c.sets);
    std::vector<int> counted(static_cast<size_t>(c.textures) * 4, 0);
    for (int i = 0; i < manager.GetContexts().Count(); ++i) {
        const auto* context = manager.GetContexts()[i];
        ++counted[static_cast<size_t>(context->_textureIndex * 4 + context->_channel)];
    }
    EXPECT_EQ(counted, c.perChannel);
}

INSTANTIATE_TEST_SUITE_P(Renderer, MaskLayout,
                         testing::Values(LayoutCase{1, 5, {2, 1, 1, 1}}, LayoutCase{2, 9, {2, 1, 1, 1, 2, 0, 1, 1}},
                                         LayoutCase{2, 5, {1, 1, 1, 0, 1, 1, 0, 0}},
                                         LayoutCase{1, 36, {9, 9, 9, 9}}));

TEST_F(RendererFixture, TooManySetsStackOnOneChannelWithAnError)
{
    moc3::Model model = baseModel();
    for (int i = 0; i < 37; ++i) {
        model.artMeshes.push_back(rectMesh({.id = "M" + std::to_string(i), .x0 = -0.5f, .y0 = -0.5f, .x1 = 0.5f,
                                            .y1 = 0.5f, .opacity = 0.0f}));
        model.artMeshes.push_back(rectMesh({.id = "D" + std::to_string(i), .x0 = -0.5f, .y0 = -0.5f, .x1 = 0.5f,
                                            .y1 = 0.5f, .masks = {"M" + std::to_string(i)}}));
    }
    LoadedModel loaded(model);
    ASSERT_NE(loaded.model, nullptr);
    MorvexClippingManager_D3D11 manager;
    manager.Initialize(*loaded.model, 1, MorvexClippingManager_D3D11::kDrawables);
    manager.ComputeAllBounds(*loaded.model, MorvexClippingManager_D3D11::kDrawables);
    FrameworkTest::logLines().clear();
    manager.LayoutMasks(37);
    EXPECT_EQ(FrameworkTest::joinedLog(), "[MVX][E]not supported mask count : 1\n[Details] render texture count: 1\n, mask count : 37\n");
    EXPECT_EQ(manager.GetContexts()[36]->_channel, 0);
    EXPECT_EQ(manager.GetContexts()[36]->_maskRegion->Width, 1.0f);
}

// Offscreens nested as parts A > B > C find their parents through the part tree.
TEST_F(RendererFixture, NestedOffscreensLinkToTheirParents)
{
    moc3::Model model = baseModel();
    model.parts.push_back({.id = "PartA", .parent = "PartRoot"});
    model.parts.push_back({.id = "PartB", .parent = "PartA"});
    model.parts.push_back({.id = "PartC", .parent = "PartB"});
    model.artMeshes.push_back(rectMesh({.id = "Inner", .x0 = -0.5f, .y0 = -0.5f, .x1 = 0.5f, .y1 = 0.5f, .part = "PartC"}));
    for (const char* part : {"PartA", "PartB", "PartC"})
        model.offscreens.push_back({.ownerPart = part, .constantFlags = kDoubleSided});
    LoadedModel loaded(model);
    ASSERT_NE(loaded.model, nullptr);
    auto& scene = makeScene(loaded.model, {solid({255, 255, 255, 255})});
    const auto& targets = scene.renderer().GetOffscreenTargets();
    ASSERT_EQ(targets.Count(), 3);
    EXPECT_EQ(targets[0].GetOldOffscreen(), nullptr);
    EXPECT_EQ(targets[1].GetOldOffscreen(), &targets[0]);
    EXPECT_EQ(targets[2].GetOldOffscreen(), &targets[1]);
    // Drawing them nests three surfaces and gives all back.
    scene.draw();
    const auto& pool = scene.renderer().GetCurrentDeviceInfo()->_offscreenManager;
    EXPECT_EQ(pool.GetPeakUsers(), 3u);
    EXPECT_EQ(pool.GetCurrentUsers(), 0u);
}

TEST_F(RendererFixture, FramesRotateThroughTheBufferSets)
{
    LoadedModel loaded(threeMaskSets());
    ASSERT_NE(loaded.model, nullptr);
    viza::render::SceneOptions options;
    options.width = options.height = 16;
    options.bufferSets = 2;
    auto& scene = makeScene(loaded.model, {solid({255, 255, 255, 255})}, options);
    std::vector<int> used;
    for (int frame = 0; frame < 3; ++frame) {
        used.push_back(scene.renderer().GetBufferSetIndex());
        scene.draw();
    }
    EXPECT_EQ(used, (std::vector<int>{0, 1, 0}));
    EXPECT_EQ(scene.renderer().GetBufferSetCount(), 2u);
    EXPECT_NE(scene.renderer().GetMaskRenderTarget(1, 1), nullptr);
    EXPECT_EQ(scene.renderer().GetMaskRenderTarget(2, 0), nullptr);
}

// A render order outside the list (here written into the model's array after its update)
// is passed over; the rest of the model is still drawn, also through the split frame.
// Drawables that share a shader set bind it once per frame; each binds its own range of the
// frame's constant buffer. The frame's vertices and constants are written once each, before
// the first draw, and nothing is written per draw. The next frame binds again, as the caller
// may have bound others in between.
TEST_F(RendererFixture, ShadersAreBoundOnlyWhenTheyChange)
{
    moc3::Model model = baseModel();
    for (int i = 0; i < 3; ++i) {
        const float x0 = -0.9f + 0.6f * static_cast<float>(i);
        model.artMeshes.push_back(rectMesh({.id = "Quad" + std::to_string(i), .x0 = x0, .y0 = -0.5f, .x1 = x0 + 0.5f,
                                            .y1 = 0.5f, .drawOrder = 500.0f + static_cast<float>(i)}));
    }
    LoadedModel loaded(model);
    ASSERT_NE(loaded.model, nullptr);
    auto& scene = makeScene(loaded.model, {solid({230, 40, 40, 255})}, {.width = 32, .height = 32});
    for (int frame = 0; frame < 2; ++frame) {
        D3D11ResetCallCounts(context);
        scene.draw();
        EXPECT_EQ(D3D11GetCallCount(context, D3D11_CALL_DRAW_INDEXED), 3u);
        EXPECT_EQ(D3D11GetCallCount(context, D3D11_CALL_VS_SET_SHADER), 1u);
        EXPECT_EQ(D3D11GetCallCount(context, D3D11_CALL_PS_SET_SHADER), 1u);
        // Vertex and pixel stage per drawable.
        EXPECT_EQ(D3D11GetCallCount(context, D3D11_CALL_SET_CONSTANT_BUFFERS), 6u);
        EXPECT_EQ(D3D11GetCallCount(context, D3D11_CALL_MAP), 2u);
        EXPECT_EQ(D3D11GetCallCount(context, D3D11_CALL_UPDATE_SUBRESOURCE), 0u);
    }
}

TEST_F(RendererFixture, RenderOrderOutsideTheListIsPassedOver)
{
    moc3::Model model = baseModel();
    model.artMeshes.push_back(rectMesh({.id = "Left", .x0 = -0.75f, .y0 = -0.5f, .x1 = -0.25f, .y1 = 0.5f}));
    model.artMeshes.push_back(rectMesh({.id = "Right", .x0 = 0.25f, .y0 = -0.5f, .x1 = 0.75f, .y1 = 0.5f}));
    LoadedModel loaded(model);
    ASSERT_NE(loaded.model, nullptr);
    auto& scene = makeScene(loaded.model, {solid({230, 40, 40, 255})}, {.width = 32, .height = 32});
    const_cast<std::int32_t*>(loaded.model->GetRenderOrders())[0] = 1000000;

    D3D11ResetCallCounts(context);
    scene.draw();
    EXPECT_EQ(D3D11GetCallCount(context, D3D11_CALL_DRAW_INDEXED), 1u);
    const auto picture = scene.read();
    EXPECT_EQ(pixelAt(picture, 8, 16).g, 255);  // Left: not drawn
    EXPECT_EQ(pixelAt(picture, 24, 16).g, 40);  // Right: drawn

    auto& renderer = scene.renderer();
    renderer.SetDeviceContext(context);
    D3D11ResetCallCounts(context);
    renderer.BeginDrawModel();
    renderer.DrawObjectRange(-3, 1000, {});
    renderer.EndDrawModel();
    renderer.ClearDeviceContext();
    EXPECT_EQ(D3D11GetCallCount(context, D3D11_CALL_DRAW_INDEXED), 1u);
}

TEST_F(RendererFixture, RedundantStateCallsAreSkippedAndAFrameGivesTheStateBack)
{
    MorvexRenderState_D3D11 state(device);
    const float factor[4] = {0, 0, 0, 0};
    D3D11ResetCallCounts(context);
    state.SetCullMode(context, MorvexRenderState_D3D11::Cull_None);
    state.SetCullMode(context, MorvexRenderState_D3D11::Cull_None);
    EXPECT_EQ(D3D11GetCallCount(context, D3D11_CALL_RS_SET_STATE), 1u);
    state.SetCullMode(context, MorvexRenderState_D3D11::Cull_None, true);
    EXPECT_EQ(D3D11GetCallCount(context, D3D11_CALL_RS_SET_STATE), 2u);
    state.SetBlend(context, 8, factor, 0xFFFFFFFFu);
    state.SetBlend(context, -1, factor, 0xFFFFFFFFu);
    EXPECT_EQ(D3D11GetCallCount(context, D3D11_CALL_OM_SET_BLEND_STATE), 0u);

    const D3D11_VIEWPORT before{3, 4, 50, 60, 0, 1};
    context->RSSetViewports(1, &before);
    state.StartFrame(context);
    state.SetViewport(context, 0, 0, 10, 10, 0, 1);
    state.SetBlend(context, MorvexRenderState_D3D11::Blend_Add, factor, 0xFFFFFFFFu);
    state.EndFrame(context);
    UINT count = 1;
    D3D11_VIEWPORT after{};
    context->RSGetViewports(&count, &after);
    EXPECT_EQ(after.TopLeftX, 3.0f);
    EXPECT_EQ(after.Width, 50.0f);
    ID3D11BlendState* blend = nullptr;
    float gotFactor[4];
    UINT mask = 0;
    context->OMGetBlendState(&blend, gotFactor, &mask);
    EXPECT_EQ(blend, nullptr);
    if (blend)
        blend->Release();
}

} // namespace
