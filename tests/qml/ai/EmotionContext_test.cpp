// The emotion context over the live core's analyzer, and the whole road of one turn: switched on
// with an AI character present, the stand-in llama-server starts, a turn whose answer names an
// emotion shows on the character, and switching off ends the server.
#include <QDir>
#include <QDirIterator>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include "core/CoreFixture.h"
#include "online/ai/AiChatManager.h"
#include "online/ai/EmotionAnalyzer.h"
#include "online/ai/LlamaServerManager.h"
#include "online/ai/LlamaStandIn.h"
#include "qml/ai/EmotionContext.h"

using namespace Vexalo::Orvena;
using Viza::EmotionAnalyzer;
using Viza::Qml::EmotionContext;

namespace {

class EmotionContextTest : public CoreTest
{
protected:
    void SetUp() override
    {
        CoreTest::SetUp();
        QDir(EmotionAnalyzer::modelFolder()).removeRecursively();
        QFile::remove(standIn.launchPath());
    }
    void TearDown() override
    {
        CoreTest::TearDown();
        QDir(EmotionAnalyzer::modelFolder()).removeRecursively();
    }

    Llama::LlamaServerManager* server() { return core->emotionAnalyzer()->findChild<Llama::LlamaServerManager*>(); }

    LlamaStandIn standIn;
};

// Frames of a tracking clock of the test's own.
struct Frames
{
    void run(Viza::Model* model, int count)
    {
        for (int i = 0; i < count; ++i) {
            ticks += 16 * 10000;
            ns += 16'000'000;
            model->update(ns, ticks);
        }
    }
    qint64 ticks = 1'700'000'000'000LL * 10000;
    qint64 ns = 1;
};

} // namespace

TEST_F(EmotionContextTest, WithoutTheAnalyzerItReadsEmptyAndDoesNothing)
{
    EmotionContext absent(nullptr);
    EXPECT_EQ(absent.objectName(), QStringLiteral("Emotion"));
    EXPECT_EQ(absent.status(), QString());
    EXPECT_FALSE(absent.enabled());

    EmotionContext context(core.get());
    EXPECT_EQ(context.status(), QStringLiteral("NotInstalled"));
    core.reset();
    QSignalSpy enabled(&context, &EmotionContext::enabledChanged);
    context.setEnabled(true);
    context.downloadModel();
    context.cancelDownload();
    EXPECT_FALSE(context.enabled());
    EXPECT_EQ(context.status(), QString());
    EXPECT_TRUE(enabled.isEmpty());
}

TEST_F(EmotionContextTest, TheSwitchAndTheStatusFollowTheAnalyzer)
{
    EmotionContext context(core.get());
    QSignalSpy enabled(&context, &EmotionContext::enabledChanged);
    QSignalSpy status(&context, &EmotionContext::statusChanged);
    context.setEnabled(false);
    EXPECT_TRUE(enabled.isEmpty());
    context.setEnabled(true);
    EXPECT_EQ(enabled.size(), 1);
    EXPECT_TRUE(core->emotionAnalyzer()->enabled());

    context.downloadModel();
    EXPECT_EQ(context.status(), QStringLiteral("Downloading"));
    EXPECT_EQ(status.size(), 1);
    // The status change and the model's arrival.
    ASSERT_TRUE(waitFor([&] { return status.size() == 3; }));
    EXPECT_EQ(context.status(), QStringLiteral("Installed"));

    context.cancelDownload();
    EXPECT_EQ(context.status(), QStringLiteral("Installed"));
}

TEST_F(EmotionContextTest, ATurnNamingAnEmotionShowsOnTheAiCharacterUntilAnalysisIsSwitchedOff)
{
    QTemporaryDir home;
    const QString from = QStringLiteral(VIZA_DEMO_CHARACTER_DIR);
    copyFolder(from, home.path());
    auto* scene = new Viza::Scene(core->sceneManager());
    Viza::Model* model =
        scene->addModel(QUrl::fromLocalFile(QDir(home.path()).filePath("Nori.model3.json"))).value_or(nullptr);
    ASSERT_TRUE(model);
    ASSERT_TRUE(LlamaStandIn::writeModel(EmotionAnalyzer::modelFolder() + "/gemma-3-1b-it-Q4_K_M.gguf"));

    EmotionContext context(core.get());
    context.setEnabled(true);
    EXPECT_EQ(server()->state(), Llama::ServerState::Idle) << "no AI character yet";
    core->setAiModel(model);
    ASSERT_TRUE(waitFor([&] { return server()->state() == Llama::ServerState::Running; }));
    const qint64 child = standIn.childPid();
    ASSERT_TRUE(LlamaStandIn::alive(child));
    ASSERT_TRUE(waitFor([&] { return standIn.count("POST /chat/completions") == 1; }));
    QTest::qWait(100);

    Frames frames;
    frames.run(model, 30);
    const float calm = model->sourceValues().value("EyeSmileLeft");
    QSignalSpy classified(core->emotionAnalyzer(), &EmotionAnalyzer::classified);
    emit core->aiChatManager()->turnCompleted(
        {{"user", "How was the concert?"}, {"assistant", "Wonderful, I am so happy you came!"}});
    ASSERT_TRUE(waitFor([&] { return classified.size() == 1; }));
    frames.run(model, 60);
    EXPECT_GT(model->sourceValues().value("EyeSmileLeft"), calm + 0.5f);

    context.setEnabled(false);
    EXPECT_TRUE(waitFor([&] { return !LlamaStandIn::alive(child); }, 5000));
    frames.run(model, 30);
    EXPECT_FLOAT_EQ(model->sourceValues().value("EyeSmileLeft"), calm);
}

// The card says when the local server beside the program is the stand-in, whose download fetches
// no model; a real server, a server that says nothing of itself and no server at all are none.
TEST_F(EmotionContextTest, TheStandInServerIsToldByItsVersion)
{
    EmotionContext context(core.get());
    QSignalSpy described(&context, &EmotionContext::serverStandInChanged);
    ASSERT_TRUE(waitFor([&] { return described.size() == 1; }));
    EXPECT_TRUE(context.serverStandIn());

    const struct
    {
        const char* name;
        const char* script; // the program's llama-server; none when null
    } others[] = {
        {"a real server", "#!/bin/sh\necho 'version: 5000 (1a2b3c4)' >&2\necho 'built with cc' >&2\n"},
        {"a server that never answers", "#!/bin/sh\nexec sleep 60\n"},
        {"no server", nullptr},
    };
    for (const auto& other : others) {
        SCOPED_TRACE(other.name);
        QTemporaryDir folder;
        if (other.script) {
            QFile program(QDir(folder.path()).filePath(QStringLiteral("llama-server")));
            ASSERT_TRUE(program.open(QIODevice::WriteOnly));
            program.write(other.script);
            program.close();
            program.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        }
        Viza::setInstallDir(folder.path());
        EmotionAnalyzer analyzer(nullptr);
        QSignalSpy done(&analyzer, &EmotionAnalyzer::serverDescribed);
        analyzer.describeServer();
        ASSERT_TRUE(waitFor([&] { return done.size() == 1; }, 30000));
        EXPECT_FALSE(analyzer.serverIsStandIn());
        analyzer.describeServer();
        QTest::qWait(50);
        EXPECT_EQ(done.size(), 1); // once
    }
    Viza::setInstallDir(QStringLiteral(VIZA_PROGRAM_DIR));
}
