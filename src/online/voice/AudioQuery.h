#pragma once
#include <optional>

#include <QJsonObject>
#include <QList>
#include <QMetaType>
#include <QString>

namespace Vexalo::Orvena::Voicevox {

// One syllable unit of the engine's audio query; lengths in seconds at normal speed.
struct Mora
{
    QString text;
    std::optional<QString> consonant;
    std::optional<double> consonantLength;
    QString vowel;
    double vowelLength = 0;
    double pitch = 0;
};

struct AccentPhrase
{
    QList<Mora> moras;
    int accent = 0;
    std::optional<Mora> pauseMora;
    bool isInterrogative = false;
};

// How the engine means to speak a text; the defaults are the values of keys that are missing.
struct AudioQuery
{
    QList<AccentPhrase> accentPhrases;
    double speedScale = 1.0;
    double pitchScale = 0.0;
    double intonationScale = 1.0;
    double volumeScale = 1.0;
    double prePhonemeLength = 0.1;
    double postPhonemeLength = 0.1;
    int outputSamplingRate = 24000;
    bool outputStereo = false;
};

// A query of more moras than this is cut there: the engine's JSON is read as untrusted input
// and a runaway one must not grow the timeline without bound.
inline constexpr qsizetype maxAudioQueryMoras = 100000;

Mora parseMora(const QJsonObject& object);
// No value when the text is not a JSON object. Values of the wrong type read as the defaults.
std::optional<AudioQuery> parseAudioQuery(const QString& json);
// The query with its "speedScale" replaced, as compact JSON; the text itself when it is no
// JSON object.
QString applySpeedScale(const QString& json, double speedScale);

} // namespace Vexalo::Orvena::Voicevox

Q_DECLARE_METATYPE(Vexalo::Orvena::Voicevox::AudioQuery)
