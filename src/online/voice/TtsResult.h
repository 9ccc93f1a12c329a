#pragma once
#include <QByteArray>
#include <QMetaType>
#include <QString>

namespace Vexalo::Orvena::Voicevox {

// A spoken text: a complete WAV file as the engine wrote it, and what it is.
struct TtsResult
{
    QByteArray wav;
    QString format;
    QString codec;
};

} // namespace Vexalo::Orvena::Voicevox

Q_DECLARE_METATYPE(Vexalo::Orvena::Voicevox::TtsResult)
