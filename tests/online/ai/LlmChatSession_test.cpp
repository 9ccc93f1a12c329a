// The chat session against the loopback LLM server of the tests.
#include "online/ai/LlmChatSession.h"

#include <QNetworkAccessManager>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include "../../support/CaptureLog.h"
#include "LlmFixtureProcess.h"
#include "online/ai/LlmClient.h"

namespace {

using namespace Vexalo::Orvena;
using Llm::Error;
using Llm::LlmChatSession;

// The role and content of each message of a logged request.
QStringList messagesOf(const QJsonObject& body)
{
    QStringList out;
    for (const QJsonValue& message : body.value(QLatin1String("messages")).toArray())
        out.append(message.toObject().value(QLatin1String("role")).toString() + QLatin1Char('|') +
                   message.toObject().value(QLatin1String("content")).toString());
    return out;
}

struct SessionTest : testing::Test
{
    LlmFixtureProcess fixture;
    QNetworkAccessManager network;
    LlmChatSession session{&network};
    QSignalSpy finished{&session, &LlmChatSession::finished};
    QSignalSpy started{&session, &LlmChatSession::started};
    QSignalSpy errors{&session, &LlmChatSession::errorOccurred};

    void SetUp() override
    {
        ASSERT_TRUE(fixture.isRunning());
        session.setBaseUrl(fixture.url() + QStringLiteral("/v1"));
        session.setModelName(QStringLiteral("model-a"));
    }
    bool turns(int count)
    {
        return waitFor([&] { return finished.count() + errors.count() >= count; });
    }
    QJsonObject chatBody(qsizetype index)
    {
        qsizetype seen = 0;
        const QJsonArray log = fixture.requests();
        for (qsizetype i = 0; i < log.size(); ++i) {
            const QJsonObject body = fixture.body(i);
            if (body.value(QLatin1String("stream")).toBool() && seen++ == index)
                return body;
        }
        return {};
    }
};

TEST_F(SessionTest, MessagesInOrderOneTurnAtATime)
{
    session.setSystemPrompt(QStringLiteral("S"));
    session.setContextText(QStringLiteral("C"));
    ASSERT_TRUE(fixture.set({{"delay-ms", "200"}}));
    session.send(QStringLiteral("  first  "));
    session.send(QStringLiteral("second"));
    session.send(QStringLiteral(" \n "));
    EXPECT_EQ(started.count(), 1) << "the second waits for the first answer";
    ASSERT_TRUE(turns(2));
    ASSERT_EQ(started.count(), 2);
    EXPECT_EQ(started.at(0).at(0).toString(), QStringLiteral("first"));
    EXPECT_EQ(started.at(1).at(0).toString(), QStringLiteral("second"));
    EXPECT_EQ(messagesOf(chatBody(0)), QStringList({"system|S", "user|C", "assistant|OK", "user|first"}));
    EXPECT_EQ(messagesOf(chatBody(1)), QStringList({"system|S", "user|C", "assistant|OK", "user|first",
                                                    "assistant|echo: first", "user|second"}));
    const QJsonObject body = chatBody(0);
    EXPECT_EQ(body.value(QLatin1String("temperature")).toDouble(), 0.7);
    EXPECT_FALSE(body.contains(QLatin1String("max_tokens")));

    // An empty prompt sends no system message; an unset model an empty one; no key, no header.
    session.setSystemPrompt(QString());
    session.setContextText(QString());
    session.setModelName(QString());
    session.send(QStringLiteral("third"));
    ASSERT_TRUE(turns(3));
    EXPECT_EQ(messagesOf(chatBody(2)).first(), QStringLiteral("user|first"));
    EXPECT_EQ(chatBody(2).value(QLatin1String("model")).toString(), QString());
    EXPECT_FALSE(fixture.requests()
                     .last()
                     .toObject()
                     .value(QLatin1String("headers"))
                     .toObject()
                     .contains(QLatin1String("authorization")));
    EXPECT_EQ(session.history().size(), 6);
}

TEST_F(SessionTest, OlderTurnsAreFoldedIntoASummary)
{
    session.setSummarizeInterval(0);
    EXPECT_EQ(session.summarizeInterval(), 1);
    QSignalSpy summaries(&session, &LlmChatSession::summaryUpdated);
    for (int turn = 1; turn <= 4; ++turn) {
        session.send(QStringLiteral("t%1").arg(turn));
        ASSERT_TRUE(turns(turn));
    }
    // 8 entries: the oldest 2 folded, through the second client.
    ASSERT_TRUE(waitFor([&] { return summaries.count() == 1; }));
    const QString summary = QStringLiteral("echo: [Conversation]\nuser: t1\nassistant: echo: t1\n");
    EXPECT_EQ(summaries.at(0).at(0).toString(), summary);
    EXPECT_EQ(session.history().size(), 6);
    QJsonObject request;
    for (qsizetype i = 0; i < fixture.requests().size(); ++i) {
        if (!fixture.body(i).value(QLatin1String("stream")).toBool())
            request = fixture.body(i);
    }
    EXPECT_EQ(request.value(QLatin1String("temperature")).toDouble(), 0);
    EXPECT_EQ(request.value(QLatin1String("max_tokens")).toInt(), 350);
    EXPECT_FALSE(request.contains(QLatin1String("stream_options")));
    EXPECT_EQ(messagesOf(request), QStringList({"system|" + LlmChatSession::defaultSummarizerPrompt(),
                                                "user|[Conversation]\nuser: t1\nassistant: echo: t1\n"}));

    session.send(QStringLiteral("t5"));
    ASSERT_TRUE(turns(5));
    const QStringList next = messagesOf(chatBody(4));
    ASSERT_GE(next.size(), 3);
    EXPECT_EQ(next[0], "user|[Conversation summary so far]\n" + summary);
    EXPECT_EQ(next[1], QStringLiteral("assistant|OK"));
    EXPECT_EQ(next[2], QStringLiteral("user|t2"));
    // The next summary carries the previous one.
    ASSERT_TRUE(waitFor([&] { return summaries.count() == 2; }));
    QJsonObject second;
    for (qsizetype i = 0; i < fixture.requests().size(); ++i) {
        if (!fixture.body(i).value(QLatin1String("stream")).toBool())
            second = fixture.body(i);
    }
    EXPECT_TRUE(messagesOf(second).value(1).startsWith("user|[Previous summary]\n" + summary + "\n\n[Conversation]\n"));
}

TEST_F(SessionTest, AFailedTurnLeavesNoTraceAndTheNextIsSent)
{
    ASSERT_TRUE(fixture.set({{"status", "500"}}));
    session.send(QStringLiteral("lost"));
    ASSERT_TRUE(turns(1));
    EXPECT_EQ(errors.at(0).at(0).value<Error>(), Error::ServerError);
    EXPECT_EQ(errors.at(0).at(1).toInt(), 500) << "the status goes with it";
    EXPECT_TRUE(session.history().isEmpty());
    ASSERT_TRUE(fixture.reset());
    session.send(QStringLiteral("kept"));
    ASSERT_TRUE(turns(2));
    ASSERT_EQ(session.history().size(), 2);
    EXPECT_EQ(session.history().at(0).content, QStringLiteral("kept"));
}

TEST_F(SessionTest, ClearEndsEverythingQuietly)
{
    ASSERT_TRUE(fixture.set({{"delay-ms", "2000"}}));
    QSignalSpy cleared(&session, &LlmChatSession::cleared);
    QSignalSpy summaries(&session, &LlmChatSession::summaryUpdated);
    session.send(QStringLiteral("a"));
    session.send(QStringLiteral("b"));
    ASSERT_TRUE(session.chatClient()->isBusy());
    session.clear();
    EXPECT_EQ(cleared.count(), 1);
    EXPECT_FALSE(session.chatClient()->isBusy());
    QTest::qWait(2500);
    EXPECT_EQ(finished.count(), 0);
    EXPECT_EQ(errors.count(), 0);
    EXPECT_EQ(summaries.count(), 0);
    EXPECT_TRUE(session.history().isEmpty());
    EXPECT_EQ(started.count(), 1) << "the queued text went with the clear";
}

TEST_F(SessionTest, ModelsAndTheConnectionStatus)
{
    QSignalSpy status(&session, &LlmChatSession::connectionStatusChanged);
    QSignalSpy models(&session, &LlmChatSession::modelsReceived);
    session.fetchModels();
    session.fetchModels();
    ASSERT_TRUE(waitFor([&] { return models.count() == 1; }));
    QTest::qWait(100);
    EXPECT_EQ(models.count(), 1);
    ASSERT_EQ(status.count(), 2);
    EXPECT_EQ(status.at(0).at(0).value<LlmChatSession::ConnectionStatus>(),
              LlmChatSession::ConnectionStatus::Connecting);
    EXPECT_EQ(status.at(1).at(0).value<LlmChatSession::ConnectionStatus>(),
              LlmChatSession::ConnectionStatus::Connected);
    EXPECT_EQ(session.connectionStatus(), LlmChatSession::ConnectionStatus::Connected);

    QSignalSpy failed(&session, &LlmChatSession::modelsFetchFailed);
    ASSERT_TRUE(fixture.set({{"models-status", "500"}}));
    session.fetchModels();
    ASSERT_TRUE(waitFor([&] { return failed.count() == 1; }));
    EXPECT_EQ(session.connectionStatus(), LlmChatSession::ConnectionStatus::Disconnected);
}

} // namespace
