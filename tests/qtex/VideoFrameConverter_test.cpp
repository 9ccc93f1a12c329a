#include "qtex/VideoFrameConverter.h"

#include <condition_variable>
#include <mutex>

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QThread>
#include <QVideoSink>

#include "MediaFixtures.h"

namespace {

using Vexalo::Orvena::QtEx::VideoFrameConverter;

// A frame whose width tells it apart.
QVideoFrame frameOfWidth(int width)
{
    return QVideoFrame(QVideoFrameFormat(QSize(width, 2), QVideoFrameFormat::Format_BGRA8888));
}

// A conversion that makes a picture as wide as the frame and holds until let go, so the
// test decides how long a conversion takes.
struct HeldConversion
{
    std::mutex mutex;
    std::condition_variable changed;
    bool held = true;
    int started = 0;
    QThread* thread = nullptr;

    VideoFrameConverter::Conversion conversion()
    {
        return [this](const QVideoFrame& frame) {
            std::unique_lock lock(mutex);
            ++started;
            thread = QThread::currentThread();
            changed.notify_all();
            changed.wait(lock, [this] { return !held; });
            return QImage(frame.width(), 1, QImage::Format_RGB32);
        };
    }
    void waitForStart(int count)
    {
        std::unique_lock lock(mutex);
        changed.wait(lock, [&] { return started >= count; });
    }
    void release()
    {
        std::lock_guard lock(mutex);
        held = false;
        changed.notify_all();
    }
};

std::vector<int> widths(const QSignalSpy& pictures)
{
    std::vector<int> result;
    for (const auto& arguments : pictures)
        result.push_back(arguments.first().value<QImage>().width());
    return result;
}

TEST(VideoFrameConverter, ConvertsAwayFromTheMainThreadAndFramesThatWaitGiveWayToTheNewest)
{
    QVideoSink sink;
    HeldConversion held;
    VideoFrameConverter converter(&sink, held.conversion());
    QSignalSpy pictures(&converter, &VideoFrameConverter::converted);

    sink.setVideoFrame(frameOfWidth(1));
    held.waitForStart(1);
    // The main thread goes on while the first frame is converted.
    sink.setVideoFrame(frameOfWidth(2));
    sink.setVideoFrame(frameOfWidth(3));
    sink.setVideoFrame(frameOfWidth(4));
    held.release();
    ASSERT_TRUE(spinUntil([&] { return pictures.count() == 2; }));
    spinFor(50);
    EXPECT_EQ(widths(pictures), (std::vector<int>{1, 4}));
    EXPECT_NE(held.thread, QThread::currentThread());
    EXPECT_EQ(held.started, 2);
}

TEST(VideoFrameConverter, ANullPictureIsNotPassedOnAndANewConversionTakesTheNextFrame)
{
    QVideoSink sink;
    VideoFrameConverter converter(&sink, [](const QVideoFrame&) { return QImage(); });
    QSignalSpy pictures(&converter, &VideoFrameConverter::converted);
    sink.setVideoFrame(frameOfWidth(5));
    spinFor(100);
    EXPECT_EQ(pictures.count(), 0);

    converter.setConversion(
        [](const QVideoFrame& frame) { return QImage(frame.width() * 2, 1, QImage::Format_RGB32); });
    sink.setVideoFrame(frameOfWidth(6));
    ASSERT_TRUE(spinUntil([&] { return pictures.count() == 1; }));
    EXPECT_EQ(widths(pictures), std::vector<int>{12});
}

TEST(VideoFrameConverter, GoingAwayWaitsForAConversionUnderWayAndDropsTheFrameBehindIt)
{
    QVideoSink sink;
    HeldConversion held;
    auto converter = std::make_unique<VideoFrameConverter>(&sink, held.conversion());
    sink.setVideoFrame(frameOfWidth(1));
    held.waitForStart(1);
    sink.setVideoFrame(frameOfWidth(2));
    std::thread releaser([&] {
        QThread::msleep(50);
        held.release();
    });
    converter.reset();
    releaser.join();
    EXPECT_EQ(held.started, 1);
    // The sink lives on without the converter.
    sink.setVideoFrame(frameOfWidth(3));
    spinFor(20);
}

} // namespace
