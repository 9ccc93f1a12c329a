// The update pipeline: the stages in their fixed order, the snapshot taken on a reset
// request and the drawables' dynamic flags.

#include <cstring>

#include "sdk/core/ModelStages.h"
#include "sdk/core/MorvexCore.h"

namespace Vexalo::Morvex::Core {
namespace {

void takeSnapshot(ModelInstance& m)
{
    const std::size_t count = static_cast<std::size_t>(m.drawableCount);
    std::memcpy(m.snapshotRenderOrders, m.renderOrders, count * sizeof(std::int32_t));
    std::memcpy(m.snapshotDrawOrders, m.drawOrders, count * sizeof(std::int32_t));
    std::memcpy(m.snapshotOpacities, m.opacities, count * sizeof(float));
    if (m.version >= 4) {
        std::memcpy(m.snapshotMultiplyColors, m.multiplyColors, count * sizeof(float[4]));
        std::memcpy(m.snapshotScreenColors, m.screenColors, count * sizeof(float[4]));
    }
}

// Component-wise difference where NaN differs from everything.
bool colorDiffers(const float (&a)[4], const float (&b)[4])
{
    for (int c = 0; c < 4; ++c)
        if (!(a[c] == b[c]))
            return true;
    return false;
}

void updateDynamicFlags(ModelInstance& m)
{
    // The flags are bytes, and a byte store may change anything as far as the compiler knows:
    // the arrays are read into locals, and the choice of case is made once, not per drawable.
    const std::int32_t count = m.drawableCount;
    const std::int32_t* enabled = m.drawableEnabled;
    const float* opacities = m.opacities;
    std::uint8_t* flags = m.dynamicFlags;
    // NaN counts as not 0, so a NaN opacity is visible.
    const auto visibleBit = [&](std::int32_t d) {
        return static_cast<std::uint8_t>(enabled[d] && opacities[d] != 0.0f ? mvxDynamicFlagVisible : 0);
    };
    if (m.fullUpdate) {
        for (std::int32_t d = 0; d < count; ++d)
            flags[d] = static_cast<std::uint8_t>(0x7E | visibleBit(d));
    } else if (m.resetRequest) {
        const bool colors = m.version >= 4;
        for (std::int32_t d = 0; d < count; ++d) {
            std::uint8_t next = visibleBit(d);
            if ((flags[d] & mvxDynamicFlagVisible) != next)
                next |= mvxDynamicFlagVisibilityChanged;
            if (!(opacities[d] == m.snapshotOpacities[d]))
                next |= mvxDynamicFlagOpacityChanged;
            if (m.drawOrders[d] != m.snapshotDrawOrders[d])
                next |= mvxDynamicFlagDrawOrderChanged;
            if (m.renderOrders[d] != m.snapshotRenderOrders[d])
                next |= mvxDynamicFlagRenderOrderChanged;
            if (enabled[d])
                next |= mvxDynamicFlagVertexPositionsChanged;
            if (colors && (colorDiffers(m.multiplyColors[d], m.snapshotMultiplyColors[d]) ||
                           colorDiffers(m.screenColors[d], m.snapshotScreenColors[d])))
                next |= mvxDynamicFlagBlendColorChanged;
            flags[d] = next;
        }
    } else {
        for (std::int32_t d = 0; d < count; ++d)
            flags[d] = static_cast<std::uint8_t>((flags[d] & ~mvxDynamicFlagVisible) | visibleBit(d));
    }
    m.resetRequest = 0;
}

} // namespace

void runUpdate(ModelInstance& m)
{
    const bool v4 = m.version >= 4;
    const bool v6 = m.version >= 6;
    if (m.resetRequest)
        takeSnapshot(m);
    normalizeParameters(m);
    searchParameterKeys(m);
    if (v4)
        searchBlendShapeKeys(m);
    updateCombinations(m);
    if (v4)
        updateBlendShapeBindings(m);
    clampPartOpacities(m);
    updatePartEnabledFlags(m);
    updatePartDrawOrders(m);
    updateDeformerHierarchy(m);
    gatherWarpKeyforms(m);
    gatherRotationKeyforms(m);
    mixWarpKeyforms(m);
    mixRotationKeyforms(m);
    updateDrawableEnabledFlags(m);
    gatherAndMixDrawables(m);
    gatherAndMixGlues(m);
    if (v6)
        updateOffscreens(m);
    if (v4)
        applyBlendShapes(m);
    runDeformerPass(m);
    // Glue mixes the vertices of two drawables that may not both be flipped, so with glues
    // the flip waits until after it.
    const bool flipWhileDeforming = !m.keepY && m.glueCount == 0;
    deformDrawables(m, flipWhileDeforming);
    updatePartOpacities(m);
    applyDrawablePartOpacitiesAndColors(m);
    applyGlues(m);
    if (!flipWhileDeforming)
        flipDrawablesY(m);
    updateRenderOrders(m);
    updateDynamicFlags(m);
    if (v6)
        clearDisabledOffscreens(m);
    m.fullUpdate = 0;
}

} // namespace Vexalo::Morvex::Core
