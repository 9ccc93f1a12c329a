// Recordings with a microphone of the private sound server: a pipe source whose samples the
// test writes, read back with ffprobe.
#include "output/Recorder.h"

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>

#include "output/MediaProbe.h"
#include "output/RecorderFixture.h"
#include "support/CaptureLog.h"
#include "tracking/audio/manager/PulseServer.h"

using namespace recordertest;
using Vexalo::Orvena::Viza::Recorder;

namespace {

std::vector<float> tone(int rate, int channels, double seconds)
{
    std::vector<float> samples(std::size_t(rate * seconds) * std::size_t(channels));
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] = 0.3f * float(std::sin(2 * M_PI * 440.0 * double(i / std::size_t(channels)) / rate));
    return samples;
}

QStringList streams(const QString& file)
{
    QProcess probe;
    probe.start(QStringLiteral("ffprobe"),
                {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-show_entries"),
                 QStringLiteral("stream=codec_type,codec_name,sample_rate,channels"), QStringLiteral("-of"),
                 QStringLiteral("csv=p=0"), file});
    probe.waitForFinished(60000);
    return QString::fromUtf8(probe.readAllStandardOutput()).trimmed().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

struct AudioCase
{
    const char* name;
    int rate;
    int channels;
    const char* expected;
};

class RecorderAudio : public ::testing::TestWithParam<AudioCase>
{};

TEST_P(RecorderAudio, TheMicrophoneBecomesAnMp3StreamAtItsRateAndChannels)
{
    const AudioCase& c = GetParam();
    PulseServer::PipeSource microphone(c.name, c.rate, c.channels);
    ASSERT_FALSE(microphone.device().isNull());
    QTemporaryDir folder;
    FakeHost host;
    host.rendererSize = QSize(160, 120);
    host.settings.setRecordDir(folder.filePath(QStringLiteral("videos")));
    host.settings.setRecordAudioInputDeviceId(microphone.id());
    Recorder recorder(&host, host.sceneId);
    CaptureLog log;
    microphone.speak(tone(c.rate, c.channels, 2.0), c.rate, c.channels);
    recorder.start();
    ASSERT_EQ(recorder.state(), Recorder::Recording);
    EXPECT_TRUE(log.has(QtInfoMsg, "Recorder audio:"));
    EXPECT_FALSE(log.has(QtInfoMsg, "Recorder audio: none"));
    QImage picture(160, 120, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::darkCyan);
    for (int i = 0; i < 45; ++i) {
        recorder.addFrame(picture);
        QTest::qWait(33);
    }
    microphone.finishSpeaking();
    QSignalSpy finished(&recorder, &Recorder::recordingFinished);
    recorder.stop();
    ASSERT_TRUE(finished.count() == 1 || finished.wait(30000));
    const QStringList files = QDir(folder.filePath(QStringLiteral("videos"))).entryList({QStringLiteral("*.mp4")});
    ASSERT_EQ(files.size(), 1);
    const QStringList found = streams(folder.filePath(QStringLiteral("videos/") + files[0]));
    EXPECT_TRUE(found.contains(QStringLiteral("h264,video"))) << found.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(found.contains(QString::fromLatin1(c.expected))) << found.join(QLatin1Char('|')).toStdString();
    // Sound and pictures end together, however the microphone's pieces fell.
    const QString file = folder.filePath(QStringLiteral("videos/") + files[0]);
    EXPECT_NEAR(mediaprobe::stream(file, "a:0").seconds, mediaprobe::stream(file, "v:0").seconds, 1.0 / 30);
}

TEST(RecorderAudioTiming, AMicrophoneThatGivesNothingRecordsSilenceAsLongAsTheRecordingRan)
{
    // A source nobody writes into delivers no samples at all.
    PulseServer::PipeSource microphone("silent_mic", 48000, 2);
    ASSERT_FALSE(microphone.device().isNull());
    QTemporaryDir folder;
    FakeHost host;
    host.rendererSize = QSize(160, 120);
    host.settings.setRecordDir(folder.filePath(QStringLiteral("videos")));
    host.settings.setRecordAudioInputDeviceId(microphone.id());
    Recorder recorder(&host, host.sceneId);
    QImage picture(160, 120, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::darkCyan);
    // The recording's own clock starts within start(): between these two.
    QElapsedTimer beforeStart;
    beforeStart.start();
    recorder.start();
    QElapsedTimer afterStart;
    afterStart.start();
    ASSERT_EQ(recorder.state(), Recorder::Recording);
    // Two pictures, as a machine too loaded to draw more gives them.
    recorder.addFrame(picture);
    QTest::qWait(700);
    recorder.addFrame(picture);
    QTest::qWait(500);
    const double longest = beforeStart.elapsed() / 1000.0;
    QSignalSpy finished(&recorder, &Recorder::recordingFinished);
    recorder.stop();
    const double shortest = afterStart.elapsed() / 1000.0;
    ASSERT_TRUE(finished.count() == 1 || finished.wait(30000));
    const QStringList files = QDir(folder.filePath(QStringLiteral("videos"))).entryList({QStringLiteral("*.mp4")});
    ASSERT_EQ(files.size(), 1);
    const QString file = folder.filePath(QStringLiteral("videos/") + files[0]);
    const double frame = 1.0 / 30;
    const mediaprobe::Stream video = mediaprobe::stream(file, "v:0");
    EXPECT_GE(video.seconds, shortest - frame);
    EXPECT_LE(video.seconds, longest + frame);
    EXPECT_NEAR(video.frames, video.seconds * 30, 1.0);
    EXPECT_NEAR(mediaprobe::stream(file, "a:0").seconds, video.seconds, frame);
}

INSTANTIATE_TEST_SUITE_P(Devices, RecorderAudio,
                         ::testing::Values(AudioCase{"stereo_mic", 48000, 2, "mp3,audio,48000,2"},
                                           AudioCase{"mono_mic", 44100, 1, "mp3,audio,44100,1"}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
