#include "output/VCam.h"

#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>

#include <gtest/gtest.h>

#include "support/CaptureLog.h"
#include "vcam/testing/RecordingKit.h"

using platform::vcam::Binding;
using platform::vcam::testing::KitCall;
using platform::vcam::testing::RecordingKit;
using Vexalo::Orvena::VCam::VCam;

namespace {

// Each test binds the process anew to a kit of its own.
class VCamOutputs : public ::testing::Test
{
protected:
    void bindTo(Binding::Status status)
    {
        kit = std::make_shared<RecordingKit>();
        binds = 0;
        VCam::setKitBinderForTesting([this, status] {
            ++binds;
            return Binding{status, status == Binding::Status::Bound ? kit : nullptr};
        });
    }
    void TearDown() override { VCam::setKitBinderForTesting({}); }

    std::vector<std::string> operations() const
    {
        std::vector<std::string> names;
        for (const KitCall& call : kit->calls())
            names.push_back(call.operation);
        return names;
    }

    std::shared_ptr<RecordingKit> kit;
    int binds = 0;
};

TEST_F(VCamOutputs, TheFirstOutputSetsTheDeviceUpOnceForTheProcess)
{
    bindTo(Binding::Status::Bound);
    kit->selectResult = platform::vcam::kFailed;
    CaptureLog log;
    VCam first;
    VCam second;
    EXPECT_EQ(binds, 1);
    EXPECT_TRUE(first.isInstalled());
    EXPECT_TRUE(second.isInstalled());
    EXPECT_EQ(log.count(QtWarningMsg, "orvena VIZA Virtual Camera not found!"), 1);

    const std::vector<std::string> expected = {"SelectDevice", "SetDeviceName", "SetOutputFormat", "SetFillMode",
                                               "SetMirror",    "SetFlip",       "SetRotate90",     "SetIdlePicture"};
    EXPECT_EQ(operations(), expected);
    const auto calls = kit->calls();
    EXPECT_EQ(calls[0].text, "orvena VIZA Virtual Camera");
    EXPECT_EQ(calls[1].text, "orvena VIZA Virtual Camera");
    EXPECT_EQ(calls[2].numbers, (std::vector<int>{1920, 1080, 30, 1, 1}));
    EXPECT_EQ(calls[3].numbers, std::vector<int>{1});
    EXPECT_EQ(calls[4].numbers, std::vector<int>{0});

    // The idle picture: the middle band of the artwork as a 24-bit BMP in the data folder.
    const QString idle = QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation))
                             .filePath(QStringLiteral("vcam/idle.bmp"));
    EXPECT_EQ(QString::fromStdString(calls[7].text), QDir::toNativeSeparators(idle));
    const QImage written(idle);
    ASSERT_FALSE(written.isNull());
    EXPECT_EQ(written.size(), QSize(1920, 1080));
    EXPECT_FALSE(written.hasAlphaChannel());
}

TEST_F(VCamOutputs, AFailedBindingIsFinalAndLoggedOnce)
{
    struct Case
    {
        Binding::Status status;
        const char* message;
    };
    for (const Case& c : {Case{Binding::Status::FilterMissing, "AddFilterInFile failed!"},
                          Case{Binding::Status::DriverMissing, "VCam Driver not installed!"}}) {
        bindTo(c.status);
        CaptureLog log;
        VCam first;
        VCam second;
        EXPECT_EQ(binds, 1) << c.message;
        EXPECT_EQ(log.count(QtCriticalMsg, c.message), 1);
        EXPECT_FALSE(second.isInstalled());
        QSignalSpy active(&second, &VCam::activeChanged);
        second.setActive(true);
        EXPECT_FALSE(second.isActive());
        EXPECT_EQ(active.count(), 0);
    }
}

TEST_F(VCamOutputs, OneOutputHoldsTheDeviceAtATime)
{
    bindTo(Binding::Status::Bound);
    VCam first;
    VCam second;
    kit->clear();
    // Who heard what, in order.
    std::vector<std::string> heard;
    const auto listen = [&](VCam& output, const std::string& name) {
        QObject::connect(&output, &VCam::availableChanged, [&heard, name] { heard.push_back(name + " available"); });
        QObject::connect(&output, &VCam::activeChanged, [&heard, name] { heard.push_back(name + " active"); });
    };
    listen(first, "first");
    listen(second, "second");

    first.setActive(true);
    EXPECT_EQ(heard,
              (std::vector<std::string>{"first available", "second available", "first active", "first available"}));
    EXPECT_TRUE(first.isAvailable());
    EXPECT_FALSE(second.isAvailable());

    heard.clear();
    second.setActive(true);
    EXPECT_FALSE(second.isActive());
    EXPECT_TRUE(heard.empty());
    first.setActive(true);
    EXPECT_TRUE(heard.empty()) << "writing the current value does nothing";

    // The first window's frames keep flowing, 1280 x 720 as given, its last row first.
    QImage picture(1280, 720, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::black);
    picture.setPixelColor(0, 719, Qt::red);
    first.sendImage(picture);
    second.sendImage(picture);
    auto frames = kit->callsOf("SendRgb32Frame");
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].numbers, (std::vector<int>{1280, 720, 0}));
    EXPECT_EQ(frames[0].pixels[2], 255) << "the bottom row comes first";

    heard.clear();
    first.setActive(false);
    EXPECT_EQ(heard,
              (std::vector<std::string>{"first available", "second available", "first active", "first available"}));
    const auto empty = kit->callsOf("SendRgb24Frame");
    ASSERT_EQ(empty.size(), 1u);
    EXPECT_TRUE(empty[0].nullPixels);
    EXPECT_EQ(empty[0].numbers, (std::vector<int>{0, 0, 0}));
    EXPECT_TRUE(second.isAvailable());

    first.sendImage(picture);
    EXPECT_EQ(kit->callsOf("SendRgb32Frame").size(), 1u) << "an inactive output sends nothing";
    second.setActive(true);
    EXPECT_TRUE(second.isActive());
    second.setActive(false);
}

TEST_F(VCamOutputs, APictureOfEitherByteOrderReachesTheDeviceAsTheSameBlueFirstRows)
{
    bindTo(Binding::Status::Bound);
    VCam output;
    output.setActive(true);
    ASSERT_TRUE(output.isActive());
    // A grab reads back red first; a painted picture is blue first. The kit gets one layout.
    for (const QImage::Format format : {QImage::Format_ARGB32_Premultiplied, QImage::Format_RGBA8888_Premultiplied}) {
        QImage picture(3, 2, format);
        picture.fill(Qt::black);
        picture.setPixelColor(0, 1, QColor(200, 100, 50));
        picture.setPixelColor(2, 0, QColor(10, 20, 30));
        kit->clear();
        output.sendImage(picture);
        // The first picture goes at once, the next with the next frame.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !kit->callsOf("SendRgb32Frame").empty(); }, 10000)) << format;
        const auto frames = kit->callsOf("SendRgb32Frame");
        const std::vector<uchar> expected = {50, 100, 200, 255, 0, 0, 0, 255, 0,  0,  0,  255,
                                             0,  0,   0,   255, 0, 0, 0, 255, 30, 20, 10, 255};
        EXPECT_EQ(std::vector<uchar>(frames[0].pixels.begin(), frames[0].pixels.end()), expected) << format;
    }
    output.setActive(false);
}

TEST_F(VCamOutputs, FramesGoAtTheDevicesRateOfTheLatestPictureWhateverTheWindowHandsOver)
{
    bindTo(Binding::Status::Bound);
    VCam output;
    output.setActive(true);
    kit->clear();
    const auto colourOf = [](const KitCall& frame) { return frame.pixels.empty() ? -1 : int(frame.pixels[2]); };
    const auto picture = [](int red) {
        QImage image(4, 2, QImage::Format_ARGB32_Premultiplied);
        image.fill(QColor(red, 0, 0));
        return image;
    };
    // Many pictures at once: the first goes at once, the latest with the next frame, none between.
    QElapsedTimer clock;
    clock.start();
    for (int red = 1; red <= 100; ++red)
        output.sendImage(picture(red));
    ASSERT_EQ(kit->callsOf("SendRgb32Frame").size(), 1u);
    ASSERT_TRUE(QTest::qWaitFor([&] { return kit->callsOf("SendRgb32Frame").size() >= 2; }, 10000));
    auto frames = kit->callsOf("SendRgb32Frame");
    EXPECT_EQ(colourOf(frames[0]), 1);
    EXPECT_EQ(colourOf(frames[1]), 100);
    // Then nothing new: the same picture again, a frame time apart at least.
    ASSERT_TRUE(QTest::qWaitFor([&] { return kit->callsOf("SendRgb32Frame").size() >= 5; }, 10000));
    frames = kit->callsOf("SendRgb32Frame");
    const qint64 elapsed = clock.elapsed();
    for (std::size_t i = 1; i < frames.size(); ++i)
        EXPECT_EQ(colourOf(frames[i]), 100) << i;
    EXPECT_GE(elapsed, qint64(frames.size() - 1) * (1000 / VCam::kFrameRate) - 10) << elapsed << " ms";

    // Switched off, the output sends no more frames.
    output.setActive(false);
    const std::size_t sent = kit->callsOf("SendRgb32Frame").size();
    QTest::qWait(200);
    EXPECT_EQ(kit->callsOf("SendRgb32Frame").size(), sent);
}

TEST_F(VCamOutputs, DestroyingTheActiveOutputFreesTheDeviceForTheOthers)
{
    bindTo(Binding::Status::Bound);
    VCam other;
    auto holder = std::make_unique<VCam>();
    holder->setActive(true);
    ASSERT_FALSE(other.isAvailable());
    kit->clear();
    QSignalSpy available(&other, &VCam::availableChanged);
    holder.reset();
    EXPECT_EQ(kit->callsOf("SendRgb24Frame").size(), 1u);
    EXPECT_EQ(available.count(), 1);
    EXPECT_TRUE(other.isAvailable());
    other.setActive(true);
    EXPECT_TRUE(other.isActive());
    other.setActive(false);
}

} // namespace
