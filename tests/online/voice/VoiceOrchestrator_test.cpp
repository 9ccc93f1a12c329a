#include "online/voice/VoiceOrchestrator.h"

#include <QAudioDevice>
#include <QMediaDevices>
#include <QNetworkAccessManager>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include "../../support/CaptureLog.h"
#include "PulseServer.h"
#include "online/ai/AiChatManager.h"
#include "tracking/audio/Speaker.h"

namespace {

using namespace Vexalo::Orvena;
using Viza::PhonemeEvent;
using Viza::VoiceOrchestrator;

using PulseServer::NullSink;
using PulseServer::output;

// Speech takes its time through a fresh sink.
template <typename Condition>
bool waitUntil(Condition condition)
{
    return PulseServer::waitUntil(condition, 8000);
}

// Silence of that many samples.
QByteArray wav(int samples)
{
    return PulseServer::wav24kMono(QByteArray(samples * 2, '\0'));
}

TEST(VoiceOrchestrator, PlaysInOrderSkipsARefusedWavAndUsesTheChosenOutput)
{
    NullSink first("voice_first");
    NullSink second("voice_second");
    ASSERT_FALSE(output("voice_second").isNull());
    CaptureLog log;
    VoiceOrchestrator voice;
    EXPECT_EQ(voice.volume(), 0.5);
    voice.setVolume(0.8);
    EXPECT_EQ(voice.speaker()->volume(), 0.8);
    voice.setOutputDeviceId(QStringLiteral("voice_second"));
    QList<QString> order;
    int finished = 0;
    QObject::connect(&voice, &VoiceOrchestrator::speechStarted, &voice,
                     [&](const QList<PhonemeEvent>& timeline) { order.append(timeline.value(0).phoneme); });
    QObject::connect(&voice, &VoiceOrchestrator::speechFinished, &voice, [&] { ++finished; });
    voice.enqueue(wav(2400), {{"aa", 0.1}});
    voice.enqueue(QByteArray("not a wav file"), {{"xx", 0.1}});
    voice.enqueue(wav(1200), {{"ih", 0.05}});
    voice.enqueue(wav(1200), {{"ou", 0.05}});
    EXPECT_EQ(voice.speaker()->device().id(), QByteArray("voice_second"));
    ASSERT_TRUE(waitUntil([&] { return finished == 3; }));
    EXPECT_EQ(order, (QList<QString>{"aa", "ih", "ou"}));
    EXPECT_EQ(log.count(QtWarningMsg, "[voice] 再生に失敗しました。次の音声へ進みます"), 1);
    // An id no output has: the system default.
    voice.setOutputDeviceId(QStringLiteral("no_such_output"));
    voice.enqueue(wav(600), {{"E", 0.025}});
    EXPECT_TRUE(voice.speaker()->device().isNull());
    ASSERT_TRUE(waitUntil([&] { return finished == 4; }));
}

TEST(VoiceOrchestrator, TimelineOfAQuerySpansItsAudio)
{
    Viza::AudioQuery query;
    query.speedScale = 1.25;
    query.prePhonemeLength = 0.1;
    query.postPhonemeLength = 0.2;
    Viza::AudioQueryPhrase phrase;
    phrase.moras = {{"k", 0.05, "o", 0.1}, {"", 0.3, "N", 0.08}, {"ch", 0.06, "I", 0.07}, {"", 0, "a", -0.5}};
    phrase.hasPauseMora = true;
    phrase.pauseMora = {"", 0, "pau", 0.25};
    Viza::AudioQueryPhrase last;
    last.moras = {{"w", 0.04, "a", 0.12}, {"", 0, "e", 0.1}, {"", 0, "U", 0.05}};
    query.accentPhrases = {phrase, last};
    const QList<PhonemeEvent> timeline = VoiceOrchestrator::buildTimeline(query);
    const QList<QString> names = {"sil", "oh", "sil", "ih", "aa", "sil", "aa", "E", "ou", "sil"};
    ASSERT_EQ(timeline.size(), names.size());
    double total = 0;
    for (int i = 0; i < timeline.size(); ++i) {
        EXPECT_EQ(timeline[i].phoneme, names[i]) << i;
        EXPECT_GE(timeline[i].duration, 0) << i;
        total += timeline[i].duration;
    }
    // What the synthesizer makes of the query: each length once, at the speed scale.
    const double audio = (0.1 + 0.15 + 0.08 + 0.13 + 0 + 0.25 + 0.16 + 0.1 + 0.05 + 0.2) / 1.25;
    EXPECT_NEAR(total, audio, 1e-12);
    EXPECT_NEAR(timeline[2].duration, 0.08 / 1.25, 1e-12); // a consonant length without a consonant is left out
    query.speedScale = 0;
    EXPECT_NEAR(VoiceOrchestrator::buildTimeline(query)[0].duration, 10.0, 1e-9);
}

TEST(VoiceOrchestrator, TheChatRelaysItsSpeech)
{
    QNetworkAccessManager network;
    Viza::AiChatManager chat(&network);
    auto* voice = new VoiceOrchestrator;
    chat.setVoiceOrchestrator(voice);
    QSignalSpy started(&chat, &Viza::AiChatManager::speechStarted);
    QSignalSpy finished(&chat, &Viza::AiChatManager::speechFinished);
    emit voice->speechStarted({{"aa", 0.2}});
    emit voice->speechFinished();
    ASSERT_EQ(started.count(), 1);
    EXPECT_EQ(started.at(0).at(0).value<QList<PhonemeEvent>>().value(0).phoneme, QStringLiteral("aa"));
    EXPECT_EQ(finished.count(), 1);
    chat.setVoiceOrchestrator(nullptr);
    emit voice->speechFinished();
    EXPECT_EQ(finished.count(), 1);
    delete voice;
}

} // namespace
