#include <QJsonArray>
#include <QJsonDocument>
#include <functional>
#include <QNetworkAccessManager>
#include <QSignalSpy>
#include <gtest/gtest.h>

#include "core/settings/AiConfig.h"
#include "core/settings/Settings.h"
#include "online/ai/AiChatManager.h"
#include "online/stt/SubtitleService.h"

using namespace Vexalo::Orvena::Viza;

TEST(AiConfig, MembersOfTheWrongTypeKeepTheirDefaults)
{
    const AiConfig defaults;
    struct Case
    {
        QJsonObject json;
        std::function<bool(const AiConfig&)> holds;
    };
    const std::vector<Case> cases = {
        {{}, [&](const AiConfig& c) { return c == defaults; }},
        {{{"runawayGuardMinutes", 30.5}}, [](const AiConfig& c) { return c.runawayGuardMinutes == 120; }},
        {{{"runawayGuardMinutes", "30"}}, [](const AiConfig& c) { return c.runawayGuardMinutes == 120; }},
        {{{"runawayGuardMinutes", 1e12}}, [](const AiConfig& c) { return c.runawayGuardMinutes == 120; }},
        {{{"runawayGuardMinutes", 30}}, [](const AiConfig& c) { return c.runawayGuardMinutes == 30; }},
        {{{"ttsEnabled", 1}}, [](const AiConfig& c) { return !c.ttsEnabled; }},
        {{{"ttsVolume", "loud"}}, [](const AiConfig& c) { return c.ttsVolume == 0.5f; }},
        {{{"ttsVolume", 0.8}}, [](const AiConfig& c) { return c.ttsVolume == 0.8f; }},
        {{{"baseUrl", 5}}, [](const AiConfig& c) { return c.baseUrl.isEmpty(); }},
        {{{"subtitleMode", QJsonValue::Null}}, [](const AiConfig& c) { return c.subtitleMode == "File"; }},
        {{{"systemPrompt", ""}}, [](const AiConfig& c) { return c.systemPrompt == QString(""); }},
        {{{"systemPrompt", 7}}, [](const AiConfig& c) { return c.systemPrompt == QString(""); }},
        {{{"unknown", true}}, [&](const AiConfig& c) { return c == defaults; }},
    };
    for (const Case& c : cases)
        EXPECT_TRUE(c.holds(aiConfigFromJson(c.json))) << QJsonDocument(c.json).toJson().toStdString();
}

TEST(AiConfig, WrittenWithEveryMemberAndThePromptOnlyWhenThere)
{
    AiConfig c;
    QJsonObject json = aiConfigToJson(c);
    EXPECT_EQ(json.size(), 17);
    EXPECT_FALSE(json.contains("systemPrompt"));
    EXPECT_EQ(json.value("ttsVolume").toDouble(), static_cast<double>(0.5f));
    c.systemPrompt = QString();
    c.ttsSpeed = 0.8f;
    json = aiConfigToJson(c);
    EXPECT_EQ(json.size(), 18);
    EXPECT_EQ(json.value("systemPrompt"), QJsonValue(""));
    EXPECT_EQ(json.value("ttsSpeed").toDouble(), static_cast<double>(0.8f));
    EXPECT_EQ(aiConfigFromJson(json), c);
}

TEST(AiConfig, TheProfileKeepsItsStringsAndDropsWhatIsNone)
{
    const QJsonObject json{
        {"likes", QJsonArray{"tea", "", 3, "tea"}},
        {"hobbies", "not a list"},
        {"custom", QJsonObject{{"", "x"}, {"pet", 5}, {"city", "Oslo"}}},
    };
    const AiUserProfile p = aiUserProfileFromJson(json);
    EXPECT_EQ(p.likes, (QStringList{"tea", "tea"}));
    EXPECT_TRUE(p.hobbies.isEmpty());
    EXPECT_TRUE(p.nicknames.isEmpty());
    EXPECT_EQ(p.custom, (QMap<QString, QString>{{"pet", ""}, {"city", "Oslo"}}));
    EXPECT_EQ(aiUserProfileFromJson(aiUserProfileToJson(p)), p);
}

namespace {

class AiBinding : public testing::Test
{
protected:
    QNetworkAccessManager network;
    Settings settings{nullptr};
    AiChatManager chat{&network};
    SubtitleService subtitles;
};

} // namespace

TEST_F(AiBinding, AFirstStartGivesTheDefaultsQuietly)
{
    chat.setTtsStyleId(5);
    QSignalSpy config(&settings, &Settings::aiConfigChanged);
    QSignalSpy chatPrompt(&chat, &AiChatManager::systemPromptChanged);
    QSignalSpy subtitleMode(&subtitles, &SubtitleService::baseNameChanged);
    bindAiSettings(&settings, &chat, &subtitles);
    EXPECT_EQ(config.count(), 0);
    EXPECT_EQ(chatPrompt.count(), 0);
    EXPECT_EQ(subtitleMode.count(), 0);
    EXPECT_EQ(chat.baseUrl(), "");
    EXPECT_FALSE(chat.userSystemPrompt().has_value());
    EXPECT_EQ(chat.systemPrompt(), AiChatManager::defaultSystemPrompt());
    // No stored style: the one chosen stays.
    EXPECT_EQ(chat.ttsStyleId(), 5);
    EXPECT_EQ(subtitles.baseName(), "subtitle");
    EXPECT_EQ(subtitles.sourceName(), "AI 字幕");
    EXPECT_EQ(subtitles.modeName(), "File");
    EXPECT_FALSE(subtitles.enabled());
}

TEST_F(AiBinding, StoredValuesReachTheServicesWithinTheirLimits)
{
    AiConfig stored;
    stored.baseUrl = "  http://localhost:8080/v1 ";
    stored.systemPrompt = "Be brief.";
    stored.ttsVolume = 3.0f;
    stored.ttsStyleId = 2;
    stored.summarizeInterval = 1;
    stored.subtitleMode = "ObsWebSocket";
    stored.subtitleFileName = "../outside";
    stored.subtitleEnabled = true;
    settings.setAiConfig(aiConfigToJson(stored));
    AiUserProfile profile;
    profile.nicknames = {"Ao"};
    settings.setAiUserProfile(aiUserProfileToJson(profile));
    QSignalSpy error(&subtitles, &SubtitleService::errorOccurred);

    bindAiSettings(&settings, &chat, &subtitles);
    EXPECT_EQ(chat.baseUrl(), "http://localhost:8080/v1");
    EXPECT_EQ(chat.userSystemPrompt(), QString("Be brief."));
    EXPECT_EQ(chat.ttsVolume(), 1.0f);
    EXPECT_EQ(chat.ttsStyleId(), 2);
    EXPECT_EQ(chat.summarizeInterval(), 4);
    EXPECT_EQ(chat.profile(), profile);
    EXPECT_EQ(subtitles.mode(), SubtitleService::Mode::ObsWebSocket);
    EXPECT_TRUE(subtitles.enabled());
    // A refused file name leaves the default, silently while the stored values are applied.
    EXPECT_EQ(subtitles.baseName(), "subtitle");
    EXPECT_EQ(error.count(), 0);
}

TEST_F(AiBinding, EveryChangeOfTheServicesIsKeptInTheSettings)
{
    bindAiSettings(&settings, &chat, &subtitles);
    QSignalSpy config(&settings, &Settings::aiConfigChanged);
    chat.setTtsVolume(0.8f);
    EXPECT_EQ(config.count(), 1);
    chat.setTtsVolume(0.8f);
    EXPECT_EQ(config.count(), 1);
    EXPECT_EQ(aiConfigFromJson(settings.aiConfig()).ttsVolume, 0.8f);
    // The built-in prompt is never stored as the user's own.
    EXPECT_FALSE(settings.aiConfig().contains("systemPrompt"));
    chat.setSystemPrompt("   ");
    EXPECT_EQ(settings.aiConfig().value("systemPrompt"), QJsonValue(""));
    chat.setSystemPrompt(AiChatManager::defaultSystemPrompt());
    EXPECT_FALSE(settings.aiConfig().contains("systemPrompt"));

    subtitles.setBaseName(" captions ");
    EXPECT_EQ(aiConfigFromJson(settings.aiConfig()).subtitleFileName, "captions");
    subtitles.setMode("nonsense");
    EXPECT_EQ(aiConfigFromJson(settings.aiConfig()).subtitleMode, "File");

    QSignalSpy profile(&settings, &Settings::aiUserProfileChanged);
    AiUserProfile p;
    p.likes = {"tea"};
    chat.setProfile(p);
    EXPECT_EQ(profile.count(), 1);
    EXPECT_EQ(aiUserProfileFromJson(settings.aiUserProfile()), p);
}

TEST(SubtitleFileName, OnlyANameInsideTheDataFolderIsTaken)
{
    SubtitleService service;
    QSignalSpy error(&service, &SubtitleService::errorOccurred);
    for (const char* refused : {"", "   ", "a/b", "a\\b", "..", "x..y", "/etc/passwd"}) {
        service.setBaseName(refused);
        EXPECT_EQ(service.baseName(), "subtitle") << refused;
    }
    ASSERT_EQ(error.count(), 7);
    EXPECT_EQ(error.at(2).at(0).toString(), "字幕ファイル名が不正です: a/b");
    service.setBaseName("live");
    EXPECT_EQ(service.baseName(), "live");
    EXPECT_TRUE(service.filePath().endsWith("/live.txt"));
}
