// Framework models drawn with the SDK's renderer on the QRhi's device: the same picture as
// the SDK draws on its own, ranges of render positions with other objects between them,
// drawables the user hid, the mask settings, and what stays on the GPU.

#include <QOpenGLContext>
#include <gtest/gtest.h>

#include <cmath>

#include "d3d11/testing/D3D11TestSupport.h"
#include "display/ModelTestSupport.h"
#include "display/RhiTestSupport.h"
#include "framework/model/Drawable.h"
#include "framework/rendering/NativeModelRenderer.h"
#include "framework/rendering/RhiD3D11.h"
#include "framework/rendering/RhiOffscreenRenderTarget.h"
#include "render/ModelFolder.h"
#include "render/ModelScene.h"

using namespace Vexalo::Orvena::Framework::Rendering;
using namespace scenerender_test;
namespace Fw = Vexalo::Orvena::Framework;
using d3d11test::Com;

namespace {

constexpr int kSide = 8;

class ModelDrawing : public RhiTest
{
protected:
    void SetUp() override
    {
        RhiTest::SetUp();
        startFramework();
    }
    void TearDown() override
    {
        target.release();
        RhiTest::TearDown();
    }

    // Binds the target cleared to transparent, runs the drawing, and reads the picture.
    template <class Draw>
    QImage picture(Draw&& draw, int width = kSide, int height = kSide)
    {
        {
            RhiNativeScope scope(rhi, nullptr);
            auto guard = target.switchTarget(rhi, QSize(width, height), Qt::transparent);
            if (!guard)
                return {};
            draw();
        }
        return read(target.texture());
    }

    RhiOffscreenRenderTarget target;
};

// Red over the whole square, blue over its left half on top.
std::unique_ptr<Fw::Model> redAndBlue()
{
    return modelOf({rectangle("Red", -0.8f, -0.8f, 0.8f, 0.8f, 0, 500.0f),
                    rectangle("Blue", -0.8f, -0.8f, 0.0f, 0.8f, 1, 600.0f)},
                   {solid(Qt::red), solid(Qt::blue)});
}

TEST_F(ModelDrawing, TheDemoCharacterLooksAsTheSdkDrawsIt)
{
    auto model = demoModel();
    ASSERT_TRUE(model);
    constexpr int kPicture = 1024;
    const auto mvp = viza::render::canvasMatrix(*model->sdkModel(), kPicture, kPicture);
    const QMatrix4x4 matrix = QMatrix4x4(mvp.GetElements()).transposed();

    // The SDK's own picture, on a headless device of its own. A thread has one current
    // context across GLX and EGL: the QRhi's steps aside until the picture is read.
    auto files = viza::render::readModelFolder(demoFolder().string());
    ASSERT_TRUE(files.has_value()) << files.error();
    viza::render::Picture expected;
    QOpenGLContext::currentContext()->doneCurrent();
    {
        auto sdkDevice = d3d11test::createHeadlessDevice();
        ASSERT_TRUE(SUCCEEDED(sdkDevice.result));
        viza::render::SceneOptions options;
        options.width = options.height = kPicture;
        options.premultipliedAlpha = true;
        options.background[3] = 0.0f;
        auto scene = viza::render::ModelScene::create(sdkDevice.device.get(), sdkDevice.context.get(),
                                                      model->sdkModel(), files->textures, options);
        ASSERT_TRUE(scene.has_value()) << scene.error();
        std::unique_ptr<viza::render::ModelScene> sdkScene(*scene);
        sdkScene->draw(mvp);
        expected = sdkScene->read();
        sdkScene.reset();
        viza::render::ModelScene::Renderer::ReleaseDeviceInfo(sdkDevice.device.get());
    }

    NativeModelRenderer renderer;
    ASSERT_TRUE(renderer.setModel(model.get()));
    ASSERT_TRUE(renderer.setRhi(rhi, nullptr));
    const QImage drawn =
        picture([&] { EXPECT_TRUE(renderer.draw(matrix, QSize(kPicture, kPicture))); }, kPicture, kPicture);
    ASSERT_EQ(drawn.size(), QSize(kPicture, kPicture));

    // Both straight (the SDK scene hands its picture back unpremultiplied); the worst channel
    // of each pixel counts, colour only where both are not nearly transparent.
    const QImage straight = drawn.convertToFormat(QImage::Format_RGBA8888);
    int covered = 0;
    double total = 0;
    int far = 0;
    for (int y = 0; y < kPicture; ++y) {
        for (int x = 0; x < kPicture; ++x) {
            const std::uint8_t* want = &expected.rgba[(static_cast<size_t>(y) * kPicture + x) * 4];
            const uchar* got = straight.constScanLine(y) + 4 * x;
            if (want[3] > 0)
                ++covered;
            int worst = std::abs(int(want[3]) - int(got[3]));
            if (want[3] > 16 && got[3] > 16) {
                for (int c = 0; c < 3; ++c)
                    worst = std::max(worst, std::abs(int(want[c]) - int(got[c])));
            }
            total += worst;
            if (worst > 32)
                ++far;
        }
    }
    EXPECT_GT(covered, kPicture * kPicture / 10) << "the character should cover the picture";
    // Only filtering differs: the textures are mipmapped here and one level in the SDK's
    // scene, which shows at sharp edges.
    EXPECT_LT(total / (kPicture * kPicture), 1.0);
    EXPECT_LT(far, kPicture * kPicture / 200) << far << " pixels differ by more than 32";
}

TEST_F(ModelDrawing, RangesMakeTheSamePictureAsAWholeFrame)
{
    auto model = demoModel();
    ASSERT_TRUE(model);
    NativeModelRenderer renderer;
    renderer.setModel(model.get());
    renderer.setRhi(rhi, nullptr);
    const QMatrix4x4 fit = [] {
        QMatrix4x4 m;
        m.scale(0.8f);
        return m;
    }();
    const QImage whole = picture([&] { renderer.draw(fit, QSize(64, 64)); }, 64, 64);
    const QImage split = picture(
        [&] {
            ASSERT_TRUE(renderer.beginDraw(fit, QSize(64, 64)));
            renderer.drawRange(0, 5);
            renderer.drawRange(5, -1);
            renderer.endDraw();
        },
        64, 64);
    const QImage oneRange = picture(
        [&] {
            ASSERT_TRUE(renderer.beginDraw(fit, QSize(64, 64)));
            renderer.drawRange(0, -1);
            renderer.endDraw();
        },
        64, 64);
    ASSERT_FALSE(whole.isNull());
    EXPECT_EQ(split, whole);
    EXPECT_EQ(oneRange, whole);
}

TEST_F(ModelDrawing, AnotherModelDrawsBetweenTwoRanges)
{
    auto host = redAndBlue();
    auto guest = modelOf({rectangle("Green", -0.8f, -0.8f, 0.8f, 0.8f, 0, 500.0f)}, {solid(Qt::green)});
    ASSERT_TRUE(host && guest);
    NativeModelRenderer hostRenderer;
    NativeModelRenderer guestRenderer;
    hostRenderer.setModel(host.get());
    hostRenderer.setRhi(rhi, nullptr);
    guestRenderer.setModel(guest.get());
    guestRenderer.setRhi(rhi, nullptr);
    const Rgba red{255, 0, 0, 255};
    const Rgba green{0, 255, 0, 255};
    const Rgba blue{0, 0, 255, 255};
    struct Case {
        int split;
        Rgba left;
        Rgba right;
    };
    // A position past the end is kept to the model's sequence.
    const Case cases[] = {{0, blue, red}, {1, blue, green}, {2, green, green}, {7, green, green}};
    for (const Case& c : cases) {
        const QImage drawn = picture([&] {
            ASSERT_TRUE(hostRenderer.beginDraw(QMatrix4x4(), QSize(kSide, kSide)));
            hostRenderer.drawRange(0, c.split);
            guestRenderer.draw(QMatrix4x4(), QSize(kSide, kSide));
            hostRenderer.drawRange(c.split, -1);
            hostRenderer.endDraw();
        });
        EXPECT_EQ(pixel(drawn, 2, 4), c.left) << c.split;
        EXPECT_EQ(pixel(drawn, 5, 4), c.right) << c.split;
    }
}

TEST_F(ModelDrawing, AHiddenDrawableIsLeftOutButStillMasks)
{
    // Blue over the upper half of the model (the lower half of the picture: the core turns
    // the model's y over), clipped by the red left half.
    viza::moc3::ArtMesh clipped = rectangle("Clipped", -0.8f, 0.0f, 0.8f, 0.8f, 1, 600.0f);
    clipped.masks = {"Mask"};
    auto model = modelOf({rectangle("Mask", -0.8f, -0.8f, 0.0f, 0.8f, 0, 500.0f), clipped},
                         {solid(Qt::red), solid(Qt::blue)});
    ASSERT_TRUE(model);
    NativeModelRenderer renderer;
    renderer.setModel(model.get());
    renderer.setRhi(rhi, nullptr);
    const auto draw = [&] { return picture([&] { renderer.draw(QMatrix4x4(), QSize(kSide, kSide)); }); };
    const Rgba clear{0, 0, 0, 0};

    const QImage shown = draw();
    EXPECT_EQ(pixel(shown, 2, 6), (Rgba{0, 0, 255, 255}));
    EXPECT_EQ(pixel(shown, 2, 1), (Rgba{255, 0, 0, 255}));
    EXPECT_EQ(pixel(shown, 5, 6), clear);

    Fw::Drawable* mask = model->drawables().at(0);
    mask->setVisible(false);
    const QImage hidden = draw();
    EXPECT_EQ(pixel(hidden, 2, 6), (Rgba{0, 0, 255, 255}));
    EXPECT_EQ(pixel(hidden, 2, 1), clear);
    EXPECT_EQ(pixel(hidden, 5, 6), clear);

    mask->setVisible(true);
    EXPECT_EQ(pixel(draw(), 2, 1), (Rgba{255, 0, 0, 255}));
}

TEST_F(ModelDrawing, NothingIsDrawnWithoutModelOrQRhi)
{
    auto model = redAndBlue();
    NativeModelRenderer withoutModel;
    withoutModel.setRhi(rhi, nullptr);
    NativeModelRenderer withoutRhi;
    withoutRhi.setModel(model.get());
    RhiNativeScope scope(rhi, nullptr);
    EXPECT_FALSE(withoutModel.isReady());
    EXPECT_FALSE(withoutModel.draw(QMatrix4x4(), QSize(kSide, kSide)));
    EXPECT_FALSE(withoutModel.drawRange(0, -1));
    EXPECT_FALSE(withoutRhi.draw(QMatrix4x4(), QSize(kSide, kSide)));

    // A model that goes makes the renderer not ready.
    NativeModelRenderer renderer;
    renderer.setModel(model.get());
    renderer.setRhi(rhi, nullptr);
    EXPECT_TRUE(renderer.isReady());
    model.reset();
    EXPECT_FALSE(renderer.isReady());
    EXPECT_FALSE(renderer.draw(QMatrix4x4(), QSize(kSide, kSide)));
}

TEST_F(ModelDrawing, ModelAndQRhiAreTakenOnce)
{
    auto first = redAndBlue();
    auto second = redAndBlue();
    NativeModelRenderer renderer;
    WarningLog log;
    EXPECT_TRUE(renderer.setModel(first.get()));
    EXPECT_FALSE(renderer.setModel(second.get()));
    EXPECT_TRUE(log.contains("Model is already set, destroying existing renderer"));
    EXPECT_TRUE(renderer.setRhi(rhi, nullptr));
    EXPECT_FALSE(renderer.setRhi(rhi, nullptr));
    EXPECT_TRUE(log.contains("RHI is already set, destroying existing renderer"));
    EXPECT_EQ(pixel(picture([&] { renderer.draw(QMatrix4x4(), QSize(kSide, kSide)); }), 5, 4),
              (Rgba{255, 0, 0, 255}));
}

TEST_F(ModelDrawing, TheMaskSizeStaysWithinWhatTheQRhiCanMake)
{
    NativeModelRenderer renderer;
    renderer.setMaskTextureSize(QSize(1 << 20, 0));
    // Without a QRhi the size is kept as given.
    EXPECT_EQ(renderer.maskTextureSize(), QSize(1 << 20, 0));
    renderer.setRhi(rhi, nullptr);
    const int low = rhi->resourceLimit(QRhi::TextureSizeMin);
    const int high = rhi->resourceLimit(QRhi::TextureSizeMax);
    EXPECT_EQ(renderer.maskTextureSize(), QSize(high, std::max(0, low)));
    renderer.setMaskTextureSize(QSize(256, 1 << 20));
    EXPECT_EQ(renderer.maskTextureSize(), QSize(256, high));
    renderer.setMaskTextureSize(QSize());
    EXPECT_FALSE(renderer.maskTextureSize().isValid());
}

TEST_F(ModelDrawing, OnTheSoftwareRendererTexturesAreSampledTrilinearlyUnlessTheSettingSaysOtherwise)
{
    ASSERT_TRUE(isSoftwareRenderer(rhi->driverInfo().deviceName)) << "the tests draw with llvmpipe";
    auto model = redAndBlue();
    NativeModelRenderer renderer;
    ASSERT_TRUE(renderer.setModel(model.get()));
    ASSERT_TRUE(renderer.setRhi(rhi, nullptr));
    EXPECT_EQ(renderer.textureAnisotropy(), 0.0f);
    renderer.setTextureFiltering(TextureFiltering::Anisotropic);
    EXPECT_EQ(renderer.textureAnisotropy(), kModelTextureAnisotropy);
    // Both draw the flat colours alike.
    for (const TextureFiltering filtering : {TextureFiltering::Anisotropic, TextureFiltering::Trilinear}) {
        renderer.setTextureFiltering(filtering);
        EXPECT_EQ(pixel(picture([&] { renderer.draw(QMatrix4x4(), QSize(kSide, kSide)); }), 1, 4),
                  (Rgba{0, 0, 255, 255}));
    }
}

TEST_F(ModelDrawing, TheStateBoundBeforeIsBoundAgainAfterwards)
{
    auto model = redAndBlue();
    NativeModelRenderer renderer;
    renderer.setModel(model.get());
    renderer.setRhi(rhi, nullptr);
    ID3D11DeviceContext* immediate = context();
    D3D11_BLEND_DESC blendDesc{};
    blendDesc.RenderTarget[0].RenderTargetWriteMask = D3D11_COLOR_WRITE_ENABLE_ALL;
    Com<ID3D11BlendState> ownBlend;
    ASSERT_EQ(device()->CreateBlendState(&blendDesc, &ownBlend), S_OK);
    const D3D11_VIEWPORT ownViewport{1, 2, 3, 4, 0, 1};
    immediate->OMSetBlendState(ownBlend.get(), nullptr, 0xffffffffu);
    immediate->RSSetViewports(1, &ownViewport);
    // The model is drawn over the whole target whatever viewport was bound.
    const QImage drawn = picture([&] { renderer.draw(QMatrix4x4(), QSize(kSide, kSide)); });
    EXPECT_EQ(pixel(drawn, 6, 6), (Rgba{255, 0, 0, 255}));
    Com<ID3D11BlendState> afterBlend;
    FLOAT factor[4];
    UINT mask = 0;
    immediate->OMGetBlendState(&afterBlend, factor, &mask);
    EXPECT_EQ(afterBlend.get(), ownBlend.get());
    UINT count = 1;
    D3D11_VIEWPORT afterViewport{};
    immediate->RSGetViewports(&count, &afterViewport);
    EXPECT_EQ(afterViewport.TopLeftX, 1.0f);
    EXPECT_EQ(afterViewport.Height, 4.0f);
    immediate->ClearState();
}

TEST_F(ModelDrawing, TexturesAreUploadedOnceAndReleasedWithTheRenderer)
{
    auto model = demoModel();
    NativeModelRenderer renderer;
    renderer.setModel(model.get());
    renderer.setRhi(rhi, nullptr);
    const auto drawFrame = [&] { picture([&] { renderer.draw(QMatrix4x4(), QSize(32, 32)); }, 32, 32); };
    drawFrame();
    context()->ClearState();
    const UINT afterFirst = D3D11GetLiveObjectCount();
    for (int i = 0; i < 4; ++i)
        drawFrame();
    context()->ClearState();
    EXPECT_EQ(D3D11GetLiveObjectCount(), afterFirst);

    // Released and made again: the same objects, not more.
    renderer.releaseResources();
    const UINT released = D3D11GetLiveObjectCount();
    EXPECT_LT(released, afterFirst);
    drawFrame();
    context()->ClearState();
    EXPECT_EQ(D3D11GetLiveObjectCount(), afterFirst);
}

TEST_F(ModelDrawing, AfterItsQRhiIsReleasedTheRendererTakesTheNextOne)
{
    auto model = redAndBlue();
    NativeModelRenderer renderer;
    renderer.setModel(model.get());
    renderer.setRhi(rhi, nullptr);
    EXPECT_EQ(pixel(picture([&] { renderer.draw(QMatrix4x4(), QSize(kSide, kSide)); }), 5, 4).r, 255);
    const int devices = rhiD3D11DeviceCount();
    renderer.releaseRhi();
    target.release();
    delete rhi;
    rhi = nullptr;
    EXPECT_EQ(rhiD3D11DeviceCount(), devices - 1);
    RhiTest::SetUp();
    ASSERT_TRUE(renderer.setRhi(rhi, nullptr));
    EXPECT_EQ(pixel(picture([&] { renderer.draw(QMatrix4x4(), QSize(kSide, kSide)); }), 5, 4).r, 255);
}

// The programs made ahead on a device are the ones the first model drawn on it would have made:
// that draw makes every other object it made without them, and not one more.
TEST_F(ModelDrawing, ShadersPreparedAheadSpareTheFirstDrawTheirCompiling)
{
    auto model = redAndBlue();
    const auto objectsOfFirstDraw = [&](NativeModelRenderer& renderer) {
        context()->ClearState();
        const UINT before = D3D11GetLiveObjectCount();
        const QImage image = picture([&] { renderer.draw(QMatrix4x4(), QSize(kSide, kSide)); });
        EXPECT_EQ(pixel(image, 1, 4).b, 255);
        EXPECT_EQ(pixel(image, 6, 4).r, 255);
        context()->ClearState();
        return D3D11GetLiveObjectCount() - before;
    };
    UINT unprepared = 0;
    {
        NativeModelRenderer renderer;
        renderer.setModel(model.get());
        renderer.setRhi(rhi, nullptr);
        unprepared = objectsOfFirstDraw(renderer);
        renderer.releaseRhi();
    }
    target.release();
    delete rhi;
    rhi = nullptr;
    RhiTest::SetUp();

    const UINT before = D3D11GetLiveObjectCount();
    ASSERT_TRUE(prepareModelShaders(rhi));
    const UINT programs = D3D11GetLiveObjectCount() - before;
    EXPECT_GT(programs, 0u);
    // Once per device.
    EXPECT_TRUE(prepareModelShaders(rhi));
    EXPECT_EQ(D3D11GetLiveObjectCount() - before, programs);

    NativeModelRenderer renderer;
    renderer.setModel(model.get());
    renderer.setRhi(rhi, nullptr);
    EXPECT_EQ(objectsOfFirstDraw(renderer), unprepared - programs);
}

TEST_F(ModelDrawing, NoShadersArePreparedWithoutAQRhi)
{
    const UINT before = D3D11GetLiveObjectCount();
    EXPECT_FALSE(prepareModelShaders(nullptr));
    EXPECT_EQ(D3D11GetLiveObjectCount(), before);
}

} // namespace
