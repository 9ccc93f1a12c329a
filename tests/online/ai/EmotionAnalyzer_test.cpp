// The emotion analyzer over the stand-in llama-server: when it runs the server, fetching the
// model, the one restart, and what each turn is classified as.
#include <QDeadlineTimer>
#include <QNetworkAccessManager>
#include <QSignalSpy>
#include <QThread>
#include <gtest/gtest.h>

#include "../../support/CaptureLog.h"
#include "LlamaStandIn.h"
#include "online/ai/EmotionAnalyzer.h"
#include "online/ai/LlamaServerManager.h"

using namespace Vexalo::Orvena;
using Framework::EmotionType;
using Llama::ServerState;
using Llm::ChatMessage;
using Viza::EmotionAnalyzer;

Q_DECLARE_METATYPE(Vexalo::Orvena::Viza::EmotionAnalyzer::Status)

namespace {

QString modelFile()
{
    return EmotionAnalyzer::modelFolder() + QStringLiteral("/ggml-org_gemma-3-1b-it-GGUF_gemma-3-1b-it-Q4_K_M.gguf");
}

class EmotionAnalyzerTest : public testing::Test
{
protected:
    void SetUp() override { qRegisterMetaType<EmotionType>(); }

    // The analyzer's server, which the analyzer owns.
    Llama::LlamaServerManager* server() { return analyzer->findChild<Llama::LlamaServerManager*>(); }
    ServerState state() { return server()->state(); }
    void make() { analyzer = std::make_unique<EmotionAnalyzer>(&network); }
    // Running, with the warm-up answered.
    bool runningAndWarm()
    {
        return waitFor(
                   [&] { return state() == ServerState::Running && standIn.count("POST /chat/completions") >= 1; }) &&
               (QTest::qWait(100), true);
    }

    LlamaStandIn standIn;
    QNetworkAccessManager network;
    std::unique_ptr<EmotionAnalyzer> analyzer;
};

} // namespace

TEST(EmotionLabels, TheAnswerMustNameALabelExactly)
{
    const QList<std::pair<QString, EmotionType>> cases = {
        {"joy", EmotionType::Joy},         {" Happy \n", EmotionType::Joy},         {"ANGER", EmotionType::Anger},
        {"sadness", EmotionType::Sadness}, {"fear", EmotionType::Sadness},          {"surprise", EmotionType::Surprise},
        {"neutral", EmotionType::Neutral}, {"joy.", EmotionType::Neutral},          {"", EmotionType::Neutral},
        {"sad", EmotionType::Neutral},     {"joy and anger", EmotionType::Neutral},
    };
    for (const auto& [answer, type] : cases)
        EXPECT_EQ(EmotionAnalyzer::parseEmotion(answer), type) << answer.toStdString();
    EXPECT_EQ(EmotionAnalyzer::emotionName(EmotionType::Sadness), QStringLiteral("sadness"));
    EXPECT_EQ(EmotionAnalyzer::emotionName(static_cast<EmotionType>(9)), QStringLiteral("neutral"));
}

TEST(EmotionLabels, TheConversationNamesTheAssistantUserB)
{
    const QList<ChatMessage> conversation = {
        {"system", "be kind"}, {"user", "How was it?"}, {"assistant", "Wonderful!\nReally."}, {"Assistant", "x"}};
    EXPECT_EQ(EmotionAnalyzer::conversationText(conversation),
              QStringLiteral("userA: be kind\nuserA: How was it?\nuserB: Wonderful!\nReally.\nuserA: x"));
    EXPECT_EQ(EmotionAnalyzer::conversationText({}), QString());
}

TEST_F(EmotionAnalyzerTest, TheServerRunsOnlyWhileSwitchedOnWithACharacterAndTheModel)
{
    for (int combination = 0; combination < 8; ++combination) {
        const bool on = combination & 1;
        const bool character = combination & 2;
        const bool model = combination & 4;
        QFile::remove(modelFile());
        if (model) {
            ASSERT_TRUE(LlamaStandIn::writeModel(modelFile()));
        }
        make();
        EXPECT_EQ(analyzer->status(), model ? EmotionAnalyzer::Installed : EmotionAnalyzer::NotInstalled);
        analyzer->setAiCharacterPresent(character);
        analyzer->setEnabled(on);
        const bool wanted = on && character && model;
        EXPECT_EQ(state() == ServerState::Starting || state() == ServerState::Running, wanted) << combination;
        if (wanted) {
            ASSERT_TRUE(runningAndWarm());
            // Any one condition going away stops it; nothing restarts it.
            analyzer->setAiCharacterPresent(false);
            EXPECT_EQ(state(), ServerState::Stopping);
            ASSERT_TRUE(waitFor([&] { return state() == ServerState::Idle; }));
            QTest::qWait(100);
            EXPECT_EQ(state(), ServerState::Idle);
            EXPECT_EQ(analyzer->status(), EmotionAnalyzer::Installed);
        }
        analyzer.reset();
    }
}

TEST_F(EmotionAnalyzerTest, TheSameSwitchTwiceTouchesNothing)
{
    make();
    QSignalSpy enabled(analyzer.get(), &EmotionAnalyzer::enabledChanged);
    analyzer->setEnabled(false);
    EXPECT_TRUE(enabled.isEmpty());
    analyzer->setEnabled(true);
    analyzer->setEnabled(true);
    EXPECT_EQ(enabled.size(), 1);
    EXPECT_EQ(state(), ServerState::Idle);
}

TEST_F(EmotionAnalyzerTest, DownloadingStartsTheServerWhichFetchesTheModel)
{
    make();
    QSignalSpy status(analyzer.get(), &EmotionAnalyzer::statusChanged);
    QSignalSpy presence(analyzer.get(), &EmotionAnalyzer::modelPresenceChanged);
    ASSERT_EQ(analyzer->status(), EmotionAnalyzer::NotInstalled);
    analyzer->downloadModel();
    EXPECT_EQ(analyzer->status(), EmotionAnalyzer::Downloading);
    analyzer->downloadModel();
    EXPECT_EQ(status.size(), 1);
    // Asked again once the model's file has landed, before the server says it runs (no event
    // is taken meanwhile): the download still ends as downloads end, telling the model's arrival.
    const QDeadlineTimer landing(30000);
    while (!QFileInfo::exists(modelFile()) && !landing.hasExpired())
        QThread::msleep(10);
    ASSERT_TRUE(QFileInfo::exists(modelFile()));
    analyzer->downloadModel();
    EXPECT_EQ(analyzer->status(), EmotionAnalyzer::Downloading);
    EXPECT_EQ(status.size(), 1);
    ASSERT_TRUE(waitFor([&] { return analyzer->status() == EmotionAnalyzer::Installed; }));
    EXPECT_EQ(presence.size(), 1);
    EXPECT_EQ(status.size(), 2);
    EXPECT_TRUE(QFileInfo(modelFile()).size() > 104857600);
    // Not wanted (switched off): the server is stopped again without a warm-up.
    ASSERT_TRUE(waitFor([&] { return state() == ServerState::Idle; }));
    EXPECT_EQ(standIn.count("POST /chat/completions"), 0);

    // With the model present a download only reports it; switching on then starts the server.
    analyzer.reset();
    make();
    QSignalSpy again(analyzer.get(), &EmotionAnalyzer::statusChanged);
    analyzer->downloadModel();
    EXPECT_TRUE(again.isEmpty());
    EXPECT_EQ(state(), ServerState::Idle);
    analyzer->setAiCharacterPresent(true);
    analyzer->setEnabled(true);
    EXPECT_NE(state(), ServerState::Idle);
}

TEST_F(EmotionAnalyzerTest, ADownloadCanBeCancelledOrFail)
{
    standIn.switches({"download-delay-ms=3000"});
    make();
    analyzer->downloadModel();
    ASSERT_EQ(analyzer->status(), EmotionAnalyzer::Downloading);
    analyzer->cancelDownload();
    EXPECT_EQ(analyzer->status(), EmotionAnalyzer::NotInstalled);
    ASSERT_TRUE(waitFor([&] { return state() == ServerState::Idle; }));
    EXPECT_EQ(analyzer->status(), EmotionAnalyzer::NotInstalled);
    analyzer->cancelDownload();
    EXPECT_EQ(analyzer->status(), EmotionAnalyzer::NotInstalled);

    // The server ends before it listens.
    standIn.switches({"crash-before-listen"});
    analyzer->downloadModel();
    ASSERT_TRUE(waitFor([&] { return analyzer->status() == EmotionAnalyzer::DownloadError; }));

    // The server cannot be started at all.
    QTemporaryDir empty;
    Viza::setInstallDir(empty.path());
    analyzer->downloadModel();
    EXPECT_EQ(analyzer->status(), EmotionAnalyzer::DownloadError);
}

TEST_F(EmotionAnalyzerTest, AServerThatStopsIsRestartedOnceThenRuntimeError)
{
    ASSERT_TRUE(LlamaStandIn::writeModel(modelFile()));
    standIn.switches({"crash-after-ms=300"});
    make();
    CaptureLog log;
    analyzer->setAiCharacterPresent(true);
    analyzer->setEnabled(true);
    ASSERT_TRUE(
        waitFor([&] { return log.has(QtWarningMsg, "[emotion] llama-server stopped unexpectedly. restarting once"); }));
    ASSERT_TRUE(waitFor([&] { return analyzer->status() == EmotionAnalyzer::RuntimeError; }));
    EXPECT_TRUE(log.has(QtWarningMsg, "[emotion] llama-server failed again after restart"));
    EXPECT_EQ(log.count(QtWarningMsg, "restarting once"), 1);

    // Off and on again renews the allowance; once it listens the model is installed again.
    standIn.switches({});
    analyzer->setEnabled(false);
    analyzer->setEnabled(true);
    ASSERT_TRUE(waitFor([&] { return analyzer->status() == EmotionAnalyzer::Installed; }));
    EXPECT_EQ(state(), ServerState::Running);
}

TEST_F(EmotionAnalyzerTest, AServerWritingErrorsWhileRunningIsRestartedOnceNotForEver)
{
    ASSERT_TRUE(LlamaStandIn::writeModel(modelFile()));
    standIn.switches({"error-after-ms=200"});
    make();
    CaptureLog log;
    analyzer->setAiCharacterPresent(true);
    analyzer->setEnabled(true);
    ASSERT_TRUE(waitFor([&] { return analyzer->status() == EmotionAnalyzer::RuntimeError; }));
    const qint64 last = standIn.childPid();
    QTest::qWait(500);
    EXPECT_EQ(log.count(QtWarningMsg, "restarting once"), 1);
    EXPECT_EQ(standIn.childPid(), last) << "no further launch";
}

TEST_F(EmotionAnalyzerTest, EachTurnIsClassifiedButNotTheWarmUp)
{
    ASSERT_TRUE(LlamaStandIn::writeModel(modelFile()));
    make();
    QSignalSpy classified(analyzer.get(), &EmotionAnalyzer::classified);
    const QList<ChatMessage> turn = {{"user", "Did you like the film?"}, {"assistant", "I was so happy!"}};

    // Nothing is sent while off, without a conversation, or before the server listens.
    analyzer->setAiCharacterPresent(true);
    analyzer->analyze(turn);
    analyzer->setEnabled(true);
    ASSERT_EQ(state(), ServerState::Starting);
    analyzer->analyze(turn);
    ASSERT_TRUE(runningAndWarm());
    EXPECT_EQ(standIn.count("POST /chat/completions"), 1);
    EXPECT_TRUE(classified.isEmpty()) << "the warm-up's answer is not a classification";
    analyzer->analyze({});
    EXPECT_EQ(standIn.count("POST /chat/completions"), 1);

    // One request at a time: a turn while one is outstanding is dropped.
    analyzer->analyze(turn);
    analyzer->analyze({{"user", "and now?"}, {"assistant", "That makes me angry."}});
    ASSERT_TRUE(waitFor([&] { return classified.size() == 1; }));
    EXPECT_EQ(classified.at(0).at(0).value<EmotionType>(), EmotionType::Joy);
    QTest::qWait(200);
    EXPECT_EQ(classified.size(), 1);
    EXPECT_EQ(standIn.count("POST /chat/completions"), 2);

    analyzer->analyze({{"user", "Watch out!"}, {"assistant", "Wow, what a surprise"}});
    ASSERT_TRUE(waitFor([&] { return classified.size() == 2; }));
    EXPECT_EQ(classified.at(1).at(0).value<EmotionType>(), EmotionType::Surprise);
    analyzer->analyze({{"user", "Sorry"}, {"assistant", "I am afraid of the dark."}});
    ASSERT_TRUE(waitFor([&] { return classified.size() == 3; }));
    EXPECT_EQ(classified.at(2).at(0).value<EmotionType>(), EmotionType::Sadness) << "fear has no value of its own";
}

TEST_F(EmotionAnalyzerTest, AFailedRequestIsLoggedExceptDuringTheWarmUp)
{
    ASSERT_TRUE(LlamaStandIn::writeModel(modelFile()));
    const QList<ChatMessage> turn = {{"user", "hello"}, {"assistant", "I feel glad"}};
    for (int refused = 1; refused <= 2; ++refused) {
        standIn.switches({QStringLiteral("refuse=%1").arg(refused)});
        make();
        QSignalSpy classified(analyzer.get(), &EmotionAnalyzer::classified);
        CaptureLog log;
        analyzer->setAiCharacterPresent(true);
        analyzer->setEnabled(true);
        ASSERT_TRUE(runningAndWarm());
        EXPECT_FALSE(log.has(QtWarningMsg, "[emotion] request failed after"));
        analyzer->analyze(turn);
        if (refused == 1) {
            // The warm-up failed silently; the turn after it is classified.
            ASSERT_TRUE(waitFor([&] { return classified.size() == 1; }));
            EXPECT_EQ(classified.at(0).at(0).value<EmotionType>(), EmotionType::Joy);
        } else {
            ASSERT_TRUE(waitFor([&] { return log.has(QtWarningMsg, "[emotion] request failed after"); }));
            EXPECT_TRUE(classified.isEmpty());
        }
        analyzer.reset();
        QFile::remove(standIn.requestPath());
    }
}
