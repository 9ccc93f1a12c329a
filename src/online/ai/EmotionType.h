#pragma once
#include <QMetaType>

namespace Vexalo::Orvena::Framework {

// The emotion the analyser assigns to the AI conversation; the numbers key the emotion blend's
// presets.
enum class EmotionType
{
    Joy = 0,
    Anger = 1,
    Sadness = 2,
    Surprise = 3,
    Neutral = 4,
};

} // namespace Vexalo::Orvena::Framework

Q_DECLARE_METATYPE(Vexalo::Orvena::Framework::EmotionType)
