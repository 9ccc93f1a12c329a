// The AI chat context over the live core's chat manager: the error texts, the insecure-key test,
// the forwarded settings, the speaker list, the AI model's icon and the tracking that drives it.
#include <QAudioDevice>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QHostAddress>
#include <QMediaDevices>
#include <QMetaProperty>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "core/CoreFixture.h"
#include "core/model/Model.h"
#include "core/scene/Scene.h"
#include "online/ai/AiChatManager.h"
#include "online/ai/LlmFixtureProcess.h"
#include "qml/ai/AiChatContext.h"

using namespace Vexalo::Orvena;
using Viza::AiChatManager;
using Viza::Qml::AiChatContext;

namespace {

class AiChatContextTest : public CoreTest
{
protected:
    void SetUp() override
    {
        CoreTest::SetUp();
        context = std::make_unique<AiChatContext>(core.get());
    }
    void TearDown() override
    {
        context.reset();
        CoreTest::TearDown();
    }
    AiChatManager* manager() const { return core->aiChatManager(); }

    std::unique_ptr<AiChatContext> context;
};

} // namespace

TEST_F(AiChatContextTest, EachChatErrorBecomesItsTextOnceAndTheNextSendClearsIt)
{
    const struct
    {
        int kind;
        const char* text;
    } cases[] = {
        {0, "接続先 URL が不正です"},
        {1, "API キーを使用する場合は https の接続先を指定してください"},
        {2, "通信に失敗しました。接続先 URL・モデル名・API キーをご確認ください"},
        {3, "応答がタイムアウトしました"},
        {4, "応答が空でした"},
        {5, "応答が長すぎるため途中で打ち切りました"},
        {6, "接続先が別の URL へ転送しようとしたため中止しました。接続先 URL をご確認ください"},
        {7, "接続先のサーバーでエラーが発生しました"},
        {8, "API キーが受け付けられませんでした。API キーをご確認ください"},
        {9, "接続先に接続できませんでした。接続先 URL をご確認ください"},
        {10, "応答を読み取れませんでした"},
        {11, "不明なエラーが発生しました"},
    };
    EXPECT_EQ(context->objectName(), QStringLiteral("AI Chat"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        context->clearConversation();
        QSignalSpy changed(context.get(), &AiChatContext::errorTextChanged);
        emit manager()->errorOccurred(static_cast<Llm::Error>(c.kind), 0);
        emit manager()->errorOccurred(static_cast<Llm::Error>(c.kind), 0);
        EXPECT_EQ(context->errorText(), QString::fromUtf8(c.text));
        EXPECT_EQ(changed.count(), 1);
    }
    // Even a text the manager refuses empties the message first.
    EXPECT_FALSE(context->send(QStringLiteral("   ")));
    EXPECT_TRUE(context->errorText().isEmpty());
}

// A real exchange with a server that fails: the chat shows the cause, not the user's settings.
TEST_F(AiChatContextTest, EachFailureOfTheServerShowsItsCause)
{
    LlmFixtureProcess fixture;
    ASSERT_TRUE(fixture.isRunning());
    // Read once, before the keyring would be.
    qputenv("QXLIVE_LLM_API_KEY", "sk-context");
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
    const QString nobody = QStringLiteral("http://127.0.0.1:%1/v1").arg(closed.serverPort());
    closed.close();
    const QString served = fixture.url() + QStringLiteral("/v1");
    const struct
    {
        const char* name;
        QString baseUrl;
        QList<std::pair<QString, QString>> switches;
        const char* shown;
    } cases[] = {
        {"500", served, {{"status", "500"}}, "接続先のサーバーでエラーが発生しました（HTTP 500）"},
        {"502", served, {{"status", "502"}}, "接続先のサーバーでエラーが発生しました（HTTP 502）"},
        {"401", served, {{"status", "401"}}, "API キーが受け付けられませんでした。API キーをご確認ください"},
        {"refused", nobody, {}, "接続先に接続できませんでした。接続先 URL をご確認ください"},
        {"a broken stream", served, {{"broken", "1"}}, "応答を読み取れませんでした"},
        {"400", served, {{"status", "400"}}, "通信に失敗しました。接続先 URL・モデル名・API キーをご確認ください"},
    };
    manager()->setModelName(QStringLiteral("model-a"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(fixture.reset());
        ASSERT_TRUE(fixture.set(c.switches));
        manager()->setBaseUrl(c.baseUrl);
        ASSERT_TRUE(context->send(QStringLiteral("hi")));
        ASSERT_TRUE(waitFor([&] { return !context->errorText().isEmpty(); }));
        EXPECT_EQ(context->errorText(), QString::fromUtf8(c.shown));
        EXPECT_FALSE(context->busy());
    }
    qunsetenv("QXLIVE_LLM_API_KEY");
}

TEST_F(AiChatContextTest, AKeyIsInsecureOnlyOverPlainHttpToAnotherHost)
{
    const struct
    {
        const char* url;
        const char* key;
        bool insecure;
    } cases[] = {
        {"http://llm.example/v1", "secret", true},
        {"http://llm.example/v1", "", false},
        {"https://llm.example/v1", "secret", false},
        {"http://LocalHost:8080/v1", "secret", false},
        {"http://127.0.0.1:8080/v1", "secret", false},
        {"http://[::1]:8080/v1", "secret", false},
        {"http:///v1", "secret", false},
        {"", "secret", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        EXPECT_EQ(context->isInsecureApiKeyUrl(QString::fromUtf8(c.url), QString::fromUtf8(c.key)), c.insecure);
    }
}

TEST_F(AiChatContextTest, EveryForwardedSettingReachesTheManagerAndComesBackOnce)
{
    const struct
    {
        const char* property;
        QVariant value;
    } cases[] = {
        {"baseUrl", QStringLiteral("http://127.0.0.1:9/v1")},
        {"modelName", QStringLiteral("some-model")},
        {"systemPrompt", QStringLiteral("Be brief.")},
        {"profileNickname", QStringLiteral("Aki, Akki")},
        {"profileLikes", QStringLiteral("tea")},
        {"profileDislikes", QStringLiteral("rain")},
        {"profileHobbies", QStringLiteral("chess")},
        {"ttsEnabled", !manager()->ttsEnabled()},
        {"ttsVolume", 0.25f},
        {"ttsSpeed", 1.5f},
        {"summarizeEnabled", !manager()->summarizeEnabled()},
        {"summarizeInterval", 12},
        {"runawayGuardEnabled", !manager()->runawayGuardEnabled()},
        {"runawayGuardMinutes", 7},
        {"roundTripLimitEnabled", !manager()->roundTripLimitEnabled()},
        {"roundTripLimit", 33},
        {"ttsStyleId", 3},
    };
    const QMetaObject* meta = context->metaObject();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.property);
        const QMetaProperty property = meta->property(meta->indexOfProperty(c.property));
        ASSERT_TRUE(property.isValid());
        ASSERT_TRUE(property.hasNotifySignal());
        QSignalSpy notified(context.get(), property.notifySignal());
        ASSERT_TRUE(property.write(context.get(), c.value));
        EXPECT_EQ(property.read(context.get()), c.value);
        EXPECT_EQ(notified.count(), 1);
        // The manager holds the value: a second context reads the same.
        AiChatContext other(core.get());
        EXPECT_EQ(property.read(&other), c.value);
    }
}

TEST_F(AiChatContextTest, ANegativeStyleIdKeepsTheChosenVoice)
{
    context->setTtsStyleId(5);
    QSignalSpy changed(context.get(), &AiChatContext::ttsStyleIdChanged);
    context->setTtsStyleId(-1);
    EXPECT_EQ(context->ttsStyleId(), 5);
    EXPECT_TRUE(changed.isEmpty());
}

TEST_F(AiChatContextTest, TheSpeakerListLeadsWithTheDefaultAndMapsIndicesToDeviceIds)
{
    const QList<QAudioDevice> outputs = QMediaDevices::audioOutputs();
    const QStringList names = context->ttsOutputDeviceNames();
    ASSERT_EQ(names.size(), outputs.size() + 1);
    EXPECT_EQ(names.first(), QStringLiteral("既定のスピーカー"));

    // A stored speaker that is not there (unplugged) reads as the default.
    manager()->setTtsOutputDeviceId(QStringLiteral("gone-sink"));
    EXPECT_EQ(context->ttsOutputDeviceIndex(), 0);

    QSignalSpy index(context.get(), &AiChatContext::ttsOutputDeviceIndexChanged);
    context->setTtsOutputDeviceIndex(-5);
    EXPECT_TRUE(manager()->ttsOutputDeviceId().isEmpty());
    EXPECT_EQ(index.count(), 1);

    // Past the end nothing changes.
    manager()->setTtsOutputDeviceId(QStringLiteral("gone-sink"));
    context->setTtsOutputDeviceIndex(int(outputs.size()) + 1);
    EXPECT_EQ(manager()->ttsOutputDeviceId(), QStringLiteral("gone-sink"));

    for (qsizetype i = 0; i < outputs.size(); ++i) {
        context->setTtsOutputDeviceIndex(int(i) + 1);
        EXPECT_EQ(manager()->ttsOutputDeviceId(), QString::fromUtf8(outputs[i].id()));
        EXPECT_EQ(context->ttsOutputDeviceIndex(), int(i) + 1);
    }
}

TEST_F(AiChatContextTest, WithoutAnAiModelOrALiveCoreTheIconIsEmpty)
{
    EXPECT_TRUE(context->aiModelIconSource().isEmpty());
    QSignalSpy icon(context.get(), &AiChatContext::aiModelIconSourceChanged);
    emit core->aiModelChanged();
    EXPECT_EQ(icon.count(), 1);
    context.reset();
    AiChatContext orphan(nullptr);
    EXPECT_TRUE(orphan.aiModelIconSource().isEmpty());
}

// The window says when another tracking has taken the AI character's face, which then shows
// neither the speech's mouth nor the emotion.
TEST_F(AiChatContextTest, ItTellsWhileAnotherTrackingDrivesTheAiModel)
{
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    const QString from = QStringLiteral(VIZA_DEMO_CHARACTER_DIR);
    for (QDirIterator it(from, QDir::Files, QDirIterator::Subdirectories); it.hasNext();) {
        const QString path = it.next();
        const QString target = QDir(home.path()).filePath(QDir(from).relativeFilePath(path));
        QDir().mkpath(QFileInfo(target).absolutePath());
        QFile::copy(path, target);
    }
    auto* scene = new Viza::Scene(core->sceneManager());
    auto added = scene->addModel(QUrl::fromLocalFile(QDir(home.path()).filePath("Nori.model3.json")));
    ASSERT_TRUE(added.has_value() && *added);
    Viza::Model* model = *added;
    EXPECT_FALSE(context->otherTrackingDrivesAiModel()); // no AI model yet

    QSignalSpy changed(context.get(), &AiChatContext::otherTrackingDrivesAiModelChanged);
    core->setAiModel(model);
    EXPECT_FALSE(context->otherTrackingDrivesAiModel());
    model->setMobileWaiting();
    EXPECT_TRUE(context->otherTrackingDrivesAiModel());
    EXPECT_GE(changed.count(), 2);
    model->setUsingAi(true);
    EXPECT_FALSE(context->otherTrackingDrivesAiModel());
    // A model that is no longer the AI character is no concern of the chat window.
    model->setMobileWaiting();
    core->setAiModel(nullptr);
    EXPECT_FALSE(context->otherTrackingDrivesAiModel());
}
