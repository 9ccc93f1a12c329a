// The deformer table: per-type operations, the enabled state in the hierarchy, the
// per-update pass and the colours that deformers accumulate along their chain.

#include "sdk/core/CoreInternal.h"
#include "sdk/core/ModelStages.h"

namespace Vexalo::Morvex::Core {

void initializeDeformers(ModelInstance& m)
{
    const std::int32_t* bindings = mocArray<std::int32_t>(m, Moc3::deformerKeyformBindingIndices);
    const std::int32_t* enabled = mocArray<std::int32_t>(m, Moc3::deformerEnabledFlags);
    const std::int32_t* parentParts = mocArray<std::int32_t>(m, Moc3::deformerParentPartIndices);
    const std::int32_t* parentDeformers = mocArray<std::int32_t>(m, Moc3::deformerParentDeformerIndices);
    const std::int32_t* types = mocArray<std::int32_t>(m, Moc3::deformerTypes);
    const std::int32_t* specific = mocArray<std::int32_t>(m, Moc3::deformerSpecificIndices);
    for (std::int32_t d = 0; d < m.deformerCount; ++d) {
        Deformer& deformer = m.deformers[d];
        deformer.keyformBinding = keyformBindingAt(m, bindings[d]);
        deformer.parentPart = parentParts[d] >= 0 && parentParts[d] < m.partCount ? parentParts[d] : -1;
        deformer.parentDeformer =
            parentDeformers[d] >= 0 && parentDeformers[d] < m.deformerCount ? parentDeformers[d] : -1;
        deformer.type = types[d];
        deformer.specificIndex = specific[d];
        deformer.enabled = enabled[d];
        if (deformer.type == 0) {
            if (deformer.specificIndex >= 0 && deformer.specificIndex < m.warpCount) {
                m.warps[deformer.specificIndex].deformerIndex = d;
                deformer.update = updateWarpDeformer;
                deformer.transform = transformByWarp;
            }
        } else if (deformer.type == 1) {
            if (deformer.specificIndex >= 0 && deformer.specificIndex < m.rotationCount) {
                m.rotations[deformer.specificIndex].deformerIndex = d;
                deformer.update = updateRotationDeformer;
                deformer.transform = transformByRotation;
            }
        } else {
            log(kLogLevelError, "[MVX] [E]InitializeDeformers(): Unknown Deformer Type.\n");
        }
    }

    const bool v2 = m.version >= 2, v4 = m.version >= 4;
    {
        const std::int32_t* warpBindings = mocArray<std::int32_t>(m, Moc3::warpDeformerKeyformBindingIndices);
        const std::int32_t* begins = mocArray<std::int32_t>(m, Moc3::warpDeformerKeyformBegins);
        const std::int32_t* counts = mocArray<std::int32_t>(m, Moc3::warpDeformerKeyformCounts);
        const std::int32_t* points = mocArray<std::int32_t>(m, Moc3::warpDeformerVertexCounts);
        const std::int32_t* rows = mocArray<std::int32_t>(m, Moc3::warpDeformerRows);
        const std::int32_t* columns = mocArray<std::int32_t>(m, Moc3::warpDeformerColumns);
        for (std::int32_t w = 0; w < m.warpCount; ++w) {
            WarpDeformer& warp = m.warps[w];
            warp.keyformBinding = keyformBindingAt(m, warpBindings[w]);
            warp.pointCount = points[w] < 0 ? 0 : points[w];
            // A grid that does not match its point count is never sampled.
            const bool gridFits = rows[w] >= 1 && columns[w] >= 1 &&
                                  (std::int64_t{rows[w]} + 1) * (std::int64_t{columns[w]} + 1) <= warp.pointCount;
            warp.rows = gridFits ? rows[w] : 0;
            warp.columns = gridFits ? columns[w] : 0;
            warp.bilinear = v2 ? mocArray<std::int32_t>(m, Moc3::warpDeformerBilinearFlags)[w] : 0;
            warp.keyformBegin = begins[w];
            warp.keyformCount = counts[w];
            warp.colorBegin = v4 ? mocArray<std::int32_t>(m, Moc3::warpDeformerKeyformColorBegins)[w] : 0;
            m.warpTable.capacities[w] = warp.keyformBinding ? warp.keyformBinding->capacity : 0;
        }
        m.warpTable.prefetchSources = keyformsOutgrowCaches(m) ? 1 : 0;
    }
    {
        const std::int32_t* rotationBindings = mocArray<std::int32_t>(m, Moc3::rotationDeformerKeyformBindingIndices);
        const std::int32_t* begins = mocArray<std::int32_t>(m, Moc3::rotationDeformerKeyformBegins);
        const std::int32_t* counts = mocArray<std::int32_t>(m, Moc3::rotationDeformerKeyformCounts);
        const float* baseAngles = mocArray<float>(m, Moc3::rotationDeformerBaseAngles);
        for (std::int32_t r = 0; r < m.rotationCount; ++r) {
            RotationDeformer& rotation = m.rotations[r];
            rotation.keyformBinding = keyformBindingAt(m, rotationBindings[r]);
            rotation.baseAngle = baseAngles[r];
            rotation.keyformBegin = begins[r];
            rotation.keyformCount = counts[r];
            rotation.colorBegin = v4 ? mocArray<std::int32_t>(m, Moc3::rotationDeformerKeyformColorBegins)[r] : 0;
            m.rotationTable.capacities[r] = rotation.keyformBinding ? rotation.keyformBinding->capacity : 0;
        }
    }
}

void updateDeformerHierarchy(ModelInstance& m)
{
    for (std::int32_t d = 0; d < m.deformerCount; ++d) {
        const Deformer& deformer = m.deformers[d];
        const std::int32_t enabled =
            deformer.enabled && (deformer.parentPart < 0 || m.partEnabled[deformer.parentPart]) &&
            (deformer.parentDeformer < 0 || m.deformerEnabled[deformer.parentDeformer]) &&
            !(deformer.keyformBinding && deformer.keyformBinding->outOfRange);
        m.deformerEnabled[d] = enabled;
        if (deformer.type == 0) {
            if (deformer.update)
                m.warpEnabled[deformer.specificIndex] = enabled;
        } else if (deformer.type == 1) {
            if (deformer.update)
                m.rotationEnabled[deformer.specificIndex] = enabled;
        } else {
            log(kLogLevelError, "[MVX] [E]UpdateDeformerHierarchy(): Unknown Deformer Type.\n");
        }
    }
}

void runDeformerPass(ModelInstance& m)
{
    for (std::int32_t d = 0; d < m.deformerCount; ++d)
        if (m.deformerEnabled[d] && m.deformers[d].update)
            m.deformers[d].update(m, d);
}

void accumulateDeformerColors(ModelInstance& m, std::int32_t d, const float* multiply, const float* screen)
{
    float* accumulatedMultiply = m.deformerMultiplyColors[d];
    float* accumulatedScreen = m.deformerScreenColors[d];
    const std::int32_t parent = m.deformers[d].parentDeformer;
    if (parent < 0) {
        for (int c = 0; c < 3; ++c) {
            accumulatedMultiply[c] = multiply[c];
            accumulatedScreen[c] = screen[c];
        }
    } else {
        const float* parentMultiply = m.deformerMultiplyColors[parent];
        const float* parentScreen = m.deformerScreenColors[parent];
        for (int c = 0; c < 3; ++c) {
            accumulatedMultiply[c] = multiply[c] * parentMultiply[c];
            const float a = parentScreen[c];
            const float b = screen[c];
            accumulatedScreen[c] = a + b - a * b;
        }
    }
    accumulatedMultiply[3] = 1.0f;
    accumulatedScreen[3] = 1.0f;
}

} // namespace Vexalo::Morvex::Core
