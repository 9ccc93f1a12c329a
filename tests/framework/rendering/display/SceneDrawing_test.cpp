// Whole scenes drawn into the scene renderer's offscreen texture on a QRhi of the test: draw
// order, objects layered into a model's sequence, models wrapped around another, hidden
// objects; image animations on a fake clock; and still pictures of model files for icons.

#include <QCoreApplication>
#include <QDir>
#include <gtest/gtest.h>

#include <stdexcept>

#include "d3d11/D3D11OnGL.h"
#include "demo-character/Generator.h"
#include "demo-character/SideFiles.h"
#include "display/ModelTestSupport.h"
#include "display/RhiTestSupport.h"
#include "framework/image/Image.h"
#include "framework/item/ItemBehavior.h"
#include "framework/rendering/ImageRenderer.h"
#include "framework/rendering/ModelRenderer.h"
#include "framework/rendering/RhiD3D11.h"
#include "framework/rendering/RhiOffscreenRenderTarget.h"
#include "framework/rendering/SceneRenderer.h"
#include "framework/rendering/SingleFrame.h"
#include "framework/rendering/delegates/ModelRendererDelegate.h"
#include "framework/scene/Scene.h"
#include "framework/transform/InterpolatedTransform2D.h"
#include "framework/vizasettings/VizaSettings.h"

using namespace Vexalo::Orvena::Framework::Rendering;
using namespace scenerender_test;
namespace Fw = Vexalo::Orvena::Framework;

namespace {

constexpr int kSide = 64;
const Rgba kRed{255, 0, 0, 255};
const Rgba kGreen{0, 255, 0, 255};
const Rgba kBlue{0, 0, 255, 255};
const Rgba kYellow{255, 255, 0, 255};
const Rgba kMagenta{255, 0, 255, 255};

class SceneDrawing : public RhiTest
{
protected:
    void SetUp() override
    {
        RhiTest::SetUp();
        startFramework();
        scene = std::make_unique<Fw::Scene>();
        renderer = std::make_unique<SceneRenderer>();
        renderer->setScene(scene.get());
        renderer->setViewportSize(QSizeF(kSide, kSide) * 600.0 / kSide);
        renderer->setRhi(rhi, nullptr);
    }
    void TearDown() override
    {
        renderer.reset();
        scene.reset();
        RhiTest::TearDown();
    }

    Fw::Model* add(std::unique_ptr<Fw::Model> model, int drawOrder)
    {
        EXPECT_TRUE(model);
        Fw::Model* added = scene->addModel(model.release());
        added->setDrawOrder(drawOrder);
        return added;
    }

    Fw::Image* addImage(const QList<QImage>& frames, int drawOrder)
    {
        auto* image = new Fw::Image;
        new Fw::VizaSettings(image);
        image->setImages(frames);
        scene->addImage(image);
        image->setDrawOrder(drawOrder);
        return image;
    }

    QImage drawScene()
    {
        if (!renderer->draw(QSize(kSide, kSide)))
            return {};
        return read(renderer->offscreenTexture());
    }

    // The pixel under a point of the model, through its renderer's matrix.
    Rgba at(const QImage& picture, const Fw::Model* model, float x, float y) const
    {
        const QVector3D ndc = renderer->rendererForObject(model->id())->mvpMatrix().map(QVector3D(x, y, 0));
        const int px = static_cast<int>((ndc.x() + 1.0f) / 2.0f * kSide);
        const int py = static_cast<int>((1.0f - ndc.y()) / 2.0f * kSide);
        EXPECT_TRUE(px >= 0 && px < kSide && py >= 0 && py < kSide) << px << ", " << py;
        return pixel(picture, std::clamp(px, 0, kSide - 1), std::clamp(py, 0, kSide - 1));
    }

    std::unique_ptr<Fw::Scene> scene;
    std::unique_ptr<SceneRenderer> renderer;
};

// Red over the whole square, green over its left half on top.
std::unique_ptr<Fw::Model> redUnderGreen()
{
    return modelOf({rectangle("Red", -0.8f, -0.8f, 0.8f, 0.8f, 0, 500.0f),
                    rectangle("Green", -0.8f, -0.8f, 0.0f, 0.8f, 1, 600.0f)},
                   {solid(Qt::red), solid(Qt::green)});
}

TEST_F(SceneDrawing, ObjectsAreDrawnInDrawOrderOverTheBackgroundColour)
{
    renderer->setBackgroundColor(QColor(0, 0, 255, 128));
    QImage empty = drawScene();
    ASSERT_FALSE(empty.isNull());
    EXPECT_TRUE(near(pixel(empty, 1, 1), Rgba{0, 0, 128, 128}));

    Fw::Model* host = add(redUnderGreen(), 1);
    Fw::Image* image = addImage({solid(Qt::blue, 4)}, 2);
    const QImage over = drawScene();
    EXPECT_EQ(at(over, host, -0.4f, 0.0f), kBlue);
    EXPECT_EQ(at(over, host, 0.4f, 0.0f), kBlue);

    image->setDrawOrder(0);
    const QImage under = drawScene();
    EXPECT_EQ(at(under, host, -0.4f, 0.0f), kGreen);
    EXPECT_EQ(at(under, host, 0.4f, 0.0f), kRed);

    // A second model over the right half, on top, between the image and the first model,
    // and at the bottom.
    Fw::Model* second = add(modelOf({rectangle("Half", 0.0f, -0.8f, 0.8f, 0.8f, 0, 500.0f)}, {solid(Qt::yellow)}), 3);
    image->setDrawOrder(2);
    const QImage top = drawScene();
    EXPECT_EQ(at(top, host, -0.4f, 0.0f), kBlue);
    EXPECT_EQ(at(top, host, 0.4f, 0.0f), kYellow);
    image->setDrawOrder(0);
    second->setDrawOrder(2);
    const QImage imageBelow = drawScene();
    EXPECT_EQ(at(imageBelow, host, -0.4f, 0.0f), kGreen);
    EXPECT_EQ(at(imageBelow, host, 0.4f, 0.0f), kYellow);
    second->setDrawOrder(0);
    const QImage secondBelow = drawScene();
    EXPECT_EQ(at(secondBelow, host, 0.4f, 0.0f), kRed);
}

TEST_F(SceneDrawing, ALayeredObjectIsDrawnInsideItsTargetsSequence)
{
    Fw::Model* host = add(redUnderGreen(), 1);
    Fw::Image* image = addImage({solid(Qt::blue, 4)}, 5);
    struct Case
    {
        qint64 target;
        int order;
        bool hostVisible;
        Rgba left;
        Rgba right;
    };
    const Case cases[] = {
        {static_cast<qint64>(host->id()), 1, true, kGreen, kBlue},
        {static_cast<qint64>(host->id()), 0, true, kGreen, kRed},
        {static_cast<qint64>(host->id()), 2, true, kBlue, kBlue},
        // Past the end of the sequence: after the last drawable.
        {static_cast<qint64>(host->id()), 40, true, kBlue, kBlue},
        // Not a model id: drawn in its own place of the draw order.
        {-1, 0, true, kBlue, kBlue},
        // A hidden host draws nothing of its own; what is layered into it still shows.
        {static_cast<qint64>(host->id()), 1, false, kBlue, kBlue},
    };
    for (const Case& c : cases) {
        image->setInterlayerTargetModelId(static_cast<quint64>(c.target));
        image->setInterlayerOrder(c.order);
        host->rendererDelegate()->setVisible(c.hostVisible);
        const QImage picture = drawScene();
        ASSERT_FALSE(picture.isNull());
        EXPECT_EQ(at(picture, host, -0.4f, 0.0f), c.left) << c.target << " at " << c.order;
        EXPECT_EQ(at(picture, host, 0.4f, 0.0f), c.right) << c.target << " at " << c.order;
    }
}

TEST_F(SceneDrawing, OrdersOutsideTheSequenceDrawEveryPartOnce)
{
    // Both translucent, so a part drawn twice shows: half-transparent red over the whole
    // square, half-transparent blue over its right half.
    Fw::Model* host = add(modelOf({rectangle("Red", -0.8f, -0.8f, 0.8f, 0.8f, 0, 500.0f)}, {solid(QColor(255, 0, 0, 128))}),
                          1);
    Fw::Model* layered =
        add(modelOf({rectangle("Blue", 0.0f, -0.8f, 0.8f, 0.8f, 0, 500.0f)}, {solid(QColor(0, 0, 255, 128))}), 2);
    const Rgba redAlone{128, 0, 0, 128};
    const Rgba redOverBlue{128, 0, 64, 192};
    const Rgba blueOverRed{64, 0, 128, 192};
    struct Case
    {
        bool wrap;
        int order;
        Rgba right;
    };
    const Case cases[] = {
        {false, -1, redOverBlue}, {false, 0, redOverBlue}, {false, 1, blueOverRed}, {false, 7, blueOverRed},
        {true, -1, blueOverRed},  {true, 0, blueOverRed},  {true, 1, redOverBlue},  {true, 7, redOverBlue},
    };
    for (const Case& c : cases) {
        layered->setInterlayerTargetModelId(c.wrap ? -1 : static_cast<qint64>(host->id()));
        layered->setInterlayerOrder(c.order);
        layered->setWrapTargetModelId(c.wrap ? static_cast<qint64>(host->id()) : -1);
        layered->setWrapOrder(c.order);
        const QImage picture = drawScene();
        ASSERT_FALSE(picture.isNull());
        const Rgba left = at(picture, host, -0.4f, 0.0f);
        const Rgba right = at(picture, host, 0.4f, 0.0f);
        EXPECT_TRUE(near(left, redAlone)) << (c.wrap ? "wrap " : "interlayer ") << c.order << ": " << left;
        EXPECT_TRUE(near(right, c.right)) << (c.wrap ? "wrap " : "interlayer ") << c.order << ": " << right;
    }
}

TEST_F(SceneDrawing, AWrappingModelIsDrawnHalfBehindAndHalfInFront)
{
    // The wrapper: yellow over the right half first, magenta over the left half second.
    Fw::Model* wrapper = add(modelOf({rectangle("Back", 0.0f, -0.8f, 0.8f, 0.8f, 0, 500.0f),
                                      rectangle("Front", -0.8f, -0.8f, 0.0f, 0.8f, 1, 600.0f)},
                                     {solid(Qt::yellow), solid(Qt::magenta)}),
                             3);
    Fw::Model* host = add(modelOf({rectangle("Body", -0.8f, -0.8f, 0.8f, 0.8f, 0, 500.0f)}, {solid(Qt::red)}), 1);
    const QImage plain = drawScene();
    EXPECT_EQ(at(plain, host, -0.4f, 0.0f), kMagenta);
    EXPECT_EQ(at(plain, host, 0.4f, 0.0f), kYellow);

    wrapper->setWrapTargetModelId(static_cast<qint64>(host->id()));
    wrapper->setWrapOrder(1);
    const QImage wrapped = drawScene();
    EXPECT_EQ(at(wrapped, host, -0.4f, 0.0f), kMagenta);
    EXPECT_EQ(at(wrapped, host, 0.4f, 0.0f), kRed);

    // A second wrapper of higher draw order opens outside the first: its back half lies
    // behind the first wrapper's back half, its front half over the first's front half.
    Fw::Model* outer = add(modelOf({rectangle("OuterBack", -0.8f, -0.8f, 0.8f, 0.8f, 0, 500.0f),
                                    rectangle("OuterFront", -0.8f, -0.4f, 0.0f, 0.8f, 1, 600.0f)},
                                   {solid(Qt::green), solid(Qt::blue)}),
                           4);
    outer->setWrapTargetModelId(static_cast<qint64>(host->id()));
    outer->setWrapOrder(1);
    const QImage nested = drawScene();
    EXPECT_EQ(at(nested, host, -0.4f, 0.2f), kBlue);
    EXPECT_EQ(at(nested, host, 0.4f, 0.0f), kRed);
}

TEST_F(SceneDrawing, AnObjectLayeredIntoALayeredModelIsNotDrawn)
{
    Fw::Model* outer = add(modelOf({rectangle("Body", -0.8f, -0.8f, 0.8f, 0.8f, 0, 500.0f)}, {solid(Qt::red)}), 1);
    Fw::Model* middle = add(modelOf({rectangle("Half", 0.0f, -0.8f, 0.8f, 0.8f, 0, 500.0f)}, {solid(Qt::green)}), 2);
    Fw::Image* image = addImage({solid(Qt::blue, 4)}, 3);
    middle->setInterlayerTargetModelId(static_cast<qint64>(outer->id()));
    middle->setInterlayerOrder(1);
    image->setInterlayerTargetModelId(middle->id());
    image->setInterlayerOrder(0);
    const QImage picture = drawScene();
    EXPECT_EQ(at(picture, outer, -0.4f, 0.0f), kRed);
    EXPECT_EQ(at(picture, outer, 0.4f, 0.0f), kGreen);
}

// The centre of the blue pixels, in pixels; (-1, -1) when there are none.
QPointF blueCentre(const QImage& picture)
{
    double x = 0.0;
    double y = 0.0;
    int count = 0;
    for (int py = 0; py < picture.height(); ++py)
        for (int px = 0; px < picture.width(); ++px) {
            const Rgba c = pixel(picture, px, py);
            if (c.b > 200 && c.r < 60 && c.g < 60) {
                x += px + 0.5;
                y += py + 0.5;
                ++count;
            }
        }
    return count ? QPointF(x / count, y / count) : QPointF(-1, -1);
}

TEST_F(SceneDrawing, AnImageLayeredIntoAModelWithAnOffscreenShowsWhereverItLies)
{
    // A model drawn through its own surfaces: its one group, in an offscreen of its own, lies
    // at the left; the image drawn inside its sequence lies at the right, far from it.
    viza::moc3::Model description = quadCanvas();
    description.parts.push_back({.id = "PartGroup", .parent = "PartRoot"});
    viza::moc3::ArtMesh group = rectangle("Group", -0.8f, -0.3f, -0.4f, 0.3f, 0, 500.0f);
    group.parentPart = "PartGroup";
    viza::moc3::ArtMesh lid = rectangle("Lid", -0.7f, -0.2f, -0.5f, 0.2f, 1, 600.0f);
    lid.parentPart = "PartGroup";
    description.artMeshes = {group, lid};
    description.offscreens.push_back({.ownerPart = "PartGroup", .keyforms = {{.opacity = 1.0f}}});
    Fw::Model* host = add(modelOf(description, {solid(Qt::red), solid(Qt::green)}, 6), 1);
    ASSERT_EQ(host->drawableAndOffscreenCount(), 3);
    Fw::Image* image = addImage({solid(Qt::blue, 4)}, 2);
    image->transform()->setTransform({0.1f, 0.0f, 0.6f, 0.0f});
    image->setInterlayerTargetModelId(host->id());
    const QVector3D ndc = renderer->rendererForObject(image->id())->mvpMatrix().map(QVector3D(0, 0, 0));
    const QPointF expected((ndc.x() + 1.0) / 2.0 * kSide, (1.0 - ndc.y()) / 2.0 * kSide);
    ASSERT_GT(expected.x(), kSide * 0.6);
    for (int order = 0; order <= host->drawableAndOffscreenCount(); ++order) {
        image->setInterlayerOrder(order);
        const QImage picture = drawScene();
        ASSERT_FALSE(picture.isNull());
        const QPointF shown = blueCentre(picture);
        EXPECT_NEAR(shown.x(), expected.x(), 1.5) << "at " << order;
        EXPECT_NEAR(shown.y(), expected.y(), 1.5) << "at " << order;
        EXPECT_EQ(at(picture, host, -0.75f, 0.0f), kRed) << "at " << order;
        EXPECT_EQ(at(picture, host, -0.6f, 0.0f), kGreen) << "at " << order;
    }
}

TEST_F(SceneDrawing, AnAttachedItemFollowsItsModelFromFrameToFrame)
{
    Fw::Model* host = add(modelOf({rectangle("Body", -0.8f, -0.8f, 0.8f, 0.8f, 0, 500.0f)}, {solid(Qt::red)}), 1);
    // A small blue item; its behaviour is there when the scene takes it.
    auto* image = new Fw::Image;
    new Fw::VizaSettings(image);
    image->setImages({solid(Qt::blue, 4)});
    image->transform()->setTransform({0.15f, 0.0f, 0.0f, 0.0f});
    new Fw::ItemBehavior(Fw::ItemReference(image));
    scene->addImage(image);
    image->setDrawOrder(2);
    image->setRenderParent(host->id());

    const auto hostPixel = [&] {
        const QVector3D ndc = renderer->rendererForObject(host->id())->mvpMatrix().map(QVector3D(0, 0, 0));
        return QPointF((ndc.x() + 1.0) / 2.0 * kSide, (1.0 - ndc.y()) / 2.0 * kSide);
    };
    const QPointF start = blueCentre(drawScene());
    ASSERT_GE(start.x(), 0.0);
    const QPointF hostStart = hostPixel();
    for (const float x : {0.1f, 0.25f, -0.2f}) {
        host->setX(x);
        const QPointF moved = blueCentre(drawScene());
        const QPointF expected = start + (hostPixel() - hostStart);
        EXPECT_NEAR(moved.x(), expected.x(), 1.0) << x;
        EXPECT_NEAR(moved.y(), expected.y(), 1.0) << x;
    }
    EXPECT_GT(std::abs(hostPixel().x() - hostStart.x()), 3.0);

    // Detached, it stays in the scene while the model moves on.
    image->resetRenderParent();
    const QPointF left = blueCentre(drawScene());
    host->setX(0.3f);
    const QPointF stayed = blueCentre(drawScene());
    EXPECT_NEAR(stayed.x(), left.x(), 0.5);
}

// A recorded frame draws nothing until it is drawn, and then what the scene was when it was
// recorded, whatever changed since: the render thread draws it while the GUI thread goes on.
TEST_F(SceneDrawing, ARecordedFrameShowsTheSceneAsItWasWhenRecorded)
{
    Fw::Model* host = add(redUnderGreen(), 1);
    Fw::Image* image = addImage({solid(Qt::blue, 4)}, 0);
    const auto recorded = [&] {
        renderer->setBackgroundColor(QColor(0, 0, 255, 128));
        host->setDrawOrder(1);
        image->setDrawOrder(0);
    };
    const auto changed = [&] {
        renderer->setBackgroundColor(Qt::white);
        image->setDrawOrder(2);
    };
    recorded();
    const QImage before = drawScene();
    changed();
    const QImage after = drawScene();
    ASSERT_NE(before, after);

    recorded();
    RecordedFrame frame;
    ASSERT_TRUE(renderer->record(QSize(kSide, kSide), frame));
    ASSERT_FALSE(frame.isEmpty());
    changed();
    EXPECT_EQ(read(renderer->offscreenTexture()), after) << "recording draws nothing";
    frame.draw(rhi, nullptr);
    EXPECT_TRUE(frame.isEmpty()) << "a frame is drawn once";
    EXPECT_EQ(read(renderer->offscreenTexture()), before);
    frame.draw(rhi, nullptr);
    EXPECT_EQ(read(renderer->offscreenTexture()), before);
}

TEST_F(SceneDrawing, AHiddenSceneLeavesItsTargetAlone)
{
    add(redUnderGreen(), 1);
    ASSERT_FALSE(drawScene().isNull());
    QRhiTexture* texture = renderer->offscreenTexture();
    renderer->setBackgroundColor(Qt::white);
    renderer->setVisible(false);
    EXPECT_TRUE(renderer->draw(QSize(kSide, kSide)));
    EXPECT_EQ(renderer->offscreenTexture(), texture);
    EXPECT_NE(pixel(read(texture), 1, 1), (Rgba{255, 255, 255, 255}));
}

TEST_F(SceneDrawing, TheQRhiIsTakenOnceAndAgainAfterItsRelease)
{
    Fw::Model* host = add(redUnderGreen(), 1);
    WarningLog log;
    QRhi* other = reinterpret_cast<QRhi*>(0x1);
    renderer->setRhi(other, nullptr);
    EXPECT_TRUE(log.contains("SceneRenderer already has a QRhi set, cannot change it."));
    EXPECT_EQ(renderer->rhi(), rhi);
    ASSERT_FALSE(drawScene().isNull());

    renderer->releaseRhi();
    EXPECT_EQ(renderer->offscreenTexture(), nullptr);
    EXPECT_FALSE(renderer->isReady());
    EXPECT_FALSE(renderer->draw(QSize(kSide, kSide)));
    renderer->setRhi(rhi, nullptr);
    const QImage again = drawScene();
    EXPECT_EQ(at(again, host, 0.4f, 0.0f), kRed);
}

TEST_F(SceneDrawing, DestroyedObjectsLeaveNoGpuObjectsBehind)
{
    // Each round adds a model and an image, draws them, destroys them and draws the empty
    // scene; the first round leaves the device's shared objects, later ones nothing more.
    renderer->setBackgroundColor(Qt::white);
    UINT live = 0;
    for (int round = 0; round < 3; ++round) {
        Fw::Model* host = add(redUnderGreen(), 1);
        Fw::Image* image = addImage({solid(Qt::blue, 4)}, 2);
        const QImage drawn = drawScene();
        EXPECT_EQ(at(drawn, host, 0.4f, 0.0f), kBlue);
        delete host;
        delete image;
        const QImage empty = drawScene();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(pixel(empty, kSide / 2, kSide / 2), (Rgba{255, 255, 255, 255}));
        {
            RhiNativeScope scope(rhi, nullptr);
        }
        if (round == 0)
            live = D3D11GetLiveObjectCount();
        else
            EXPECT_EQ(D3D11GetLiveObjectCount(), live) << round;
    }
}

class ImageAnimation : public RhiTest
{
protected:
    void SetUp() override
    {
        RhiTest::SetUp();
        renderer = std::make_unique<ImageRenderer>();
        renderer->setClock([this] { return now; });
        renderer->setRhi(rhi, nullptr);
        image = std::make_unique<Fw::Image>();
        new Fw::VizaSettings(image.get());
    }
    void TearDown() override
    {
        renderer.reset();
        target.release();
        RhiTest::TearDown();
    }

    // The colour of the frame shown at the next draw.
    Rgba shown()
    {
        {
            RhiNativeScope scope(rhi, nullptr);
            auto guard = target.switchTarget(rhi, QSize(4, 4), Qt::transparent);
            if (!guard || !renderer->draw(QSize(4, 4)))
                return {};
        }
        return pixel(read(target.texture()), 2, 2);
    }

    static QList<QImage> frames(int count)
    {
        QList<QImage> list;
        for (int i = 0; i < count; ++i)
            list.append(solid(QColor(40 * i + 20, 0, 0), 4));
        return list;
    }
    static Rgba frame(int index) { return Rgba{40 * index + 20, 0, 0, 255}; }

    qint64 now = 1000;
    std::unique_ptr<ImageRenderer> renderer;
    std::unique_ptr<Fw::Image> image;
    RhiOffscreenRenderTarget target;
};

TEST_F(ImageAnimation, FramesFollowTheClockAtTheImagesRate)
{
    image->setImages(frames(5));
    image->setFps(12.0f);
    renderer->setImage(image.get());
    EXPECT_EQ(shown(), frame(0));
    now += 1000;
    EXPECT_EQ(shown(), frame(2));
    EXPECT_EQ(image->currentFrame(), 2);
    // A new rate goes on from the frame reached.
    image->setFps(24.0f);
    now += 500;
    EXPECT_EQ(shown(), frame(4));
}

TEST_F(ImageAnimation, PartFramesAreCutOffAndHiddenImagesKeepCounting)
{
    image->setImages(frames(4));
    image->setFps(10.0f);
    renderer->setImage(image.get());
    now += 450;
    EXPECT_EQ(shown(), frame(0));
    now += 100;
    renderer->setVisible(false);
    EXPECT_EQ(shown(), (Rgba{0, 0, 0, 0}));
    EXPECT_EQ(renderer->currentFrame(), 1);
    renderer->setVisible(true);
    now += 100;
    EXPECT_EQ(shown(), frame(2));
}

TEST_F(ImageAnimation, WithoutARateTheFrameSetStays)
{
    image->setImages(frames(3));
    image->setFps(0.0f);
    renderer->setImage(image.get());
    now += 5000;
    EXPECT_EQ(shown(), frame(0));
    image->setCurrentFrame(2);
    now += 5000;
    EXPECT_EQ(shown(), frame(2));

    // A still picture never animates, whatever its rate.
    auto still = std::make_unique<Fw::Image>();
    new Fw::VizaSettings(still.get());
    still->setImages({solid(Qt::green, 4)});
    still->setFps(30.0f);
    renderer = std::make_unique<ImageRenderer>();
    renderer->setClock([this] { return now; });
    renderer->setRhi(rhi, nullptr);
    renderer->setImage(still.get());
    now += 5000;
    EXPECT_EQ(shown(), kGreen);
    EXPECT_EQ(renderer->currentFrame(), 0);
}

TEST_F(ImageAnimation, ColoursOfTheImageAreApplied)
{
    image->setImages({solid(QColor(200, 100, 0), 4)});
    image->setMultiplyColor(QColor(255, 0, 0));
    image->setScreenColor(QColor(0, 0, 255));
    renderer->setImage(image.get());
    EXPECT_TRUE(near(shown(), Rgba{200, 0, 255, 255}));
    image->resetMultiplyColor();
    image->resetScreenColor();
    EXPECT_TRUE(near(shown(), Rgba{200, 100, 0, 255}));
}

QString demoModelFile()
{
    const auto names = demo::modelFiles(demo::demoCharacter());
    return QString::fromStdString((demoFolder() / names.modelSetting).string());
}

TEST_F(RhiTest, AStillPictureOfTheDemoCharacterFillsItsFrame)
{
    startFramework();
    const int devices = rhiD3D11DeviceCount();
    SingleFrameRenderer icons;
    const QImage first = icons.render(demoModelFile(), {.height = 300, .maskTextureSize = {}});
    ASSERT_FALSE(first.isNull());
    EXPECT_EQ(first.height(), 300);
    EXPECT_GT(first.width(), 50);
    int opaque = 0;
    for (int y = 0; y < first.height(); ++y)
        for (int x = 0; x < first.width(); ++x)
            opaque += pixel(first, x, y).a > 200;
    EXPECT_GT(opaque, first.width() * first.height() / 5);
    // The model reaches the edges of its bounding rectangle, left and right.
    bool leftEdge = false;
    bool rightEdge = false;
    for (int y = 0; y < first.height(); ++y) {
        leftEdge |= pixel(first, 0, y).a > 0 || pixel(first, 1, y).a > 0;
        rightEdge |= pixel(first, first.width() - 1, y).a > 0 || pixel(first, first.width() - 2, y).a > 0;
    }
    EXPECT_TRUE(leftEdge && rightEdge);

    // The batch shares one QRhi and leaves nothing on it between pictures.
    const UINT afterFirst = D3D11GetLiveObjectCount();
    const QImage second = icons.render(demoModelFile(), {.height = 300, .maskTextureSize = QSize(256, 256)});
    EXPECT_EQ(D3D11GetLiveObjectCount(), afterFirst);
    EXPECT_EQ(second.size(), first.size());
    EXPECT_EQ(rhiD3D11DeviceCount(), devices + 1);

    EXPECT_THROW(
        {
            try {
                icons.render(QDir::temp().filePath("no-such-model/none.model3.json"), {});
            } catch (const std::runtime_error& error) {
                EXPECT_STREQ(error.what(), "Failed to load model!!");
                throw;
            }
        },
        std::runtime_error);
    EXPECT_EQ(D3D11GetLiveObjectCount(), afterFirst);
    const QImage oneOff = renderSingleFrame(demoModelFile(), {.height = 300, .maskTextureSize = {}});
    EXPECT_EQ(oneOff.size(), first.size());
}

} // namespace
