#include <cmath>
#include <cstring>
#include <limits>
#include <numbers>
#include <string>
#include <vector>

#include <QSignalSpy>
#include <gtest/gtest.h>

#include "PulseServer.h"
#include "framework/LogCapture.h"
#include "tracking/TrackingTestSupport.h"
#include "tracking/audio/AudioTrackingSource.h"
#include "tracking/audio/MicrophoneInput.h"
#include "vowels/VowelSynth.h"

namespace {

using namespace Vexalo::Orvena;
using FrameworkTest::LogCapture;
using PulseServer::PipeSource;
using Viza::AudioTrackingSource;

const QString kStartFailed = QStringLiteral("音声トラッキングを開始できませんでした");
const QStringList kNames = {QStringLiteral("FaceFound"), QStringLiteral("Pitch"), QStringLiteral("EyeLookY"),
                            QStringLiteral("Yaw"), QStringLiteral("EyeLookX")};

std::vector<float> fixture(const std::string& name)
{
    const viza::vowels::Wav wav = viza::vowels::readWav(std::string(VOICE_FIXTURES) + "/" + name + ".wav");
    EXPECT_EQ(wav.rate, 48000) << name << " missing";
    return wav.samples;
}

std::vector<float> sine(float hz, int frames, int channels = 1, float left = 0.3f, float right = 0.3f)
{
    std::vector<float> out;
    for (int i = 0; i < frames; ++i) {
        const auto x = float(std::sin(2.0 * std::numbers::pi * hz * i / 48000.0));
        out.push_back(left * x);
        if (channels == 2)
            out.push_back(right * x);
    }
    return out;
}

QByteArray bytesOf(const std::vector<float>& samples)
{
    return QByteArray(reinterpret_cast<const char*>(samples.data()), qsizetype(samples.size() * sizeof(float)));
}

// What the source emitted, in order.
struct Recorder
{
    explicit Recorder(AudioTrackingSource& source)
    {
        QObject::connect(&source, &Viza::AbstractTrackingSource::parametersChanged, &source,
                         [this](const Framework::SourceParameters& v) {
                             values.push_back(v);
                             events.push_back("values");
                         });
        QObject::connect(&source, &AudioTrackingSource::blinkRequested, &source,
                         [this](bool twice) {
                             events.push_back("blink");
                             doubles.push_back(twice);
                         });
        QObject::connect(&source, &AudioTrackingSource::sentenceBreakDetected, &source,
                         [this] { events.push_back("break"); });
    }
    std::vector<Framework::SourceParameters> values;
    std::vector<std::string> events;
    std::vector<bool> doubles;
};

void expectWellFormed(const Framework::SourceParameters& v)
{
    EXPECT_EQ(v.size(), 5);
    for (const QString& name : kNames)
        EXPECT_TRUE(v.contains(name)) << name.toStdString();
    EXPECT_EQ(v.value(QStringLiteral("FaceFound")), 1.0f);
    const float pitch = v.value(QStringLiteral("Pitch"));
    const float yaw = v.value(QStringLiteral("Yaw"));
    EXPECT_TRUE(std::isfinite(pitch));
    EXPECT_TRUE(std::isfinite(yaw));
    EXPECT_FLOAT_EQ(v.value(QStringLiteral("EyeLookY")), std::clamp(-0.03f * pitch, -1.0f, 1.0f));
    EXPECT_FLOAT_EQ(v.value(QStringLiteral("EyeLookX")), std::clamp(-0.03f * yaw, -1.0f, 1.0f));
}

TEST(AudioTrackingSource, UnknownDeviceIsReported)
{
    LogCapture log;
    AudioTrackingSource source;
    EXPECT_EQ(source.type(), Viza::AbstractTrackingSource::Audio);
    QSignalSpy errors(&source, &Viza::AbstractTrackingSource::errorOccurred);
    EXPECT_FALSE(source.setDevice("no-such-microphone"));
    EXPECT_TRUE(log.has(QtWarningMsg, "AudioTrackingSource: input device not found: \"no-such-microphone\""));
    ASSERT_EQ(errors.count(), 1);
    EXPECT_EQ(errors.at(0).at(0).toString(), kStartFailed);
    EXPECT_FALSE(source.isRunning());
    EXPECT_TRUE(source.deviceId().isEmpty());
}

TEST(AudioTrackingSource, RunningDeviceIsKeptAndAnEmptyIdStopsSilently)
{
    PipeSource mic("mono");
    LogCapture log;
    AudioTrackingSource source;
    QSignalSpy errors(&source, &Viza::AbstractTrackingSource::errorOccurred);
    ASSERT_TRUE(source.setDevice(mic.id()));
    EXPECT_TRUE(source.isRunning());
    EXPECT_EQ(source.deviceId(), mic.id());
    EXPECT_TRUE(log.contains(QtInfoMsg, "AudioTrackingSource start:"));
    // The sound server mixes a mono source up to the two channels asked for.
    EXPECT_TRUE(log.contains(QtInfoMsg, "AudioTrackingSource format channels:"));
    EXPECT_EQ(source.isStereo(), source.microphoneInput()->format().channelCount() == 2);

    EXPECT_TRUE(source.setDevice(mic.id()));
    EXPECT_EQ(log.count(QtInfoMsg, "AudioTrackingSource start:"), 1);
    EXPECT_EQ(log.count(QtInfoMsg, "AudioTrackingSource stop"), 0);
    EXPECT_TRUE(source.microphoneInput()->isRunning());

    EXPECT_FALSE(source.setDevice({}));
    EXPECT_TRUE(log.has(QtInfoMsg, "AudioTrackingSource stop"));
    EXPECT_FALSE(source.isRunning());
    EXPECT_FALSE(source.microphoneInput()->isRunning());
    EXPECT_TRUE(source.deviceId().isEmpty());
    EXPECT_EQ(errors.count(), 0);

    // A running source asked for a device that is gone stops and says so.
    ASSERT_TRUE(source.setDevice(mic.id()));
    EXPECT_FALSE(source.setDevice("unplugged"));
    EXPECT_FALSE(source.isRunning());
    EXPECT_EQ(errors.count(), 1);
    EXPECT_EQ(source.deviceId(), mic.id()); // the last device started successfully
}

// A capture the back-end ended (the microphone stops itself when its device goes away) is not
// "the running device": choosing it again starts it anew.
TEST(AudioTrackingSource, EndedCaptureIsStartedAgain)
{
    PipeSource mic("flaky");
    LogCapture log;
    AudioTrackingSource source;
    ASSERT_TRUE(source.setDevice(mic.id()));
    source.microphoneInput()->stop();
    EXPECT_TRUE(source.setDevice(mic.id()));
    EXPECT_EQ(log.count(QtInfoMsg, "AudioTrackingSource start:"), 2);
    EXPECT_TRUE(source.microphoneInput()->isRunning());
    EXPECT_TRUE(source.isRunning());
}

TEST(AudioTrackingSource, MonoVoiceNodsButNeverTurns)
{
    PipeSource mic("mono");
    AudioTrackingSource source;
    Recorder record(source);
    ASSERT_TRUE(source.setDevice(mic.id()));
    mic.speak(fixture("sine200_48000"));
    ASSERT_TRUE(PulseServer::waitUntil([&] { return record.values.size() >= 20; }));
    mic.finishSpeaking();
    for (const Framework::SourceParameters& v : record.values) {
        expectWellFormed(v);
        EXPECT_EQ(v.value(QStringLiteral("Yaw")), 0.0f);
        EXPECT_EQ(v.value(QStringLiteral("EyeLookX")), 0.0f);
    }
    // A steady tone is a steady voice: voiced, so the activity rises.
    EXPECT_GT(source.voiceActivity(), 0.3f);
}

TEST(AudioTrackingSource, StereoBalanceTurnsTheHead)
{
    PipeSource mic("stereo", 48000, 2);
    LogCapture log;
    AudioTrackingSource source;
    Recorder record(source);
    ASSERT_TRUE(source.setDevice(mic.id()));
    EXPECT_TRUE(source.isStereo());
    EXPECT_TRUE(log.has(QtInfoMsg, "AudioTrackingSource format channels: 2 isStereo: true"));
    std::vector<float> samples = fixture("stereo_balanced_48000");
    const std::vector<float> right = fixture("stereo_right_48000");
    samples.insert(samples.end(), right.begin(), right.end());
    mic.speak(samples, 48000, 2);
    ASSERT_TRUE(PulseServer::waitUntil([&] {
        return !record.values.empty() && record.values.back().value(QStringLiteral("Yaw")) > 2.0f;
    })) << (record.values.empty() ? -1.0f : record.values.back().value(QStringLiteral("Yaw")));
    mic.finishSpeaking();
    // Balanced sound leaves the head straight; the turn follows only the move to the right.
    for (const Framework::SourceParameters& v : record.values)
        expectWellFormed(v);
    std::size_t straight = 0;
    while (straight < record.values.size() && record.values[straight].value(QStringLiteral("Yaw")) == 0.0f)
        ++straight;
    ASSERT_LT(straight, record.values.size());
    EXPECT_GT(record.values[straight].value(QStringLiteral("Yaw")), 0.0f);
    // Blocks are 10..40 ms long and the balanced part lasts 1.5 s.
    EXPECT_GE(straight, 10u);
}

// ---- blocks handed in directly, through a source whose pipe stays silent ----

class InjectedBlocks : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(source.setDevice(mic.id()));
        const QAudioFormat format = source.microphoneInput()->format();
        ASSERT_EQ(format.sampleFormat(), QAudioFormat::Float);
        ASSERT_EQ(format.sampleRate(), 48000);
        channels = format.channelCount();
        ASSERT_GE(channels, 1);
    }
    // A mono signal in every channel of the running format.
    QByteArray block(const std::vector<float>& mono) const
    {
        std::vector<float> interleaved;
        for (const float x : mono)
            interleaved.insert(interleaved.end(), std::size_t(channels), x);
        return bytesOf(interleaved);
    }
    // One analysis window of 2048 samples, then the clock moves on by 40 ms.
    void window(const std::vector<float>& samples)
    {
        emit source.microphoneInput()->dataReady(block(samples));
        clock.advance(40);
    }
    void voiced(int windows)
    {
        for (int i = 0; i < windows; ++i)
            window(sine(200.0f, 2048));
    }
    void silent(int windows)
    {
        for (int i = 0; i < windows; ++i)
            window(std::vector<float>(2048, 0.0f));
    }

    TrackingTest::FakeClock clock;
    int channels = 0;
    PipeSource mic{"quiet"};
    AudioTrackingSource source;
    Recorder record{source};
};

TEST_F(InjectedBlocks, PauseAfterSpeechBlinksThenBreaksThenEmits)
{
    voiced(10); // 400 ms
    silent(3);  // the pause begins with the first; 80 ms later nothing yet
    EXPECT_EQ(std::count(record.events.begin(), record.events.end(), "values"), 13);
    EXPECT_EQ(std::count(record.events.begin(), record.events.end(), "break"), 0);
    record.events.clear();
    silent(2); // 120 ms, then 160 ms: the blink
    EXPECT_EQ(record.events, (std::vector<std::string>{"values", "blink", "break", "values"}));
    record.events.clear();
    silent(40);
    EXPECT_EQ(std::count(record.events.begin(), record.events.end(), "break"), 0);
}

TEST_F(InjectedBlocks, UnreadableBytesEmitNothing)
{
    emit source.microphoneInput()->dataReady(QByteArray(3, '\x01'));
    emit source.microphoneInput()->dataReady(QByteArray());
    EXPECT_TRUE(record.values.empty());
    // Trailing bytes that fill no frame are left out; the rest counts.
    emit source.microphoneInput()->dataReady(block(sine(200.0f, 512)) + QByteArray(2, '\0'));
    EXPECT_EQ(record.values.size(), 1u);
}

TEST_F(InjectedBlocks, SamplesThatAreNoNumberDoNotPoisonTheHead)
{
    voiced(8);
    const float activity = source.voiceActivity();
    std::vector<float> bad = sine(200.0f, 2048);
    bad[100] = std::numeric_limits<float>::quiet_NaN();
    bad[900] = std::numeric_limits<float>::infinity();
    window(bad);
    ASSERT_EQ(record.values.size(), 9u);
    expectWellFormed(record.values.back());
    EXPECT_EQ(source.voiceActivity(), activity); // the window was skipped
    voiced(8);
    for (const Framework::SourceParameters& v : record.values)
        expectWellFormed(v);
    EXPECT_NE(record.values.back().value(QStringLiteral("Pitch")), 0.0f);
    EXPECT_GT(source.voiceActivity(), activity);
}

TEST_F(InjectedBlocks, DeviceChangeStartsFromFreshState)
{
    voiced(20);
    ASSERT_GT(source.voiceActivity(), 0.5f);
    ASSERT_NE(record.values.back().value(QStringLiteral("Pitch")), 0.0f);
    PipeSource other("other");
    ASSERT_TRUE(source.setDevice(other.id()));
    EXPECT_EQ(source.voiceActivity(), 0.0f);
    // Without the reset the head would sink back by 5 % a window and the pause would blink.
    silent(10);
    for (std::size_t i = 20; i < record.values.size(); ++i)
        EXPECT_EQ(record.values[i].value(QStringLiteral("Pitch")), 0.0f);
    EXPECT_EQ(std::count(record.events.begin(), record.events.end(), "blink"), 0);
}

TEST_F(InjectedBlocks, StoppedSourceIgnoresBlocks)
{
    source.setDevice({});
    emit source.microphoneInput()->dataReady(block(sine(200.0f, 2048)));
    EXPECT_TRUE(record.values.empty());
}

} // namespace
