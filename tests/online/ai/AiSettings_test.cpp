// The AI chat's settings across runs: one process sets every value, a second one started after
// it reads them all back; the key is only in the keyring of the test's own session bus.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QNetworkAccessManager>
#include <QProcess>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include "core/settings/Settings.h"
#include "online/account/CredentialStore.h"
#include "online/ai/AiChatManager.h"
#include "online/stt/SubtitleService.h"

namespace {

using namespace Vexalo::Orvena;
using Viza::AiChatManager;

const QString kKey = QStringLiteral("sk-round-trip-4711");

void setEverything(AiChatManager& chat)
{
    chat.setBaseUrl(QStringLiteral("http://127.0.0.1:5000/v1"));
    chat.setModelName(QStringLiteral("local-model"));
    chat.setSystemPrompt(QStringLiteral("Be brief."));
    chat.setTtsEnabled(true);
    chat.setTtsVolume(0.8f);
    chat.setTtsStyleId(46);
    chat.setTtsSpeed(1.5f);
    chat.setTtsOutputDeviceId(QStringLiteral("speakers-2"));
    chat.setRunawayGuardEnabled(false);
    chat.setRunawayGuardMinutes(30);
    chat.setRoundTripLimitEnabled(false);
    chat.setRoundTripLimit(99);
    chat.setSummarizeEnabled(false);
    chat.setSummarizeInterval(12);
    chat.setProfileNickname(QStringLiteral("Taro"));
    chat.setProfileLikes(QStringLiteral("cats, tea"));
    chat.setProfileCustomField(QStringLiteral("job"), QStringLiteral("streamer"));
    chat.setApiKey(kKey);
}

TEST(AiSettings, EveryValueSurvivesARestart)
{
    if (qEnvironmentVariableIsSet("VIZA_AI_SETTINGS_WRITER")) {
        QNetworkAccessManager network;
        Viza::Settings settings{nullptr};
        settings.load();
        AiChatManager chat(&network);
        Viza::SubtitleService subtitles;
        Viza::bindAiSettings(&settings, &chat, &subtitles);
        setEverything(chat);
        settings.save();
        return;
    }
    QProcess writer;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("VIZA_AI_SETTINGS_WRITER"), QStringLiteral("1"));
    writer.setProcessEnvironment(environment);
    writer.setProcessChannelMode(QProcess::ForwardedChannels);
    writer.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=AiSettings.*")});
    ASSERT_TRUE(writer.waitForFinished(60000));
    ASSERT_EQ(writer.exitCode(), 0);

    QNetworkAccessManager network;
    Viza::Settings settings{nullptr};
    settings.load();
    AiChatManager chat(&network);
    Viza::SubtitleService subtitles;
    Viza::bindAiSettings(&settings, &chat, &subtitles);
    EXPECT_EQ(chat.baseUrl(), QStringLiteral("http://127.0.0.1:5000/v1"));
    EXPECT_EQ(chat.modelName(), QStringLiteral("local-model"));
    EXPECT_EQ(chat.userSystemPrompt(), std::optional<QString>(QStringLiteral("Be brief.")));
    EXPECT_TRUE(chat.ttsEnabled());
    EXPECT_FLOAT_EQ(chat.ttsVolume(), 0.8f);
    EXPECT_EQ(chat.ttsStyleId(), 46);
    EXPECT_FLOAT_EQ(chat.ttsSpeed(), 1.5f);
    EXPECT_EQ(chat.ttsOutputDeviceId(), QStringLiteral("speakers-2"));
    EXPECT_FALSE(chat.runawayGuardEnabled());
    EXPECT_EQ(chat.runawayGuardMinutes(), 30);
    EXPECT_FALSE(chat.roundTripLimitEnabled());
    EXPECT_EQ(chat.roundTripLimit(), 99);
    EXPECT_FALSE(chat.summarizeEnabled());
    EXPECT_EQ(chat.summarizeInterval(), 12);
    EXPECT_EQ(chat.profileNickname(), QStringLiteral("Taro"));
    EXPECT_EQ(chat.profileLikes(), QStringLiteral("cats, tea"));
    EXPECT_EQ(chat.profile().custom.value(QStringLiteral("job")), QStringLiteral("streamer"));
    EXPECT_EQ(chat.apiKey(), kKey);

    // The key is in the keyring only, never in a file of the program's.
    EXPECT_EQ(Viza::Keychain::readPassword(QStringLiteral("orvena VIZA aiApiKey")), kKey);
    for (const auto location :
         {QStandardPaths::AppConfigLocation, QStandardPaths::AppDataLocation, QStandardPaths::GenericConfigLocation}) {
        QDir folder(QStandardPaths::writableLocation(location));
        for (const QFileInfo& file : folder.entryInfoList(QDir::Files)) {
            QFile read(file.absoluteFilePath());
            ASSERT_TRUE(read.open(QIODevice::ReadOnly));
            EXPECT_FALSE(read.readAll().contains(kKey.toUtf8())) << file.absoluteFilePath().toStdString();
        }
    }
}

} // namespace
