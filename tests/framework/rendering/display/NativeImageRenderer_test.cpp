// Pictures drawn with the program's own shaders: frames chosen by index, multiply and screen
// colours in premultiplied form, the device state put back, and the frames of an animation
// kept on the GPU within a budget.

#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <utility>

#include "d3d11/testing/D3D11TestSupport.h"
#include "display/RhiTestSupport.h"
#include "framework/rendering/NativeImageRenderer.h"
#include "framework/rendering/RhiD3D11.h"
#include "framework/rendering/RhiOffscreenRenderTarget.h"

using namespace Vexalo::Orvena::Framework::Rendering;
using namespace scenerender_test;
using d3d11test::Com;

namespace {

const QVector4D kNoMultiply(1, 1, 1, 1);
const QVector4D kNoScreen(0, 0, 0, 0);

QImage filled(const QColor& colour, QSize size = QSize(4, 4))
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(colour);
    return image;
}

class ImageRendering : public RhiTest
{
protected:
    void TearDown() override
    {
        target.release();
        RhiTest::TearDown();
    }

    // One draw into a 4x4 target cleared to the colour; the target's picture, or null when
    // the draw failed.
    QImage drawOnce(NativeImageRenderer& renderer, int index, const QVector4D& multiply = kNoMultiply,
                    const QVector4D& screen = kNoScreen, QColor clear = QColor(0, 0, 255, 255),
                    const QMatrix4x4& mvp = QMatrix4x4())
    {
        bool drawn = false;
        {
            RhiNativeScope scope(rhi, nullptr);
            auto guard = target.switchTarget(rhi, QSize(4, 4), clear);
            if (!guard)
                return {};
            drawn = renderer.draw(mvp, QSize(4, 4), multiply, screen, index);
        }
        return drawn ? read(target.texture()) : QImage();
    }

    RhiOffscreenRenderTarget target;
};

TEST_F(ImageRendering, ADrawWithoutPicturesFailsQuietly)
{
    NativeImageRenderer renderer;
    ASSERT_TRUE(renderer.setRhi(rhi, nullptr));
    EXPECT_FALSE(renderer.isReady());
    WarningLog log;
    EXPECT_TRUE(drawOnce(renderer, 0).isNull());
    EXPECT_TRUE(log.messages().isEmpty());
}

TEST_F(ImageRendering, AnEmptyViewportIsRefusedBeforeAnythingIsMade)
{
    NativeImageRenderer renderer;
    renderer.setRhi(rhi, nullptr);
    renderer.setImages({filled(Qt::red)});
    const UINT before = D3D11GetLiveObjectCount();
    WarningLog log;
    RhiNativeScope scope(rhi, nullptr);
    EXPECT_FALSE(renderer.draw(QMatrix4x4(), QSize(0, 4), kNoMultiply, kNoScreen, 0));
    EXPECT_TRUE(log.contains("Invalid viewport size: QSize(0, 4)"));
    EXPECT_EQ(D3D11GetLiveObjectCount(), before);
}

TEST_F(ImageRendering, TheIndexChoosesTheFrameAndOutOfRangeIndicesKeepEverything)
{
    NativeImageRenderer renderer;
    renderer.setRhi(rhi, nullptr);
    renderer.setImages({filled(Qt::red), filled(Qt::green), filled(Qt::blue)});
    EXPECT_TRUE(renderer.isReady());
    EXPECT_EQ(pixel(drawOnce(renderer, 0), 1, 1), (Rgba{255, 0, 0, 255}));
    for (int index : {3, -1}) {
        WarningLog log;
        EXPECT_TRUE(drawOnce(renderer, index).isNull()) << index;
        EXPECT_TRUE(log.contains(QStringLiteral("Invalid texture index: %1 available: 3").arg(index))) << index;
    }
    EXPECT_EQ(pixel(drawOnce(renderer, 1), 1, 1), (Rgba{0, 255, 0, 255}));
    EXPECT_EQ(pixel(drawOnce(renderer, 2), 2, 2), (Rgba{0, 0, 255, 255}));
}

TEST_F(ImageRendering, TheQRhiIsTakenOnce)
{
    NativeImageRenderer renderer;
    WarningLog log;
    EXPECT_FALSE(renderer.setRhi(nullptr, nullptr));
    EXPECT_TRUE(log.contains("Invalid QRhi provided"));
    ASSERT_TRUE(renderer.setRhi(rhi, nullptr));
    QRhi* other = reinterpret_cast<QRhi*>(0x1);
    EXPECT_FALSE(renderer.setRhi(other, nullptr));
    EXPECT_TRUE(log.contains("RHI already set, cannot change it."));
    renderer.setImages({filled(Qt::red)});
    EXPECT_EQ(pixel(drawOnce(renderer, 0), 0, 0), (Rgba{255, 0, 0, 255}));
}

TEST_F(ImageRendering, MultiplyAndScreenColoursActOnPremultipliedPixels)
{
    // Left half an opaque colour, right half transparent, drawn over opaque blue.
    QImage picture(4, 4, QImage::Format_ARGB32);
    picture.fill(Qt::transparent);
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 2; ++x)
            picture.setPixelColor(x, y, QColor(200, 100, 50, 255));
    }
    struct Case {
        const char* what;
        QVector4D multiply;
        QVector4D screen;
        Rgba opaque;
    };
    const Case cases[] = {
        {"neutral colours", kNoMultiply, kNoScreen, {200, 100, 50, 255}},
        {"half red multiply", {0.5f, 1, 1, 1}, kNoScreen, {100, 100, 50, 255}},
        {"white screen", kNoMultiply, {1, 1, 1, 0.3f}, {255, 255, 255, 255}},
        {"black multiply, alpha of the colour unused", {0, 0, 0, 0}, kNoScreen, {0, 0, 0, 255}},
    };
    for (const Case& c : cases) {
        NativeImageRenderer renderer;
        renderer.setRhi(rhi, nullptr);
        renderer.setImages({picture});
        const QImage drawn = drawOnce(renderer, 0, c.multiply, c.screen);
        ASSERT_FALSE(drawn.isNull()) << c.what;
        EXPECT_TRUE(near(pixel(drawn, 0, 1), c.opaque)) << c.what << ' ' << pixel(drawn, 0, 1);
        // The transparent pixel leaves the target as it was.
        EXPECT_EQ(pixel(drawn, 3, 1), (Rgba{0, 0, 255, 255})) << c.what;
    }
}

TEST_F(ImageRendering, TranslucentPicturesBlendPremultipliedOverTheTarget)
{
    NativeImageRenderer renderer;
    renderer.setRhi(rhi, nullptr);
    // Straight red at half alpha becomes (128, 0, 0, 128) premultiplied.
    renderer.setImages({filled(QColor(255, 0, 0, 128))});
    const QImage drawn = drawOnce(renderer, 0, kNoMultiply, kNoScreen, QColor(0, 0, 0, 0));
    EXPECT_TRUE(near(pixel(drawn, 1, 1), Rgba{128, 0, 0, 128})) << pixel(drawn, 1, 1);
}

TEST_F(ImageRendering, ThePictureIsUprightAndFollowsTheMatrix)
{
    QImage picture(4, 4, QImage::Format_ARGB32);
    picture.fill(Qt::blue);
    for (int x = 0; x < 4; ++x) {
        picture.setPixelColor(x, 0, Qt::red);
        picture.setPixelColor(x, 1, Qt::red);
    }
    NativeImageRenderer renderer;
    renderer.setRhi(rhi, nullptr);
    renderer.setImages({picture});
    const QImage drawn = drawOnce(renderer, 0);
    EXPECT_EQ(pixel(drawn, 1, 0), (Rgba{255, 0, 0, 255}));
    EXPECT_EQ(pixel(drawn, 1, 3), (Rgba{0, 0, 255, 255}));

    // Shrunk into the right half of the viewport, over a transparent target.
    QMatrix4x4 rightHalf;
    rightHalf.translate(0.5f, 0.0f);
    rightHalf.scale(0.5f, 1.0f);
    const QImage moved = drawOnce(renderer, 0, kNoMultiply, kNoScreen, Qt::transparent, rightHalf);
    EXPECT_EQ(pixel(moved, 0, 0), (Rgba{0, 0, 0, 0}));
    EXPECT_EQ(pixel(moved, 3, 0).r, 255);
}

TEST_F(ImageRendering, APictureDrawnSmallerThanItselfShowsItsSmallerLevels)
{
    // One white texel in each 4 x 4 block of black: the full-size level sampled between texels
    // at the 4 x 4 target's pixel centres reads black, the 4 x 4 level the blocks' mean (16).
    QImage picture(16, 16, QImage::Format_ARGB32);
    picture.fill(Qt::black);
    for (int y = 0; y < 16; y += 4) {
        for (int x = 0; x < 16; x += 4)
            picture.setPixelColor(x, y, Qt::white);
    }
    // Eight times enlarged the quad covers 32 x 32 pixels, of which the target shows 4 x 4.
    QMatrix4x4 enlarged;
    enlarged.scale(8.0f, 8.0f);
    struct Case {
        const char* what;
        std::optional<qint64> budget;
        bool enlargedFirst;
    };
    const Case cases[] = {
        {"resident, first drawn smaller", std::nullopt, false},
        {"resident, first drawn enlarged", std::nullopt, true},
        {"taking turns, first drawn enlarged", 0, true},
    };
    for (const Case& c : cases) {
        NativeImageRenderer renderer;
        renderer.setRhi(rhi, nullptr);
        if (c.budget)
            renderer.setTextureBudget(*c.budget);
        renderer.setImages({picture});
        if (c.enlargedFirst) {
            const QImage big = drawOnce(renderer, 0, kNoMultiply, kNoScreen, Qt::blue, enlarged);
            ASSERT_FALSE(big.isNull()) << c.what;
            // The full-size level around the quad's centre, where texel (8, 8) is white: at
            // texel 6.75 black, at texel 7.75 three quarters of the white one both ways.
            EXPECT_TRUE(near(pixel(big, 0, 0), Rgba{0, 0, 0, 255})) << c.what << ' ' << pixel(big, 0, 0);
            EXPECT_TRUE(near(pixel(big, 2, 2), Rgba{143, 143, 143, 255}, 3)) << c.what << ' ' << pixel(big, 2, 2);
        }
        const QImage small = drawOnce(renderer, 0);
        ASSERT_FALSE(small.isNull()) << c.what;
        for (const auto& [x, y] : {std::pair{0, 0}, std::pair{3, 2}})
            EXPECT_TRUE(near(pixel(small, x, y), Rgba{16, 16, 16, 255}, 3)) << c.what << ' ' << pixel(small, x, y);
    }
}

TEST_F(ImageRendering, TheStateBoundBeforeIsBoundAgainAfterwards)
{
    NativeImageRenderer renderer;
    renderer.setRhi(rhi, nullptr);
    renderer.setImages({filled(Qt::red)});
    ID3D11DeviceContext* immediate = context();

    // Nothing bound: the renderer's own states stay.
    immediate->ClearState();
    ASSERT_FALSE(drawOnce(renderer, 0).isNull());
    Com<ID3D11BlendState> blend;
    FLOAT factor[4];
    UINT mask = 0;
    immediate->OMGetBlendState(&blend, factor, &mask);
    Com<ID3D11RasterizerState> rasterizer;
    immediate->RSGetState(&rasterizer);
    EXPECT_TRUE(blend);
    EXPECT_TRUE(rasterizer);

    // Bound states of the caller's come back, with the blend factor, mask and viewport.
    D3D11_BLEND_DESC blendDesc{};
    blendDesc.RenderTarget[0].RenderTargetWriteMask = D3D11_COLOR_WRITE_ENABLE_ALL;
    Com<ID3D11BlendState> ownBlend;
    ASSERT_EQ(device()->CreateBlendState(&blendDesc, &ownBlend), S_OK);
    const D3D11_RASTERIZER_DESC rasterizerDesc{D3D11_FILL_SOLID, D3D11_CULL_BACK, FALSE, 0, 0, 0, TRUE, FALSE, FALSE,
                                               FALSE};
    Com<ID3D11RasterizerState> ownRasterizer;
    ASSERT_EQ(device()->CreateRasterizerState(&rasterizerDesc, &ownRasterizer), S_OK);
    D3D11_DEPTH_STENCIL_DESC depthDesc{};
    depthDesc.DepthFunc = D3D11_COMPARISON_ALWAYS;
    depthDesc.DepthWriteMask = D3D11_DEPTH_WRITE_MASK_ZERO;
    Com<ID3D11DepthStencilState> ownDepth;
    ASSERT_EQ(device()->CreateDepthStencilState(&depthDesc, &ownDepth), S_OK);
    D3D11_SAMPLER_DESC samplerDesc{};
    samplerDesc.Filter = D3D11_FILTER_MIN_MAG_MIP_POINT;
    samplerDesc.AddressU = samplerDesc.AddressV = samplerDesc.AddressW = D3D11_TEXTURE_ADDRESS_WRAP;
    samplerDesc.ComparisonFunc = D3D11_COMPARISON_NEVER;
    Com<ID3D11SamplerState> ownSampler;
    ASSERT_EQ(device()->CreateSamplerState(&samplerDesc, &ownSampler), S_OK);
    const FLOAT ownFactor[4] = {0.25f, 0.5f, 0.75f, 1.0f};
    immediate->OMSetBlendState(ownBlend.get(), ownFactor, 0x0f0f0f0fu);
    immediate->RSSetState(ownRasterizer.get());
    immediate->OMSetDepthStencilState(ownDepth.get(), 7);
    ID3D11SamplerState* samplers[] = {ownSampler.get()};
    immediate->PSSetSamplers(0, 1, samplers);
    const D3D11_VIEWPORT ownViewport{1, 2, 30, 40, 0, 1};
    immediate->RSSetViewports(1, &ownViewport);

    ASSERT_FALSE(drawOnce(renderer, 0).isNull());

    Com<ID3D11BlendState> afterBlend;
    FLOAT afterFactor[4] = {};
    UINT afterMask = 0;
    immediate->OMGetBlendState(&afterBlend, afterFactor, &afterMask);
    EXPECT_EQ(afterBlend.get(), ownBlend.get());
    EXPECT_EQ(afterFactor[1], 0.5f);
    EXPECT_EQ(afterMask, 0x0f0f0f0fu);
    Com<ID3D11RasterizerState> afterRasterizer;
    immediate->RSGetState(&afterRasterizer);
    EXPECT_EQ(afterRasterizer.get(), ownRasterizer.get());
    Com<ID3D11DepthStencilState> afterDepth;
    UINT afterRef = 0;
    immediate->OMGetDepthStencilState(&afterDepth, &afterRef);
    EXPECT_EQ(afterDepth.get(), ownDepth.get());
    EXPECT_EQ(afterRef, 7u);
    Com<ID3D11SamplerState> afterSampler;
    immediate->PSGetSamplers(0, 1, &afterSampler);
    EXPECT_EQ(afterSampler.get(), ownSampler.get());
    UINT count = 1;
    D3D11_VIEWPORT afterViewport{};
    immediate->RSGetViewports(&count, &afterViewport);
    EXPECT_EQ(afterViewport.TopLeftX, 1.0f);
    EXPECT_EQ(afterViewport.Width, 30.0f);
    immediate->ClearState();
}

TEST_F(ImageRendering, ANewListReplacesThePicturesAndAnEmptyOneChangesNothing)
{
    NativeImageRenderer renderer;
    renderer.setRhi(rhi, nullptr);
    renderer.setImages({filled(Qt::red)});
    EXPECT_EQ(pixel(drawOnce(renderer, 0), 0, 0).r, 255);
    renderer.setImages({filled(Qt::green)});
    EXPECT_EQ(pixel(drawOnce(renderer, 0), 0, 0).g, 255);
    renderer.setImages({});
    EXPECT_EQ(pixel(drawOnce(renderer, 0), 0, 0).g, 255);
}

TEST_F(ImageRendering, FramesStayOnTheGpuAsFarAsTheBudgetHoldsThem)
{
    const QList<QImage> frames{filled(Qt::red), filled(Qt::green), filled(Qt::blue), filled(Qt::white),
                               filled(Qt::black)};
    const Rgba expected[5] = {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {255, 255, 255, 255},
                              {0, 0, 0, 255}};
    // The target the frames are drawn into is made before anything is counted.
    {
        RhiNativeScope scope(rhi, nullptr);
        ASSERT_TRUE(target.switchTarget(rhi, QSize(4, 4), Qt::black));
    }
    // A 4 x 4 frame with its mipmaps: 16 + 4 + 1 pixels.
    const qint64 frameBytes = 21 * 4;
    // The device's objects once every frame was shown twice; frame changes make and drop
    // nothing once each frame was shown.
    const auto liveAfterShowingEveryFrame = [&](std::optional<qint64> budget) {
        // What an earlier renderer left bound would stay alive.
        context()->ClearState();
        const UINT before = D3D11GetLiveObjectCount();
        NativeImageRenderer renderer;
        renderer.setRhi(rhi, nullptr);
        if (budget)
            renderer.setTextureBudget(*budget);
        renderer.setImages(frames);
        UINT live = 0;
        for (int round = 0; round < 2; ++round) {
            for (int frame = 0; frame < 5; ++frame) {
                EXPECT_EQ(pixel(drawOnce(renderer, frame), 2, 2), expected[frame]) << frame;
                if (round == 1) {
                    EXPECT_EQ(D3D11GetLiveObjectCount(), live) << frame;
                }
            }
            live = D3D11GetLiveObjectCount();
        }
        // Frames already on the GPU are there from the first draw on.
        if (!budget) {
            renderer.setImages(frames);
            drawOnce(renderer, 0);
            EXPECT_EQ(D3D11GetLiveObjectCount(), live);
        }
        return live - before;
    };
    // Every frame resident; two resident and the other three taking turns in one texture;
    // all five taking turns.
    const UINT all = liveAfterShowingEveryFrame(std::nullopt);
    const UINT two = liveAfterShowingEveryFrame(2 * frameBytes + frameBytes / 2);
    const UINT none = liveAfterShowingEveryFrame(0);
    const UINT perTexture = (two - none) / 2;
    EXPECT_GT(perTexture, 0u);
    EXPECT_EQ(two - none, 2 * perTexture);
    EXPECT_EQ(all - none, 4 * perTexture);
}

TEST_F(ImageRendering, AFrameThatCannotBeUploadedIsReportedOnceAndLeftOut)
{
    NativeImageRenderer renderer;
    renderer.setRhi(rhi, nullptr);
    renderer.setImages({filled(Qt::red), filled(Qt::green), QImage(), filled(Qt::blue)});
    WarningLog log;
    EXPECT_TRUE(drawOnce(renderer, 2).isNull());
    EXPECT_TRUE(log.contains("Failed to create textures for NativeImageRenderer"));
    log.clear();
    EXPECT_TRUE(drawOnce(renderer, 2).isNull());
    EXPECT_TRUE(log.messages().isEmpty());
    EXPECT_EQ(pixel(drawOnce(renderer, 3), 0, 0), (Rgba{0, 0, 255, 255}));
}

TEST_F(ImageRendering, AfterItsQRhiIsReleasedTheRendererTakesTheNextOne)
{
    NativeImageRenderer renderer;
    renderer.setRhi(rhi, nullptr);
    renderer.setImages({filled(Qt::red)});
    ASSERT_FALSE(drawOnce(renderer, 0).isNull());
    renderer.releaseRhi();
    target.release();
    // What is left bound on the context stays alive until it is unbound.
    context()->ClearState();
    const UINT afterRelease = D3D11GetLiveObjectCount();
    delete rhi;
    SetUp();
    ASSERT_EQ(D3D11GetLiveObjectCount(), afterRelease);
    ASSERT_TRUE(renderer.setRhi(rhi, nullptr));
    EXPECT_EQ(pixel(drawOnce(renderer, 0), 0, 0), (Rgba{255, 0, 0, 255}));
}

TEST_F(ImageRendering, DestroyingTheRendererReleasesItsObjects)
{
    const UINT before = D3D11GetLiveObjectCount();
    {
        NativeImageRenderer renderer;
        renderer.setRhi(rhi, nullptr);
        renderer.setImages({filled(Qt::red)});
        ASSERT_FALSE(drawOnce(renderer, 0).isNull());
        EXPECT_GT(D3D11GetLiveObjectCount(), before + 2);
    }
    target.release();
    context()->ClearState();
    EXPECT_EQ(D3D11GetLiveObjectCount(), before);
}

} // namespace
