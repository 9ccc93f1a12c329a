// Offscreens: a part's contents composed as one image with its own opacity and colours.
// An offscreen shares its owner part's keyform binding and enabled state.

#include "sdk/core/ModelStages.h"

namespace Vexalo::Morvex::Core {

void initializeOffscreens(ModelInstance& m)
{
    const std::int32_t* owners = mocArray<std::int32_t>(m, Moc3::offscreenOwnerPartIndices);
    const std::int32_t* partOffscreenKeyforms = mocArray<std::int32_t>(m, Moc3::partKeyformOffscreenKeyformIndices);
    const std::int32_t partKeyforms = mocCount(m.moc, Moc3::partKeyformCount);
    const std::int32_t offscreenKeyforms = mocCount(m.moc, Moc3::offscreenKeyformCount);
    for (std::int32_t o = 0; o < m.offscreenCount; ++o) {
        Offscreen& offscreen = m.offscreens[o];
        offscreen.ownerPart = owners[o] >= 0 && owners[o] < m.partCount ? owners[o] : -1;
        offscreen.firstKeyform = -1;
        if (offscreen.ownerPart >= 0) {
            const Part& owner = m.parts[offscreen.ownerPart];
            offscreen.keyformBinding = owner.keyformBinding;
            offscreen.ownerEnabled = &m.partEnabled[offscreen.ownerPart];
            const std::int32_t k = keyformIndex(owner.keyformBegin, owner.keyformCount, 0, partKeyforms);
            if (k >= 0 && partOffscreenKeyforms[k] >= 0 && partOffscreenKeyforms[k] < offscreenKeyforms)
                offscreen.firstKeyform = partOffscreenKeyforms[k];
        }
        for (int c = 0; c < 3; ++c) {
            m.offscreenMultiplyColors[o][c] = 1.0f;
            m.offscreenScreenColors[o][c] = 0.0f;
        }
        m.offscreenMultiplyColors[o][3] = 1.0f;
        m.offscreenScreenColors[o][3] = 1.0f;
        m.offscreenTable.capacities[o] = offscreen.keyformBinding ? offscreen.keyformBinding->capacity : 0;
    }
}

void updateOffscreens(ModelInstance& m)
{
    for (std::int32_t o = 0; o < m.offscreenCount; ++o)
        m.offscreenEnabled[o] = m.offscreens[o].ownerEnabled ? *m.offscreens[o].ownerEnabled : 0;

    const float* opacities = mocArray<float>(m, Moc3::offscreenKeyformOpacities);
    const std::int32_t* multiplyIndices = mocArray<std::int32_t>(m, Moc3::offscreenKeyformMultiplyColorIndices);
    const std::int32_t* screenIndices = mocArray<std::int32_t>(m, Moc3::offscreenKeyformScreenColorIndices);
    const std::int32_t offscreenKeyforms = mocCount(m.moc, Moc3::offscreenKeyformCount);
    const KeyformColors colors = keyformColors(m, -1, -1);
    gatherKeyforms(
        m.offscreenTable, [&m](std::int32_t o) { return m.offscreens[o].keyformBinding; },
        [&](std::int32_t o, std::int32_t offset, std::int32_t slot) {
            const Offscreen& offscreen = m.offscreens[o];
            if (offscreen.firstKeyform < 0)
                return;
            const std::int32_t k0 = offscreen.firstKeyform;
            const std::int32_t k =
                keyformIndex(k0, m.parts[offscreen.ownerPart].keyformCount, offset, offscreenKeyforms);
            m.offscreenGatheredOpacities[slot] = k >= 0 ? opacities[k] : 0.0f;
            // The multiply and the screen colour each come from their own index.
            const std::int32_t multiply = k >= 0 ? multiplyIndices[k0] + offset : -1;
            const std::int32_t screen = k >= 0 ? screenIndices[k0] + offset : -1;
            gatherColor(colors, m.offscreenGatheredColors, multiply, screen, slot);
        });
    gUpdateRoutines.mixFloats(m.offscreenTable, m.offscreenGatheredOpacities, m.offscreenOpacities,
                              m.offscreenEnabled);
    mixColors(m, m.offscreenTable, m.offscreenGatheredColors, m.offscreenMultiplyColors,
              m.offscreenScreenColors, m.offscreenEnabled);
}

void clearDisabledOffscreens(ModelInstance& m)
{
    for (std::int32_t o = 0; o < m.offscreenCount; ++o)
        if (!m.offscreenEnabled[o])
            m.offscreenOpacities[o] = 0.0f;
}

} // namespace Vexalo::Morvex::Core
