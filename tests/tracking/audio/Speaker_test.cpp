#include "tracking/audio/Speaker.h"

#include <cmath>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

#include "tracking/audio/WavReader.h"

namespace {

using namespace Vexalo::Orvena::Audio;

QAudioFormat fmt(int rate, int channels, QAudioFormat::SampleFormat sample = QAudioFormat::Int16)
{
    QAudioFormat f;
    f.setSampleRate(rate);
    f.setChannelCount(channels);
    f.setSampleFormat(sample);
    return f;
}

bool same(const QAudioFormat& a, const QAudioFormat& b)
{
    return a.sampleRate() == b.sampleRate() && a.channelCount() == b.channelCount() && a.sampleFormat() == b.sampleFormat();
}

TEST(SpeakerAdaptation, TriesTheVariantsOfMonoSpeechInOrder)
{
    const QByteArray pcm(200, '\x01'); // 100 samples
    struct Case
    {
        const char* name;
        QAudioFormat input;
        std::vector<QAudioFormat> accepted;
        bool adapted;
        QAudioFormat result;
        qsizetype bytes;
    };
    const std::vector<Case> cases = {
        {"accepted as is", fmt(44100, 2), {fmt(44100, 2)}, true, fmt(44100, 2), 200},
        {"48 kHz mono", fmt(24000, 1), {fmt(48000, 1), fmt(48000, 2)}, true, fmt(48000, 1), 400},
        {"48 kHz stereo gives 4n samples", fmt(24000, 1), {fmt(48000, 2), fmt(24000, 2)}, true, fmt(48000, 2), 800},
        {"24 kHz stereo", fmt(24000, 1), {fmt(24000, 2)}, true, fmt(24000, 2), 400},
        {"nothing fits", fmt(24000, 1), {fmt(44100, 2)}, false, fmt(24000, 1), 200},
        {"other rates are not adapted", fmt(22050, 1), {fmt(48000, 1), fmt(48000, 2)}, false, fmt(22050, 1), 200},
        {"other samples are not adapted", fmt(24000, 1, QAudioFormat::Int32), {fmt(48000, 1, QAudioFormat::Int32)},
         false, fmt(24000, 1, QAudioFormat::Int32), 200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QAudioFormat format = c.input;
        QByteArray bytes = pcm;
        const auto supports = [&](const QAudioFormat& f) {
            for (const QAudioFormat& a : c.accepted)
                if (same(a, f))
                    return true;
            return false;
        };
        EXPECT_EQ(Speaker::adaptFormat(supports, format, bytes), c.adapted);
        EXPECT_TRUE(same(format, c.result));
        EXPECT_EQ(bytes.size(), c.bytes);
    }
    // 48 kHz stereo is the doubled rate on both channels.
    QAudioFormat format = fmt(24000, 1);
    QByteArray bytes = pcm;
    ASSERT_TRUE(Speaker::adaptFormat([](const QAudioFormat& f) { return same(f, fmt(48000, 2)); }, format, bytes));
    EXPECT_EQ(bytes, monoToStereo(upsample2x(pcm)));
}

// An utterance of bytes [100, 200) on a sink that took and played 100 bytes before it: what the
// sink reports, step by step, and the signals that follow.
TEST(SpeakerPlayback, StartsWhenItsSoundIsPlayedAndEndsWhenAllOfItIs)
{
    using S = QAudio::State;
    struct Step
    {
        S state;
        qint64 taken;
        qint64 played;
        bool overdue;
        bool started;
        bool finished;
    };
    struct Case
    {
        const char* name;
        QAudio::Error error;
        std::vector<Step> steps;
    };
    const std::vector<Case> cases = {
        {"taken, played, drained", QAudio::NoError,
         {{S::ActiveState, 150, 100, false, false, false},
          {S::ActiveState, 200, 120, false, true, false},
          {S::IdleState, 200, 190, false, false, false},
          {S::IdleState, 200, 196, false, false, true}}},
        {"a buffer that runs dry is no end", QAudio::NoError,
         {{S::ActiveState, 130, 110, false, true, false},
          {S::IdleState, 130, 130, false, false, false},
          {S::IdleState, 130, 130, true, false, false},
          {S::ActiveState, 200, 150, false, false, false},
          {S::IdleState, 200, 200, false, false, true},
          {S::IdleState, 200, 200, false, false, false}}},
        {"a sink that reports no time ends once overdue", QAudio::NoError,
         {{S::IdleState, 200, 0, false, false, false}, {S::IdleState, 200, 0, true, true, true}}},
        {"stopped before it played", QAudio::NoError, {{S::StoppedState, 120, 100, false, false, true}}},
        {"error while playing", QAudio::IOError,
         {{S::ActiveState, 150, 120, false, true, false}, {S::StoppedState, 150, 120, false, false, true}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SpeakerPlayback playback;
        playback.queued(100, 200, 5);
        EXPECT_TRUE(playback.pending());
        for (const Step& step : c.steps) {
            const QAudio::Error error = step.state == S::StoppedState ? c.error : QAudio::NoError;
            const SpeakerPlayback::Effect effect = playback.update(step.state, error, step.taken, step.played, step.overdue);
            EXPECT_EQ(effect.started, step.started) << int(step.state) << " " << step.taken << " " << step.played;
            EXPECT_EQ(effect.finished, step.finished) << int(step.state) << " " << step.taken << " " << step.played;
            EXPECT_EQ(effect.error, error != QAudio::NoError);
        }
        EXPECT_FALSE(playback.awaiting());
    }
}

TEST(SpeakerPlayback, StopEndsSilentlyAndAWarmUpSinkReportsNothing)
{
    SpeakerPlayback playback;
    // The warm-up sink goes active and idle on its empty stream before any play.
    EXPECT_FALSE(playback.update(QAudio::ActiveState, QAudio::NoError, 0, 0).started);
    EXPECT_FALSE(playback.update(QAudio::IdleState, QAudio::NoError, 0, 0).finished);
    playback.queued(0, 100);
    EXPECT_TRUE(playback.update(QAudio::ActiveState, QAudio::NoError, 50, 10).started);
    playback.stopped();
    EXPECT_FALSE(playback.awaiting());
    const SpeakerPlayback::Effect effect = playback.update(QAudio::StoppedState, QAudio::NoError, 50, 10);
    EXPECT_FALSE(effect.finished);
    EXPECT_FALSE(effect.error);
}

TEST(Speaker, VolumeIsClampedAndNoNumberIsIgnored)
{
    Speaker speaker;
    EXPECT_EQ(speaker.volume(), 1.0);
    speaker.setVolume(2);
    EXPECT_EQ(speaker.volume(), 1.0);
    speaker.setVolume(-1);
    EXPECT_EQ(speaker.volume(), 0.0);
    speaker.setVolume(0.25);
    speaker.setVolume(std::numeric_limits<double>::quiet_NaN());
    EXPECT_EQ(speaker.volume(), 0.25);
    EXPECT_FALSE(speaker.isBusy());
    EXPECT_FALSE(speaker.play({}));
}

} // namespace
