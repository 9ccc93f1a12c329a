#pragma once
#include <cstdint>

#include <QHash>
#include <QString>

#include "tracking/SourceParameters.h"
#include "tracking/VoiceHeadMotion.h"

namespace Vexalo::Orvena::Framework {

// Layers the facial expression of the AI conversation's emotion over a live model's merged
// values: it fades in over half a second, holds while the character speaks and for 4 s after, and
// fades out over one second.
class EmotionBlend
{
public:
    struct Modifier
    {
        float offset = 0.0f;
        float scale = 1.0f;

        bool operator==(const Modifier&) const = default;
    };
    using Modifiers = QHash<QString, Modifier>;

    enum State : std::int32_t
    {
        Idle = 0,
        FadingIn = 1,
        Holding = 2,
        FadingOut = 3,
    };

    // The emotion numbers of the AI chat's analysis: 0 joy, 1 anger, 2 sadness, 3 surprise,
    // 4 neutral; any other number has no preset.
    void start(int emotionType);
    void update(SourceParameters& values, std::int64_t now);
    void setHold(bool holding) { hold = holding; }
    void reset();

    std::int32_t state = Idle;
    bool hold = false;
    float time = 0.0f; // seconds in the current state
    Modifiers current;
    Modifiers from;
    Modifiers to;
    FrameClock clock;
};

EmotionBlend::Modifiers interpolateModifiers(const EmotionBlend::Modifiers& from, const EmotionBlend::Modifiers& to,
                                             float x);
void applyModifiers(const EmotionBlend::Modifiers& modifiers, SourceParameters& values);

} // namespace Vexalo::Orvena::Framework
