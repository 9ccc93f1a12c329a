#include "online/voice/AudioQuery.h"

#include <QDebug>
#include <QJsonArray>
#include <QJsonDocument>

namespace Vexalo::Orvena::Voicevox {

namespace {

std::optional<QJsonObject> readObject(const QString& json)
{
    const QJsonDocument document = QJsonDocument::fromJson(json.toUtf8());
    if (!document.isObject())
        return std::nullopt;
    return document.object();
}

} // namespace

Mora parseMora(const QJsonObject& object)
{
    Mora mora;
    mora.text = object.value(QLatin1String("text")).toString();
    if (const QJsonValue consonant = object.value(QLatin1String("consonant")); consonant.isString())
        mora.consonant = consonant.toString();
    if (const QJsonValue length = object.value(QLatin1String("consonant_length")); length.isDouble())
        mora.consonantLength = length.toDouble();
    mora.vowel = object.value(QLatin1String("vowel")).toString();
    mora.vowelLength = object.value(QLatin1String("vowel_length")).toDouble(0);
    mora.pitch = object.value(QLatin1String("pitch")).toDouble(0);
    return mora;
}

std::optional<AudioQuery> parseAudioQuery(const QString& json)
{
    const std::optional<QJsonObject> object = readObject(json);
    if (!object) {
        qWarning().noquote() << "[voicevox] parseAudioQuery: audio_query JSON のパースに失敗";
        return std::nullopt;
    }
    AudioQuery query;
    query.speedScale = object->value(QLatin1String("speedScale")).toDouble(query.speedScale);
    query.pitchScale = object->value(QLatin1String("pitchScale")).toDouble(query.pitchScale);
    query.intonationScale = object->value(QLatin1String("intonationScale")).toDouble(query.intonationScale);
    query.volumeScale = object->value(QLatin1String("volumeScale")).toDouble(query.volumeScale);
    query.prePhonemeLength = object->value(QLatin1String("prePhonemeLength")).toDouble(query.prePhonemeLength);
    query.postPhonemeLength = object->value(QLatin1String("postPhonemeLength")).toDouble(query.postPhonemeLength);
    query.outputSamplingRate = object->value(QLatin1String("outputSamplingRate")).toInt(query.outputSamplingRate);
    query.outputStereo = object->value(QLatin1String("outputStereo")).toBool(query.outputStereo);

    qsizetype moras = 0;
    const QJsonArray phrases = object->value(QLatin1String("accent_phrases")).toArray();
    for (const QJsonValue& phraseValue : phrases) {
        if (moras >= maxAudioQueryMoras || query.accentPhrases.size() >= maxAudioQueryMoras)
            break;
        const QJsonObject phraseObject = phraseValue.toObject();
        AccentPhrase phrase;
        phrase.accent = phraseObject.value(QLatin1String("accent")).toInt(0);
        phrase.isInterrogative = phraseObject.value(QLatin1String("is_interrogative")).toBool(false);
        const QJsonArray moraValues = phraseObject.value(QLatin1String("moras")).toArray();
        for (const QJsonValue& moraValue : moraValues) {
            if (moras >= maxAudioQueryMoras)
                break;
            phrase.moras.append(parseMora(moraValue.toObject()));
            ++moras;
        }
        if (const QJsonValue pause = phraseObject.value(QLatin1String("pause_mora")); pause.isObject())
            phrase.pauseMora = parseMora(pause.toObject());
        query.accentPhrases.append(std::move(phrase));
    }
    return query;
}

QString applySpeedScale(const QString& json, double speedScale)
{
    std::optional<QJsonObject> object = readObject(json);
    if (!object) {
        qWarning().noquote() << "[voicevox] applySpeedScale: audio_query JSON のパースに失敗";
        return json;
    }
    object->insert(QLatin1String("speedScale"), speedScale);
    return QString::fromUtf8(QJsonDocument(*object).toJson(QJsonDocument::Compact));
}

} // namespace Vexalo::Orvena::Voicevox
