// The speech context's five states over a live recogniser manager: the tiny model installed in
// the test's data folder, the demo character as the AI character, and a pipe source of the
// test's own sound server as the microphone. What the chat window sees follows what the manager
// does, for the button, the toggle key and the held push-to-talk key.
#include <cmath>

#include <QDir>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "PulseServer.h"
#include "actions/HotkeyAction.h"
#include "core/CoreFixture.h"
#include "core/settings/Settings.h"
#include "online/stt/SpeechLibrary.h"
#include "online/stt/SttManager.h"
#include "qml/stt/SttContext.h"
#include "support/CopyFolder.h"

using namespace Vexalo::Orvena;
using PulseServer::PipeSource;
using Viza::SttManager;
using Viza::Qml::SttContext;

namespace {

class SttContextListeningTest : public CoreTest
{
protected:
    void SetUp() override
    {
        CoreTest::SetUp();
        Stt::Library::setLibraryFolder(QStringLiteral(VIZA_PROGRAM_DIR));
        QDir(SttManager::modelsRootDirectory()).removeRecursively();
    }
    void TearDown() override
    {
        core->sttManager()->stop();
        QDir(SttManager::modelsRootDirectory()).removeRecursively();
        CoreTest::TearDown();
    }

    void installTinyModel()
    {
        QProcess process;
        process.start(QStringLiteral("/usr/bin/python3"),
                      {QStringLiteral(TINY_MODEL_SCRIPT), SttManager::modelsRootDirectory() + QStringLiteral("/tiny-tdnn")});
        ASSERT_TRUE(process.waitForFinished(60000));
        ASSERT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
        ASSERT_TRUE(SttManager::hasModel());
    }

    Viza::Model* addDemoCharacter()
    {
        copyFolder(QStringLiteral(VIZA_DEMO_CHARACTER_DIR), home.path());
        auto* scene = new Viza::Scene(core->sceneManager());
        return scene->addModel(QUrl::fromLocalFile(QDir(home.path()).filePath("Nori.model3.json"))).value_or(nullptr);
    }

    // The model in, the AI character present and the context listening to the given microphone.
    void prepare(SttContext& context, const PipeSource* mic)
    {
        installTinyModel();
        Viza::Model* model = addDemoCharacter();
        ASSERT_TRUE(model);
        core->setAiModel(model);
        ASSERT_EQ(context.stateName(), QStringLiteral("Idle"));
        if (mic) {
            const int index = int(context.inputDeviceNames().indexOf(mic->device().description()));
            ASSERT_GT(index, 0);
            context.setInputDeviceIndex(index);
        }
    }

    QTemporaryDir home;
};

// Every state the context passes through, in order.
struct StateLog
{
    explicit StateLog(SttContext& context)
    {
        QObject::connect(&context, &SttContext::stateChanged, &context,
                         [this, &context] { seen.append(context.stateName()); });
    }
    QStringList seen;
};

} // namespace

TEST_F(SttContextListeningTest, UnavailableUntilTheModelAndTheAiCharacterAreBothThere)
{
    SttContext context(core.get());
    Viza::Model* model = addDemoCharacter();
    ASSERT_TRUE(model);
    core->setAiModel(model);
    EXPECT_EQ(context.stateName(), QStringLiteral("Unavailable")) << "no model installed";
    context.start();
    EXPECT_EQ(context.stateName(), QStringLiteral("Unavailable"));

    core->setAiModel(nullptr);
    installTinyModel();
    core->setAiModel(model);
    EXPECT_EQ(context.stateName(), QStringLiteral("Idle"));
    core->setAiModel(nullptr);
    EXPECT_EQ(context.stateName(), QStringLiteral("Unavailable")) << "the AI character has gone";
}

TEST_F(SttContextListeningTest, StartingListensAndStoppingGoesBackToIdle)
{
    PipeSource mic("ctx-mic");
    SttContext context(core.get());
    prepare(context, &mic);
    StateLog log(context);

    context.start();
    EXPECT_EQ(context.stateName(), QStringLiteral("Starting"));
    ASSERT_TRUE(PulseServer::waitUntil([&] { return context.state() == SttContext::State::Listening; }));
    ASSERT_TRUE(core->sttManager()->isRunning());

    // The level comes through in decibels while listening, and is gone once stopped.
    std::vector<float> tone(48000 / 2);
    for (std::size_t i = 0; i < tone.size(); ++i)
        tone[i] = 0.5f * std::sin(2.0f * 3.14159265f * 220.0f * float(i) / 48000.0f);
    mic.speak(tone);
    EXPECT_TRUE(PulseServer::waitUntil([&] { return context.audioLevelDb() > -30.0; }));
    mic.finishSpeaking();

    context.stop();
    EXPECT_EQ(context.stateName(), QStringLiteral("Idle"));
    EXPECT_EQ(context.audioLevelDb(), -60.0);
    EXPECT_EQ(log.seen, (QStringList{"Starting", "Listening", "Idle"}));
}

TEST_F(SttContextListeningTest, TheToggleKeyStartsAndStopsListening)
{
    PipeSource mic("ctx-toggle");
    SttContext context(core.get());
    prepare(context, &mic);
    StateLog log(context);

    emit context.toggleToTalkAction()->activated();
    ASSERT_TRUE(PulseServer::waitUntil([&] { return context.state() == SttContext::State::Listening; }));
    emit context.toggleToTalkAction()->activated();
    EXPECT_EQ(context.stateName(), QStringLiteral("Idle"));
    EXPECT_FALSE(core->sttManager()->isRunning());

    // A press while it is still starting (the model loading again) stops it too.
    core->sttManager()->releaseModel();
    emit context.toggleToTalkAction()->activated();
    EXPECT_EQ(context.stateName(), QStringLiteral("Starting"));
    emit context.toggleToTalkAction()->activated();
    EXPECT_EQ(context.stateName(), QStringLiteral("Idle"));
    QTest::qWait(300);
    EXPECT_EQ(context.stateName(), QStringLiteral("Idle")) << "a model load that ends later opens nothing";
    EXPECT_FALSE(core->sttManager()->isRunning());
    EXPECT_EQ(log.seen, (QStringList{"Starting", "Listening", "Idle", "Starting", "Idle"}));
}

TEST_F(SttContextListeningTest, PushToTalkRecordsWhileTheKeyIsHeld)
{
    PipeSource mic("ctx-ptt");
    SttContext context(core.get());
    prepare(context, &mic);
    StateLog log(context);

    emit context.pushToTalkAction()->activated();
    EXPECT_EQ(context.stateName(), QStringLiteral("Recording"));
    ASSERT_TRUE(PulseServer::waitUntil([&] { return core->sttManager()->isRunning(); }));
    QTest::qWait(200);
    EXPECT_EQ(context.stateName(), QStringLiteral("Recording")) << "held: still recording once the manager runs";
    EXPECT_TRUE(core->sttManager()->isPushToTalkActive());

    // The toggle key and the button do nothing while the key is held.
    emit context.toggleToTalkAction()->activated();
    context.start();
    EXPECT_EQ(context.stateName(), QStringLiteral("Recording"));

    emit context.pushToTalkAction()->deactivated();
    EXPECT_EQ(context.stateName(), QStringLiteral("Idle"));
    EXPECT_FALSE(core->sttManager()->isRunning());
    EXPECT_EQ(log.seen, (QStringList{"Recording", "Idle"}));
}

TEST_F(SttContextListeningTest, WithoutAMicrophoneEveryStartFailsBackToIdle)
{
    SttContext context(core.get());
    prepare(context, nullptr);
    ASSERT_FALSE(context.inputDeviceAvailable());
    QSignalSpy failed(&context, &SttContext::startFailed);

    emit context.pushToTalkAction()->activated();
    EXPECT_EQ(failed.size(), 1);
    EXPECT_EQ(context.stateName(), QStringLiteral("Idle"));

    context.start();
    EXPECT_EQ(context.stateName(), QStringLiteral("Starting"));
    ASSERT_TRUE(PulseServer::waitUntil([&] { return failed.size() == 2; }));
    EXPECT_EQ(context.stateName(), QStringLiteral("Idle")) << "a failed start does not hang in Starting";

    // The microphone test has nothing to open either.
    context.startLevelPreview();
    EXPECT_FALSE(context.levelPreviewActive());
}
