#include "tracking/EmotionBlend.h"

#include <algorithm>

#include <QList>

#include "tracking/SourceAttributes.h"

namespace Vexalo::Orvena::Framework {

namespace {

struct PresetEntry
{
    QString id;
    float amount;
    int kind; // 0 offset, 1 scale
};

const QList<PresetEntry>& preset(int emotionType)
{
    static const QHash<int, QList<PresetEntry>> presets = {
        {0,
         {{"MouthSpread", 1.5f, 0},
          {"EyeOpenLeft", -2.0f, 0},
          {"EyeOpenRight", -2.0f, 0},
          {"EyeSmileLeft", 1.0f, 0},
          {"EyeSmileRight", 1.0f, 0}}},
        {1,
         {{"BrowYLeft", -0.5f, 0},
          {"BrowYRight", -0.5f, 0},
          {"MouthSpread", -0.6f, 0},
          {"MouthOpen", 1.6f, 1},
          {"EyeOpenLeft", 0.5f, 0},
          {"EyeOpenRight", 0.5f, 0}}},
        {2,
         {{"BrowYLeft", -0.8f, 0},
          {"BrowYRight", -0.8f, 0},
          {"MouthSpread", -0.6f, 0},
          {"EyeOpenLeft", -0.3f, 0},
          {"EyeOpenRight", -0.3f, 0},
          {"Pitch", -8.0f, 0},
          {"EyeLookY", 0.3f, 0}}},
        {3,
         {{"BrowYLeft", 0.8f, 0},
          {"BrowYRight", 0.8f, 0},
          {"EyeOpenLeft", 2.0f, 1},
          {"EyeOpenRight", 2.0f, 1},
          {"MouthOpen", 2.0f, 1},
          {"MouthSpread", -0.3f, 0},
          {"Pitch", 5.0f, 0},
          {"EyeLookY", -0.3f, 0},
          {"EyeWide", -1.0f, 0}}},
        {4, {}},
    };
    static const QList<PresetEntry> none;
    const auto found = presets.constFind(emotionType);
    return found == presets.cend() ? none : found.value();
}

// Every id of the modifiers, back to no change.
EmotionBlend::Modifiers neutralFor(const EmotionBlend::Modifiers& modifiers)
{
    EmotionBlend::Modifiers neutral;
    for (auto it = modifiers.cbegin(); it != modifiers.cend(); ++it)
        neutral.insert(it.key(), {});
    return neutral;
}

} // namespace

EmotionBlend::Modifiers interpolateModifiers(const EmotionBlend::Modifiers& from, const EmotionBlend::Modifiers& to,
                                             float x)
{
    EmotionBlend::Modifiers result;
    for (auto it = to.cbegin(); it != to.cend(); ++it) {
        const EmotionBlend::Modifier f = from.value(it.key());
        const EmotionBlend::Modifier& t = it.value();
        result.insert(it.key(), {f.offset + x * (t.offset - f.offset), f.scale + x * (t.scale - f.scale)});
    }
    return result;
}

void applyModifiers(const EmotionBlend::Modifiers& modifiers, SourceParameters& values)
{
    for (auto it = modifiers.cbegin(); it != modifiers.cend(); ++it) {
        const SourceAttributes::Attribute attribute = SourceAttributes::attribute(it.key());
        const bool registered = !attribute.id.isEmpty();
        const float start = values.contains(it.key()) ? values.value(it.key()) : (registered ? attribute.base : 0.0f);
        float value = (start + it.value().offset) * it.value().scale;
        if (registered)
            value = std::clamp(value, attribute.min, attribute.max);
        values.insert(it.key(), value);
    }
}

void EmotionBlend::start(int emotionType)
{
    from = current;
    to.clear();
    for (const PresetEntry& entry : preset(emotionType)) {
        Modifier& modifier = to[entry.id];
        if (entry.kind == 0)
            modifier.offset = entry.amount;
        else
            modifier.scale = entry.amount;
    }
    // Parts of the previous expression fade back.
    for (auto it = from.cbegin(); it != from.cend(); ++it)
        if (!to.contains(it.key()))
            to.insert(it.key(), {});
    state = FadingIn;
    time = 0.0f;
}

void EmotionBlend::update(SourceParameters& values, std::int64_t now)
{
    const float dt = clock.delta(now);
    if (state == Idle)
        return;
    time += dt;
    if (state == FadingIn) {
        const float x = std::clamp(2.0f * time, 0.0f, 1.0f);
        current = interpolateModifiers(from, to, x);
        if (x >= 1.0f) {
            state = Holding;
            time = 0.0f;
        }
    } else if (state == Holding) {
        if (hold) {
            time = 0.0f;
        } else if (time >= 4.0f) {
            from = current;
            to = neutralFor(from);
            state = FadingOut;
            time = 0.0f;
        }
    } else if (state == FadingOut) {
        const float x = std::clamp(time, 0.0f, 1.0f);
        current = interpolateModifiers(from, to, x);
        if (x >= 1.0f) {
            reset();
            return;
        }
    }
    applyModifiers(current, values);
}

void EmotionBlend::reset()
{
    state = Idle;
    hold = false;
    time = 0.0f;
    current.clear();
    from.clear();
    to.clear();
    clock = FrameClock();
}

} // namespace Vexalo::Orvena::Framework
