// The scene's render target: made once per QRhi and size, cleared to the colour as given,
// and the previously bound targets put back by its guard.

#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <gtest/gtest.h>

#include <thread>

#include "d3d11/testing/D3D11TestSupport.h"
#include "display/RhiTestSupport.h"
#include "framework/rendering/RenderBackend.h"
#include "framework/rendering/RhiD3D11.h"
#include "framework/rendering/RhiOffscreenRenderTarget.h"

using namespace Vexalo::Orvena::Framework::Rendering;
using namespace scenerender_test;

namespace {

using OffscreenTarget = RhiTest;

TEST_F(OffscreenTarget, TheTextureIsMadeOncePerSizeAndReplacedWhenItChanges)
{
    RhiOffscreenRenderTarget target;
    EXPECT_EQ(target.texture(), nullptr);
    QRhiTexture* first = nullptr;
    {
        auto guard = target.switchTarget(rhi, QSize(800, 600), Qt::transparent);
        ASSERT_TRUE(guard);
        first = target.texture();
        ASSERT_NE(first, nullptr);
    }
    {
        auto guard = target.switchTarget(rhi, QSize(800, 600), Qt::transparent);
        ASSERT_TRUE(guard);
        EXPECT_EQ(target.texture(), first);
    }
    auto guard = target.switchTarget(rhi, QSize(1024, 768), Qt::transparent);
    ASSERT_TRUE(guard);
    ASSERT_NE(target.texture(), nullptr);
    EXPECT_EQ(target.texture()->pixelSize(), QSize(1024, 768));
}

TEST_F(OffscreenTarget, AnEmptySizeReleasesEverythingAndBindsNothing)
{
    RhiOffscreenRenderTarget target;
    ASSERT_TRUE(target.switchTarget(rhi, QSize(64, 64), Qt::black));
    const UINT live = D3D11GetLiveObjectCount();
    WarningLog log;
    EXPECT_FALSE(target.switchTarget(rhi, QSize(0, 64), Qt::black));
    EXPECT_EQ(target.texture(), nullptr);
    EXPECT_LT(D3D11GetLiveObjectCount(), live);
    EXPECT_TRUE(log.messages().isEmpty());
}

TEST_F(OffscreenTarget, TheClearColourIsUsedAsGiven)
{
    RhiOffscreenRenderTarget target;
    struct Case {
        QColor colour;
        Rgba expected;
    };
    const Case cases[] = {
        {QColor(255, 0, 0, 0), {255, 0, 0, 0}},
        {QColor(0, 0, 255, 255), {0, 0, 255, 255}},
        {QColor(Qt::transparent), {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        {
            RhiNativeScope scope(rhi, nullptr);
            ASSERT_TRUE(target.switchTarget(rhi, QSize(4, 4), c.colour));
        }
        const QImage picture = read(target.texture());
        ASSERT_FALSE(picture.isNull());
        EXPECT_EQ(pixel(picture, 0, 0), c.expected) << c.colour.name(QColor::HexArgb).toStdString();
        EXPECT_EQ(pixel(picture, 3, 3), c.expected) << c.colour.name(QColor::HexArgb).toStdString();
    }
}

TEST_F(OffscreenTarget, TheGuardBindsThePreviousTargetsAgain)
{
    RhiOffscreenRenderTarget target;
    ID3D11DeviceContext* immediate = context();

    // Nothing bound before: nothing bound after.
    immediate->OMSetRenderTargets(0, nullptr, nullptr);
    {
        auto guard = target.switchTarget(rhi, QSize(8, 8), Qt::black);
        ASSERT_TRUE(guard);
        d3d11test::Com<ID3D11RenderTargetView> during;
        immediate->OMGetRenderTargets(1, &during, nullptr);
        EXPECT_TRUE(during);
    }
    d3d11test::Com<ID3D11RenderTargetView> after;
    d3d11test::Com<ID3D11DepthStencilView> afterDepth;
    immediate->OMGetRenderTargets(1, &after, &afterDepth);
    EXPECT_FALSE(after);
    EXPECT_FALSE(afterDepth);

    // A target with a depth-stencil view: both come back.
    d3d11test::RenderTarget own = d3d11test::createRenderTarget(device(), 8, 8);
    const D3D11_TEXTURE2D_DESC depthDesc{8, 8, 1, 1, DXGI_FORMAT_D24_UNORM_S8_UINT, {1, 0}, D3D11_USAGE_DEFAULT,
                                         D3D11_BIND_DEPTH_STENCIL, 0, 0};
    d3d11test::Com<ID3D11Texture2D> depthTexture;
    ASSERT_EQ(device()->CreateTexture2D(&depthDesc, nullptr, &depthTexture), S_OK);
    d3d11test::Com<ID3D11DepthStencilView> depth;
    ASSERT_EQ(device()->CreateDepthStencilView(depthTexture.get(), nullptr, &depth), S_OK);
    ID3D11RenderTargetView* views[] = {own.view.get()};
    immediate->OMSetRenderTargets(1, views, depth.get());
    {
        auto guard = target.switchTarget(rhi, QSize(8, 8), Qt::black);
        ASSERT_TRUE(guard);
    }
    d3d11test::Com<ID3D11RenderTargetView> restored;
    d3d11test::Com<ID3D11DepthStencilView> restoredDepth;
    immediate->OMGetRenderTargets(1, &restored, &restoredDepth);
    EXPECT_EQ(restored.get(), own.view.get());
    EXPECT_EQ(restoredDepth.get(), depth.get());
    immediate->OMSetRenderTargets(0, nullptr, nullptr);
}

TEST_F(OffscreenTarget, AnotherRenderBackendBindsNothing)
{
    RhiOffscreenRenderTarget target;
    ASSERT_TRUE(target.switchTarget(rhi, QSize(8, 8), Qt::black));
    setRenderBackend(static_cast<RenderBackend>(1));
    WarningLog log;
    const bool bound = target.switchTarget(rhi, QSize(8, 8), Qt::black).has_value();
    setRenderBackend(RenderBackend::D3D11);
    EXPECT_FALSE(bound);
    EXPECT_TRUE(log.contains("RhiOffscreenRenderTarget::switchTarget: no matching render backend"));
    EXPECT_NE(target.texture(), nullptr);
}

TEST_F(OffscreenTarget, AReleaseOnAnotherThreadLeavesTheQRhiAloneUntilItsDrawingThreadRuns)
{
    const UINT before = D3D11GetLiveObjectCount();
    RhiOffscreenRenderTarget target;
    ASSERT_TRUE(target.switchTarget(rhi, QSize(16, 16), Qt::black));
    const auto name = static_cast<GLuint>(target.texture()->nativeTexture().object);
    const UINT live = D3D11GetLiveObjectCount();
    // A frame of the QRhi's own works through what was handed to its release queue.
    const auto frame = [this] {
        QRhiCommandBuffer* cb = nullptr;
        ASSERT_EQ(rhi->beginOffscreenFrame(&cb), QRhi::FrameOpSuccess);
        rhi->endOffscreenFrame();
    };
    const auto textureLives = [this, name] {
        rhi->makeThreadLocalNativeContextCurrent();
        return QOpenGLContext::currentContext()->functions()->glIsTexture(name) == GL_TRUE;
    };
    ASSERT_TRUE(textureLives());

    std::thread gui([&target] { target.release(); });
    gui.join();
    EXPECT_EQ(target.texture(), nullptr);
    frame();
    EXPECT_TRUE(textureLives());
    EXPECT_EQ(D3D11GetLiveObjectCount(), live);

    // The drawing thread's next native scope hands both over, and the QRhi's next frame
    // deletes the texture.
    {
        RhiNativeScope scope(rhi, nullptr);
    }
    EXPECT_EQ(D3D11GetLiveObjectCount(), before);
    frame();
    EXPECT_FALSE(textureLives());
}

TEST_F(OffscreenTarget, ReleasingTheTargetLeavesNoLayerObjects)
{
    const UINT before = D3D11GetLiveObjectCount();
    {
        RhiOffscreenRenderTarget target;
        for (int side = 16; side <= 128; side *= 2)
            ASSERT_TRUE(target.switchTarget(rhi, QSize(side, side), Qt::black));
        EXPECT_EQ(D3D11GetLiveObjectCount(), before + 2);
    }
    EXPECT_EQ(D3D11GetLiveObjectCount(), before);
}

} // namespace
