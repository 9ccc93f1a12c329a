#include "core/settings/AiConfig.h"

#include <cmath>
#include <limits>

#include <QJsonArray>

namespace Vexalo::Orvena::Viza {

namespace {

void readString(const QJsonObject& json, const char* key, QString& field)
{
    const QJsonValue value = json.value(QLatin1String(key));
    if (value.isString())
        field = value.toString();
}

void readBool(const QJsonObject& json, const char* key, bool& field)
{
    const QJsonValue value = json.value(QLatin1String(key));
    if (value.isBool())
        field = value.toBool();
}

// Only a number with an integral value inside int's range; 30.5 or "30" keep the default.
void readInt(const QJsonObject& json, const char* key, int& field)
{
    const QJsonValue value = json.value(QLatin1String(key));
    if (!value.isDouble())
        return;
    const double number = value.toDouble();
    if (!std::isfinite(number) || number != std::trunc(number) || number < std::numeric_limits<int>::min()
        || number > std::numeric_limits<int>::max())
        return;
    field = static_cast<int>(number);
}

void readFloat(const QJsonObject& json, const char* key, float& field)
{
    const QJsonValue value = json.value(QLatin1String(key));
    if (value.isDouble())
        field = static_cast<float>(value.toDouble());
}

QJsonArray toArray(const QStringList& list)
{
    QJsonArray array;
    for (const QString& s : list)
        array.append(s);
    return array;
}

} // namespace

AiConfig aiConfigFromJson(const QJsonObject& json)
{
    AiConfig c;
    readString(json, "baseUrl", c.baseUrl);
    readString(json, "modelName", c.modelName);
    if (json.contains(QLatin1String("systemPrompt")))
        c.systemPrompt = json.value(QLatin1String("systemPrompt")).toString();
    readBool(json, "ttsEnabled", c.ttsEnabled);
    readFloat(json, "ttsVolume", c.ttsVolume);
    readInt(json, "ttsStyleId", c.ttsStyleId);
    readFloat(json, "ttsSpeed", c.ttsSpeed);
    readString(json, "ttsOutputDeviceId", c.ttsOutputDeviceId);
    readBool(json, "subtitleEnabled", c.subtitleEnabled);
    readString(json, "subtitleMode", c.subtitleMode);
    readString(json, "subtitleSourceName", c.subtitleSourceName);
    readString(json, "subtitleFileName", c.subtitleFileName);
    readBool(json, "runawayGuardEnabled", c.runawayGuardEnabled);
    readInt(json, "runawayGuardMinutes", c.runawayGuardMinutes);
    readBool(json, "roundTripLimitEnabled", c.roundTripLimitEnabled);
    readInt(json, "roundTripLimit", c.roundTripLimit);
    readBool(json, "summarizeEnabled", c.summarizeEnabled);
    readInt(json, "summarizeInterval", c.summarizeInterval);
    return c;
}

QJsonObject aiConfigToJson(const AiConfig& c)
{
    QJsonObject json;
    json.insert(QStringLiteral("baseUrl"), c.baseUrl);
    json.insert(QStringLiteral("modelName"), c.modelName);
    if (c.systemPrompt)
        json.insert(QStringLiteral("systemPrompt"), *c.systemPrompt);
    json.insert(QStringLiteral("ttsEnabled"), c.ttsEnabled);
    json.insert(QStringLiteral("ttsVolume"), static_cast<double>(c.ttsVolume));
    json.insert(QStringLiteral("ttsStyleId"), c.ttsStyleId);
    json.insert(QStringLiteral("ttsSpeed"), static_cast<double>(c.ttsSpeed));
    json.insert(QStringLiteral("ttsOutputDeviceId"), c.ttsOutputDeviceId);
    json.insert(QStringLiteral("subtitleEnabled"), c.subtitleEnabled);
    json.insert(QStringLiteral("subtitleMode"), c.subtitleMode);
    json.insert(QStringLiteral("subtitleSourceName"), c.subtitleSourceName);
    json.insert(QStringLiteral("subtitleFileName"), c.subtitleFileName);
    json.insert(QStringLiteral("runawayGuardEnabled"), c.runawayGuardEnabled);
    json.insert(QStringLiteral("runawayGuardMinutes"), c.runawayGuardMinutes);
    json.insert(QStringLiteral("roundTripLimitEnabled"), c.roundTripLimitEnabled);
    json.insert(QStringLiteral("roundTripLimit"), c.roundTripLimit);
    json.insert(QStringLiteral("summarizeEnabled"), c.summarizeEnabled);
    json.insert(QStringLiteral("summarizeInterval"), c.summarizeInterval);
    return json;
}

QStringList jsonStringList(const QJsonValue& value)
{
    QStringList list;
    for (const QJsonValue& element : value.toArray()) {
        const QString s = element.toString();
        if (!s.isEmpty())
            list.append(s);
    }
    return list;
}

AiUserProfile aiUserProfileFromJson(const QJsonObject& json)
{
    AiUserProfile p;
    p.nicknames = jsonStringList(json.value(QLatin1String("nicknames")));
    p.likes = jsonStringList(json.value(QLatin1String("likes")));
    p.dislikes = jsonStringList(json.value(QLatin1String("dislikes")));
    p.hobbies = jsonStringList(json.value(QLatin1String("hobbies")));
    const QJsonObject custom = json.value(QLatin1String("custom")).toObject();
    for (auto it = custom.begin(); it != custom.end(); ++it) {
        if (!it.key().isEmpty())
            p.custom.insert(it.key(), it.value().toString());
    }
    return p;
}

QJsonObject aiUserProfileToJson(const AiUserProfile& p)
{
    QJsonObject custom;
    for (auto it = p.custom.begin(); it != p.custom.end(); ++it)
        custom.insert(it.key(), it.value());
    QJsonObject json;
    json.insert(QStringLiteral("nicknames"), toArray(p.nicknames));
    json.insert(QStringLiteral("likes"), toArray(p.likes));
    json.insert(QStringLiteral("dislikes"), toArray(p.dislikes));
    json.insert(QStringLiteral("hobbies"), toArray(p.hobbies));
    json.insert(QStringLiteral("custom"), custom);
    return json;
}

} // namespace Vexalo::Orvena::Viza
