// Recording from a media file: the path and its signals, the description of a video and of a
// sound alone, the sound muted by default, and the offline analysis, which suspends the live core
// for its whole run and gives it back however it ends.
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include "RecorderFixture.h"
#include "qml/motionrecorder/AnalysisProgress.h"
#include "support/CaptureLog.h"

namespace {

using namespace RecorderTest;
using Viza::Qml::AnalysisProgress;

QString media(const char* name)
{
    return QStringLiteral(VIZA_RECORDER_MEDIA "/") + name;
}

// The analysis' progress as the test sees it; it cancels at the first value when asked.
class FakeProgress : public AnalysisProgress
{
public:
    explicit FakeProgress(bool cancelAtOnce)
        : cancelAtOnce(cancelAtOnce)
    {}
    void setMaximum(qint64 maximum) override { lastMaximum = maximum; }
    void setValue(qint64) override
    {
        if (cancelAtOnce && !canceledYet) {
            canceledYet = true;
            emit canceled();
        }
    }
    bool wasCanceled() const override { return canceledYet; }

    bool cancelAtOnce;
    bool canceledYet = false;
    qint64 lastMaximum = 0;
};

class VideoTest : public RecorderFixture
{
protected:
    void SetUp() override
    {
        RecorderFixture::SetUp();
        rec = load("Rec");
        ASSERT_NE(rec, nullptr);
        makeContext();
        Viza::Qml::setAnalysisProgressFactory([this](const QString& label, const QString& cancel) {
            labels.append(label + "/" + cancel);
            return std::make_unique<FakeProgress>(cancelAtOnce);
        });
    }
    void TearDown() override
    {
        Viza::Qml::setAnalysisProgressFactory(nullptr);
        RecorderFixture::TearDown();
    }
    // Until the player has read the file its streams are unknown (the length the player reports
    // for so short a file varies with its back-end).
    void waitDescribed(const QString& pattern)
    {
        const QRegularExpression expected(QRegularExpression::anchoredPattern(pattern));
        EXPECT_TRUE(QTest::qWaitFor([&] { return expected.match(context->videoDescription()).hasMatch(); }, 20'000))
            << context->videoDescription().toStdString();
    }

    Model* rec = nullptr;
    QStringList labels;
    bool cancelAtOnce = false;
};

TEST_F(VideoTest, ThePathTakesLocalFilesAndSaysWhatItHolds)
{
    CaptureLog log;
    QSignalSpy path(context.get(), &MotionRecorderContext::videoPathChanged);
    context->setVideoUrl(QUrl("https://example.org/clip.mp4"));
    EXPECT_TRUE(log.has(QtWarningMsg, "Only local file URLs are supported for video path."));
    EXPECT_TRUE(context->videoPath().isEmpty());
    EXPECT_EQ(path.count(), 0);

    context->setVideoPath(root.filePath("missing.mp4"));
    EXPECT_EQ(context->videoDescription(), QString());
    EXPECT_TRUE(log.has(QtWarningMsg, "Video file does not exist:"));

    context->setVideoUrl(QUrl::fromLocalFile(media("clip25.mp4")));
    EXPECT_EQ(context->videoPath(), media("clip25.mp4"));
    waitDescribed(QStringLiteral("clip25\\.mp4 \\(\\d+\\.\\d\\d 秒\\)"));
    EXPECT_FALSE(context->videoHasAudio());

    path.clear();
    context->setVideoPath(media("clip25.mp4"));
    EXPECT_EQ(path.count(), 0) << "the same path again";

    context->setVideoPath(media("voice.wav"));
    waitDescribed(QStringLiteral("voice\\.wav \\(\\d+\\.\\d\\d 秒\\)音声のみ"));
    EXPECT_TRUE(context->videoHasAudio());

    QSignalSpy audio(context.get(), &MotionRecorderContext::videoHasAudioChanged);
    QSignalSpy description(context.get(), &MotionRecorderContext::videoDescriptionChanged);
    path.clear();
    context->setVideoPath(QString());
    ASSERT_EQ(path.count(), 1);
    EXPECT_EQ(path.at(0).at(0).toString(), QString());
    ASSERT_EQ(audio.count(), 1);
    EXPECT_FALSE(audio.at(0).at(0).toBool());
    ASSERT_EQ(description.count(), 1);
    EXPECT_EQ(description.at(0).at(0).toString(), QString());
}

TEST_F(VideoTest, TheSoundIsMutedUntilTurnedOn)
{
    EXPECT_TRUE(context->muted());
    QSignalSpy muted(context.get(), &MotionRecorderContext::mutedChanged);
    context->setVideoPath(media("both.mp4"));
    context->setMuted(false);
    context->setMuted(false);
    EXPECT_FALSE(context->muted());
    EXPECT_EQ(muted.count(), 1);
}

TEST_F(VideoTest, ChangingThePathWhileRecordingStopsTheRecording)
{
    context->start();
    ASSERT_TRUE(context->recording());
    CaptureLog log;
    context->startAsync();
    EXPECT_TRUE(log.has(QtDebugMsg, "Motion recorder(video) already running."));
    EXPECT_TRUE(labels.isEmpty());
    context->setVideoPath(media("clip30.mp4"));
    EXPECT_FALSE(context->recording());
}

TEST_F(VideoTest, TheAnalysisSuspendsTheCoreAndGivesItBackHoweverItEnds)
{
    context->setVideoPath(media("clip25.mp4"));
    waitDescribed(QStringLiteral("clip25\\.mp4 \\(.*秒\\)"));
    int updatesDuringAnalysis = 0;
    int updatesAfter = 0;
    QObject::connect(core.get(), &VizaCore::updated, context.get(),
                     [&] { (context->recording() ? updatesDuringAnalysis : updatesAfter) += 1; });
    QTimer frames;
    frames.setInterval(10);
    QObject::connect(&frames, &QTimer::timeout, context.get(), [this] {
        nowNs += 10'000'000;
        core->update(nowNs);
    });
    frames.start();

    for (const bool cancel : {false, true}) {
        SCOPED_TRACE(cancel ? "cancelled" : "to the end");
        cancelAtOnce = cancel;
        updatesDuringAnalysis = updatesAfter = 0;
        CaptureLog log;
        QSignalSpy recording(context.get(), &MotionRecorderContext::recordingChanged);
        context->startAsync();
        EXPECT_TRUE(log.has(QtInfoMsg, "motion recorder(video) start async:"));
        EXPECT_TRUE(log.has(QtDebugMsg, "Motion recorder(video) stopped."));
        ASSERT_EQ(recording.count(), 2);
        EXPECT_FALSE(context->recording());
        EXPECT_EQ(updatesDuringAnalysis, 0) << "the live core stood still";
        ASSERT_TRUE(QTest::qWaitFor([&] { return updatesAfter > 0; }, 5'000)) << "and runs again";
        if (!cancel) {
            EXPECT_TRUE(log.has(QtDebugMsg, "Video frame rate: 25 fps, frame duration: 40 ms"));
        }
    }
    EXPECT_EQ(labels.first(), QStringLiteral("録画中.../停止"));
}

TEST_F(VideoTest, AFileTheDecoderCannotReadEndsTheAnalysisToo)
{
    ASSERT_TRUE(writeFile(root.filePath("broken.mp4"), "not a video at all"));
    context->setVideoPath(root.filePath("broken.mp4"));
    QTest::qWait(300);
    int updates = 0;
    QObject::connect(core.get(), &VizaCore::updated, context.get(), [&] { ++updates; });
    context->startAsync();
    EXPECT_FALSE(context->recording());
    core->update(nowNs += 16'000'000);
    EXPECT_EQ(updates, 1) << "the core was given back";
}

} // namespace
