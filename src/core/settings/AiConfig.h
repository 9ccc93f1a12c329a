#pragma once
#include <optional>

#include <QJsonObject>
#include <QJsonValue>
#include <QMap>
#include <QString>
#include <QStringList>

namespace Vexalo::Orvena::Viza {

// The AI chat's settings as the settings keep them in one JSON object ("aiConfig"): connection,
// prompt, speech, subtitles and the cost guards. The API key is never part of it.
struct AiConfig
{
    QString baseUrl;
    QString modelName;
    // Absent: the chat's built-in prompt applies. An empty text is a prompt of its own.
    std::optional<QString> systemPrompt;
    bool ttsEnabled = false;
    float ttsVolume = 0.5f;
    int ttsStyleId = -1;
    float ttsSpeed = 1.0f;
    QString ttsOutputDeviceId;
    bool subtitleEnabled = false;
    QString subtitleMode = QStringLiteral("File");
    QString subtitleSourceName = QStringLiteral("AI 字幕");
    QString subtitleFileName = QStringLiteral("subtitle");
    bool runawayGuardEnabled = true;
    int runawayGuardMinutes = 120;
    bool roundTripLimitEnabled = true;
    int roundTripLimit = 1500;
    bool summarizeEnabled = true;
    int summarizeInterval = 10;

    friend bool operator==(const AiConfig&, const AiConfig&) = default;
};

// What the user told the AI about themselves ("aiUserProfile").
struct AiUserProfile
{
    QStringList nicknames;
    QStringList likes;
    QStringList dislikes;
    QStringList hobbies;
    QMap<QString, QString> custom;

    friend bool operator==(const AiUserProfile&, const AiUserProfile&) = default;
};

// A member of the wrong type keeps the record's default; unknown members are ignored.
AiConfig aiConfigFromJson(const QJsonObject& json);
QJsonObject aiConfigToJson(const AiConfig& config);
AiUserProfile aiUserProfileFromJson(const QJsonObject& json);
QJsonObject aiUserProfileToJson(const AiUserProfile& profile);
// The non-empty strings of an array, in order; a non-array gives none, a non-string element is
// left out.
QStringList jsonStringList(const QJsonValue& value);

} // namespace Vexalo::Orvena::Viza
