// The AI chat manager against the loopback LLM server of the tests, with a keyring on the
// test's own session bus.
#include "online/ai/AiChatManager.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QSignalSpy>
#include <QTranslator>

#include <gtest/gtest.h>

#include "LlmFixtureProcess.h"
#include "online/account/CredentialStore.h"
#include "online/ai/AiChatHistoryModel.h"
#include "online/ai/LlmChatSession.h"

namespace {

using namespace Vexalo::Orvena;
using Viza::AiChatManager;

QStringList rows(const Viza::AiChatHistoryModel* model)
{
    QStringList out;
    for (int row = 0; row < model->rowCount(); ++row)
        out.append(model->data(model->index(row), 256).toString() + QLatin1Char('|') +
                   model->data(model->index(row), 257).toString());
    return out;
}

QStringList turns(const QList<Llm::ChatMessage>& conversation)
{
    QStringList out;
    for (const Llm::ChatMessage& message : conversation)
        out.append(message.role + QLatin1Char('|') + message.content);
    return out;
}

struct ManagerTest : testing::Test
{
    LlmFixtureProcess fixture;
    QNetworkAccessManager network;
    AiChatManager chat{&network};
    QSignalSpy completed{&chat, &AiChatManager::turnCompleted};
    QSignalSpy errors{&chat, &AiChatManager::errorOccurred};

    void SetUp() override
    {
        ASSERT_TRUE(fixture.isRunning());
        qunsetenv("QXLIVE_LLM_API_KEY");
        chat.setBaseUrl(fixture.url() + QStringLiteral("/v1"));
        chat.setModelName(QStringLiteral("model-a"));
    }
    bool answers(int count)
    {
        return waitFor([&] { return completed.count() + errors.count() >= count; });
    }
};

TEST_F(ManagerTest, ATurnFromTextToConversation)
{
    QSignalSpy busy(&chat, &AiChatManager::busyChanged);
    QSignalSpy sent(&chat, &AiChatManager::requestSent);
    QSignalSpy updated(&chat, &AiChatManager::assistantTextUpdated);
    EXPECT_FALSE(chat.send(QStringLiteral("  \n ")));
    EXPECT_EQ(sent.count(), 0);
    EXPECT_EQ(chat.historyModel()->rowCount(), 0);
    EXPECT_TRUE(chat.send(QStringLiteral(" hello ")));
    EXPECT_TRUE(chat.busy());
    ASSERT_TRUE(answers(1));
    EXPECT_FALSE(chat.busy());
    EXPECT_EQ(busy.count(), 2);
    EXPECT_EQ(rows(chat.historyModel()), QStringList({"user|hello", "assistant|echo: hello"}));
    EXPECT_EQ(turns(completed.at(0).at(0).value<QList<Llm::ChatMessage>>()),
              QStringList({"user|hello", "assistant|echo: hello"}));
    EXPECT_EQ(updated.last().at(0).toString(), QStringLiteral("echo: hello"));
    EXPECT_GT(updated.count(), 1) << "streamed pieces too";
    EXPECT_EQ(chat.roundTripCount(), 1);

    // The default prompt goes as it is, then the announce text and "OK".
    const QJsonArray messages = fixture.body(0).value(QLatin1String("messages")).toArray();
    ASSERT_EQ(messages.size(), 4);
    EXPECT_EQ(messages[0].toObject().value(QLatin1String("content")).toString(), AiChatManager::defaultSystemPrompt());
    EXPECT_TRUE(
        messages[1].toObject().value(QLatin1String("content")).toString().startsWith(QStringLiteral("<announce>\n")));
    EXPECT_EQ(messages[2].toObject().value(QLatin1String("content")).toString(), QStringLiteral("OK"));
    EXPECT_EQ(AiChatManager::defaultSystemPrompt().size(), 234);
    EXPECT_EQ(AiChatManager::defaultSystemPrompt().count(QLatin1Char('\n')), 11);
    EXPECT_EQ(AiChatManager::summarizerPrompt().size(), 672);

    QSignalSpy cleared(&chat, &AiChatManager::roundTripCountChanged);
    chat.clearConversation();
    EXPECT_EQ(chat.historyModel()->rowCount(), 0);
    EXPECT_EQ(chat.roundTripCount(), 0);
    EXPECT_EQ(updated.last().at(0).toString(), QString());
}

// The interface's language, which the program loads after its core (and this manager) was made.
class EnglishPrompt final : public QTranslator
{
public:
    // The source language's prompt, read before the translator is installed.
    const QString japanese = AiChatManager::defaultSystemPrompt();
    bool isEmpty() const override { return false; }
    QString translate(const char* context, const char* source, const char*, int) const override
    {
        const bool prompt =
            QByteArrayView(context) == "Vexalo::Orvena::Viza::AiChatManager" && QString::fromUtf8(source) == japanese;
        return prompt ? QStringLiteral("You are a friendly co-host.\n") : QString();
    }
};

TEST_F(ManagerTest, TheDefaultPromptIsInTheLanguageLoadedAfterTheManagerWasMade)
{
    EnglishPrompt english;
    QCoreApplication::installTranslator(&english);
    EXPECT_EQ(chat.systemPrompt(), QStringLiteral("You are a friendly co-host.\n"));
    ASSERT_TRUE(chat.send(QStringLiteral("hello")));
    ASSERT_TRUE(answers(1));
    QCoreApplication::removeTranslator(&english);
    const QJsonArray messages = fixture.body(0).value(QLatin1String("messages")).toArray();
    ASSERT_FALSE(messages.isEmpty());
    EXPECT_EQ(messages[0].toObject().value(QLatin1String("content")).toString().toStdString(),
              "You are a friendly co-host.\n")
        << "the request carries the prompt of the language the manager was made in";
}

TEST_F(ManagerTest, TheRoundTripLimit)
{
    chat.setRoundTripLimit(0);
    EXPECT_EQ(chat.roundTripLimit(), 1);
    chat.setRunawayGuardMinutes(-3);
    EXPECT_EQ(chat.runawayGuardMinutes(), 1);
    chat.setSummarizeInterval(2);
    EXPECT_EQ(chat.summarizeInterval(), 4);
    EXPECT_EQ(chat.chatEngine()->summarizeInterval(), 4);
    QSignalSpy reached(&chat, &AiChatManager::roundTripLimitReached);
    ASSERT_TRUE(chat.send(QStringLiteral("one")));
    ASSERT_TRUE(answers(1));
    EXPECT_FALSE(chat.send(QStringLiteral("two")));
    EXPECT_EQ(reached.count(), 1);
    EXPECT_EQ(chat.historyModel()->rowCount(), 2);
    chat.resetRoundTripCount();
    EXPECT_TRUE(chat.send(QStringLiteral("two")));
    chat.setRoundTripLimitEnabled(false);
    ASSERT_TRUE(answers(2));
    EXPECT_TRUE(chat.send(QStringLiteral("three")));
}

TEST_F(ManagerTest, QueuedTextsKeepTheirAnswersBesideThem)
{
    ASSERT_TRUE(fixture.set({{"delay-ms", "200"}}));
    ASSERT_TRUE(chat.send(QStringLiteral("first")));
    ASSERT_TRUE(chat.send(QStringLiteral("second")));
    EXPECT_EQ(rows(chat.historyModel()), QStringList({"user|first", "user|second"}));
    ASSERT_TRUE(answers(2));
    EXPECT_EQ(rows(chat.historyModel()),
              QStringList({"user|first", "assistant|echo: first", "user|second", "assistant|echo: second"}));
    EXPECT_EQ(turns(completed.at(0).at(0).value<QList<Llm::ChatMessage>>()),
              QStringList({"user|first", "assistant|echo: first", "user|second"}));
    EXPECT_EQ(turns(completed.at(1).at(0).value<QList<Llm::ChatMessage>>()),
              QStringList({"user|first", "assistant|echo: first", "user|second", "assistant|echo: second"}));
    EXPECT_EQ(chat.roundTripCount(), 2);
}

TEST_F(ManagerTest, AnErrorAfterAPartialAnswer)
{
    ASSERT_TRUE(chat.send(QStringLiteral("kept")));
    ASSERT_TRUE(answers(1));
    ASSERT_TRUE(fixture.set({{"status-after-deltas", "500"}}));
    ASSERT_TRUE(chat.send(QStringLiteral("lost")));
    ASSERT_TRUE(answers(2));
    EXPECT_EQ(errors.at(0).at(0).value<Llm::Error>(), Llm::Error::ServerError);
    EXPECT_EQ(errors.at(0).at(1).toInt(), 500);
    EXPECT_FALSE(chat.busy());
    const QStringList shown = rows(chat.historyModel());
    ASSERT_EQ(shown.size(), 4);
    EXPECT_EQ(shown[2], QStringLiteral("user|lost"));
    EXPECT_TRUE(shown[3].startsWith(QStringLiteral("assistant|echo")));
    // The next turn carries the conversation without the unanswered question.
    ASSERT_TRUE(fixture.reset());
    ASSERT_TRUE(chat.send(QStringLiteral("again")));
    ASSERT_TRUE(answers(3));
    EXPECT_EQ(turns(completed.last().at(0).value<QList<Llm::ChatMessage>>()),
              QStringList({"user|kept", "assistant|echo: kept", "user|again", "assistant|echo: again"}));
}

// An answer of 50 MB: the bubble and the subtitle hold the answer's start, one character past
// what the view shows, a few updates bring it there however many deltas came, and the end says
// that the answer was cut.
TEST_F(ManagerTest, ARunawayAnswerIsShownCutAndUpdatedOnceAFrame)
{
    const QString line = QStringLiteral("Ever on. ");
    ASSERT_TRUE(fixture.set({{"answer", line}, {"answer-repeat", "5600000"}, {"piece-chars", "1000"}}));
    QSignalSpy updated(&chat, &AiChatManager::assistantTextUpdated);
    ASSERT_TRUE(chat.send(QStringLiteral("go on")));
    ASSERT_TRUE(waitFor([&] { return errors.count() > 0; }, 120000));
    EXPECT_EQ(errors.at(0).at(0).value<Llm::Error>(), Llm::Error::ResponseTooLong);
    EXPECT_TRUE(completed.isEmpty());
    const QStringList shown = rows(chat.historyModel());
    ASSERT_EQ(shown.size(), 2);
    const QString bubble = shown[1].mid(shown[1].indexOf(QLatin1Char('|')) + 1);
    EXPECT_EQ(bubble.size(), 20001);
    EXPECT_EQ(bubble, line.repeated(20001 / line.size() + 1).left(20001));
    EXPECT_EQ(updated.last().at(0).toString(), bubble);
    // The view changes until it is full, never again for the megabytes that follow.
    EXPECT_LE(updated.count(), 20001 / 1000 + 1);
    EXPECT_FALSE(chat.busy());
}

TEST_F(ManagerTest, TheConversationIsTrimmedAbove5000Characters)
{
    for (const int total : {5000, 5001}) {
        SCOPED_TRACE(total);
        chat.clearConversation();
        completed.clear();
        ASSERT_TRUE(fixture.reset());
        ASSERT_TRUE(fixture.set({{"answer", QString(1000, QLatin1Char('a'))}}));
        ASSERT_TRUE(chat.send(QString(500, QLatin1Char('1'))));
        ASSERT_TRUE(answers(1));
        ASSERT_TRUE(chat.send(QString(500, QLatin1Char('2'))));
        ASSERT_TRUE(answers(2));
        // Two more queued: the third answer makes seven messages, the fourth question waiting.
        ASSERT_TRUE(fixture.set({{"delay-ms", "300"}}));
        ASSERT_TRUE(chat.send(QString(500, QLatin1Char('3'))));
        ASSERT_TRUE(chat.send(QString(total - 4500, QLatin1Char('4'))));
        ASSERT_TRUE(answers(3));
        const QList<Llm::ChatMessage> carried = completed.at(2).at(0).value<QList<Llm::ChatMessage>>();
        ASSERT_EQ(carried.size(), total > 5000 ? 6 : 7);
        EXPECT_EQ(carried.last().content.size(), total - 4500);
        ASSERT_TRUE(answers(4));
    }
}

TEST_F(ManagerTest, TheBaseUrlAndThePrompt)
{
    QSignalSpy url(&chat, &AiChatManager::baseUrlChanged);
    const QString typed = fixture.url() + QStringLiteral("/api/Chat/Completions//");
    chat.setBaseUrl(QStringLiteral("  ") + typed + QStringLiteral(" "));
    EXPECT_EQ(chat.baseUrl(), typed);
    chat.setBaseUrl(typed);
    EXPECT_EQ(url.count(), 1);
    EXPECT_EQ(AiChatManager::normalizeBaseUrl(QStringLiteral("http://h/api")), QStringLiteral("http://h/api"));

    QSignalSpy prompt(&chat, &AiChatManager::systemPromptChanged);
    chat.setSystemPrompt(QStringLiteral("   "));
    EXPECT_EQ(chat.userSystemPrompt(), std::optional<QString>(QString()));
    ASSERT_TRUE(chat.send(QStringLiteral("hi")));
    ASSERT_TRUE(answers(1));
    EXPECT_EQ(fixture.requests().at(0).toObject().value(QLatin1String("path")).toString(),
              QStringLiteral("/api/chat/completions"));
    const QJsonArray messages = fixture.body(0).value(QLatin1String("messages")).toArray();
    EXPECT_EQ(messages[0].toObject().value(QLatin1String("role")).toString(), QStringLiteral("user"))
        << "no system message";
    chat.setSystemPrompt(AiChatManager::defaultSystemPrompt());
    EXPECT_FALSE(chat.userSystemPrompt());
    EXPECT_EQ(prompt.count(), 2);
}

TEST_F(ManagerTest, TheKeyFromTheEnvironmentOrTheKeyring)
{
    ASSERT_TRUE(Viza::Keychain::writePassword(QStringLiteral("orvena VIZA aiApiKey"), QStringLiteral("from-store")));
    {
        qputenv("QXLIVE_LLM_API_KEY", "from-environment");
        AiChatManager other(&network);
        EXPECT_EQ(other.apiKey(), QStringLiteral("from-environment"));
        qunsetenv("QXLIVE_LLM_API_KEY");
        EXPECT_EQ(other.apiKey(), QStringLiteral("from-environment")) << "read once";
    }
    EXPECT_EQ(chat.apiKey(), QStringLiteral("from-store"));
    // Not read before: the same text is still written.
    AiChatManager fresh(&network);
    QSignalSpy changed(&fresh, &AiChatManager::apiKeyChanged);
    fresh.setApiKey(QStringLiteral("sk-new"));
    fresh.setApiKey(QStringLiteral("sk-new"));
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(Viza::Keychain::readPassword(QStringLiteral("orvena VIZA aiApiKey")), QStringLiteral("sk-new"));
    fresh.setApiKey(QString());
    EXPECT_EQ(Viza::Keychain::readPassword(QStringLiteral("orvena VIZA aiApiKey")), QString());

    // The key goes as a bearer header, to the loopback server only.
    chat.setApiKey(QStringLiteral("sk-chat"));
    ASSERT_TRUE(chat.send(QStringLiteral("hi")));
    ASSERT_TRUE(answers(1));
    EXPECT_EQ(fixture.requests()
                  .at(0)
                  .toObject()
                  .value(QLatin1String("headers"))
                  .toObject()
                  .value(QLatin1String("authorization")),
              QStringLiteral("Bearer sk-chat"));
}

TEST_F(ManagerTest, TheProfileAndItsSeparators)
{
    QSignalSpy profile(&chat, &AiChatManager::profileChanged);
    chat.setProfileLikes(QStringLiteral("cats\u3001 ,dogs\uff0c,"));
    EXPECT_EQ(chat.profile().likes, QStringList({"cats", "dogs"}));
    EXPECT_EQ(chat.profileLikes(), QStringLiteral("cats, dogs"));
    chat.setProfileLikes(QStringLiteral("cats,dogs"));
    EXPECT_EQ(profile.count(), 1);
    chat.setProfileNickname(QStringLiteral("a\u3001b,,c"));
    EXPECT_EQ(chat.profileNickname(), QStringLiteral("a, b, c"));
    chat.setProfileCustomField(QStringLiteral(" job "), QStringLiteral(" streamer "));
    chat.setProfileCustomField(QStringLiteral("job"), QStringLiteral("streamer"));
    chat.setProfileCustomField(QStringLiteral("  "), QStringLiteral("ignored"));
    EXPECT_EQ(chat.profileCustomFields(), QVariantList({QVariantMap{{"key", "job"}, {"value", "streamer"}}}));
    chat.removeProfileCustomField(QStringLiteral(" job "));
    chat.removeProfileCustomField(QStringLiteral("job"));
    EXPECT_EQ(profile.count(), 4);
    // The announce text the next turn carries.
    ASSERT_TRUE(chat.send(QStringLiteral("hi")));
    ASSERT_TRUE(answers(1));
    const QString announce = fixture.body(0)
                                 .value(QLatin1String("messages"))
                                 .toArray()[1]
                                 .toObject()
                                 .value(QLatin1String("content"))
                                 .toString();
    EXPECT_TRUE(announce.contains(QStringLiteral("[User Profile]\nNickname: a, b, c\nLikes: cats, dogs\n")));
}

TEST_F(ManagerTest, SpeechSettingsReadBack)
{
    QSignalSpy volume(&chat, &AiChatManager::ttsVolumeChanged);
    QSignalSpy speed(&chat, &AiChatManager::ttsSpeedChanged);
    QSignalSpy style(&chat, &AiChatManager::ttsStyleIdChanged);
    QSignalSpy device(&chat, &AiChatManager::ttsOutputDeviceIdChanged);
    EXPECT_FLOAT_EQ(chat.ttsVolume(), 0.5f);
    chat.setTtsVolume(1.5f);
    chat.setTtsVolume(2.0f); // clamped to the same 1
    EXPECT_EQ(volume.count(), 1);
    chat.setTtsSpeed(std::numeric_limits<float>::quiet_NaN());
    chat.setTtsSpeed(3.0f);
    chat.setTtsSpeed(2.5f);
    EXPECT_EQ(speed.count(), 1);
    EXPECT_FLOAT_EQ(chat.ttsSpeed(), 2.0f);
    EXPECT_EQ(chat.ttsStyleId(), -1);
    chat.setTtsStyleId(3);
    chat.setTtsStyleId(3);
    EXPECT_EQ(style.count(), 1);
    chat.setTtsOutputDeviceId(QStringLiteral("out"));
    chat.setTtsOutputDeviceId(QStringLiteral("out"));
    EXPECT_EQ(device.count(), 1);
    EXPECT_EQ(chat.voiceStyles().size(), 82);
    EXPECT_EQ(chat.voicevoxDownloadState(), QStringLiteral("Idle"));
    EXPECT_FALSE(chat.voicevoxModelInstalled());
    EXPECT_EQ(chat.connectionStatus(), QStringLiteral("Disconnected"));
}

} // namespace
