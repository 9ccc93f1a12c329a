// The voice value types, the style table, the mouth timeline and how a reply is cut into
// spoken segments.
#include <cmath>
#include <limits>

#include <QJsonDocument>
#include <QJsonObject>
#include <QVariant>

#include <gtest/gtest.h>

#include "../../support/CaptureLog.h"
#include "online/voice/AudioQuery.h"
#include "online/voice/PhonemeTimeline.h"
#include "online/voice/Synthesizer.h"
#include "online/voice/VoiceOrchestrator.h"

namespace {

using namespace Vexalo::Orvena;
using Viza::PhonemeEvent;
using Viza::VoiceOrchestrator;
using Voicevox::AudioQuery;
using Voicevox::Mora;

// A query as the engine writes it: null consonants, a pause mora, keys not read ("kana").
const char* kEngineQuery = R"({
  "accent_phrases": [
    {"moras": [
       {"text": "コ", "consonant": "k", "consonant_length": 0.05, "vowel": "o", "vowel_length": 0.1, "pitch": 5.5},
       {"text": "ン", "consonant": null, "consonant_length": null, "vowel": "N", "vowel_length": 0.08, "pitch": 5.2}],
     "accent": 1, "pause_mora": {"text": "、", "consonant": null, "consonant_length": null, "vowel": "pau",
                                 "vowel_length": 0.3, "pitch": 0},
     "is_interrogative": true},
    {"moras": [{"text": "ワ", "consonant": "w", "consonant_length": 0.04, "vowel": "a", "vowel_length": 0.12,
                "pitch": 5.0}],
     "accent": 1, "pause_mora": null, "is_interrogative": false}],
  "speedScale": 1.0, "pitchScale": 0.0, "intonationScale": 1.0, "volumeScale": 1.0,
  "prePhonemeLength": 0.1, "postPhonemeLength": 0.1, "outputSamplingRate": 48000, "outputStereo": false,
  "kana": "コン、ワ"
})";

TEST(AudioQuery, ReadsTheEnginesQuery)
{
    const std::optional<AudioQuery> query = Voicevox::parseAudioQuery(QString::fromUtf8(kEngineQuery));
    ASSERT_TRUE(query);
    EXPECT_EQ(query->outputSamplingRate, 48000);
    ASSERT_EQ(query->accentPhrases.size(), 2);
    const Voicevox::AccentPhrase& first = query->accentPhrases[0];
    EXPECT_EQ(first.accent, 1);
    EXPECT_TRUE(first.isInterrogative);
    ASSERT_EQ(first.moras.size(), 2);
    EXPECT_EQ(first.moras[0].text, QStringLiteral("コ"));
    EXPECT_EQ(first.moras[0].consonant, std::optional<QString>(QStringLiteral("k")));
    EXPECT_EQ(first.moras[0].consonantLength, std::optional<double>(0.05));
    EXPECT_EQ(first.moras[0].pitch, 5.5);
    EXPECT_FALSE(first.moras[1].consonant);
    EXPECT_FALSE(first.moras[1].consonantLength);
    EXPECT_EQ(first.moras[1].vowel, QStringLiteral("N"));
    ASSERT_TRUE(first.pauseMora);
    EXPECT_EQ(first.pauseMora->vowel, QStringLiteral("pau"));
    EXPECT_EQ(first.pauseMora->vowelLength, 0.3);
    EXPECT_FALSE(query->accentPhrases[1].pauseMora);
}

TEST(AudioQuery, MissingKeysAndWrongTypesReadAsTheDefaults)
{
    const std::optional<AudioQuery> empty = Voicevox::parseAudioQuery(QStringLiteral("{}"));
    ASSERT_TRUE(empty);
    const AudioQuery defaults;
    EXPECT_TRUE(empty->accentPhrases.isEmpty());
    EXPECT_EQ(empty->speedScale, 1.0);
    EXPECT_EQ(empty->pitchScale, 0.0);
    EXPECT_EQ(empty->prePhonemeLength, 0.1);
    EXPECT_EQ(empty->postPhonemeLength, 0.1);
    EXPECT_EQ(empty->outputSamplingRate, 24000);
    EXPECT_FALSE(empty->outputStereo);

    const std::optional<AudioQuery> wrong = Voicevox::parseAudioQuery(QString::fromUtf8(R"({
      "speedScale": "fast", "outputSamplingRate": 44100.5, "outputStereo": 1, "prePhonemeLength": null,
      "accent_phrases": [7, {"moras": [3, {"text": 5, "consonant": 1, "consonant_length": "0.1",
                                           "vowel": "a", "vowel_length": "long"}],
                             "pause_mora": "pau", "accent": 2.5}]})"));
    ASSERT_TRUE(wrong);
    EXPECT_EQ(wrong->speedScale, 1.0);
    EXPECT_EQ(wrong->outputSamplingRate, 24000);
    EXPECT_FALSE(wrong->outputStereo);
    EXPECT_EQ(wrong->prePhonemeLength, 0.1);
    ASSERT_EQ(wrong->accentPhrases.size(), 2);
    EXPECT_TRUE(wrong->accentPhrases[0].moras.isEmpty());
    const Voicevox::AccentPhrase& phrase = wrong->accentPhrases[1];
    EXPECT_EQ(phrase.accent, 0);
    EXPECT_FALSE(phrase.pauseMora);
    ASSERT_EQ(phrase.moras.size(), 2);
    EXPECT_EQ(phrase.moras[0].vowel, QString());
    const Mora& mora = phrase.moras[1];
    EXPECT_EQ(mora.text, QString());
    EXPECT_FALSE(mora.consonant);
    EXPECT_FALSE(mora.consonantLength);
    EXPECT_EQ(mora.vowel, QStringLiteral("a"));
    EXPECT_EQ(mora.vowelLength, 0);
}

TEST(AudioQuery, TextsThatAreNoObjectAreRefusedWithAWarning)
{
    for (const char* text : {"[1, 2]", "not json", "", "{\"accent_phrases\": [", "42"}) {
        CaptureLog log;
        EXPECT_FALSE(Voicevox::parseAudioQuery(QString::fromUtf8(text))) << text;
        EXPECT_EQ(log.count(QtWarningMsg, "[voicevox] parseAudioQuery: audio_query JSON のパースに失敗"), 1) << text;
    }
}

TEST(AudioQuery, ARunawayQueryIsCutAtItsMoraLimit)
{
    QByteArray json = "{\"accent_phrases\": [{\"moras\": [";
    const qsizetype count = Voicevox::maxAudioQueryMoras + 50;
    for (qsizetype i = 0; i < count; ++i)
        json += i ? ",{\"vowel\":\"a\",\"vowel_length\":0.01}" : "{\"vowel\":\"a\",\"vowel_length\":0.01}";
    json += "]}, {\"moras\": [{\"vowel\": \"i\"}]}]}";
    const std::optional<AudioQuery> query = Voicevox::parseAudioQuery(QString::fromLatin1(json));
    ASSERT_TRUE(query);
    ASSERT_EQ(query->accentPhrases.size(), 1);
    EXPECT_EQ(query->accentPhrases[0].moras.size(), Voicevox::maxAudioQueryMoras);
}

TEST(AudioQuery, SpeedIsReplacedAndEverythingElseKept)
{
    const QString edited = Voicevox::applySpeedScale(QString::fromUtf8(kEngineQuery), 1.25);
    EXPECT_FALSE(edited.contains(QLatin1Char('\n'))) << "compact JSON";
    QJsonObject original = QJsonDocument::fromJson(kEngineQuery).object();
    const QJsonObject result = QJsonDocument::fromJson(edited.toUtf8()).object();
    EXPECT_EQ(result.value(QLatin1String("speedScale")).toDouble(), 1.25);
    original.insert(QLatin1String("speedScale"), 1.25);
    EXPECT_EQ(result, original);
    // Added when missing; no range check.
    const QJsonObject added =
        QJsonDocument::fromJson(Voicevox::applySpeedScale(QStringLiteral("{\"kana\":\"ア\"}"), 9).toUtf8()).object();
    EXPECT_EQ(added.value(QLatin1String("speedScale")).toDouble(), 9);
    EXPECT_EQ(added.value(QLatin1String("kana")).toString(), QStringLiteral("ア"));

    CaptureLog log;
    EXPECT_EQ(Voicevox::applySpeedScale(QStringLiteral("[1]"), 2), QStringLiteral("[1]"));
    EXPECT_EQ(log.count(QtWarningMsg, "[voicevox] applySpeedScale: audio_query JSON のパースに失敗"), 1);
}

TEST(VoiceStyleTable, StylesFilesAndTheirOrder)
{
    Voicevox::Synthesizer synthesizer;
    const QList<Voicevox::VoiceStyle>& styles = synthesizer.voiceStyles();
    ASSERT_EQ(styles.size(), 82);
    EXPECT_EQ(styles.first(), Voicevox::VoiceStyle(2, QStringLiteral("四国めたん - ノーマル")));
    EXPECT_EQ(styles.last(), Voicevox::VoiceStyle(109, QStringLiteral("東北イタコ - ノーマル")));
    QSet<int> ids;
    for (const Voicevox::VoiceStyle& style : styles) {
        ids.insert(style.styleId());
        EXPECT_TRUE(style.name().contains(QStringLiteral(" - "))) << style.name().toStdString();
        EXPECT_FALSE(Voicevox::vvmFileForStyle(quint32(style.styleId())).isEmpty());
    }
    EXPECT_EQ(ids.size(), 82);
    EXPECT_EQ(Voicevox::Synthesizer::requiredVvmFiles(),
              QStringList({"0.vvm", "1.vvm", "2.vvm", "3.vvm", "4.vvm", "5.vvm", "8.vvm", "9.vvm", "10.vvm", "11.vvm",
                           "12.vvm", "13.vvm", "14.vvm", "15.vvm", "18.vvm", "19.vvm", "21.vvm"}));
    const struct
    {
        quint32 style;
        const char* file;
    } files[] = {{3, "0.vvm"}, {109, "21.vvm"}, {46, "15.vvm"}, {65, "3.vvm"}, {10, ""}, {113, ""}};
    for (const auto& row : files)
        EXPECT_EQ(Voicevox::vvmFileForStyle(row.style), QLatin1String(row.file)) << row.style;
}

TEST(VoiceStyleTable, StylesTravelThroughVariants)
{
    VoiceOrchestrator voice;
    const QVariantList styles = voice.voiceStyles();
    ASSERT_EQ(styles.size(), 82);
    EXPECT_EQ(styles[4].value<Voicevox::VoiceStyle>().name(), QStringLiteral("ずんだもん - ノーマル"));
    EXPECT_EQ(QMetaType::fromName("Vexalo::Orvena::Voicevox::VoiceStyle"), QMetaType::fromType<Voicevox::VoiceStyle>());
    EXPECT_EQ(QMetaType::fromName("QList<Vexalo::Orvena::Viza::PhonemeEvent>"),
              QMetaType::fromType<QList<PhonemeEvent>>());
    // The property names QML reads.
    const QMetaObject& meta = Voicevox::VoiceStyle::staticMetaObject;
    EXPECT_GE(meta.indexOfProperty("styleId"), 0);
    EXPECT_GE(meta.indexOfProperty("name"), 0);
}

Mora mora(std::optional<double> consonant, const char* vowel, double vowelLength)
{
    Mora m;
    m.consonantLength = consonant;
    if (consonant)
        m.consonant = QStringLiteral("k");
    m.vowel = QString::fromLatin1(vowel);
    m.vowelLength = vowelLength;
    return m;
}

void expectTimeline(const QList<PhonemeEvent>& timeline, const QList<PhonemeEvent>& expected)
{
    ASSERT_EQ(timeline.size(), expected.size());
    for (qsizetype i = 0; i < timeline.size(); ++i) {
        EXPECT_EQ(timeline[i].phoneme, expected[i].phoneme) << i;
        EXPECT_NEAR(timeline[i].duration, expected[i].duration, 1e-12) << i;
    }
}

TEST(PhonemeTimeline, MorasTakeTheirVowelsShapeAtTheSpeedOfTheSound)
{
    AudioQuery query;
    query.speedScale = 2.0;
    query.prePhonemeLength = 0.1;
    query.postPhonemeLength = 0.1;
    Voicevox::AccentPhrase phrase;
    phrase.moras = {mora(0.05, "a", 0.1), mora(std::nullopt, "N", 0.08)};
    phrase.pauseMora = mora(std::nullopt, "pau", 0.3);
    query.accentPhrases = {phrase};
    expectTimeline(Viza::buildPhonemeTimeline(query),
                   {{"sil", 0.05}, {"aa", 0.075}, {"sil", 0.04}, {"sil", 0.15}, {"sil", 0.05}});

    // No silence at an end of length 0; speed 0 (or no number) divides by 0.01.
    query.prePhonemeLength = 0;
    query.postPhonemeLength = -1;
    query.speedScale = 0;
    query.accentPhrases = {{{mora(std::nullopt, "o", 0.1)}, 0, std::nullopt, false}};
    expectTimeline(Viza::buildPhonemeTimeline(query), {{"oh", 10.0}});
    query.speedScale = std::numeric_limits<double>::quiet_NaN();
    expectTimeline(Viza::buildPhonemeTimeline(query), {{"oh", 10.0}});

    query.accentPhrases.clear();
    EXPECT_TRUE(Viza::buildPhonemeTimeline(query).isEmpty());
}

TEST(PhonemeTimeline, LengthsTheEngineGotWrongLastNothing)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    AudioQuery query;
    query.prePhonemeLength = inf;
    query.postPhonemeLength = nan;
    query.accentPhrases = {{{mora(0.05, "e", -0.1), mora(nan, "i", 0.2), mora(0.1, "u", inf), mora(-0.02, "o", 0.05)},
                            0,
                            mora(std::nullopt, "pau", -3),
                            false}};
    expectTimeline(Viza::buildPhonemeTimeline(query), {{"E", 0}, {"ih", 0.2}, {"ou", 0.1}, {"oh", 0.03}, {"sil", 0}});
}

TEST(PhonemeTimeline, VowelShapes)
{
    const struct
    {
        const char* vowel;
        const char* label;
    } rows[] = {{"a", "aa"},  {"A", "aa"},   {"i", "ih"},    {"I", "ih"}, {"u", "ou"},
                {"U", "ou"},  {"e", "E"},    {"E", "E"},     {"o", "oh"}, {"O", "oh"},
                {"N", "sil"}, {"cl", "sil"}, {"pau", "sil"}, {"", "sil"}, {"aa", "sil"}};
    for (const auto& row : rows)
        EXPECT_EQ(Viza::visemeForVowel(QString::fromLatin1(row.vowel)), QLatin1String(row.label)) << row.vowel;
}

// The part of a timeline still to be heard once some of its sound has played: the events heard
// whole are gone, the one being heard keeps its rest. Boundaries are sums of lengths, so they
// carry rounding (0.1 + 0.2 is not 0.3).
TEST(PhonemeTimeline, WhatIsStillToBeHeard)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const QList<PhonemeEvent> sentence = {{"sil", 0.1}, {"aa", 0.2}, {"ih", 0.3}, {"sil", 0.1}};
    const struct
    {
        const char* name;
        QList<PhonemeEvent> timeline;
        double played;
        QList<PhonemeEvent> expected;
    } cases[] = {
        {"nothing played", sentence, 0, sentence},
        {"inside the first event", sentence, 0.04, {{"sil", 0.06}, {"aa", 0.2}, {"ih", 0.3}, {"sil", 0.1}}},
        {"inside a later event", sentence, 0.45, {{"ih", 0.15}, {"sil", 0.1}}},
        {"on the first boundary", sentence, 0.1, {{"aa", 0.2}, {"ih", 0.3}, {"sil", 0.1}}},
        {"on a boundary reached by a sum", sentence, 0.3, {{"ih", 0.3}, {"sil", 0.1}}},
        {"ten microseconds before a boundary", sentence, 0.3 - 1e-5, {{"aa", 1e-5}, {"ih", 0.3}, {"sil", 0.1}}},
        {"to its very end", sentence, 0.7, {}},
        {"past its end", sentence, 5.0, {}},
        {"an empty timeline", {}, 0.2, {}},
        {"a negative time", sentence, -1, sentence},
        {"no number", sentence, nan, sentence},
        // As the mouth's player: lengths that are no number or endless last nothing.
        {"unusable lengths before the point", {{"aa", nan}, {"oh", inf}, {"ih", 0.2}}, 0.05, {{"ih", 0.15}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        expectTimeline(Viza::remainingTimeline(c.timeline, c.played), c.expected);
    }
}

TEST(Segments, CutAtSentenceLineAndClauseEnds)
{
    const struct
    {
        const char* text;
        QStringList segments;
        const char* rest;
    } rows[] = {
        {"Hello. Wor", {"Hello."}, " Wor"},
        {"ld", {}, "ld"},
        {"Note: the end", {"Note"}, " the end"},
        {"A;B;", {"A", "B"}, ""},
        {"x = 1.5 m", {}, "x = 1.5 m"},
        {"Done.", {}, "Done."},
        {"こんにちは。元気？", {"こんにちは。", "元気？"}, ""},
        {"  \n\r\n  ", {}, "  "},
        {"Wow!! Really?", {"Wow!", "!", " Really?"}, ""},
        {"一行目\n二行目\r\n", {"一行目", "二行目"}, ""},
        {"すごい！次：", {"すごい！", "次"}, ""},
        {"1. First\n2. Second", {"1.", " First", "2."}, " Second"},
    };
    for (const auto& row : rows) {
        QString pending = QString::fromUtf8(row.text);
        EXPECT_EQ(VoiceOrchestrator::splitSegments(pending), row.segments) << row.text;
        EXPECT_EQ(pending, QString::fromUtf8(row.rest)) << row.text;
    }
}

TEST(Segments, CleanedOfMarkdownAndControlCharacters)
{
    const struct
    {
        const char* segment;
        const char* spoken;
    } rows[] = {
        {"* **Bold** text.", "Bold text."},
        {"  - item", "item"},
        {"+ plus", "plus"},
        {"12. twelfth", "twelfth"},
        {"1) item", "1) item"},
        {"- ", ""},
        {"**", ""},
        {"1.", ""}, // a numbered-list marker cut off as a segment of its own
        {"42.", ""},
        {"3.5", "3.5"},
        {"a\tb\x01"
         "c\x7f",
         "a b c"},
        {"\n World\n", "World"},
        {"-not a marker", "-not a marker"},
    };
    for (const auto& row : rows)
        EXPECT_EQ(VoiceOrchestrator::cleanSegment(QString::fromUtf8(row.segment)), QString::fromUtf8(row.spoken))
            << row.segment;
    EXPECT_EQ(VoiceOrchestrator::cleanSegment(QString(1500, QLatin1Char('x'))).size(), 1000);
}

// A long segment is spoken in pieces of a few sentences, cut after a pause where there is one,
// and nothing of it is lost.
TEST(VoiceSegments, ALongSegmentIsSpokenInPiecesOfAFewSentences)
{
    const QString words = QStringLiteral("word ").repeated(100).trimmed();     // 499, spaces
    const QString kana = QStringLiteral("あいうえお、").repeated(60);            // 360, commas
    const QString solid = QString(450, QChar(u'あ'));                          // no pause at all
    const QString pair = QString(199, QChar(u'x')) + QStringLiteral("\U0001F600") + QStringLiteral("yz");
    const struct
    {
        const char* name;
        QString text;
        int pieces;
    } rows[] = {{"short", QStringLiteral("Hello there."), 1},
                {"words", words, 3},
                {"kana with commas", kana, 2},
                {"no pause", solid, 3},
                {"a surrogate pair at the cut", pair, 2},
                {"empty", QString(), 0}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const QStringList pieces = VoiceOrchestrator::splitLong(row.text);
        EXPECT_EQ(pieces.size(), row.pieces);
        for (const QString& piece : pieces) {
            EXPECT_LE(piece.size(), 200);
            EXPECT_FALSE(piece.isEmpty());
            EXPECT_FALSE(piece.front().isLowSurrogate()) << "a character is never split";
        }
        QString compact = row.text;
        compact.remove(QLatin1Char(' '));
        QString got = pieces.join(QString());
        got.remove(QLatin1Char(' '));
        EXPECT_EQ(got, compact);
    }
    // Pieces end after the pause they were cut at.
    for (const QString& piece : VoiceOrchestrator::splitLong(kana).mid(0, 1))
        EXPECT_TRUE(piece.endsWith(QChar(u'、'))) << piece.toStdString();
}

} // namespace
