#include <cmath>
#include <initializer_list>
#include <map>
#include <string>
#include <vector>

#include <QSignalSpy>
#include <gtest/gtest.h>

#include "LipSyncTestSupport.h"
#include "framework/LogCapture.h"
#include "tracking/audio/lipsync/LipSync.h"
#include "vowels/VowelSynth.h"

using namespace Vexalo::Orvena::LipSync;
using namespace LipSyncTest;

namespace {

const char* const kNames[15] = {"sil", "PP", "FF", "TH", "DD", "kk", "CH", "SS",
                                "nn",  "RR", "aa", "E",  "ih", "oh", "ou"};

int indexOf(const std::string& name)
{
    for (int i = 0; i < 15; ++i)
        if (name == kNames[i])
            return i;
    return -1;
}

using Weights = std::map<std::string, float>;

// An analyser over the scripted library, with the tracking clock in the test's hand. Each frame
// is one chunk of constant samples, whose level is the sample's value.
class Analyser : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_NE(library.state, nullptr);
        lipSync.setLibraryDirectory(library.directory);
    }
    void start(LipSyncSettings settings = {})
    {
        lipSync.setSettings(settings);
        lipSync.initialize(format(QAudioFormat::Float, 1), 10000);
    }
    void frame(const Weights& weights, float level, std::int64_t afterMs = 10)
    {
        clock.ms += afterMs;
        for (float& w : library.state->visemes)
            w = 0.0f;
        for (const auto& [name, w] : weights)
            library.state->visemes[indexOf(name)] = w;
        lipSync.process(constantFloats(level));
    }
    std::map<std::string, float> vector() const
    {
        std::map<std::string, float> v;
        for (const char* name : kNames)
            if (const float w = lipSync.visemeValue(QString::fromLatin1(name)); w != 0.0f)
                v[name] = w;
        return v;
    }
    void expectVector(const Weights& expected, const char* what)
    {
        const auto actual = vector();
        for (const char* name : kNames) {
            const auto e = expected.find(name);
            const auto a = actual.find(name);
            EXPECT_NEAR(a == actual.end() ? 0.0f : a->second, e == expected.end() ? 0.0f : e->second, 1e-5f)
                << what << ": " << name;
        }
    }

    FakeClock clock;
    ScriptedLibrary library;
    LipSync lipSync;
};

TEST_F(Analyser, ANewAnalyserHasAClosedMouth)
{
    EXPECT_EQ(lipSync.outputValue(QStringLiteral("LipSyncMouthOpen")), 0.0f);
    EXPECT_EQ(lipSync.outputValue(QStringLiteral("LipSyncMouthSpread")), 0.0f);
    EXPECT_EQ(lipSync.outputValue(QStringLiteral("lipsyncmouthopen")), 0.0f);
    for (const char* v : {"aa", "E", "ih", "oh", "ou"})
        EXPECT_EQ(lipSync.visemeValue(QString::fromLatin1(v)), 0.0f);
    EXPECT_EQ(lipSync.visemeValue(QStringLiteral("sil")), 1.0f);
    EXPECT_EQ(lipSync.visemeValue(QStringLiteral("xx")), 0.0f);
    EXPECT_EQ(lipSync.volume(), 0.0f);
    ASSERT_EQ(lipSync.visemes().size(), 15);
    for (int i = 0; i < 15; ++i) {
        EXPECT_EQ(lipSync.visemes()[i].name.toStdString(), kNames[i]);
        EXPECT_EQ(lipSync.visemes()[i].scale, i >= 10 ? 1.0f : 0.5f);
    }
}

TEST_F(Analyser, TheLevelIsSmoothedByTheFrameTime)
{
    start();
    frame({{"aa", 1.0f}}, 0.5f);
    EXPECT_FLOAT_EQ(lipSync.volume(), 0.5f); // the first frame takes its level
    frame({{"aa", 1.0f}}, 0.25f, 0);
    EXPECT_FLOAT_EQ(lipSync.volume(), 0.5f); // same millisecond: c = 0
    frame({{"aa", 1.0f}}, 0.0f, 10);
    EXPECT_FLOAT_EQ(lipSync.volume(), 0.4f); // c = 1 - 0.8
    frame({{"aa", 1.0f}}, 0.0f, 20);
    EXPECT_NEAR(lipSync.volume(), 0.4f * 0.64f, 1e-6f);
}

TEST_F(Analyser, ALevelEqualToTheThresholdIsSilent)
{
    start({.threshold = 0.25f});
    frame({{"aa", 1.0f}}, 0.25f);
    EXPECT_EQ(lipSync.volume(), 0.25f);
    expectVector({{"sil", 1.0f}}, "silent");
    frame({{"aa", 1.0f}}, 0.5f, 1000);
    expectVector({{"aa", 1.0f}}, "voiced");
}

TEST_F(Analyser, SilenceBeforeAnyVoiceKeepsTheMouthClosed)
{
    start({.offDelayMSecs = 0});
    for (int i = 0; i < 50; ++i)
        frame({{"aa", 1.0f}}, 0.0f, 100);
    expectVector({{"sil", 1.0f}}, "silent start");
    EXPECT_EQ(lipSync.outputValue(QStringLiteral("LipSyncMouthOpen")), 0.0f);
}

struct GateCase
{
    std::int64_t offDelay;
    std::int64_t sinceVoiced;
    float sil;
};

class Gate : public Analyser, public testing::WithParamInterface<GateCase>
{
};

TEST_P(Gate, ClosesAfterTheOffDelay)
{
    const GateCase& c = GetParam();
    // A threshold just below the voiced level makes the first quiet frame silent.
    start({.threshold = 0.9f, .offDelayMSecs = c.offDelay});
    frame({{"aa", 1.0f}}, 1.0f);
    for (std::int64_t t = 10; t <= c.sinceVoiced; t += 10)
        frame({}, 0.0f);
    EXPECT_NEAR(lipSync.visemeValue(QStringLiteral("sil")), c.sil, 1e-4f);
    EXPECT_NEAR(lipSync.visemeValue(QStringLiteral("aa")), 1.0f - c.sil, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(OffDelays, Gate,
                         testing::Values(GateCase{0, 10, 1.0f}, GateCase{300, 150, 0.0f},
                                         GateCase{300, 160, 1.0f / 15}, GateCase{300, 250, 10.0f / 15},
                                         GateCase{300, 300, 1.0f}, GateCase{1000, 750, 0.0f},
                                         GateCase{1000, 760, 10.0f / 250}, GateCase{1000, 1000, 1.0f}),
                         [](const auto& info) {
                             return "Delay" + std::to_string(info.param.offDelay) + "After" +
                                    std::to_string(info.param.sinceVoiced);
                         });

TEST_F(Analyser, OffDelayZeroClosesAtOnceOneMillisecondLater)
{
    // One millisecond smooths the level only a little, so the threshold sits just below 1.
    start({.threshold = 0.99f, .offDelayMSecs = 0});
    frame({{"oh", 1.0f}}, 1.0f);
    frame({}, 0.0f, 1);
    expectVector({{"sil", 1.0f}}, "closed");
}

struct FoldCase
{
    const char* name;
    Weights in;
    Weights out; // from a fresh analyser; {} holds the closed mouth
};

class Fold : public Analyser, public testing::WithParamInterface<FoldCase>
{
};

TEST_P(Fold, FoldsGatesAndDropsLightVisemes)
{
    start();
    frame(GetParam().in, 0.5f);
    expectVector(GetParam().out.empty() ? Weights{{"sil", 1.0f}} : GetParam().out, GetParam().name);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Fold,
    testing::Values(
        // Consonants weigh half: TH..CH 0.1 each, aa 0.2; SS = 2/3 is shared among sil, ih, ou.
        FoldCase{"ConsonantsIntoSS",
                 {{"TH", 0.2f}, {"DD", 0.2f}, {"kk", 0.2f}, {"CH", 0.2f}, {"aa", 0.2f}},
                 {{"sil", 2.0f / 9}, {"aa", 1.0f / 3}, {"ih", 2.0f / 9}, {"ou", 2.0f / 9}}},
        FoldCase{"FFIntoPPSnapsShut", {{"FF", 1.0f}, {"aa", 0.4f}}, {}},
        FoldCase{"NnAndRrIntoSilHold", {{"nn", 0.6f}, {"RR", 0.6f}, {"aa", 0.5f}}, {}},
        FoldCase{"TieGoesToTheLowerIndex", {{"aa", 0.5f}, {"E", 0.5f}}, {{"aa", 0.5f}, {"E", 0.5f}}},
        FoldCase{"LightVisemesDropped", {{"aa", 0.95f}, {"oh", 0.05f}}, {{"aa", 1.0f}}},
        FoldCase{"AllZeroIsSilHold", {}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Analyser, DominantSilHoldsAndDominantPpCloses)
{
    start();
    frame({{"E", 0.6f}, {"aa", 0.4f}}, 0.5f);
    expectVector({{"E", 0.6f}, {"aa", 0.4f}}, "voiced");
    EXPECT_NEAR(lipSync.outputValue(QStringLiteral("LipSyncMouthOpen")), 0.6f * 0.7f + 0.4f, 1e-5f);
    EXPECT_NEAR(lipSync.outputValue(QStringLiteral("LipSyncMouthSpread")), 1.0f, 1e-5f);
    frame({{"sil", 1.0f}}, 0.5f);
    expectVector({{"E", 0.6f}, {"aa", 0.4f}}, "held");
    frame({{"PP", 1.0f}, {"oh", 0.2f}}, 0.5f);
    expectVector({{"sil", 1.0f}}, "closed");
    EXPECT_EQ(lipSync.outputValue(QStringLiteral("LipSyncMouthOpen")), 0.0f);
}

TEST_F(Analyser, ScalesApplyFromTheNextFrame)
{
    start();
    QSignalSpy changed(&lipSync, &LipSync::visemeScaleChanged);
    lipSync.setVisemeScale(10, 1.0f); // unchanged
    lipSync.setVisemeScale(13, 3.0f);
    for (auto [index, scale] : std::initializer_list<std::pair<int, float>>{
             {-1, 1.0f}, {15, 1.0f}, {11, -0.5f}, {11, NAN}, {11, INFINITY}})
        lipSync.setVisemeScale(index, scale);
    ASSERT_EQ(changed.size(), 1);
    EXPECT_EQ(changed[0][0].toInt(), 13);
    EXPECT_EQ(changed[0][1].toFloat(), 3.0f);
    EXPECT_EQ(lipSync.visemes()[11].scale, 1.0f);
    frame({{"aa", 0.5f}, {"oh", 0.5f}}, 0.5f);
    expectVector({{"aa", 0.25f}, {"oh", 0.75f}}, "scaled");
    EXPECT_NEAR(lipSync.outputValue(QStringLiteral("LipSyncMouthSpread")), -0.5f, 1e-5f);
}

TEST_F(Analyser, SettingsBeforeInitialiseSetTheGain)
{
    lipSync.setSettings({.scale = 2.0f});
    EXPECT_EQ(lipSync.settings().scale, 2.0f);
    lipSync.initialize(format(QAudioFormat::Float, 1), 10000);
    frame({{"aa", 1.0f}}, 0.25f);
    EXPECT_FLOAT_EQ(lipSync.volume(), 0.5f);
    EXPECT_EQ(library.state->firstSample, 0.5f);
    lipSync.setSettings({.scale = 3.0f});
    frame({{"aa", 1.0f}}, 0.25f, 0);
    EXPECT_EQ(library.state->firstSample, 0.75f);
}

TEST_F(Analyser, UnusableSettingsKeepOrClampWithAWarning)
{
    start({.scale = 1.5f, .threshold = 0.02f, .offDelayMSecs = 200, .minimumWeight = 0.2f});
    FrameworkTest::LogCapture log;
    lipSync.setSettings({.scale = NAN, .threshold = INFINITY, .offDelayMSecs = -5, .minimumWeight = -NAN});
    LipSyncSettings s = lipSync.settings();
    EXPECT_EQ(s.scale, 1.5f);
    EXPECT_EQ(s.threshold, 0.02f);
    EXPECT_EQ(s.offDelayMSecs, 0);
    EXPECT_EQ(s.minimumWeight, 0.2f);
    EXPECT_EQ(log.count(QtWarningMsg), 4);
    lipSync.setSettings({.scale = -2.0f, .threshold = -1.0f});
    s = lipSync.settings();
    EXPECT_EQ(s.scale, 0.0f);
    EXPECT_EQ(s.threshold, -1.0f); // a negative threshold opens the gate for any level
}

TEST_F(Analyser, AFrameThatIsNotFiniteIsDropped)
{
    start();
    QSignalSpy processed(&lipSync, &LipSync::processed);
    frame({{"aa", 1.0f}}, 0.5f);
    frame({{"aa", 1.0f}}, NAN);
    frame({{"aa", NAN}}, 0.5f);
    frame({{"oh", INFINITY}}, 0.5f);
    EXPECT_EQ(processed.size(), 1);
    EXPECT_FLOAT_EQ(lipSync.volume(), 0.5f);
    expectVector({{"aa", 1.0f}}, "kept");
    frame({{"oh", 1.0f}}, 0.5f);
    EXPECT_EQ(processed.size(), 2);
    expectVector({{"oh", 1.0f}}, "recovered");
}

TEST_F(Analyser, UnsupportedFormatsLeaveItUninitialised)
{
    FrameworkTest::LogCapture log;
    lipSync.initialize(format(QAudioFormat::UInt8, 1), 10000);
    EXPECT_TRUE(log.contains(QtWarningMsg, "Unsupported audio format for LipSync."));
    lipSync.initialize(format(QAudioFormat::Float, 3), 10000);
    EXPECT_TRUE(log.has(QtWarningMsg, "Unsupported channel count for LipSync: 3"));
    QSignalSpy processed(&lipSync, &LipSync::processed);
    lipSync.process(constantFloats(0.5f));
    EXPECT_EQ(processed.size(), 0);
    EXPECT_EQ(library.state->calls[Scripted_Initialize], 0);
}

TEST_F(Analyser, ReinitialisingWarnsAndResetsFirst)
{
    start();
    lipSync.setSamplingVowel(QStringLiteral("aa"));
    FrameworkTest::LogCapture log;
    lipSync.initialize(format(QAudioFormat::UInt8, 1), 10000);
    EXPECT_TRUE(log.has(QtWarningMsg, "LipSync already initialized. Call reset() before reinitializing."));
    EXPECT_EQ(library.state->calls[Scripted_Shutdown], 1);
    EXPECT_EQ(library.state->calls[Scripted_DestroyContext], 1);
    QSignalSpy processed(&lipSync, &LipSync::processed);
    lipSync.process(constantFloats(0.5f));
    EXPECT_EQ(processed.size(), 0);
    // The binding of the second initialisation gets the format's bytes for 10 ms.
    lipSync.initialize(format(QAudioFormat::Int16, 2, 44100), 10000);
    EXPECT_EQ(library.state->sampleRate, 44100);
    EXPECT_EQ(library.state->bufferSize, 1764);
}

// Samples each vowel with the frames a speaker would give, `confusion` of it going to the next
// vowel.
void sample(Analyser& a, LipSync& lipSync, std::initializer_list<int> rows, float confusion,
            void (Analyser::*frame)(const Weights&, float, std::int64_t))
{
    const char* vowels[5] = {"aa", "E", "ih", "oh", "ou"};
    for (int r : rows) {
        lipSync.setSamplingVowel(QString::fromLatin1(vowels[r]));
        for (int i = 0; i < 5; ++i)
            (a.*frame)({{vowels[r], 1.0f - confusion * (r + 1) / 5}, {vowels[(r + 1) % 5], confusion * (r + 1) / 5}},
                       0.5f, 10);
    }
    lipSync.clearSamplingVowel();
}

class Calibration : public Analyser
{
public:
    using Analyser::frame;
};

TEST_F(Calibration, OneVowelUnsampledChangesNothing)
{
    start();
    QSignalSpy changed(&lipSync, &LipSync::visemeScaleChanged);
    sample(*this, lipSync, {0, 1, 2, 3}, 0.3f, &Calibration::frame);
    lipSync.applySamples();
    EXPECT_EQ(changed.size(), 0);
    lipSync.setSamplingVowel(QStringLiteral("OU")); // names are case-sensitive
    frame({{"ou", 1.0f}}, 0.5f);
    lipSync.applySamples();
    EXPECT_EQ(changed.size(), 0);
}

TEST_F(Calibration, FitsTheVowelScalesAroundAGeometricMeanOfOne)
{
    start();
    for (int i = 0; i < 10; ++i)
        lipSync.setVisemeScale(i, 0.8f);
    sample(*this, lipSync, {0, 1, 2, 3, 4}, 0.4f, &Calibration::frame);
    QSignalSpy changed(&lipSync, &LipSync::visemeScaleChanged);
    lipSync.applySamples();
    double logSum = 0.0;
    bool clamped = false;
    for (int i = 10; i < 15; ++i) {
        const float s = lipSync.visemes()[i].scale;
        EXPECT_GE(s, 0.1f);
        EXPECT_LE(s, 10.0f);
        clamped = clamped || s == 0.1f || s == 10.0f;
        logSum += std::log(s);
    }
    if (!clamped) {
        EXPECT_NEAR(logSum, 0.0, 1e-4);
    }
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(lipSync.visemes()[i].scale, 0.5f);
    ASSERT_GE(changed.size(), 10);
    EXPECT_EQ(changed.last()[0].toInt(), 9);
    // The samples stay until reset; a second fit changes nothing more.
    changed.clear();
    lipSync.applySamples();
    EXPECT_EQ(changed.size(), 0);
    lipSync.resetSamples();
    lipSync.applySamples();
    EXPECT_EQ(changed.size(), 0);
}

TEST_F(Analyser, ResetReleasesTheLibraryAndKeepsTheState)
{
    start();
    frame({{"aa", 1.0f}}, 0.5f);
    lipSync.reset();
    EXPECT_EQ(library.state->calls[Scripted_Shutdown], 1);
    QSignalSpy processed(&lipSync, &LipSync::processed);
    lipSync.process(constantFloats(0.5f));
    EXPECT_EQ(processed.size(), 0);
    EXPECT_FLOAT_EQ(lipSync.volume(), 0.5f);
    expectVector({{"aa", 1.0f}}, "kept");
}

// The real library behind the analyser: a synthesised "a" opens the mouth, and silence after it
// closes it again.
TEST(LipSyncWithTheViseme, LibrarySynthesisedVowelOpensTheMouth)
{
    FakeClock clock;
    LipSync lipSync;
    lipSync.setLibraryDirectory(QStringLiteral(VIZA_PROGRAM_DIR));
    lipSync.initialize(format(QAudioFormat::Float, 1), 10000);
    QSignalSpy processed(&lipSync, &LipSync::processed);
    const std::vector<float> a = viza::vowels::vowel('a', {.rate = 48000, .pitch = 120.0f, .seconds = 0.5f});
    float open = 0.0f;
    for (std::size_t at = 0; at + 480 <= a.size(); at += 480) {
        clock.ms += 10;
        lipSync.process(floats(std::vector<float>(a.begin() + long(at), a.begin() + long(at + 480))));
        open = std::max(open, lipSync.outputValue(QStringLiteral("LipSyncMouthOpen")));
    }
    EXPECT_EQ(processed.size(), int(a.size() / 480));
    EXPECT_GT(open, 0.8f);
    EXPECT_GT(lipSync.visemeValue(QStringLiteral("aa")), 0.5f);
    for (int i = 0; i < 60; ++i) {
        clock.ms += 10;
        lipSync.process(constantFloats(0.0f));
    }
    EXPECT_EQ(lipSync.visemeValue(QStringLiteral("sil")), 1.0f);
    EXPECT_EQ(lipSync.outputValue(QStringLiteral("LipSyncMouthOpen")), 0.0f);
}

} // namespace
