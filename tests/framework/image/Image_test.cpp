#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <vector>

#include <QTemporaryDir>

#include "framework/LogCapture.h"
#include "framework/image/Image.h"
#include "framework/loading/ImageFiles.h"
#include "framework/transform/InterpolatedTransform2D.h"
#include "framework/vizasettings/VizaSettings.h"

namespace {

using namespace Vexalo::Orvena::Framework;

QImage frame(int width, int height)
{
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(Qt::white);
    return image;
}

// A delegate that answers fixed matrices and records what it is told.
class RecordingDelegate : public ImageRendererDelegate
{
public:
    explicit RecordingDelegate(bool* destroyed = nullptr) : destroyed(destroyed) {}
    ~RecordingDelegate() override
    {
        if (destroyed)
            *destroyed = true;
    }
    QMatrix4x4 projectionMatrix() const override { return {}; }
    QMatrix4x4 viewMatrix() const override { return {}; }
    QMatrix4x4 worldMatrix() const override { return world; }
    QMatrix4x4 mvpMatrix() const override { return mvp; }
    void attachTo(quint64 modelId) override { attachedTo.push_back(modelId); }
    void detach() override { ++detaches; }
    bool isVisible() const override { return visible; }
    void setVisible(bool v) override { visible = v; }
    int currentFrame() const override { return frame; }
    void setCurrentFrame(int f) override { frame = f; }

    bool* destroyed;
    QMatrix4x4 world;
    QMatrix4x4 mvp;
    std::vector<quint64> attachedTo;
    int detaches = 0;
    bool visible = false;
    int frame = 0;
};

struct Counter
{
    int count = 0;
    QVariant last;
};

template<typename Signal>
std::shared_ptr<Counter> count(Image& image, Signal signal)
{
    auto counter = std::make_shared<Counter>();
    QObject::connect(&image, signal, &image, [counter](auto... args) {
        ++counter->count;
        if constexpr (sizeof...(args) == 1)
            counter->last = QVariant::fromValue(args...);
    });
    return counter;
}

class ImageTest : public ::testing::Test
{
protected:
    Image image;
    FrameworkTest::LogCapture log;
};

TEST_F(ImageTest, FrameRateLivesInTheLiveSettingsChild)
{
    auto fps = count(image, &Image::fpsChanged);
    image.setFps(25);
    EXPECT_EQ(log.count(QtWarningMsg, "Failed to set fps!"), 1);
    EXPECT_EQ(image.fps(), 0.0f);
    EXPECT_EQ(fps->count, 0);

    new VizaSettings(&image);
    image.setInterval(40);
    EXPECT_EQ(image.fps(), 25.0f);
    EXPECT_EQ(fps->count, 1);
    EXPECT_EQ(fps->last.toFloat(), 25.0f);
    image.setFps(25);
    EXPECT_EQ(fps->count, 1);

    image.setInterval(30);
    EXPECT_EQ(image.fps(), 33.0f);
    EXPECT_EQ(fps->count, 2);
    EXPECT_FLOAT_EQ(fps->last.toFloat(), 1000.0f / 30.0f);

    image.setInterval(0);
    image.setInterval(-5);
    EXPECT_EQ(log.count(QtWarningMsg, "Invalid interval:"), 2);
    EXPECT_EQ(fps->count, 2);
}

TEST_F(ImageTest, FramesSetTheSizeAndTheAspectOfTheLocalMatrix)
{
    auto changed = count(image, &Image::imagesChanged);
    EXPECT_EQ(image.width(), 0);
    image.setImages({frame(1920, 1080), frame(10, 10)});
    EXPECT_EQ(changed->count, 1);
    EXPECT_EQ(image.width(), 1920);
    EXPECT_EQ(image.height(), 1080);
    EXPECT_NEAR(image.localMatrix()(0, 0), 1.7778f, 1e-4f);
    EXPECT_EQ(image.localMatrix()(1, 1), 1.0f);

    image.setMirrorX(true);
    EXPECT_TRUE(image.isMirrorX());
    EXPECT_NEAR(image.localMatrix()(0, 0), -1.7778f, 1e-4f);
    image.setMirrorY(true);
    EXPECT_EQ(image.localMatrix()(1, 1), -1.0f);
    EXPECT_NEAR(image.mapToLocal({1, 1}).x(), -1.7778f, 1e-4f);

    // No frames: the ratio stays, the signal still comes.
    image.setImages({});
    EXPECT_EQ(changed->count, 2);
    EXPECT_NEAR(image.localMatrix()(0, 0), -1.7778f, 1e-4f);
    EXPECT_EQ(image.width(), 0);
}

TEST_F(ImageTest, UserTransformMovesTheLocalMatrixAndIsAnnounced)
{
    image.setImages({frame(200, 100)});
    auto local = count(image, &Image::localMatrixChanged);
    auto user = count(image, &Image::userControlMatrixChanged);
    image.transform()->translate(QVector2D(3, -1));
    EXPECT_EQ(local->count, 1);
    EXPECT_EQ(user->count, 1);
    EXPECT_EQ(local->last.value<QMatrix4x4>(), image.localMatrix());
    EXPECT_EQ(user->last.value<QMatrix4x4>(), image.transform()->matrix());
    EXPECT_EQ(image.mapToLocal({0, 0}), QVector2D(3, -1));
    EXPECT_EQ(image.mapToLocal({1, 0}), QVector2D(5, -1));
}

TEST_F(ImageTest, PlainSettersAnnounceOnlyRealChanges)
{
    auto order = count(image, &Image::drawOrderChanged);
    EXPECT_EQ(image.drawOrder(), 1);
    image.setDrawOrder(1);
    image.setDrawOrder(4);
    image.setDrawOrder(4);
    EXPECT_EQ(order->count, 1);

    auto target = count(image, &Image::interlayerTargetModelIdChanged);
    auto layer = count(image, &Image::interlayerOrderChanged);
    EXPECT_EQ(image.interlayerTargetModelId(), ~quint64(0));
    image.setInterlayerTargetModelId(10003);
    image.setInterlayerTargetModelId(10003);
    image.setInterlayerOrder(0);
    image.setInterlayerOrder(2);
    EXPECT_EQ(target->count, 1);
    EXPECT_EQ(layer->count, 1);
}

TEST_F(ImageTest, ColourOverridesAreOptionalAndAnnouncedOnChange)
{
    auto multiply = count(image, &Image::multiplyColorChanged);
    auto screen = count(image, &Image::screenColorChanged);
    EXPECT_EQ(image.multiplyColor(), QVector4D(1, 1, 1, 1));
    EXPECT_EQ(image.screenColor(), QVector4D(0, 0, 0, 0));
    image.resetMultiplyColor();
    EXPECT_EQ(multiply->count, 0);

    image.setMultiplyColor(QColor(255, 0, 0, 255));
    image.setMultiplyColor(QColor(255, 0, 0, 255));
    EXPECT_EQ(multiply->count, 1);
    EXPECT_EQ(image.multiplyColor(), QVector4D(1, 0, 0, 1));
    EXPECT_EQ(image.multiplyColorOverride(), QColor(255, 0, 0));
    image.setMultiplyColor(QColor());
    EXPECT_EQ(multiply->count, 2);
    EXPECT_FALSE(image.multiplyColorOverride().has_value());

    image.setScreenColor(QColor(0, 0, 255, 0));
    image.resetScreenColor();
    image.resetScreenColor();
    EXPECT_EQ(screen->count, 2);
    EXPECT_EQ(image.screenColor(), QVector4D(0, 0, 0, 0));
}

TEST_F(ImageTest, DelegateAnswersForTheRenderSideAndIsOwned)
{
    EXPECT_EQ(image.mvpMatrix(), QMatrix4x4());
    EXPECT_EQ(image.mapToView({2, 3}), QVector2D(2, 3));
    EXPECT_EQ(image.mapFromView({2, 3}), QVector2D(2, 3));
    EXPECT_FALSE(image.rendererFlag());
    image.setRenderParent(10001); // nothing to forward to

    bool firstDestroyed = false;
    auto owned = std::make_unique<RecordingDelegate>(&firstDestroyed);
    RecordingDelegate* delegate = owned.get();
    delegate->mvp.scale(2, 4);
    delegate->world.translate(1, 1);
    image.setRendererDelegate(std::move(owned));
    EXPECT_EQ(image.worldMatrix(), delegate->world);
    EXPECT_EQ(image.mapToView({1, 1}), QVector2D(2, 4));
    EXPECT_EQ(image.mapFromView({2, 4}), QVector2D(1, 1));
    image.setRendererFlag(true);
    EXPECT_TRUE(image.rendererFlag());
    image.setRenderParent(10001);
    image.resetRenderParent();
    EXPECT_EQ(delegate->attachedTo, std::vector<quint64>{10001});
    EXPECT_EQ(delegate->detaches, 1);

    // A still picture has no frame to choose.
    delegate->frame = 5;
    image.setImages({frame(4, 4)});
    image.setCurrentFrame(3);
    EXPECT_EQ(delegate->frame, 5);
    EXPECT_EQ(image.currentFrame(), 0);
    image.setImages({frame(4, 4), frame(4, 4)});
    image.setCurrentFrame(1);
    EXPECT_EQ(delegate->frame, 1);
    EXPECT_EQ(image.currentFrame(), 1);

    image.setRendererDelegate(std::make_unique<RecordingDelegate>());
    EXPECT_TRUE(firstDestroyed);
}

TEST_F(ImageTest, LoadResultBringsFramesSettingsRateAndPath)
{
    auto* settings = new VizaSettings(&image);
    ImageFiles files;
    files.images = {frame(30, 10), frame(30, 10), frame(30, 10)};
    files.document.item.name = "Walk";
    files.frameDelay = 50;
    files.path = "/pictures/walk.gif";
    image.applyLoadResult(files);
    EXPECT_EQ(image.images().size(), 3);
    EXPECT_EQ(settings->itemName(), "Walk");
    EXPECT_EQ(image.fps(), 20.0f);
    EXPECT_EQ(image.path(), "/pictures/walk.gif");
    EXPECT_NEAR(image.localMatrix()(0, 0), 3.0f, 1e-6f);

    // Without a delay the rate is the document's own.
    files.frameDelay.reset();
    files.document.item.fps = 12;
    image.applyLoadResult(files);
    EXPECT_EQ(image.fps(), 12.0f);
}

TEST_F(ImageTest, HomeDirIsTheFolderOfThePicture)
{
    QTemporaryDir temp;
    ImageFiles files;
    image.applyLoadResult(files);
    EXPECT_EQ(image.homeDir(), "");
    files.path = temp.path() + "/";
    image.applyLoadResult(files);
    EXPECT_EQ(image.homeDir(), temp.path() + "/");
    files.path = temp.filePath("cat.png");
    image.applyLoadResult(files);
    EXPECT_EQ(image.homeDir(), temp.path());
    EXPECT_EQ(image.name(), "[[dummy image name]]");
}

TEST(ImageIds, RunFrom20000To29999AndThenConstructionFails)
{
    // In a fresh process, so that no other test has taken ids yet.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            std::vector<std::unique_ptr<Image>> images;
            for (int i = 0; i < 10000; ++i) {
                images.push_back(std::make_unique<Image>());
                if (images.back()->id() != quint64(20000 + i))
                    std::exit(2);
            }
            try {
                Image overflow;
                std::exit(3);
            } catch (const std::runtime_error& e) {
                if (std::string(e.what()) != "ID overflow")
                    std::exit(4);
            }
            // The counter stays at its end.
            try {
                Image again;
                std::exit(5);
            } catch (const std::runtime_error&) {
            }
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

} // namespace
