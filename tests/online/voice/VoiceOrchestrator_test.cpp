// The voice orchestrator with this build's engine library, against a private sound server with
// null sinks.
#include "online/voice/VoiceOrchestrator.h"

#include <cmath>
#include <limits>

#include <QAudioDevice>
#include <QElapsedTimer>
#include <QMediaDevices>
#include <QNetworkAccessManager>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QtEndian>

#include <gtest/gtest.h>

#include "../../support/CaptureLog.h"
#include "../../support/ResidentMemory.h"
#include "../../tracking/TrackingTestSupport.h"
#include "../ai/LlmFixtureProcess.h"
#include "PulseServer.h"
#include "ScriptedSink.h"
#include "VoiceDataFixture.h"
#include "online/ai/AiChatHistoryModel.h"
#include "online/ai/AiChatManager.h"
#include "online/voice/PhonemeTimeline.h"
#include "online/voice/Synthesizer.h"
#include "online/voice/VvmDownloader.h"
#include "tracking/audio/AiTrackingSource.h"
#include "tracking/audio/Speaker.h"
#include "tracking/audio/WavReader.h"

namespace {

using namespace Vexalo::Orvena;
using PulseServer::NullSink;
using Viza::PhonemeEvent;
using Viza::VoiceOrchestrator;

// The mouth shapes of a timeline, its silences left out.
QStringList shapes(const QList<PhonemeEvent>& timeline)
{
    QStringList labels;
    for (const PhonemeEvent& event : timeline) {
        if (event.phoneme != QLatin1String("sil"))
            labels.append(event.phoneme);
    }
    return labels;
}

double span(const QList<PhonemeEvent>& timeline)
{
    double seconds = 0;
    for (const PhonemeEvent& event : timeline)
        seconds += event.duration;
    return seconds;
}

// What the orchestrator announced, in order: "start" with its shapes, "end".
struct Announcements
{
    template <typename Sender>
    explicit Announcements(Sender* sender)
    {
        QObject::connect(sender, &Sender::speechStarted, sender, [this](const QList<PhonemeEvent>& timeline) {
            events.append(QStringLiteral("start"));
            timelines.append(timeline);
        });
        QObject::connect(sender, &Sender::speechFinished, sender, [this] { events.append(QStringLiteral("end")); });
    }
    QStringList events;
    QList<QList<PhonemeEvent>> timelines;
};

// Records what a null sink plays, as 16-bit mono samples at 24000 Hz.
class Recorder
{
public:
    explicit Recorder(const QString& sink)
    {
        process.start(QStringLiteral("parec"), {QStringLiteral("--device=%1.monitor").arg(sink),
                                                QStringLiteral("--raw"), QStringLiteral("--format=s16le"),
                                                QStringLiteral("--rate=24000"), QStringLiteral("--channels=1")});
        process.waitForStarted(10000);
    }
    ~Recorder() { stop(); }
    void stop()
    {
        if (process.state() != QProcess::NotRunning) {
            process.terminate();
            process.waitForFinished(5000);
        }
        recorded += process.readAllStandardOutput();
    }
    double rms()
    {
        stop();
        double sum = 0;
        const qsizetype count = recorded.size() / 2;
        for (qsizetype i = 0; i < count; ++i) {
            const double sample = qFromLittleEndian<qint16>(recorded.constData() + 2 * i) / 32768.0;
            sum += sample * sample;
        }
        return count ? std::sqrt(sum / double(count)) : 0;
    }

private:
    QProcess process;
    QByteArray recorded;
};

class VoiceOrchestratorTest : public testing::Test
{
protected:
    void SetUp() override
    {
        VoiceData::useBuiltEngine();
        qunsetenv("VIZA_VOICEVOX_FAIL");
    }
    void TearDown() override { qunsetenv("VIZA_VOICEVOX_FAIL"); }
};

TEST_F(VoiceOrchestratorTest, AStreamedReplyIsHeardInOrderAndMovesTheMouth)
{
    NullSink sink("voice_reply");
    ASSERT_FALSE(PulseServer::output("voice_reply").isNull());
    ASSERT_TRUE(VoiceData::install());
    QNetworkAccessManager network;
    Viza::AiChatManager chat(&network);
    VoiceOrchestrator* voice = chat.voiceOrchestrator();
    ASSERT_NE(voice, nullptr);
    EXPECT_EQ(voice->parent(), &chat);
    EXPECT_EQ(chat.vvmDownloader()->parent(), &chat);
    chat.setTtsOutputDeviceId(QStringLiteral("voice_reply"));
    chat.setTtsStyleId(3);
    chat.setTtsVolume(1.0f);
    chat.setTtsEnabled(true);
    EXPECT_TRUE(voice->synthesizer()->isInitialized());

    Viza::AiTrackingSource mouth;
    QObject::connect(&chat, &Viza::AiChatManager::speechStarted, &mouth, &Viza::AiTrackingSource::startLipSync);
    QObject::connect(&chat, &Viza::AiChatManager::speechFinished, &mouth, &Viza::AiTrackingSource::stopLipSync);
    float widest = 0;
    float last = 0;
    bool speaking = false;
    QObject::connect(&mouth, &Viza::AiTrackingSource::parametersChanged, &mouth,
                     [&](const Framework::SourceParameters& values) {
                         last = values.value(QStringLiteral("LipSyncMouthOpen"));
                         if (speaking)
                             widest = std::max(widest, last);
                     });
    QObject::connect(&chat, &Viza::AiChatManager::speechStarted, [&] { speaking = true; });
    QObject::connect(&chat, &Viza::AiChatManager::speechFinished, [&] { speaking = false; });
    Announcements heard(&chat);
    Recorder recorder(QStringLiteral("voice_reply"));

    voice->speak(QStringLiteral("こんにちは。きょうは"));
    voice->speak(QStringLiteral("いいてんきですね！"));
    voice->flush();
    ASSERT_TRUE(VoiceData::waitUntil([&] { return heard.events.size() == 4; }, 60000))
        << heard.events.join(' ').toStdString();
    EXPECT_EQ(heard.events, QStringList({"start", "end", "start", "end"}));
    EXPECT_EQ(shapes(heard.timelines[0]), QStringList({"oh", "ih", "ih", "aa"}));
    EXPECT_EQ(shapes(heard.timelines[1]), QStringList({"oh", "ou", "aa", "ih", "ih", "E", "ih", "E", "ou", "E"}));
    EXPECT_EQ(voice->speaker()->device().id(), QByteArray("voice_reply"));
    EXPECT_GT(widest, 0.3f) << "the mouth opens while the voice speaks";
    ASSERT_TRUE(VoiceData::waitUntil([&] { return last == 0.0f; }, 2000)) << "and closes after it";
    EXPECT_GT(recorder.rms(), 0.01) << "speech reached the chosen output";
}

// The speaker's thread can be held by a long frame when a sound starts, and see the start only
// once part of it has been heard: the mouth then begins where the sound is, not at its start, and
// is shut when the sound is over. Each sentence plays on the one sink, after the ones before.
TEST_F(VoiceOrchestratorTest, AStartSeenLateMovesTheMouthFromWhereTheSoundIs)
{
    NullSink output("voice_late");
    ASSERT_TRUE(VoiceData::install());
    TrackingTest::FakeClock clock;
    VoiceOrchestrator voice;
    QList<SpeakerTest::ScriptedSink*> sinks;
    voice.speaker()->setSinkFactory([&](const QAudioDevice&, const QAudioFormat& format) {
        sinks.append(new SpeakerTest::ScriptedSink(format));
        return sinks.last();
    });
    voice.setOutputDeviceId(QStringLiteral("voice_late"));
    voice.setStyleId(3);
    // What the engine made of the sentence: its whole timeline and the length of its sound.
    QList<PhonemeEvent> whole;
    double soundSeconds = 0;
    QObject::connect(voice.synthesizer(), &Voicevox::Synthesizer::ttvFinished, &voice,
                     [&](const Voicevox::AudioQuery& query, qulonglong) { whole = Viza::buildPhonemeTimeline(query); });
    QObject::connect(voice.synthesizer(), &Voicevox::Synthesizer::ttsFinished, &voice,
                     [&](const Voicevox::TtsResult& result, qulonglong) {
                         QAudioFormat format;
                         QByteArray pcm;
                         if (Audio::readWav(result.wav, format, pcm))
                             soundSeconds = double(format.durationForBytes(qint32(pcm.size()))) / 1e6;
                     });
    Announcements heard(&voice);
    Viza::AiTrackingSource mouth;
    QObject::connect(&voice, &VoiceOrchestrator::speechStarted, &mouth, &Viza::AiTrackingSource::startLipSync);
    QObject::connect(&voice, &VoiceOrchestrator::speechFinished, &mouth, &Viza::AiTrackingSource::stopLipSync);
    float open = 0;
    float widest = 0;
    QObject::connect(&mouth, &Viza::AiTrackingSource::parametersChanged, &mouth,
                     [&](const Framework::SourceParameters& values) {
                         open = values.value(QStringLiteral("LipSyncMouthOpen"));
                         widest = std::max(widest, open);
                     });

    const struct
    {
        const char* name;
        double seconds;    // heard when the speaker first looks
        double firstShare; // and this much of the first event on top
    } cases[] = {
        {"seen at its first frames", 0, 0},
        {"inside the first event", 0, 0.5},
        {"300 ms in", 0.3, 0},
        {"after the whole sound", 1000, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        whole.clear();
        soundSeconds = 0;
        widest = 0;
        const qsizetype announced = heard.events.size();
        voice.speak(QStringLiteral("こんにちは。"));
        ASSERT_TRUE(VoiceData::waitUntil(
            [&] { return voice.speaker()->isBusy() && !whole.isEmpty() && soundSeconds > 0; }, 60000));
        ASSERT_FALSE(sinks.isEmpty());
        SpeakerTest::ScriptedSink* sink = sinks.last();
        // All of the sound goes to the sink, and some of it is played before the speaker looks.
        const qint64 begin = sink->taken.size();
        sink->take(1 << 26);
        const qint64 length = sink->taken.size() - begin;
        const double target = c.seconds + c.firstShare * whole.first().duration;
        // The speaker reads the played time back in whole frames, rounded down: one frame can
        // read as none.
        const qint64 ahead =
            std::max<qint64>(sink->format.bytesForFrames(2), sink->format.bytesForDuration(qint64(target * 1e6)));
        sink->playTo(begin + std::min(length, ahead));
        ASSERT_TRUE(VoiceData::waitUntil([&] { return heard.events.size() > announced; }, 10000));
        const double played = double(sink->format.durationForBytes(qint32(sink->played - begin))) / 1e6;
        const double frame = double(sink->format.durationForFrames(1)) / 1e6;

        const QList<PhonemeEvent> handed = heard.timelines.last();
        // An event that ends within a frame of the point was heard whole: the sound and its
        // timeline agree to a frame.
        qsizetype left = 0;
        for (double end = 0; const PhonemeEvent& event : whole) {
            end += event.duration;
            if (end > played + frame)
                ++left;
        }
        ASSERT_EQ(handed.size(), left) << "the events heard whole are gone";
        const QList<PhonemeEvent> rest = whole.sliced(whole.size() - left);
        EXPECT_EQ(shapes(handed), shapes(rest));
        for (qsizetype i = 1; i < handed.size(); ++i)
            EXPECT_DOUBLE_EQ(handed[i].duration, rest[i].duration) << i;
        if (!handed.isEmpty()) {
            EXPECT_LE(handed.first().duration, rest.first().duration) << "the one being heard keeps its rest";
        }
        EXPECT_NEAR(span(handed), std::max(0.0, span(whole) - played), 2 * frame);
        EXPECT_NEAR(span(handed), std::max(0.0, soundSeconds - played), 0.005) << "it lasts as long as the sound left";

        if (sink->played - begin < length) {
            // The sound goes on to its end, the mouth ticking along: by then it has said
            // everything and is shut, though the speaker may see the end late again.
            const qint64 restMs = qint64((soundSeconds - played) * 1000) + 150;
            for (qint64 ms = 0; ms < restMs; ms += 16) {
                clock.advance(16);
                mouth.tick();
            }
            EXPECT_GT(widest, 0.3f) << "the mouth moves while the sound goes on";
            EXPECT_FLOAT_EQ(open, 0.0f) << "the mouth is shut when the sound is over";
            sink->playTo(begin + length);
        } else {
            EXPECT_FLOAT_EQ(widest, 0.0f) << "a sound heard whole opens no mouth";
        }
        ASSERT_TRUE(VoiceData::waitUntil([&] { return heard.events.size() == announced + 2; }, 10000));
        EXPECT_EQ(heard.events.sliced(announced), QStringList({"start", "end"}));
        clock.advance(1000);
        mouth.tick();
    }
}

TEST_F(VoiceOrchestratorTest, AnAnswerOfTheChatIsSpokenSentenceBySentence)
{
    NullSink sink("voice_chat");
    ASSERT_TRUE(VoiceData::install());
    // Streamed in pieces of 3 characters; the last sentence has no closing mark, so only the
    // flush at the end of the answer speaks it.
    LlmFixtureProcess llm({QStringLiteral("--answer"), QStringLiteral("こんにちは。いいてんきですね"),
                           QStringLiteral("--piece-chars"), QStringLiteral("3")});
    ASSERT_TRUE(llm.isRunning());
    QNetworkAccessManager network;
    Viza::AiChatManager chat(&network);
    chat.setBaseUrl(llm.url());
    chat.setTtsOutputDeviceId(QStringLiteral("voice_chat"));
    chat.setTtsStyleId(3);
    chat.setTtsEnabled(true);
    Announcements heard(&chat);
    ASSERT_TRUE(chat.send(QStringLiteral("元気？")));
    ASSERT_TRUE(VoiceData::waitUntil([&] { return heard.events.size() == 4; }, 60000))
        << heard.events.join(' ').toStdString();
    EXPECT_EQ(shapes(heard.timelines[0]), QStringList({"oh", "ih", "ih", "aa"}));
    EXPECT_EQ(shapes(heard.timelines[1]), QStringList({"ih", "ih", "E", "ih", "E", "ou", "E"}));

    // Switched off: the next answer stays silent.
    chat.setTtsEnabled(false);
    ASSERT_TRUE(chat.send(QStringLiteral("もう一度")));
    QTest::qWait(2000);
    EXPECT_EQ(heard.events.size(), 4);
}

// More sentences than are synthesised ahead of the one that plays: the later ones are
// synthesised as the earlier are heard, and none is lost or heard out of turn.
TEST_F(VoiceOrchestratorTest, AReplyOfManySentencesIsHeardWholeAndInOrder)
{
    NullSink sink("voice_many");
    ASSERT_TRUE(VoiceData::install());
    VoiceOrchestrator voice;
    voice.setOutputDeviceId(QStringLiteral("voice_many"));
    voice.setStyleId(3);
    Announcements heard(&voice);
    voice.speak(QStringLiteral("あ。い。う。え。お。あい。うえ。おあ。"));
    ASSERT_TRUE(VoiceData::waitUntil([&] { return heard.events.size() == 16; }, 60000))
        << heard.events.join(' ').toStdString();
    QList<QStringList> said;
    for (const QList<PhonemeEvent>& timeline : heard.timelines)
        said.append(shapes(timeline));
    EXPECT_EQ(said, QList<QStringList>({{"aa"}, {"ih"}, {"ou"}, {"E"}, {"oh"}, {"aa", "ih"}, {"ou", "E"}, {"oh", "aa"}}));
    EXPECT_EQ(heard.events.count(QStringLiteral("start")), 8);
}

TEST_F(VoiceOrchestratorTest, StopDropsTheResultsStillToCome)
{
    NullSink sink("voice_stop");
    ASSERT_TRUE(VoiceData::install());
    VoiceOrchestrator voice;
    voice.setOutputDeviceId(QStringLiteral("voice_stop"));
    voice.setStyleId(3);
    Announcements heard(&voice);
    voice.speak(QStringLiteral("あいうえお。かきくけこ。さしすせそ"));
    voice.stop();
    voice.speak(QStringLiteral("いいえ。"));
    ASSERT_TRUE(VoiceData::waitUntil([&] { return heard.events.size() == 2; }, 60000));
    QTest::qWait(1500);
    EXPECT_EQ(heard.events, QStringList({"start", "end"}));
    EXPECT_EQ(shapes(heard.timelines.value(0)), QStringList({"ih", "ih", "E"}));
    // What was pending before stop is gone too.
    voice.flush();
    QTest::qWait(500);
    EXPECT_EQ(heard.events.size(), 2);
}

// Deleting the chat silences the voice at once: the sound that plays stops, the mouth closes
// and nothing of the answer is spoken after it.
TEST_F(VoiceOrchestratorTest, ClearingTheChatSilencesTheVoiceAtOnce)
{
    NullSink sink("voice_clear");
    ASSERT_TRUE(VoiceData::install());
    // Three sentences arrive, then the answer stalls with more to come.
    LlmFixtureProcess llm({QStringLiteral("--answer"), QStringLiteral("あいうえおかきくけこ。さしすせそたちつてと。なにぬねの。はひふへほ。"),
                           QStringLiteral("--piece-chars"), QStringLiteral("11"), QStringLiteral("--stall-after-deltas"),
                           QStringLiteral("3")});
    ASSERT_TRUE(llm.isRunning());
    QNetworkAccessManager network;
    Viza::AiChatManager chat(&network);
    chat.setBaseUrl(llm.url());
    chat.setTtsOutputDeviceId(QStringLiteral("voice_clear"));
    chat.setTtsStyleId(3);
    chat.setTtsEnabled(true);
    Announcements heard(&chat);
    ASSERT_TRUE(chat.send(QStringLiteral("話して")));
    ASSERT_TRUE(VoiceData::waitUntil([&] { return heard.events.size() == 1; }, 60000));
    ASSERT_TRUE(chat.voiceOrchestrator()->speaker()->isBusy());
    chat.clearConversation();
    EXPECT_EQ(heard.events, QStringList({"start", "end"})) << "the speech ended with the clearing";
    EXPECT_FALSE(chat.voiceOrchestrator()->speaker()->isBusy());
    QTest::qWait(2000);
    EXPECT_EQ(heard.events, QStringList({"start", "end"})) << "nothing queued before was spoken after";
}

using viza_test::residentBytes;

// Watches the GUI thread while it lives: the worst lateness of a repeating timer (how long the
// thread was held by anything it ran) and the peak of the resident memory above what it was at
// the start.
class GuiThreadWatch
{
public:
    static constexpr int tickMs = 10;

    GuiThreadWatch()
        : baseline(residentBytes())
    {
        timer.setTimerType(Qt::PreciseTimer);
        timer.setInterval(tickMs);
        QObject::connect(&timer, &QTimer::timeout, &timer, [this] {
            const qint64 now = clock.nsecsElapsed();
            worstLateNs = std::max(worstLateNs, now - last - qint64(tickMs) * 1000000);
            last = now;
            peakGrowth = std::max(peakGrowth, residentBytes() - baseline);
        });
        clock.start();
        last = clock.nsecsElapsed();
        timer.start();
    }
    double worstLatenessMs() const { return double(worstLateNs) / 1e6; }
    qint64 peakGrowthBytes() const { return peakGrowth; }

private:
    QElapsedTimer clock;
    QTimer timer;
    qint64 baseline;
    qint64 last = 0;
    qint64 worstLateNs = 0;
    qint64 peakGrowth = 0;
};

// An answer of 50 MB, streamed as servers stream, one event after another: the chat says it was
// too long, keeps only what the view shows, the window's thread is never held while it arrives,
// memory stays bounded, and the voice goes silent with the failed answer or the cleared chat.
// What the voice says next is a sentence of its own: nothing of the answer waited behind it.
TEST_F(VoiceOrchestratorTest, AHugeAnswerIsCutAndItsSpeechStops)
{
    // 27 bytes of UTF-8 per repeat.
    const QString sentence = QStringLiteral("ながいこたえです。");
    const int repeats = 1900000;
    const qint64 answerBytes = qint64(sentence.toUtf8().size()) * repeats;
    ASSERT_GT(answerBytes, 50000000);
    ASSERT_GT(residentBytes(), 0);
    const struct
    {
        const char* name;
        const char* eventDelayMs;
        bool clearWhileSpoken;
    } rows[] = {
        {"cut at the client's limit", "1", false},
        // Slow enough that the answer is still arriving when its first sentence is heard.
        {"cleared while it is spoken", "20", true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        NullSink sink("voice_huge");
        ASSERT_TRUE(VoiceData::install());
        LlmFixtureProcess llm({QStringLiteral("--answer"), sentence, QStringLiteral("--answer-repeat"),
                               QString::number(repeats), QStringLiteral("--piece-chars"), QStringLiteral("3000"),
                               QStringLiteral("--chunk-delay-ms"), QLatin1String(row.eventDelayMs)});
        ASSERT_TRUE(llm.isRunning());
        QNetworkAccessManager network;
        Viza::AiChatManager chat(&network);
        chat.setBaseUrl(llm.url());
        chat.setTtsOutputDeviceId(QStringLiteral("voice_huge"));
        chat.setTtsStyleId(3);
        chat.setTtsEnabled(true);
        VoiceOrchestrator* voice = chat.voiceOrchestrator();
        // Opening the engine and the sound output is not the answer's work: a first sentence
        // is heard before the watch begins.
        ASSERT_TRUE(voice->ensureInitialized());
        Announcements heard(&chat);
        voice->speak(QStringLiteral("いいえ。"));
        ASSERT_TRUE(VoiceData::waitUntil([&] { return heard.events.size() == 2; }, 60000));
        heard.events.clear();
        heard.timelines.clear();
        QList<Llm::Error> errors;
        QObject::connect(&chat, &Viza::AiChatManager::errorOccurred, &chat, [&](Llm::Error e) { errors.append(e); });
        qsizetype longestShown = 0;
        QObject::connect(&chat, &Viza::AiChatManager::assistantTextUpdated, &chat,
                         [&](const QString& text) { longestShown = std::max(longestShown, text.size()); });

        auto watch = std::make_unique<GuiThreadWatch>();
        ASSERT_TRUE(chat.send(QStringLiteral("話して")));
        if (row.clearWhileSpoken) {
            ASSERT_TRUE(VoiceData::waitUntil([&] { return !heard.events.isEmpty() || !errors.isEmpty(); }, 120000));
            ASSERT_EQ(heard.events, QStringList({"start"})) << "the answer ended before it was heard";
            ASSERT_TRUE(chat.busy()) << "the answer is still arriving";
            ASSERT_TRUE(voice->speaker()->isBusy());
            chat.clearConversation();
            EXPECT_EQ(heard.events, QStringList({"start", "end"})) << "the speech ended with the clearing";
            EXPECT_FALSE(voice->speaker()->isBusy());
            EXPECT_FALSE(chat.busy());
            EXPECT_EQ(chat.historyModel()->rowCount(), 0);
            EXPECT_TRUE(errors.isEmpty());
        } else {
            ASSERT_TRUE(VoiceData::waitUntil([&] { return !errors.isEmpty(); }, 120000));
            EXPECT_EQ(errors, QList<Llm::Error>({Llm::Error::ResponseTooLong}));
            EXPECT_FALSE(chat.busy());
            // The answer's bubble holds what the view shows and a character more, to say it is cut.
            Viza::AiChatHistoryModel* history = chat.historyModel();
            ASSERT_EQ(history->rowCount(), 2);
            const QString shown = history->data(history->index(1), Viza::AiChatHistoryModel::ContentRole).toString();
            EXPECT_EQ(shown.size(), 20001);
            EXPECT_TRUE(shown.startsWith(QStringLiteral("ながいこたえです。ながい")));
            EXPECT_FALSE(voice->speaker()->isBusy());
            EXPECT_EQ(heard.events.count(QStringLiteral("start")), heard.events.count(QStringLiteral("end")));
        }
        EXPECT_LE(longestShown, 20001);
        const double worstLatenessMs = watch->worstLatenessMs();
        const qint64 growth = watch->peakGrowthBytes();
        watch.reset();
        // A frame is 16.7 ms. A thread that does the answer in small pieces answers its timer
        // within a frame or two, and a loaded 2-core machine's scheduler adds a few tens of
        // milliseconds at worst; a thread held by the answer (all of its text copied or parsed at
        // once, a view laid out with all of it) is late by seconds.
        EXPECT_LT(worstLatenessMs, 80.0);
        // What the answer may cost: the text of the client's 16 MiB (11 MB as UTF-16), the few
        // sounds synthesised ahead of the one that plays (up to 1.2 MB each), the sound output's
        // buffers and the allocator's slack (about 34 MB in all). The whole answer read would
        // hold its 50 MB and its text; the queue of its speech kept as sound, over 100 MB.
        EXPECT_LT(growth, 40000000) << growth / 1000000 << " MB";

        // The next thing said is a sentence of its own: nothing of the answer was left queued.
        const qsizetype said = heard.events.size();
        voice->speak(QStringLiteral("いいえ。"));
        ASSERT_TRUE(VoiceData::waitUntil([&] { return heard.events.size() == said + 2; }, 60000));
        EXPECT_EQ(shapes(heard.timelines.last()), QStringList({"ih", "ih", "E"}));
    }
}

// The voice says no more of an answer than the chat view shows: the view's 20000 characters end
// inside "あ。", so "あ" is said and nothing after it. The stars before it are Markdown, not read
// out, so that nothing fills the synthesis queue first.
TEST_F(VoiceOrchestratorTest, AnAnswerIsSaidNoFurtherThanItIsShown)
{
    NullSink sink("voice_shown");
    ASSERT_TRUE(VoiceData::install());
    const QString answer = QString(19999, u'*') + QStringLiteral("あ。いいえ。いいえ。");
    LlmFixtureProcess llm({QStringLiteral("--answer"), answer, QStringLiteral("--piece-chars"), QStringLiteral("700")});
    ASSERT_TRUE(llm.isRunning());
    QNetworkAccessManager network;
    Viza::AiChatManager chat(&network);
    chat.setBaseUrl(llm.url());
    chat.setTtsOutputDeviceId(QStringLiteral("voice_shown"));
    chat.setTtsStyleId(3);
    chat.setTtsEnabled(true);
    Announcements heard(&chat);
    ASSERT_TRUE(chat.send(QStringLiteral("話して")));
    ASSERT_TRUE(VoiceData::waitUntil([&] { return !chat.busy(); }, 60000));
    // Said after the answer, so heard after all of it that was queued.
    chat.voiceOrchestrator()->speak(QStringLiteral("う。"));
    ASSERT_TRUE(VoiceData::waitUntil(
        [&] { return !heard.timelines.isEmpty() && shapes(heard.timelines.last()) == QStringList({"ou"}); }, 60000))
        << heard.events.join(' ').toStdString();
    ASSERT_EQ(heard.timelines.size(), 2);
    EXPECT_EQ(shapes(heard.timelines.first()), QStringList({"aa"}));
}

TEST_F(VoiceOrchestratorTest, AtMost64SegmentsWaitForSynthesis)
{
    ASSERT_TRUE(VoiceData::install());
    VoiceOrchestrator voice;
    voice.setStyleId(3);
    ASSERT_TRUE(voice.ensureInitialized());
    CaptureLog log;
    QString reply;
    for (int i = 0; i < 70; ++i)
        reply += QStringLiteral("あ。");
    voice.speak(reply);
    // Said once while the queue stays full, not once per segment.
    EXPECT_EQ(log.count(QtWarningMsg, "[voice] 合成待ちキューが上限に達したため読み上げを破棄しました"), 1);
    voice.stop();
}

TEST_F(VoiceOrchestratorTest, WithoutAStyleNothingIsRequestedAndTheTextIsDropped)
{
    NullSink sink("voice_nostyle");
    ASSERT_TRUE(VoiceData::install());
    VoiceOrchestrator voice;
    voice.setOutputDeviceId(QStringLiteral("voice_nostyle"));
    Announcements heard(&voice);
    CaptureLog log;
    voice.speak(QStringLiteral("あ。い"));
    EXPECT_FALSE(voice.synthesizer()->isInitialized());
    voice.setStyleId(3);
    voice.flush(); // "い" went with the segment that found no style
    QTest::qWait(1500);
    EXPECT_TRUE(heard.events.isEmpty());
    EXPECT_EQ(log.count(QtWarningMsg, "[voice]"), 0);
}

TEST_F(VoiceOrchestratorTest, InitialisationIsTriedOncePerRun)
{
    QDir(VoiceData::root()).removeRecursively();
    VoiceOrchestrator voice;
    voice.setStyleId(3);
    {
        // Missing data costs no attempt.
        CaptureLog log;
        EXPECT_FALSE(voice.ensureInitialized());
        EXPECT_EQ(log.count(QtWarningMsg, "[voice"), 0);
    }
    ASSERT_TRUE(VoiceData::install());
    qputenv("VIZA_VOICEVOX_FAIL", "synthesizer_new=1");
    {
        CaptureLog log;
        EXPECT_FALSE(voice.ensureInitialized());
        EXPECT_EQ(log.count(QtWarningMsg, "[voice] VOICEVOX の初期化に失敗しました"), 1);
    }
    qunsetenv("VIZA_VOICEVOX_FAIL");
    CaptureLog log;
    EXPECT_FALSE(voice.ensureInitialized());
    voice.speak(QStringLiteral("あ。"));
    EXPECT_EQ(log.count(QtWarningMsg, "[voice"), 0) << "the engine is not asked again";
    EXPECT_FALSE(voice.synthesizer()->isInitialized());

    // A new run (a new orchestrator) tries again, with the data installed.
    VoiceOrchestrator next;
    EXPECT_TRUE(next.ensureInitialized());
    EXPECT_TRUE(next.ensureInitialized());
}

TEST_F(VoiceOrchestratorTest, SettingsAndTheirSignals)
{
    VoiceOrchestrator voice;
    EXPECT_EQ(voice.objectName(), QStringLiteral("Voice Orchestrator"));
    EXPECT_TRUE(VoiceOrchestrator::isAvailable());
    EXPECT_FLOAT_EQ(voice.volume(), 0.5f);
    EXPECT_FALSE(voice.styleId());
    QSignalSpy styles(&voice, &VoiceOrchestrator::voiceStylesChanged);
    EXPECT_EQ(styles.count(), 0);
    QTest::qWait(0);
    QCoreApplication::processEvents();
    EXPECT_EQ(styles.count(), 1) << "once, from the event loop";

    const struct
    {
        float set;
        float stored;
    } speeds[] = {{3.0f, 2.0f},
                  {0.1f, 0.5f},
                  {1.25f, 1.25f},
                  {std::numeric_limits<float>::quiet_NaN(), 1.25f},
                  {std::numeric_limits<float>::infinity(), 1.25f},
                  {-std::numeric_limits<float>::infinity(), 1.25f}};
    for (const auto& row : speeds) {
        voice.setSpeedScale(row.set);
        EXPECT_FLOAT_EQ(voice.speedScale(), row.stored) << row.set;
    }
    voice.setSpeed(0.75f);
    EXPECT_FLOAT_EQ(voice.speed(), 0.75f);
    voice.setVolume(1.5f);
    EXPECT_FLOAT_EQ(voice.volume(), 1.0f);
    voice.setStyleId(46);
    EXPECT_EQ(voice.styleId(), std::optional<int>(46));

    QSignalSpy device(&voice, &VoiceOrchestrator::outputDeviceIdChanged);
    voice.setOutputDeviceId(QStringLiteral("no_such_output"));
    voice.setOutputDeviceId(QStringLiteral("no_such_output"));
    EXPECT_EQ(device.count(), 1);
}

TEST_F(VoiceOrchestratorTest, AnUnknownOutputPlaysOnTheDefault)
{
    NullSink sink("voice_default");
    // The sound server makes the only sink its default a moment after loading it.
    ASSERT_TRUE(VoiceData::waitUntil([] { return !QMediaDevices::defaultAudioOutput().isNull(); }, 10000));
    ASSERT_TRUE(VoiceData::install());
    VoiceOrchestrator voice;
    voice.setOutputDeviceId(QStringLiteral("unplugged_output"));
    voice.setStyleId(3);
    Announcements heard(&voice);
    voice.speak(QStringLiteral("あ！"));
    ASSERT_TRUE(VoiceData::waitUntil([&] { return heard.events.size() == 2; }, 60000));
    EXPECT_TRUE(voice.speaker()->device().isNull());
}

} // namespace
