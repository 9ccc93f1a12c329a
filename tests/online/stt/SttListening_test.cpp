#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "PulseServer.h"
#include "online/stt/SttManager.h"
#include "tracking/audio/MicrophoneInput.h"
#include "vowels/VowelSynth.h"

namespace {

using namespace Vexalo::Orvena;
using PulseServer::PipeSource;
using Viza::SttManager;

QByteArray sineBytes(float hz, int frames, int rate = 48000)
{
    std::vector<float> samples(static_cast<std::size_t>(frames));
    for (int i = 0; i < frames; ++i)
        samples[std::size_t(i)] = 0.4f * float(std::sin(2.0 * std::numbers::pi * hz * i / rate));
    return QByteArray(reinterpret_cast<const char*>(samples.data()), qsizetype(samples.size() * sizeof(float)));
}

TEST(SttListening, CapturesMonoFloatAtFortyEightKilohertz)
{
    SttManager stt(nullptr);
    const QAudioFormat format = stt.captureFormat();
    EXPECT_EQ(format.sampleFormat(), QAudioFormat::Float);
    EXPECT_EQ(format.channelCount(), 1);
    EXPECT_EQ(format.sampleRate(), 48000);
    EXPECT_FALSE(stt.lastPitch().valid);
    // No device: the microphone does not start.
    EXPECT_FALSE(stt.openMicrophone());
}

// 100 ms at 48 kHz are exactly one window of 1600 samples at 16 kHz; one sample less is none.
TEST(SttListening, BlocksReachTheDetectorAsSixteenKilohertzWindows)
{
    SttManager stt(nullptr);
    Audio::MicrophoneInput* microphone = stt.microphoneInput();
    emit microphone->dataReady(sineBytes(200.0f, 4799));
    EXPECT_FALSE(stt.lastPitch().valid);
    emit microphone->dataReady(sineBytes(200.0f, 4800));
    ASSERT_TRUE(stt.lastPitch().valid);
    // Read at 16 kHz; windows taken at 48 kHz would show three times the pitch.
    EXPECT_NEAR(stt.lastPitch().frequencyHz, 200.0f, 1.0f);
    EXPECT_LT(stt.lastPitch().aperiodicity, 0.1f);
}

TEST(SttListening, SpeechFromTheMicrophoneIsMeasured)
{
    const viza::vowels::Wav wav = viza::vowels::readWav(std::string(VOICE_FIXTURES) + "/sine200_48000.wav");
    ASSERT_EQ(wav.rate, 48000) << "fixture missing";
    PipeSource mic("stt");
    SttManager stt(nullptr);
    stt.microphoneInput()->setDevice(mic.device());
    ASSERT_TRUE(stt.openMicrophone());
    mic.speak(wav.samples);
    ASSERT_TRUE(PulseServer::waitUntil([&] { return stt.lastPitch().valid; }));
    EXPECT_NEAR(stt.lastPitch().frequencyHz, 200.0f, 1.0f);
    EXPECT_NEAR(stt.lastPitch().rms, 0.5f / std::numbers::sqrt2_v<float>, 0.02f);
    mic.finishSpeaking();
    stt.closeMicrophone();
    EXPECT_FALSE(stt.microphoneInput()->isRunning());
}

// Samples from before a new start are not mixed into its first window.
TEST(SttListening, StartingAgainEmptiesTheDetector)
{
    PipeSource mic("stt-again");
    SttManager stt(nullptr);
    stt.microphoneInput()->setDevice(mic.device());
    emit stt.microphoneInput()->dataReady(sineBytes(200.0f, 3000)); // 1000 samples at 16 kHz
    ASSERT_TRUE(stt.openMicrophone());
    emit stt.microphoneInput()->dataReady(sineBytes(200.0f, 1800)); // 600 more
    EXPECT_FALSE(stt.lastPitch().valid);
    emit stt.microphoneInput()->dataReady(sineBytes(200.0f, 3000));
    EXPECT_TRUE(stt.lastPitch().valid);
}

} // namespace
