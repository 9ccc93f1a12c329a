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

// What the sink reports, in any order, and the signals that follow.
TEST(SpeakerPlayback, EveryQueuedPlayEndsInOneFinished)
{
    using S = QAudio::State;
    struct Step
    {
        S state;
        QAudio::Error error;
        bool started;
        bool finished;
    };
    struct Case
    {
        const char* name;
        std::vector<Step> steps;
    };
    const std::vector<Case> cases = {
        {"active then idle", {{S::ActiveState, QAudio::NoError, true, false}, {S::IdleState, QAudio::NoError, false, true}}},
        {"idle before active", {{S::IdleState, QAudio::NoError, false, true}, {S::ActiveState, QAudio::NoError, false, false},
                                {S::IdleState, QAudio::NoError, false, false}}},
        {"idle twice", {{S::ActiveState, QAudio::NoError, true, false}, {S::IdleState, QAudio::NoError, false, true},
                        {S::IdleState, QAudio::NoError, false, false}}},
        {"active twice", {{S::ActiveState, QAudio::NoError, true, false}, {S::SuspendedState, QAudio::NoError, false, false},
                          {S::ActiveState, QAudio::NoError, false, false}, {S::IdleState, QAudio::NoError, false, true}}},
        {"stopped before active", {{S::StoppedState, QAudio::NoError, false, true}}},
        {"error while playing", {{S::ActiveState, QAudio::NoError, true, false},
                                 {S::StoppedState, QAudio::IOError, false, true}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SpeakerPlayback playback;
        playback.queued(false);
        EXPECT_TRUE(playback.pending());
        for (const Step& step : c.steps) {
            const SpeakerPlayback::Effect effect = playback.onState(step.state, step.error);
            EXPECT_EQ(effect.started, step.started);
            EXPECT_EQ(effect.finished, step.finished);
            EXPECT_EQ(effect.error, step.error != QAudio::NoError);
        }
        EXPECT_FALSE(playback.pending());
    }
}

TEST(SpeakerPlayback, StopEndsSilentlyAndAWarmUpSinkReportsNothing)
{
    SpeakerPlayback playback;
    // The warm-up sink goes active and idle on its empty stream before any play.
    EXPECT_FALSE(playback.onState(QAudio::ActiveState, QAudio::NoError).started);
    EXPECT_FALSE(playback.onState(QAudio::IdleState, QAudio::NoError).finished);
    playback.queued(false);
    EXPECT_TRUE(playback.onState(QAudio::ActiveState, QAudio::NoError).started);
    playback.stopped();
    EXPECT_FALSE(playback.pending());
    const SpeakerPlayback::Effect effect = playback.onState(QAudio::StoppedState, QAudio::NoError);
    EXPECT_FALSE(effect.finished);
    EXPECT_FALSE(effect.error);
    // A second play on a sink still active starts again once it reports active.
    playback.queued(false);
    EXPECT_TRUE(playback.onState(QAudio::ActiveState, QAudio::NoError).started);
    EXPECT_TRUE(playback.onState(QAudio::IdleState, QAudio::NoError).finished);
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
