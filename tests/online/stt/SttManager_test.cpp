#include <cmath>
#include <numbers>
#include <random>
#include <vector>

#include <QDir>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include "PulseServer.h"
#include "online/stt/SpeechLibrary.h"
#include "online/stt/SttManager.h"
#include "tracking/audio/MicrophoneInput.h"
#include "vowels/VowelSynth.h"

namespace {

using namespace Vexalo::Orvena;
using PulseServer::PipeSource;
using Viza::SttManager;

// One 100 ms frame at 16 kHz, delivered as the 48 kHz capture (every third sample is kept).
using Frame = std::vector<float>;
constexpr int kCaptureFrame = 4800;

Frame tone(float amplitude = 0.4f, float hz = 200.0f)
{
    Frame f(kCaptureFrame);
    for (int i = 0; i < kCaptureFrame; ++i)
        f[std::size_t(i)] = amplitude * float(std::sin(2.0 * std::numbers::pi * hz * i / 48000.0));
    return f;
}

Frame silence()
{
    return Frame(kCaptureFrame, 0.0f);
}

// A door slam: one loud sample over a near-silent frame (crest far above 7).
Frame click()
{
    Frame f(kCaptureFrame, 0.001f);
    f[300] = 0.9f;
    return f;
}

// A fan: loud broadband noise with no pitch.
Frame fan(unsigned seed)
{
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> noise(-0.3f, 0.3f);
    Frame f(kCaptureFrame);
    for (float& x : f)
        x = noise(random);
    return f;
}

QByteArray bytes(const std::vector<float>& samples)
{
    return QByteArray(reinterpret_cast<const char*>(samples.data()), qsizetype(samples.size() * sizeof(float)));
}

std::vector<Frame> repeat(const Frame& frame, int count)
{
    return std::vector<Frame>(std::size_t(count), frame);
}

std::vector<Frame> operator+(std::vector<Frame> a, const std::vector<Frame>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

QStringList& debugLines()
{
    static QStringList lines;
    return lines;
}

void keepSttLines(QtMsgType, const QMessageLogContext&, const QString& message)
{
    if (message.startsWith(QLatin1String("[stt]")))
        debugLines() << message;
}

class SttManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Stt::Library::setLibraryFolder(QStringLiteral(VIZA_PROGRAM_DIR));
        qputenv("XDG_DATA_HOME", QFile::encodeName(data.path()));
        debugLines().clear();
        previousHandler = qInstallMessageHandler(keepSttLines);
    }
    void TearDown() override { qInstallMessageHandler(previousHandler); }

    void installTinyModel(const QString& name = QStringLiteral("tiny-tdnn"))
    {
        QProcess process;
        process.start(QStringLiteral("/usr/bin/python3"),
                      {QStringLiteral(TINY_MODEL_SCRIPT), SttManager::modelsRootDirectory() + QLatin1Char('/') + name});
        ASSERT_TRUE(process.waitForFinished(60000));
        ASSERT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    }

    // A manager listening on its own pipe source, with the tiny model loaded.
    void startListening(SttManager& stt, PipeSource& mic, bool pushToTalk = false)
    {
        installTinyModel();
        stt.setInputDeviceId(mic.device().id());
        if (pushToTalk)
            stt.startPushToTalk();
        else
            stt.start();
        ASSERT_TRUE(QTest::qWaitFor([&] { return stt.isRunning(); }, 20000));
    }

    static void feed(SttManager& stt, const std::vector<Frame>& frames)
    {
        for (const Frame& frame : frames)
            emit stt.microphoneInput()->dataReady(bytes(frame));
    }

    static QStringList texts(QSignalSpy& spy, int expected)
    {
        // The recogniser answers from its worker; let a late extra answer show too.
        (void)QTest::qWaitFor([&] { return spy.size() >= expected; }, 20000);
        QTest::qWait(100);
        QStringList out;
        for (const QList<QVariant>& call : spy)
            out << call.at(0).toString();
        return out;
    }

    QTemporaryDir data;
    QtMessageHandler previousHandler = nullptr;
};

TEST_F(SttManagerTest, TheGateCutsUtterancesPerSuppressionLevel)
{
    struct Case
    {
        const char* name;
        int level;
        std::vector<Frame> frames;
        int recognised;
        const char* logged; // a line the gate writes, or empty
    };
    const std::vector<Case> cases{
        {"three voiced frames", SttManager::Standard, repeat(silence(), 1) + repeat(tone(), 3) + repeat(silence(), 8),
         1, ""},
        {"too little voice", SttManager::Standard, repeat(tone(), 1) + repeat(silence(), 8), 0,
         "有声長が最小未満のため認識をスキップ voiced=100ms total=900ms"},
        {"too little voice after a pre-roll", SttManager::Standard,
         repeat(silence(), 3) + repeat(tone(), 1) + repeat(silence(), 8), 0, "voiced=100ms total=1000ms"},
        {"strong wants 400 ms", SttManager::Strong, repeat(tone(), 3) + repeat(silence(), 8), 0, "voiced=300ms"},
        {"off takes one loud frame", SttManager::Off, repeat(tone(), 1) + repeat(silence(), 8), 1, ""},
        {"a door slam opens nothing", SttManager::Standard, repeat(click(), 2) + repeat(silence(), 8), 0,
         "[impulsive]"},
        {"a fan opens nothing", SttManager::Strong,
         repeat(fan(1), 1) + repeat(fan(2), 1) + repeat(fan(3), 1) + repeat(silence(), 8), 0, "[aperiodic]"},
        // A click inside an utterance resets the hangover but adds no voice.
        {"a click inside an utterance prolongs it", SttManager::Standard,
         repeat(tone(), 1) + repeat(silence(), 7) + repeat(click(), 1) + repeat(silence(), 8), 0,
         "voiced=100ms total=1700ms"},
        {"the silence threshold's own level is loud", SttManager::Off,
         repeat(tone(0.02f / std::sin(2.0f * std::numbers::pi_v<float> * 200.0f * 60.0f / 48000.0f)), 1) +
             repeat(silence(), 8),
         1, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PipeSource mic("stt-gate");
        SttManager stt(nullptr);
        stt.setNoiseSuppression(c.level);
        startListening(stt, mic);
        QSignalSpy recognised(&stt, &SttManager::textRecognized);
        debugLines().clear();
        feed(stt, c.frames);
        EXPECT_EQ(texts(recognised, c.recognised).size(), c.recognised);
        if (*c.logged) {
            EXPECT_TRUE(debugLines().join('\n').contains(QString::fromUtf8(c.logged)))
                << debugLines().join('\n').toStdString();
        }
        stt.stop();
    }
}

TEST_F(SttManagerTest, AnUtteranceReportsItsHangoverAndEndsAfterEightSilentFrames)
{
    PipeSource mic("stt-hangover");
    SttManager stt(nullptr);
    startListening(stt, mic);
    QSignalSpy state(&stt, &SttManager::audioStateUpdated);
    QSignalSpy recognised(&stt, &SttManager::textRecognized);
    feed(stt, repeat(tone(), 3) + repeat(silence(), 8));
    ASSERT_EQ(state.size(), 11);
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(state.at(i).at(1).toBool());
    for (int i = 1; i <= 7; ++i) {
        EXPECT_TRUE(state.at(2 + i).at(1).toBool());
        EXPECT_DOUBLE_EQ(state.at(2 + i).at(2).toDouble(), 0.125 * i);
    }
    EXPECT_FALSE(state.at(10).at(1).toBool());
    EXPECT_DOUBLE_EQ(state.at(10).at(2).toDouble(), 0.0);
    // The tiny model reads the tone, then the hangover's silence.
    EXPECT_EQ(texts(recognised, 1), QStringList{"tone quiet"});

    // Blocks that complete no frame report nothing; the rest waits for the next block.
    state.clear();
    emit stt.microphoneInput()->dataReady(bytes(Frame(3000, 0.0f)));
    EXPECT_EQ(state.size(), 0);
    emit stt.microphoneInput()->dataReady(bytes(Frame(1800, 0.0f)));
    EXPECT_EQ(state.size(), 1);
}

// Spoken sentences through the sound server's microphone, as 48 kHz float from espeak-ng and sox.
std::vector<float> spoken(const QTemporaryDir& dir, const QString& text)
{
    const QString raw = dir.filePath("raw.wav");
    const QString converted = dir.filePath("speech.wav");
    EXPECT_EQ(QProcess::execute("espeak-ng", {"-w", raw, text}), 0);
    EXPECT_EQ(QProcess::execute("sox", {raw, "-r", "48000", "-c", "1", "-e", "floating-point", "-b", "32", converted}),
              0);
    return viza::vowels::readWav(converted.toStdString()).samples;
}

TEST_F(SttManagerTest, ListeningRecognisesEachSpokenUtteranceOnce)
{
    QTemporaryDir dir;
    std::vector<float> talk(48000 / 2, 0.0f);
    for (const char* sentence : {"hello there, this is a test", "good morning to you all"}) {
        const std::vector<float> speech = spoken(dir, sentence);
        ASSERT_GT(speech.size(), 48000u);
        talk.insert(talk.end(), speech.begin(), speech.end());
        talk.insert(talk.end(), 48000 * 3 / 2, 0.0f);
    }
    PipeSource mic("stt-speech");
    SttManager stt(nullptr);
    startListening(stt, mic);
    QSignalSpy recognised(&stt, &SttManager::textRecognized);
    mic.speak(talk);
    mic.finishSpeaking();
    const QStringList heard = texts(recognised, 2);
    ASSERT_EQ(heard.size(), 2) << heard.join(" | ").toStdString();
    for (const QString& text : heard)
        EXPECT_TRUE(text.contains("tone")) << text.toStdString();
}

TEST_F(SttManagerTest, AMicrophoneUnpluggedWhileListeningEndsListening)
{
    PipeSource mic("stt-unplugged");
    SttManager stt(nullptr);
    startListening(stt, mic);
    QSignalSpy running(&stt, &SttManager::runningChanged);
    ASSERT_TRUE(mic.unplug());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !stt.isRunning(); }, 20000));
    EXPECT_EQ(running.size(), 1);
    // Listening can start again once the microphone is back.
    ASSERT_TRUE(mic.plug());
    stt.setInputDeviceId(mic.device().id());
    stt.start();
    EXPECT_TRUE(QTest::qWaitFor([&] { return stt.isRunning(); }, 20000));
    stt.stop();
}

TEST_F(SttManagerTest, TheBoostIsAppliedBeforeTheThreshold)
{
    PipeSource mic("stt-boost");
    SttManager stt(nullptr);
    startListening(stt, mic);
    QSignalSpy state(&stt, &SttManager::audioStateUpdated);
    feed(stt, {tone(0.015f)});
    ASSERT_EQ(state.size(), 1);
    EXPECT_FALSE(state.at(0).at(1).toBool());
    stt.setInputBoost(2.0f);
    feed(stt, {tone(0.015f), tone(0.7f)});
    ASSERT_EQ(state.size(), 3);
    EXPECT_TRUE(state.at(1).at(1).toBool());
    EXPECT_NEAR(state.at(1).at(0).toFloat(), 0.03f, 0.001f);
    // Boosted samples are clamped to full scale.
    EXPECT_FLOAT_EQ(state.at(2).at(0).toFloat(), 1.0f);
}

TEST_F(SttManagerTest, AnEndlessUtteranceIsCutAtThirtySeconds)
{
    PipeSource mic("stt-endless");
    SttManager stt(nullptr);
    stt.setNoiseSuppression(SttManager::Off);
    startListening(stt, mic);
    QSignalSpy recognised(&stt, &SttManager::textRecognized);
    feed(stt, repeat(tone(), 299));
    QTest::qWait(200);
    EXPECT_EQ(recognised.size(), 0);
    feed(stt, repeat(tone(), 1));
    EXPECT_EQ(texts(recognised, 1).size(), 1);
}

TEST_F(SttManagerTest, PushToTalkRecordsWhileHeldAndRecognisesOnRelease)
{
    PipeSource mic("stt-ptt");
    SttManager stt(nullptr);
    QSignalSpy running(&stt, &SttManager::runningChanged);
    startListening(stt, mic, true);
    EXPECT_TRUE(stt.isPushToTalkActive());
    QSignalSpy recognised(&stt, &SttManager::textRecognized);
    QSignalSpy state(&stt, &SttManager::audioStateUpdated);
    // No gate: a single loud frame is enough, and a key press while held changes nothing.
    feed(stt, {tone(), silence()});
    stt.startPushToTalk();
    ASSERT_EQ(state.size(), 2);
    EXPECT_FALSE(state.at(0).at(1).toBool());
    stt.stopPushToTalk();
    EXPECT_FALSE(stt.isRunning());
    EXPECT_EQ(texts(recognised, 1), QStringList{"tone quiet"});
    EXPECT_EQ(running.size(), 2);

    // Shorter than 100 ms, or quieter than the threshold: nothing is recognised.
    recognised.clear();
    stt.startPushToTalk();
    ASSERT_TRUE(QTest::qWaitFor([&] { return stt.isRunning(); }, 20000));
    emit stt.microphoneInput()->dataReady(bytes(Frame(4797, 0.5f)));
    stt.stopPushToTalk();
    stt.startPushToTalk();
    ASSERT_TRUE(QTest::qWaitFor([&] { return stt.isRunning(); }, 20000));
    feed(stt, {tone(0.01f)});
    stt.stopPushToTalk();
    EXPECT_EQ(texts(recognised, 0).size(), 0);
    EXPECT_EQ(debugLines().filter("PTT: 無発声のため認識をスキップ").size(), 2);
}

TEST_F(SttManagerTest, AHeldKeyKeepsAtMostSixtySeconds)
{
    PipeSource mic("stt-ptt-long");
    SttManager stt(nullptr);
    startListening(stt, mic, true);
    QSignalSpy recognised(&stt, &SttManager::textRecognized);
    feed(stt, repeat(tone(), 605));
    // The limit's own line: the lines name temporary folders, whose random names can hold "60".
    EXPECT_EQ(debugLines().filter("上限の 60 秒").size(), 1) << debugLines().join('\n').toStdString();
    stt.stopPushToTalk();
    EXPECT_EQ(texts(recognised, 1), QStringList{"tone quiet"});
}

TEST_F(SttManagerTest, TheLevelPreviewReportsLevelsAndRecognisesNothing)
{
    PipeSource mic("stt-preview");
    installTinyModel();
    SttManager stt(nullptr);
    stt.setInputDeviceId(mic.device().id());
    QSignalSpy running(&stt, &SttManager::runningChanged);
    QSignalSpy preview(&stt, &SttManager::levelPreviewActiveChanged);
    QSignalSpy recognised(&stt, &SttManager::textRecognized);
    QSignalSpy state(&stt, &SttManager::audioStateUpdated);
    stt.startLevelPreview();
    ASSERT_TRUE(stt.isRunning());
    EXPECT_TRUE(stt.isLevelPreviewActive());
    emit stt.microphoneInput()->dataReady(bytes(Frame(300, 0.25f)));
    feed(stt, repeat(tone(), 3) + repeat(silence(), 8));
    ASSERT_EQ(state.size(), 12);
    EXPECT_FLOAT_EQ(state.at(0).at(0).toFloat(), 0.25f);
    stt.stopLevelPreview();
    EXPECT_EQ(state.last(), (QList<QVariant>{0.0f, false, 0.0}));
    EXPECT_EQ(running.size(), 0);
    EXPECT_EQ(preview.size(), 2);
    EXPECT_FALSE(stt.isModelLoaded());
    EXPECT_EQ(texts(recognised, 0).size(), 0);
    EXPECT_EQ(debugLines().filter("[stt] 停止").size(), 0);

    // Listening ends the preview.
    stt.startLevelPreview();
    stt.start();
    EXPECT_FALSE(stt.isLevelPreviewActive());
    ASSERT_TRUE(QTest::qWaitFor([&] { return stt.isRunning(); }, 20000));
    stt.startLevelPreview();
    EXPECT_FALSE(stt.isLevelPreviewActive());
}

TEST_F(SttManagerTest, StartWithoutModelOrMicrophone)
{
    SttManager stt(nullptr);
    QSignalSpy failed(&stt, &SttManager::startFailed);
    QSignalSpy presence(&stt, &SttManager::modelPresenceChanged);
    EXPECT_FALSE(SttManager::hasModel());
    stt.start();
    EXPECT_FALSE(stt.isRunning());
    EXPECT_EQ(failed.size(), 0);
    EXPECT_EQ(presence.size(), 1);

    // A model folder placed by hand is used; a device that is gone falls back to the default,
    // and with no default the start fails.
    installTinyModel(QStringLiteral("by-hand-tdnn"));
    EXPECT_TRUE(SttManager::hasModel());
    EXPECT_EQ(stt.downloadState(), int(SttManager::DownloadState::Idle));
    stt.setInputDeviceId("no-such-device");
    stt.start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !failed.isEmpty() || stt.isRunning(); }, 20000));
    EXPECT_TRUE(debugLines().filter("指定の入力デバイスが見つからないため既定のマイクを使用します").size() >= 1);
}

TEST_F(SttManagerTest, PreloadAndReleaseFollowTheLatestLoad)
{
    installTinyModel();
    SttManager stt(nullptr);
    stt.preload();
    stt.preload();
    ASSERT_TRUE(QTest::qWaitFor([&] { return stt.isModelLoaded(); }, 20000));
    EXPECT_EQ(debugLines().filter("初期化完了").size(), 1);
    stt.releaseModel();
    EXPECT_FALSE(stt.isModelLoaded());
    stt.preload();
    stt.releaseModel();
    stt.preload();
    ASSERT_TRUE(QTest::qWaitFor([&] { return stt.isModelLoaded(); }, 20000));
    EXPECT_EQ(debugLines().filter("初期化完了").size(), 3);
}

TEST(SttManagerValues, SettersClampAndLanguagesMap)
{
    SttManager stt(nullptr);
    stt.setInputBoost(100.0f);
    EXPECT_FLOAT_EQ(stt.inputBoost(), 31.622776f);
    stt.setInputBoost(0.5f);
    EXPECT_FLOAT_EQ(stt.inputBoost(), 1.0f);
    EXPECT_FLOAT_EQ(stt.inputBoostDb(), 0.0f);
    stt.setInputBoostDb(20.0f);
    EXPECT_FLOAT_EQ(stt.inputBoost(), 10.0f);
    stt.setInputBoostDb(-6.0f);
    EXPECT_FLOAT_EQ(stt.inputBoost(), 1.0f);
    stt.setSilenceThreshold(-1.0f);
    EXPECT_EQ(stt.silenceThreshold(), 0.0f);
    stt.setSilenceThreshold(2.0f);
    EXPECT_EQ(stt.silenceThreshold(), 1.0f);
    stt.setNoiseSuppression(7);
    EXPECT_EQ(stt.noiseSuppressionName(), "Strong");
    stt.setNoiseSuppressionName("Loud");
    EXPECT_EQ(stt.noiseSuppression(), SttManager::Standard);

    const std::vector<std::pair<const char*, const char*>> languages{
        {"zh-Hant", "zh"}, {"zh-Hans", "zh"}, {"ja", "ja"}, {"vi", "vi"}, {"fr", ""}, {"EN", ""}, {"", ""}};
    for (const auto& [ui, recogniser] : languages)
        EXPECT_EQ(Viza::toRecognizerLanguage(ui), recogniser) << ui;
    stt.setLanguage("zh-Hant");
    EXPECT_EQ(stt.language(), "zh");
}

} // namespace
