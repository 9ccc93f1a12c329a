// The synthesizer against this build's engine library.
#include "online/voice/Synthesizer.h"

#include <cmath>

#include <QProcess>
#include <QSignalSpy>
#include <QtEndian>

#include <gtest/gtest.h>

#include "../../support/CaptureLog.h"
#include "VoiceDataFixture.h"
#include "online/voice/PhonemeTimeline.h"

namespace {

using namespace Vexalo::Orvena;
using Voicevox::AudioQuery;
using Voicevox::Synthesizer;
using Voicevox::TtsResult;
using Voicevox::VoicevoxError;

struct Wav
{
    int rate = 0;
    int channels = 0;
    int bits = 0;
    QByteArray pcm;
    double seconds() const { return rate > 0 && channels > 0 ? double(pcm.size()) / (rate * channels * bits / 8) : 0; }
    double rms() const
    {
        double sum = 0;
        const qsizetype count = pcm.size() / 2;
        for (qsizetype i = 0; i < count; ++i) {
            const double sample = qFromLittleEndian<qint16>(pcm.constData() + 2 * i) / 32768.0;
            sum += sample * sample;
        }
        return count ? std::sqrt(sum / double(count)) : 0;
    }
};

// The chunks a PCM WAV reader looks for; an empty result for anything else.
Wav readWav(const QByteArray& bytes)
{
    Wav wav;
    if (bytes.size() < 12 || !bytes.startsWith("RIFF") || bytes.mid(8, 4) != "WAVE")
        return wav;
    for (qsizetype at = 12; at + 8 <= bytes.size();) {
        const QByteArray id = bytes.mid(at, 4);
        const quint32 size = qFromLittleEndian<quint32>(bytes.constData() + at + 4);
        if (id == "fmt " && size >= 16 && at + 8 + 16 <= bytes.size()) {
            const char* format = bytes.constData() + at + 8;
            if (qFromLittleEndian<quint16>(format) != 1)
                return {};
            wav.channels = qFromLittleEndian<quint16>(format + 2);
            wav.rate = int(qFromLittleEndian<quint32>(format + 4));
            wav.bits = qFromLittleEndian<quint16>(format + 14);
        } else if (id == "data") {
            wav.pcm = bytes.mid(at + 8, size);
        }
        at += 8 + qsizetype(size) + (size & 1);
    }
    return wav;
}

double span(const QList<Viza::PhonemeEvent>& timeline)
{
    double total = 0;
    for (const Viza::PhonemeEvent& event : timeline)
        total += event.duration;
    return total;
}

struct Answers
{
    explicit Answers(Synthesizer& synthesizer)
    {
        QObject::connect(&synthesizer, &Synthesizer::ttsFinished, &synthesizer,
                         [this](const TtsResult& result, qulonglong id) { wavs[id] = result; });
        QObject::connect(&synthesizer, &Synthesizer::ttvFinished, &synthesizer,
                         [this](const AudioQuery& query, qulonglong id) { queries[id] = query; });
        QObject::connect(&synthesizer, &Synthesizer::ttsErrorOccurred, &synthesizer,
                         [this](VoicevoxError error, qulonglong id) { ttsErrors[id] = error; });
        QObject::connect(&synthesizer, &Synthesizer::ttvErrorOccurred, &synthesizer,
                         [this](VoicevoxError error, qulonglong id) { ttvErrors[id] = error; });
    }
    int count() const { return int(wavs.size() + queries.size() + ttsErrors.size() + ttvErrors.size()); }
    bool waitFor(int answers)
    {
        return VoiceData::waitUntil([&] { return count() >= answers; });
    }

    QMap<qulonglong, TtsResult> wavs;
    QMap<qulonglong, AudioQuery> queries;
    QMap<qulonglong, VoicevoxError> ttsErrors;
    QMap<qulonglong, VoicevoxError> ttvErrors;
};

class SynthesizerTest : public testing::Test
{
protected:
    void SetUp() override
    {
        VoiceData::useBuiltEngine();
        qunsetenv("VIZA_VOICEVOX_FAIL");
    }
    void TearDown() override { qunsetenv("VIZA_VOICEVOX_FAIL"); }
};

TEST_F(SynthesizerTest, RequestsBeforeInitialisationFailAtOnce)
{
    Synthesizer synthesizer;
    Answers answers(synthesizer);
    synthesizer.requestTts(QStringLiteral("あ"), 3, 1.0, 11);
    synthesizer.requestTtv(QStringLiteral("あ"), 3, 1.0, 12);
    // Before the calls return.
    EXPECT_EQ(answers.ttsErrors.value(11), VoicevoxError::NotInitialized);
    EXPECT_EQ(answers.ttvErrors.value(12), VoicevoxError::NotInitialized);
    EXPECT_EQ(answers.count(), 2);
    synthesizer.setActiveStyle(3); // nothing to preload into
    EXPECT_FALSE(synthesizer.isInitialized());
}

TEST_F(SynthesizerTest, InitialisationNeedsTheDictionaryAndTheModelFolder)
{
    Synthesizer synthesizer;
    {
        CaptureLog log;
        EXPECT_FALSE(synthesizer.initialize(VoiceData::root()));
        EXPECT_EQ(log.count(QtWarningMsg, "[voicevox] OpenJTalk 辞書が見つかりません:"), 1);
    }
    ASSERT_TRUE(QDir().mkpath(VoiceData::root() + QStringLiteral("/dict/open_jtalk_dic_utf_8-1.11")));
    {
        CaptureLog log;
        EXPECT_FALSE(synthesizer.initialize(VoiceData::root()));
        EXPECT_EQ(log.count(QtWarningMsg, "[voicevox] 音声モデルディレクトリが見つかりません:"), 1);
    }
    ASSERT_TRUE(VoiceData::install());
    EXPECT_TRUE(synthesizer.initialize(VoiceData::root()));
    CaptureLog log;
    EXPECT_TRUE(synthesizer.initialize(VoiceData::root()));
    EXPECT_EQ(log.count(QtDebugMsg, "[voicevox]"), 0) << "a second call only answers";
}

TEST_F(SynthesizerTest, EngineFailuresAtInitialisationAreLoggedAndReleased)
{
    ASSERT_TRUE(VoiceData::install());
    const struct
    {
        const char* fail;
        const char* step;
    } rows[] = {{"onnxruntime_load_once=2", "ONNX Runtime のロードに失敗"},
                {"open_jtalk_rc_new=3", "OpenJTalk 辞書のロードに失敗"},
                {"synthesizer_new=1", "Synthesizer の作成に失敗"}};
    for (const auto& row : rows) {
        qputenv("VIZA_VOICEVOX_FAIL", row.fail);
        Synthesizer synthesizer;
        CaptureLog log;
        EXPECT_FALSE(synthesizer.initialize(VoiceData::root())) << row.fail;
        EXPECT_TRUE(log.has(QtWarningMsg, std::string("[voicevox] ") + row.step)) << row.fail;
        // A failed initialisation may be tried again.
        qunsetenv("VIZA_VOICEVOX_FAIL");
        EXPECT_TRUE(synthesizer.initialize(VoiceData::root())) << row.fail;
    }
}

TEST_F(SynthesizerTest, ATextBecomesSpeechAndAQueryThatSpansIt)
{
    ASSERT_TRUE(VoiceData::install());
    Synthesizer synthesizer;
    ASSERT_TRUE(synthesizer.initialize(VoiceData::root()));
    Answers answers(synthesizer);
    const QString text = QStringLiteral("こんにちは、きょうはいいてんきですね。");
    for (double speed : {1.0, 1.6, 0.5}) {
        const qulonglong id = qulonglong(speed * 10);
        synthesizer.requestTts(text, 3, speed, id);
        synthesizer.requestTtv(text, 3, speed, id);
        ASSERT_TRUE(answers.waitFor(int(answers.count() + 2))) << speed;
        ASSERT_TRUE(answers.wavs.contains(id) && answers.queries.contains(id)) << speed;
        const TtsResult& result = answers.wavs[id];
        EXPECT_EQ(result.format, QStringLiteral("WAV"));
        EXPECT_EQ(result.codec, QStringLiteral("PCM"));
        const Wav wav = readWav(result.wav);
        EXPECT_EQ(wav.rate, 24000);
        EXPECT_EQ(wav.channels, 1);
        EXPECT_EQ(wav.bits, 16);
        EXPECT_GT(wav.rms(), 0.01) << "speech, not silence";
        const AudioQuery& query = answers.queries[id];
        EXPECT_EQ(query.speedScale, speed);
        // One mora per kana, the comma a pause.
        ASSERT_EQ(query.accentPhrases.size(), 2);
        EXPECT_EQ(query.accentPhrases[0].moras.size(), 5);
        EXPECT_TRUE(query.accentPhrases[0].pauseMora);
        EXPECT_NEAR(span(Viza::buildPhonemeTimeline(query)), wav.seconds(), 0.020) << speed;
    }
    EXPECT_LT(readWav(answers.wavs[16].wav).seconds(), readWav(answers.wavs[10].wav).seconds());
}

// How long espeak-ng itself speaks the text in the voice, in seconds; 0 when it cannot.
double espeakSeconds(const QString& voice, const QString& text)
{
    QProcess espeak;
    espeak.start(QStringLiteral("espeak-ng"), {QStringLiteral("-v"), voice, QStringLiteral("--stdout"), text});
    if (!espeak.waitForFinished(60000) || espeak.exitCode() != 0)
        return 0;
    const QByteArray wav = espeak.readAllStandardOutput();
    // Written as a stream: the header's sizes are not to be trusted, the sound follows it.
    if (wav.size() <= 44 || !wav.startsWith("RIFF"))
        return 0;
    const int rate = int(qFromLittleEndian<quint32>(wav.constData() + 24));
    return rate > 0 ? double(wav.size() - 44) / (2.0 * rate) : 0;
}

// Text that is not kana lasts as long as espeak-ng speaks it, in the voice of its language, and
// the mouth's timeline lasts as long as the sound; kana keep their mora of fixed length.
TEST_F(SynthesizerTest, TextThatIsNotKanaLastsAsLongAsItIsSpoken)
{
    ASSERT_TRUE(VoiceData::install());
    Synthesizer synthesizer;
    ASSERT_TRUE(synthesizer.initialize(VoiceData::root()));
    Answers answers(synthesizer);
    const struct
    {
        const char* name;
        QString text;
        QString voice;
    } rows[] = {
        {"English", QStringLiteral("The weather is lovely today, so let us take a long walk in the park."),
         QStringLiteral("en")},
        {"kanji", QStringLiteral("今日天気"), QStringLiteral("ja")},
    };
    qulonglong id = 100;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const double own = espeakSeconds(row.voice, row.text);
        ASSERT_GT(own, 0.5);
        ++id;
        synthesizer.requestTts(row.text, 3, 1.0, id);
        synthesizer.requestTtv(row.text, 3, 1.0, id);
        ASSERT_TRUE(VoiceData::waitUntil([&] { return answers.wavs.contains(id) && answers.queries.contains(id); }));
        const Wav wav = readWav(answers.wavs[id].wav);
        EXPECT_NEAR(wav.seconds(), own, 0.2 * own);
        EXPECT_GT(wav.rms(), 0.01);
        EXPECT_NEAR(span(Viza::buildPhonemeTimeline(answers.queries[id])), wav.seconds(), 0.002);
        // The mouth moves with the vowels espeak-ng spoke.
        QStringList shapes;
        for (const Viza::PhonemeEvent& event : Viza::buildPhonemeTimeline(answers.queries[id]))
            if (event.phoneme != QLatin1String("sil"))
                shapes.append(event.phoneme);
        EXPECT_GE(shapes.size(), 4);
    }
    // At twice the speed the sound takes half the time.
    synthesizer.requestTts(rows[0].text, 3, 2.0, 200);
    ASSERT_TRUE(VoiceData::waitUntil([&] { return answers.wavs.contains(200); }));
    EXPECT_NEAR(readWav(answers.wavs[200].wav).seconds(), readWav(answers.wavs[101].wav).seconds() / 2, 0.05);

    // The text again, after other voices and speeds: its sound and its mouth last what they did
    // (espeak-ng alone gives a slightly different length each time).
    synthesizer.requestTts(rows[0].text, 3, 1.0, 201);
    synthesizer.requestTtv(rows[0].text, 3, 1.0, 201);
    ASSERT_TRUE(VoiceData::waitUntil([&] { return answers.wavs.contains(201) && answers.queries.contains(201); }));
    EXPECT_EQ(readWav(answers.wavs[201].wav).pcm.size(), readWav(answers.wavs[101].wav).pcm.size());
    EXPECT_NEAR(span(Viza::buildPhonemeTimeline(answers.queries[201])),
                span(Viza::buildPhonemeTimeline(answers.queries[101])), 1e-9);

    // Kana as before: a mora of fixed length each.
    synthesizer.requestTtv(QStringLiteral("あいうえお"), 3, 1.0, 300);
    ASSERT_TRUE(VoiceData::waitUntil([&] { return answers.queries.contains(300); }));
    ASSERT_EQ(answers.queries[300].accentPhrases.size(), 1);
    const QList<Voicevox::Mora>& moras = answers.queries[300].accentPhrases[0].moras;
    ASSERT_EQ(moras.size(), 5);
    for (const Voicevox::Mora& mora : moras)
        EXPECT_DOUBLE_EQ(mora.vowelLength, 0.09);
}

TEST_F(SynthesizerTest, RequestsInFlightAreAnsweredUnderTheirIds)
{
    ASSERT_TRUE(VoiceData::install());
    Synthesizer synthesizer;
    ASSERT_TRUE(synthesizer.initialize(VoiceData::root()));
    Answers answers(synthesizer);
    synthesizer.requestTts(QStringLiteral("あ。"), 2, 1.0, 7);
    synthesizer.requestTts(QStringLiteral("あいうえおかきくけこ。"), 2, 1.0, 8);
    synthesizer.requestTtv(QStringLiteral("あいうえおかきくけこ。"), 2, 1.0, 7);
    ASSERT_TRUE(answers.waitFor(3));
    EXPECT_LT(readWav(answers.wavs[7].wav).seconds(), readWav(answers.wavs[8].wav).seconds());
    EXPECT_EQ(answers.queries[7].accentPhrases.value(0).moras.size(), 10);
    EXPECT_EQ(answers.count(), 3);
}

TEST_F(SynthesizerTest, FailuresOfARequest)
{
    ASSERT_TRUE(VoiceData::install({QStringLiteral("21.vvm")}));
    const struct
    {
        const char* fail;
        quint32 style;
        VoicevoxError tts;
        std::optional<VoicevoxError> ttv;
        const char* warning;
    } rows[] = {
        {"", 109, VoicevoxError::SynthesisFailed, VoicevoxError::SynthesisFailed,
         "[voicevox] 音声モデルのオープンに失敗"},
        {"", 10, VoicevoxError::SynthesisFailed, VoicevoxError::SynthesisFailed, "[voicevox] 不正な vvm ファイル名:"},
        {"synthesizer_load_voice_model=4", 3, VoicevoxError::SynthesisFailed, VoicevoxError::SynthesisFailed,
         "[voicevox] 音声モデルのロードに失敗"},
        {"synthesizer_create_audio_query=6", 3, VoicevoxError::AudioQueryFailed, VoicevoxError::AudioQueryFailed,
         "[voicevox] create_audio_query 失敗"},
        {"synthesizer_synthesis=7", 3, VoicevoxError::SynthesisFailed, std::nullopt, "[voicevox] synthesis 失敗"},
    };
    for (const auto& row : rows) {
        Synthesizer synthesizer;
        ASSERT_TRUE(synthesizer.initialize(VoiceData::root()));
        Answers answers(synthesizer);
        qputenv("VIZA_VOICEVOX_FAIL", row.fail);
        CaptureLog log;
        synthesizer.requestTts(QStringLiteral("ね。"), row.style, 1.0, 1);
        synthesizer.requestTtv(QStringLiteral("ね。"), row.style, 1.0, 1);
        ASSERT_TRUE(answers.waitFor(2)) << row.fail;
        EXPECT_EQ(answers.ttsErrors.value(1, VoicevoxError(0)), row.tts) << row.fail << row.style;
        if (row.ttv)
            EXPECT_EQ(answers.ttvErrors.value(1, VoicevoxError(0)), *row.ttv) << row.fail << row.style;
        else
            EXPECT_TRUE(answers.queries.contains(1)) << "the query needs no synthesis";
        EXPECT_TRUE(log.has(QtWarningMsg, row.warning)) << row.fail << row.style;
        qunsetenv("VIZA_VOICEVOX_FAIL");
    }
}

TEST_F(SynthesizerTest, ThePickedStyleIsPreloadedOnce)
{
    ASSERT_TRUE(VoiceData::install());
    Synthesizer synthesizer;
    ASSERT_TRUE(synthesizer.initialize(VoiceData::root()));
    CaptureLog log;
    synthesizer.setActiveStyle(3);
    synthesizer.setActiveStyle(1); // the same file, loading
    ASSERT_TRUE(VoiceData::waitUntil([&] { return log.has(QtInfoMsg, "[voicevox] 音声モデルをロード完了:"); }));
    synthesizer.setActiveStyle(5);  // the same file, loaded
    synthesizer.setActiveStyle(10); // in no file
    Answers answers(synthesizer);
    synthesizer.requestTtv(QStringLiteral("あ"), 8, 1.0, 1);
    ASSERT_TRUE(answers.waitFor(1));
    EXPECT_EQ(log.count(QtInfoMsg, "[voicevox] 音声モデルをロード中:"), 1);
    EXPECT_TRUE(answers.queries.contains(1));
}

TEST_F(SynthesizerTest, DestructionWaitsForTheRunningTasks)
{
    ASSERT_TRUE(VoiceData::install());
    int answered = 0;
    {
        Synthesizer synthesizer;
        ASSERT_TRUE(synthesizer.initialize(VoiceData::root()));
        QObject::connect(&synthesizer, &Synthesizer::ttsFinished, [&] { ++answered; });
        for (qulonglong id = 1; id <= 6; ++id)
            synthesizer.requestTts(QStringLiteral("あいうえおあいうえお。"), 3, 1.0, id);
    }
    // The tasks are done and their results were dropped with the synthesizer.
    QTest::qWait(50);
    EXPECT_EQ(answered, 0);
}

} // namespace
