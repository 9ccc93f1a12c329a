// A lossless video of the drawn head played through the media file handler into the face
// tracker on the fiducial back-end: the pixel path from a file to the face values.
#include <cmath>
#include <map>

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPainter>
#include <QProcess>
#include <QThread>

#include "LandmarkFixture.h"
#include "qtex/MediaFileHandler.h"
#include "tracking/mediapipe/FacePreview.h"
#include "tracking/mediapipe/FaceTracker.h"

namespace {

using Vexalo::Orvena::Framework::FaceParameters;
using Vexalo::Orvena::MediaPipe::FaceTracker;
namespace synthetic = platform::camera::synthetic;

constexpr int kWidth = 640, kHeight = 480, kFrames = 90;

// Yaw from -30 to 30 degrees over the clip, one blink around frame 60 (five frames at most a
// quarter open).
HeadPose sweepPose(int number)
{
    HeadPose pose;
    pose.yawDegrees = -30.0f + 60.0f * float(number) / float(kFrames - 1);
    if (number >= 52 && number <= 68)
        pose.eyeOpening = std::abs(float(number) - 60.0f) / 8.0f;
    return pose;
}

bool isBlinkFrame(int number) { return sweepPose(number).eyeOpening <= 0.25f; }

// FFV1 keeps the RGB pixels exactly. The clip carries a silent sound track, as a recording
// from a camera with a microphone does.
QString writeSweepVideo(const QTemporaryDir& dir)
{
    const QString path = dir.filePath(QStringLiteral("sweep.mkv"));
    QProcess ffmpeg;
    ffmpeg.start(QStringLiteral("ffmpeg"),
                 {"-v", "error", "-y", "-f", "rawvideo", "-pix_fmt", "rgb24", "-s", QStringLiteral("%1x%2").arg(kWidth).arg(kHeight),
                  "-r", "30", "-i", "-", "-f", "lavfi", "-i", "anullsrc=r=48000:cl=mono", "-shortest", "-c:v", "ffv1",
                  "-pix_fmt", "bgr0", "-c:a", "pcm_s16le", path});
    if (!ffmpeg.waitForStarted())
        return {};
    std::vector<std::uint8_t> rgb(std::size_t(kWidth) * kHeight * 3);
    for (int number = 0; number < kFrames; ++number) {
        synthetic::drawPose(sweepPose(number), std::uint64_t(number), kWidth, kHeight, rgb.data(), kWidth * 3);
        ffmpeg.write(reinterpret_cast<const char*>(rgb.data()), qint64(rgb.size()));
        ffmpeg.waitForBytesWritten(10000);
    }
    ffmpeg.closeWriteChannel();
    if (!ffmpeg.waitForFinished(60000) || ffmpeg.exitCode() != 0)
        return {};
    return path;
}

TEST(EndToEnd, ALosslessVideoOfTheTurningHeadThroughTheFiducialBackend)
{
    QTemporaryDir dir;
    const QString video = writeSweepVideo(dir);
    ASSERT_FALSE(video.isEmpty()) << "ffmpeg could not write the FFV1 video";

    LandmarkProgram program(QStringLiteral("backend = fiducial\n"));
    auto tracker = FaceTracker::create();
    ASSERT_TRUE(tracker->hasHandle());

    struct Seen {
        FaceParameters values;
        bool found = false;
    };
    std::map<int, Seen> seen;
    QImage previewFrame;
    QList<QPointF> previewPoints;
    Vexalo::Orvena::QtEx::MediaFileHandler handler(video);
    handler.setMuted(true);
    bool finished = false;
    int updates = 0;
    QString error;
    QObject::connect(&handler, &Vexalo::Orvena::QtEx::MediaFileHandler::finished, [&] { finished = true; });
    QObject::connect(&handler, &Vexalo::Orvena::QtEx::MediaFileHandler::errorOccurred, [&](const QString& message) {
        error = message;
        finished = true;
    });
    QObject::connect(&handler, &Vexalo::Orvena::QtEx::MediaFileHandler::updated, [&](const QImage& image) {
        ++updates;
        const QImage rgb = image.convertToFormat(QImage::Format_RGB888);
        const auto number = synthetic::readFrameNumber(rgb.constBits(), rgb.width(), rgb.height(),
                                                       int(rgb.bytesPerLine()), 3);
        if (!number || *number >= std::uint32_t(kFrames) || seen.count(int(*number)))
            return;
        tracker->processImage(image);
        Seen& entry = seen[int(*number)];
        entry.found = tracker->landmarkCount() > 0;
        if (entry.found)
            entry.values = tracker->parameters();
        if (entry.found && previewFrame.isNull() && *number > 20) {
            previewFrame = rgb;
            for (std::uint64_t i = 0; i < tracker->landmarkCount(); ++i) {
                const auto l = tracker->landmark(i);
                previewPoints.append(QPointF(l.x * rgb.width(), l.y * rgb.height()));
            }
        }
    });
    handler.play();
    QElapsedTimer timer;
    timer.start();
    // On a loaded machine the player can fail to reach the sound server and end the clip at
    // once without showing a frame: that playback says nothing of the tracking, so it is
    // played once more.
    for (int attempt = 0; attempt < 2; ++attempt) {
        while (!finished && timer.elapsed() < 30000) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            QThread::msleep(1);
        }
        if (updates > 0 || !error.isEmpty())
            break;
        finished = false;
        handler.restart();
    }
    ASSERT_TRUE(finished) << "the video did not end; frames seen: " << seen.size() << " of " << updates;
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    // Played in real time: a busy machine may skip frames, but most arrive.
    ASSERT_GE(seen.size(), std::size_t(kFrames / 2));

    int blinkFrames = 0;
    for (const auto& [number, entry] : seen) {
        SCOPED_TRACE(testing::Message() << "frame " << number);
        ASSERT_TRUE(entry.found);
        // The drawn yaw turns the face towards the viewer's right, the tracker's negative Yaw.
        EXPECT_NEAR(entry.values[FaceParameters::Yaw], -sweepPose(number).yawDegrees, 3.0);
        if (isBlinkFrame(number)) {
            ++blinkFrames;
            EXPECT_LT(entry.values[FaceParameters::EyeOpenLeft], 0.2f);
            EXPECT_LT(entry.values[FaceParameters::EyeOpenRight], 0.2f);
        }
    }
    EXPECT_GE(blinkFrames, 2);

    // The points the face preview paints lie on the dots of the frame they came from: painted
    // into an item as large as the frame, mirrored back, every red pixel covers a dot.
    ASSERT_FALSE(previewFrame.isNull());
    Vexalo::Orvena::Viza::FacePreview preview;
    preview.setSize(QSizeF(kWidth, kHeight));
    preview.setImageSize(QSizeF(kWidth, kHeight));
    preview.setPoints(previewPoints);
    QImage overlay(kWidth, kHeight, QImage::Format_ARGB32);
    overlay.fill(Qt::transparent);
    QPainter painter(&overlay);
    preview.paint(&painter);
    painter.end();
    overlay = overlay.mirrored(true, false);
    int red = 0, offDot = 0;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            if (overlay.pixel(x, y) != qRgb(255, 0, 0))
                continue;
            ++red;
            bool onDot = false;
            for (int dy = -1; dy <= 1 && !onDot; ++dy)
                for (int dx = -1; dx <= 1 && !onDot; ++dx)
                    onDot = previewFrame.valid(x + dx, y + dy) && qGray(previewFrame.pixel(x + dx, y + dy)) > 20 &&
                            y + dy >= synthetic::stripHeight(kHeight);
            offDot += !onDot;
        }
    }
    EXPECT_GT(red, 29);
    EXPECT_EQ(offDot, 0);
}

} // namespace
