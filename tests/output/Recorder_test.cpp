#include "output/Recorder.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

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

TEST_F(RecorderTest, AFullPoolRefusesPicturesAndTheNextFrameStartsWhereTheLastAcceptedEnded)
{
    encoding.accepting = false;
    recorder->start();
    CaptureLog log;
    for (int i = 0; i < Recorder::kPoolSize; ++i) {
        nowMs = 10 * (i + 1);
        recorder->addFrame(picture());
    }
    EXPECT_EQ(recorder->droppedFrames(), 0);
    for (int i = 0; i < 5; ++i) {
        nowMs += 10;
        recorder->addFrame(picture());
    }
    EXPECT_EQ(recorder->droppedFrames(), 5);
    EXPECT_EQ(log.count(QtWarningMsg, "Recorder: encoder lagging, dropping frames. pool size = 120"), 1);

    // The encoder takes the queue once it has room; the next picture starts at the end of the
    // 120th, so the refused ones lengthen it.
    encoding.encoder->open();
    ASSERT_EQ(encoding.encoder->taken.size(), 1u) << "one frame per readiness";
    EXPECT_EQ(encoding.encoder->taken[0].startTime(), 0);
    EXPECT_EQ(encoding.encoder->taken[0].endTime(), 10'000);
    for (int i = 0; i < 200 && encoding.encoder->taken.size() < 120; ++i)
        emit encoding.encoder->readyForFrame();
    ASSERT_EQ(encoding.encoder->taken.size(), 120u);
    nowMs = 2000;
    recorder->addFrame(picture());
    ASSERT_EQ(encoding.encoder->taken.size(), 121u);
    EXPECT_EQ(encoding.encoder->taken.back().startTime(), 1'200'000);
    EXPECT_EQ(encoding.encoder->taken.back().endTime(), 2'000'000);

    // Pictures while stopping are neither recorded nor counted.
    encoding.encoder->confirms = false;
    recorder->stop();
    ASSERT_EQ(recorder->state(), Recorder::Stopping);
    recorder->addFrame(picture());
    EXPECT_EQ(encoding.encoder->taken.size(), 121u);
    EXPECT_EQ(recorder->droppedFrames(), 5);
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
         {{0, 100, qRgb(255, 0, 0)}, {100, 400, qRgb(0, 255, 0)}, {400, 2000, qRgb(0, 255, 0)}}},
        // The pool stays at the pictures it has: its last one lasts longer.
        {"an encoder that lags", false, {{100, Qt::red}, {400, Qt::green}},
         {{0, 100, qRgb(255, 0, 0)}, {100, 2000, qRgb(0, 255, 0)}}},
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
    nowMs = 1000;
    ASSERT_TRUE(QTest::qWaitFor([&] { return encoder->taken.size() == 2; }, 10000));
    EXPECT_EQ(encoder->taken[1].startTime(), 100'000);
    EXPECT_EQ(encoder->taken[1].endTime(), 1'000'000);
    EXPECT_EQ(encoder->taken[1].image().pixel(0, 0), qRgb(255, 0, 0));

    // The next picture goes on from there.
    nowMs = 1100;
    recorder->addFrame(picture(Qt::green));
    ASSERT_EQ(encoder->taken.size(), 3u);
    EXPECT_EQ(encoder->taken[2].startTime(), 1'000'000);
    EXPECT_EQ(encoder->taken[2].endTime(), 1'100'000);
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
    recorder->addFrame(picture());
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
