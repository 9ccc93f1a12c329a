#include "output/Recorder.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>

#include "output/RecorderFixture.h"
#include "support/CaptureLog.h"

using namespace recordertest;
using Vexalo::Orvena::Viza::Recorder;

namespace {

QImage picture(QColor colour = Qt::red)
{
    QImage image(64, 48, QImage::Format_ARGB32_Premultiplied);
    image.fill(colour);
    return image;
}

class RecorderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        host.settings.setRecordDir(folder.filePath(QStringLiteral("videos")));
        recorder = std::make_unique<Recorder>(&host, host.sceneId);
        recorder->setClockForTesting([this] { return nowMs; });
    }

    QTemporaryDir folder;
    FakeHost host;
    FakeEncoding encoding;
    std::unique_ptr<Recorder> recorder;
    qint64 nowMs = 0;
};

TEST_F(RecorderTest, AStartSetsTheEncoderUpAndAStopWithAnEmptyPoolFinishesAtOnce)
{
    host.settings.setAnimationFps(45);
    host.settings.setRecordAudioInputDeviceId("no such microphone");
    std::vector<std::string> order;
    QObject::connect(recorder.get(), &Recorder::stateChanged,
                     [&](Recorder::RecorderState s) { order.push_back("state " + std::to_string(int(s))); });
    QObject::connect(recorder.get(), &Recorder::recordingStarted, [&] { order.push_back("started"); });
    QSignalSpy finished(recorder.get(), &Recorder::recordingFinished);
    CaptureLog log;
    recorder->start();
    ASSERT_EQ(recorder->state(), Recorder::Recording);
    EXPECT_EQ(order, (std::vector<std::string>{"state 1", "started"}));
    ASSERT_NE(encoding.encoder, nullptr);
    const Media::EncoderSettings& settings = encoding.encoder->settings;
    EXPECT_EQ(settings.videoSize, QSize(64, 48));
    EXPECT_EQ(settings.frameRate, 45.0);
    EXPECT_EQ(settings.quality, QMediaRecorder::HighQuality);
    EXPECT_EQ(settings.encodingMode, QMediaRecorder::ConstantQualityEncoding);
    EXPECT_FALSE(settings.audio);
    EXPECT_TRUE(log.has(QtInfoMsg, "Recorder audio: none"));
    const QRegularExpression name(QStringLiteral("/videos/orvena VIZA \\d{4}-\\d\\d-\\d\\d \\d{9}\\.mp4$"));
    EXPECT_TRUE(name.match(settings.path).hasMatch()) << settings.path.toStdString();

    // Starting again while recording, and stopping while idle, do nothing and say nothing.
    const CaptureLog quiet;
    recorder->start();
    EXPECT_EQ(order.size(), 2u);
    recorder->stop();
    EXPECT_EQ(recorder->state(), Recorder::Idle);
    ASSERT_EQ(finished.count(), 1) << "finished within the stop";
    const QString link = finished.at(0).at(0).toString();
    EXPECT_EQ(link, QUrl::fromLocalFile(folder.filePath(QStringLiteral("videos"))).toString() + QLatin1Char('/'));
    recorder->stop();
    EXPECT_EQ(finished.count(), 1);
    EXPECT_FALSE(quiet.has(QtWarningMsg, ""));
}

TEST_F(RecorderTest, AStartThatCannotRecordSaysWhyAndStaysIdle)
{
    struct Case
    {
        const char* name;
        std::function<void()> arrange;
        Recorder::RecorderError error;
        const char* message;
    };
    const Case cases[] = {
        {"no scene", [&] { host.sceneId = 99; }, Recorder::SetupFailed, "Recorder not initialized"},
        {"no renderer", [&] { host.rendererSize.reset(); }, Recorder::SetupFailed,
         "Failed to setup Recording! No SceneRenderer found!"},
        {"folder blocked by a file",
         [&] {
             QFile blocker(folder.filePath(QStringLiteral("file")));
             ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
             host.settings.setRecordDir(folder.filePath(QStringLiteral("file/videos")));
         },
         Recorder::SaveLocationError, "保存場所の作成に失敗しました"},
    };
    for (const Case& c : cases) {
        host.sceneId = 4;
        host.rendererSize = QSize(64, 48);
        host.settings.setRecordDir(folder.filePath(QStringLiteral("videos")));
        c.arrange();
        QSignalSpy errors(recorder.get(), &Recorder::errorOccurred);
        QSignalSpy states(recorder.get(), &Recorder::stateChanged);
        CaptureLog log;
        recorder->start();
        EXPECT_EQ(recorder->state(), Recorder::Idle) << c.name;
        ASSERT_EQ(errors.count(), 1) << c.name;
        EXPECT_EQ(errors.at(0).at(0).value<Recorder::RecorderError>(), c.error) << c.name;
        EXPECT_TRUE(log.has(QtWarningMsg, c.message)) << c.name;
        EXPECT_EQ(states.count(), 0) << c.name;
    }
}

TEST_F(RecorderTest, AFullPoolRefusesPicturesAndTheirFramesShowThePictureBefore)
{
    // 25 frames a second, one picture 1 ms after each frame's time: each picture's frames are
    // taken when the next one comes.
    host.settings.setAnimationFps(25);
    encoding.accepting = false;
    recorder->start();
    CaptureLog log;
    for (int i = 0; i <= Recorder::kPoolSize; ++i) {
        nowMs = 40 * i + 1;
        recorder->addFrame(picture(QColor(i % 256, 0, 0)));
    }
    EXPECT_EQ(recorder->pendingFrames(), Recorder::kPoolSize);
    EXPECT_EQ(recorder->droppedFrames(), 0);
    for (int i = Recorder::kPoolSize + 1; i <= Recorder::kPoolSize + 5; ++i) {
        nowMs = 40 * i + 1;
        recorder->addFrame(picture(Qt::blue));
    }
    EXPECT_EQ(recorder->droppedFrames(), 5);
    EXPECT_EQ(log.count(QtWarningMsg, "Recorder: encoder lagging, dropping frames. pool size = 120"), 1);

    // The encoder takes the queue once it has room. The first picture shows from the start;
    // the refused pictures' time goes to the last one queued, so the video has no gap.
    encoding.encoder->open();
    ASSERT_EQ(encoding.encoder->taken.size(), 1u) << "one frame per readiness";
    EXPECT_EQ(encoding.encoder->taken[0].startTime(), 0);
    EXPECT_EQ(encoding.encoder->taken[0].endTime(), 80'000);
    for (int i = 0; i < 200 && encoding.encoder->taken.size() < 120; ++i)
        emit encoding.encoder->readyForFrame();
    ASSERT_EQ(encoding.encoder->taken.size(), 120u);
    EXPECT_EQ(encoding.encoder->taken[119].startTime(), 4'800'000);
    EXPECT_EQ(encoding.encoder->taken[119].endTime(), 5'040'000);
    EXPECT_EQ(encoding.encoder->taken[119].image().pixel(0, 0), qRgb(119, 0, 0));
    nowMs = 6000;
    recorder->addFrame(picture(Qt::green));
    ASSERT_EQ(encoding.encoder->taken.size(), 121u);
    EXPECT_EQ(encoding.encoder->taken.back().startTime(), 5'040'000);
    EXPECT_EQ(encoding.encoder->taken.back().endTime(), 6'000'000);
    EXPECT_EQ(encoding.encoder->taken.back().image().pixel(0, 0), qRgb(0, 0, 255));

    // Pictures while stopping are neither recorded nor counted.
    encoding.encoder->confirms = false;
    recorder->stop();
    ASSERT_EQ(recorder->state(), Recorder::Stopping);
    const std::size_t stopped = encoding.encoder->taken.size();
    recorder->addFrame(picture());
    EXPECT_EQ(encoding.encoder->taken.size(), stopped);
    EXPECT_EQ(recorder->droppedFrames(), 5);
}

TEST_F(RecorderTest, FramesComeAtTheVideosRateFromTheLatestPictureHoweverUnevenlyTheWindowDrew)
{
    struct Case
    {
        const char* name;
        int fps;
        std::vector<qint64> picturesMs;
        qint64 stopMs;
    };
    const Case cases[] = {
        {"slow and uneven", 30, {90, 95, 400, 1210, 1215, 1216, 1800}, 2500},
        {"faster than the video", 24, {3, 7, 11, 50, 51, 52, 90, 91, 130, 170, 171, 333, 334, 1000}, 1010},
        {"a picture on a frame's very time", 25, {40, 80, 120, 600}, 700},
        {"one picture, then nothing", 60, {500}, 3000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        host.settings.setAnimationFps(c.fps);
        encoding.confirms = false;
        nowMs = 0;
        recorder->start();
        FakeEncoder* encoder = encoding.encoder;
        for (std::size_t i = 0; i < c.picturesMs.size(); ++i) {
            nowMs = c.picturesMs[i];
            recorder->addFrame(picture(QColor(int(i) + 1, 0, 0)));
        }
        nowMs = c.stopMs;
        recorder->stop();
        ASSERT_TRUE(QTest::qWaitFor([&] { return encoder->finishCalls == 1; }, 10000));
        const std::vector<Media::VideoFrame> taken = encoder->taken;
        emit encoder->finished();
        ASSERT_EQ(recorder->state(), Recorder::Idle);

        // One frame after another on the video's own frame times, to the frame the stop is in.
        const auto frameTime = [&](qint64 k) { return qint64(std::floor(double(k) * 1e6 / c.fps)); };
        const qint64 frames = qint64(std::ceil(double(c.stopMs) * c.fps / 1000.0));
        ASSERT_FALSE(taken.empty());
        EXPECT_EQ(taken.front().startTime(), 0);
        EXPECT_EQ(taken.back().endTime(), frameTime(frames));
        std::vector<int> shown; // picture number per frame of the video
        for (std::size_t f = 0; f < taken.size(); ++f) {
            if (f > 0) {
                EXPECT_EQ(taken[f].startTime(), taken[f - 1].endTime()) << f;
            }
            for (qint64 k = qint64(shown.size()); frameTime(k) < taken[f].endTime(); ++k) {
                EXPECT_EQ(frameTime(k) >= taken[f].startTime(), true) << f;
                shown.push_back(qRed(taken[f].image().pixel(0, 0)));
            }
        }
        ASSERT_EQ(qint64(shown.size()), frames);
        // Each frame shows the latest picture drawn by its time; those before the first the first.
        for (qint64 k = 0; k < frames; ++k) {
            int latest = 1;
            for (std::size_t i = 0; i < c.picturesMs.size(); ++i)
                if (c.picturesMs[i] * 1000 <= frameTime(k))
                    latest = int(i) + 1;
            EXPECT_EQ(shown[std::size_t(k)], latest) << "frame " << k;
        }
    }
}

TEST_F(RecorderTest, AStopHoldsTheLastPictureUntilItsTimeAndAWindowThatDrewNoneRecordsBlack)
{
    struct Shown
    {
        qint64 startMs, endMs;
        QRgb colour;
    };
    struct Case
    {
        const char* name;
        // Whether the encoder takes pictures as they come, or only once the stop drains the pool.
        bool encoderKeepsUp;
        std::vector<std::pair<qint64, QColor>> pictures;
        std::vector<Shown> expected;
    };
    const Case cases[] = {
        {"a window that keeps up", true, {{100, Qt::red}, {400, Qt::green}},
         {{0, 400, qRgb(255, 0, 0)}, {400, 2000, qRgb(0, 255, 0)}}},
        {"an encoder that lags", false, {{100, Qt::red}, {400, Qt::green}},
         {{0, 400, qRgb(255, 0, 0)}, {400, 2000, qRgb(0, 255, 0)}}},
        {"a window that drew nothing", true, {}, {{0, 2000, qRgb(0, 0, 0)}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        encoding.accepting = c.encoderKeepsUp;
        // The encoder stays until the test has seen what it took.
        encoding.confirms = false;
        nowMs = 0;
        recorder->start();
        for (const auto& [ms, colour] : c.pictures) {
            nowMs = ms;
            recorder->addFrame(picture(colour));
        }
        nowMs = 2000;
        QSignalSpy finished(recorder.get(), &Recorder::recordingFinished);
        CaptureLog log;
        recorder->stop();
        if (!c.encoderKeepsUp) {
            EXPECT_EQ(recorder->pendingFrames(), int(c.pictures.size()));
            encoding.encoder->open();
            emit encoding.encoder->readyForFrame();
        }
        // The drain's next step finds the pool empty and ends the file.
        FakeEncoder* encoder = encoding.encoder;
        ASSERT_TRUE(QTest::qWaitFor([&] { return encoder->finishCalls == 1; }, 10000));
        const std::vector<Media::VideoFrame> taken = encoder->taken;
        emit encoder->finished();
        ASSERT_EQ(finished.count(), 1);
        EXPECT_TRUE(log.has(QtDebugMsg, "Record Duration 2 sec"));
        ASSERT_EQ(taken.size(), c.expected.size());
        for (std::size_t i = 0; i < taken.size(); ++i) {
            EXPECT_EQ(taken[i].startTime(), c.expected[i].startMs * 1000) << i;
            EXPECT_EQ(taken[i].endTime(), c.expected[i].endMs * 1000) << i;
            EXPECT_EQ(taken[i].image().size(), QSize(64, 48)) << i;
            EXPECT_EQ(taken[i].image().pixel(0, 0), c.expected[i].colour) << i;
        }
    }
}

TEST_F(RecorderTest, WhileTheWindowDrawsNothingItsLastPictureIsHandedOnAgainAsTimePasses)
{
    recorder->start();
    FakeEncoder* encoder = encoding.encoder;
    nowMs = 100;
    recorder->addFrame(picture(Qt::red));
    // The frame timer takes the frames due: the picture's first, then, once enough time has come
    // together, the same picture again.
    nowMs = 1000;
    ASSERT_TRUE(QTest::qWaitFor([&] { return encoder->taken.size() == 1; }, 10000));
    EXPECT_EQ(encoder->taken[0].startTime(), 0);
    EXPECT_EQ(encoder->taken[0].endTime(), 1'000'000);
    nowMs = 1300;
    ASSERT_TRUE(QTest::qWaitFor([&] { return encoder->taken.size() == 2; }, 10000));
    EXPECT_EQ(encoder->taken[1].startTime(), 1'000'000);
    EXPECT_EQ(encoder->taken[1].endTime(), 1'300'000);
    EXPECT_EQ(encoder->taken[1].image().pixel(0, 0), qRgb(255, 0, 0));

    // A new picture: the frames due before it still show the old one.
    nowMs = 1350;
    recorder->addFrame(picture(Qt::green));
    ASSERT_EQ(encoder->taken.size(), 3u);
    EXPECT_EQ(encoder->taken[2].startTime(), 1'300'000);
    EXPECT_EQ(encoder->taken[2].endTime(), 1'366'666);
    EXPECT_EQ(encoder->taken[2].image().pixel(0, 0), qRgb(255, 0, 0));
    nowMs = 1400;
    ASSERT_TRUE(QTest::qWaitFor([&] { return encoder->taken.size() == 4; }, 10000));
    EXPECT_EQ(encoder->taken[3].startTime(), 1'366'666);
    EXPECT_EQ(encoder->taken[3].endTime(), 1'400'000);
    EXPECT_EQ(encoder->taken[3].image().pixel(0, 0), qRgb(0, 255, 0));
    EXPECT_EQ(recorder->droppedFrames(), 0);
}

TEST_F(RecorderTest, EncoderErrorsEndARecordingButNotAnIdleRecorder)
{
    QSignalSpy errors(recorder.get(), &Recorder::errorOccurred);
    recorder->start();
    FakeEncoder* encoder = encoding.encoder;
    recorder->addFrame(picture());
    CaptureLog log;
    encoder->breakDown(QStringLiteral("No space left on device"));
    EXPECT_EQ(recorder->state(), Recorder::Idle);
    ASSERT_EQ(errors.count(), 1);
    EXPECT_EQ(errors.at(0).at(0).value<Recorder::RecorderError>(), Recorder::RecordingError);
    EXPECT_EQ(errors.at(0).at(1).toString(), QStringLiteral("No space left on device"));
    EXPECT_TRUE(log.has(QtWarningMsg, "Recorder error"));

    // A new recording starts clean.
    recorder->start();
    EXPECT_EQ(recorder->state(), Recorder::Recording);
    recorder->stop();
    EXPECT_EQ(errors.count(), 1);
}

TEST_F(RecorderTest, AStopWhoseEncoderTakesNothingIsForcedAndOneNeverConfirmedIsRecovered)
{
    encoding.accepting = false;
    encoding.confirms = false;
    QSignalSpy finished(recorder.get(), &Recorder::recordingFinished);
    QSignalSpy errors(recorder.get(), &Recorder::errorOccurred);
    recorder->start();
    recorder->addFrame(picture());
    nowMs = 100;
    recorder->addFrame(picture());
    nowMs = 200;
    CaptureLog log;
    recorder->stop();
    EXPECT_EQ(recorder->state(), Recorder::Stopping);
    EXPECT_EQ(encoding.encoder->finishCalls, 0);
    QTest::qWait(3300);
    EXPECT_TRUE(log.has(QtWarningMsg, "Recorder: no frame sent within 3000 ms, forcing stop. dropped tail frames = 2"));
    EXPECT_EQ(encoding.encoder->finishCalls, 1);
    EXPECT_EQ(recorder->state(), Recorder::Stopping);
    QTest::qWait(5200);
    EXPECT_TRUE(log.has(QtWarningMsg, "Recorder: stop() did not reach StoppedState within 5000 ms, forcing recovery."));
    EXPECT_EQ(recorder->state(), Recorder::Idle);
    ASSERT_EQ(errors.count(), 1);
    EXPECT_EQ(errors.at(0).at(0).value<Recorder::RecorderError>(), Recorder::RecordingError);
    EXPECT_TRUE(errors.at(0).at(1).toString().isEmpty());
    EXPECT_EQ(finished.count(), 0);
}

} // namespace
