#pragma once
#include <QMetaType>
#include <QtGlobal>

namespace Vexalo::Orvena::Voicevox {

// Why a request failed; callers log the number.
enum class VoicevoxError : qint32 {
    NotInitialized = 2,
    AudioQueryFailed = 3,
    SynthesisFailed = 4,
    AudioQueryParseFailed = 5,
};

} // namespace Vexalo::Orvena::Voicevox

Q_DECLARE_METATYPE(Vexalo::Orvena::Voicevox::VoicevoxError)
