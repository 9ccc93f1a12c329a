// Parts: the caller's part opacities, the parts' enabled state in the hierarchy, their
// draw orders and their effective opacities.

#include "sdk/core/ModelStages.h"

namespace Vexalo::Morvex::Core {

KeyformBinding* keyformBindingAt(ModelInstance& m, std::int32_t index)
{
    return index >= 0 && index < m.keyformBindingCount ? &m.keyformBindings[index] : nullptr;
}

void initializeParts(ModelInstance& m)
{
    const std::int32_t* bindings = mocArray<std::int32_t>(m, Moc3::partKeyformBindingIndices);
    const std::int32_t* begins = mocArray<std::int32_t>(m, Moc3::partKeyformBegins);
    const std::int32_t* counts = mocArray<std::int32_t>(m, Moc3::partKeyformCounts);
    const std::int32_t* visible = mocArray<std::int32_t>(m, Moc3::partVisibleFlags);
    const std::int32_t* enabled = mocArray<std::int32_t>(m, Moc3::partEnabledFlags);
    const std::int32_t* parents = mocArray<std::int32_t>(m, Moc3::partParentPartIndices);
    if (m.version >= 6) {
        m.partOffscreenIndices = mocArray<std::int32_t>(m, Moc3::partOffscreenIndices);
    } else {
        std::int32_t* none = const_cast<std::int32_t*>(m.partOffscreenIndices);
        for (std::int32_t i = 0; i < m.partCount; ++i)
            none[i] = -1;
    }
    for (std::int32_t i = 0; i < m.partCount; ++i) {
        Part& part = m.parts[i];
        part.keyformBinding = keyformBindingAt(m, bindings[i]);
        part.parentPart = parents[i] >= 0 && parents[i] < m.partCount ? parents[i] : -1;
        part.enabled = enabled[i];
        part.keyformBegin = begins[i];
        part.keyformCount = counts[i];
        m.partOpacities[i] = visible[i] ? 1.0f : 0.0f;
        m.partTable.capacities[i] = part.keyformBinding ? part.keyformBinding->capacity : 0;
    }
}

void clampPartOpacities(ModelInstance& m)
{
    for (std::int32_t i = 0; i < m.partCount; ++i)
        m.partOpacities[i] = clampFloat(m.partOpacities[i], 0.0f, 1.0f);
}

void updatePartEnabledFlags(ModelInstance& m)
{
    for (std::int32_t i = 0; i < m.partCount; ++i) {
        const Part& part = m.parts[i];
        m.partEnabled[i] = part.enabled && (part.parentPart < 0 || m.partEnabled[part.parentPart]) &&
                           !(part.keyformBinding && part.keyformBinding->outOfRange);
    }
}

void updatePartDrawOrders(ModelInstance& m)
{
    const float* drawOrders = mocArray<float>(m, Moc3::partKeyformDrawOrders);
    const std::int32_t keyforms = mocCount(m.moc, Moc3::partKeyformCount);
    gatherScalarKeyforms(m.partTable, m.parts, drawOrders, keyforms, m.partGatheredDrawOrders);
    gUpdateRoutines.mixDrawOrders(m.partTable, m.partGatheredDrawOrders, m.partDrawOrders, m.partEnabled);
}

void updatePartOpacities(ModelInstance& m)
{
    for (std::int32_t i = 0; i < m.partCount; ++i) {
        if (!m.partEnabled[i])
            continue;
        float opacity = m.partOpacities[i];
        const std::int32_t parent = m.parts[i].parentPart;
        // A parent that owns an offscreen applies its opacity when the offscreen is composed.
        if (parent >= 0 && m.partOffscreenIndices[parent] == -1)
            opacity *= m.partEffectiveOpacities[parent];
        m.partEffectiveOpacities[i] = opacity;
        const std::int32_t offscreen = m.partOffscreenIndices[i];
        if (offscreen >= 0 && offscreen < m.offscreenCount)
            m.offscreenOpacities[offscreen] *= opacity;
    }
}

} // namespace Vexalo::Morvex::Core
