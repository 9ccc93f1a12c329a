// Drawables: their enabled state, mixed opacity, draw order, vertices and colours, their
// deformation by the parent deformer, the part opacity and the y flip.

#include <cstring>

#include "sdk/core/ModelStages.h"

namespace Vexalo::Morvex::Core {
namespace {

// Blend mode words before moc version 6 come from the constant flags: "AddCompatible"
// when bit 0 is set, else "MultiplyCompatible" when bit 1 is set, else "Normal".
std::int32_t blendModeFromConstantFlags(std::uint8_t flags)
{
    if (flags & 0x01)
        return 1;
    if (flags & 0x02)
        return 2;
    return 0;
}

void setColor(float (&color)[4], float red, float green, float blue, float alpha)
{
    color[0] = red;
    color[1] = green;
    color[2] = blue;
    color[3] = alpha;
}

} // namespace

void initializeDrawables(ModelInstance& m)
{
    const std::int32_t* bindings = mocArray<std::int32_t>(m, Moc3::artMeshKeyformBindingIndices);
    const std::int32_t* begins = mocArray<std::int32_t>(m, Moc3::artMeshKeyformBegins);
    const std::int32_t* counts = mocArray<std::int32_t>(m, Moc3::artMeshKeyformCounts);
    const std::int32_t* enabled = mocArray<std::int32_t>(m, Moc3::artMeshEnabledFlags);
    const std::int32_t* parentParts = mocArray<std::int32_t>(m, Moc3::artMeshParentPartIndices);
    const std::int32_t* parentDeformers = mocArray<std::int32_t>(m, Moc3::artMeshParentDeformerIndices);
    const std::int32_t* vertexCounts = mocArray<std::int32_t>(m, Moc3::artMeshVertexCounts);
    const std::uint8_t* constantFlags = mocArray<std::uint8_t>(m, Moc3::artMeshConstantFlags);
    const bool v4 = m.version >= 4;
    if (m.version >= 6) {
        m.blendModes = mocArray<std::int32_t>(m, Moc3::artMeshBlendModes);
    } else {
        std::int32_t* words = const_cast<std::int32_t*>(m.blendModes);
        for (std::int32_t d = 0; d < m.drawableCount; ++d)
            words[d] = blendModeFromConstantFlags(constantFlags[d]);
    }
    for (std::int32_t d = 0; d < m.drawableCount; ++d) {
        Drawable& drawable = m.drawables[d];
        drawable.keyformBinding = keyformBindingAt(m, bindings[d]);
        drawable.parentPart = parentParts[d] >= 0 && parentParts[d] < m.partCount ? parentParts[d] : -1;
        drawable.parentDeformer =
            parentDeformers[d] >= 0 && parentDeformers[d] < m.deformerCount ? parentDeformers[d] : -1;
        drawable.enabled = enabled[d];
        drawable.vertexCount = vertexCounts[d] < 0 ? 0 : vertexCounts[d];
        drawable.keyformBegin = begins[d];
        drawable.keyformCount = counts[d];
        drawable.colorBegin = v4 ? mocArray<std::int32_t>(m, Moc3::artMeshKeyformColorBegins)[d] : 0;
        setColor(m.multiplyColors[d], 1.0f, 1.0f, 1.0f, 1.0f);
        setColor(m.screenColors[d], 0.0f, 0.0f, 0.0f, 1.0f);
        m.drawableTable.capacities[d] = drawable.keyformBinding ? drawable.keyformBinding->capacity : 0;
    }
    m.drawableTable.prefetchSources = keyformsOutgrowCaches(m) ? 1 : 0;
}

void updateDrawableEnabledFlags(ModelInstance& m)
{
    for (std::int32_t d = 0; d < m.drawableCount; ++d) {
        const Drawable& drawable = m.drawables[d];
        m.drawableEnabled[d] = drawable.enabled && (drawable.parentPart < 0 || m.partEnabled[drawable.parentPart]) &&
                               (drawable.parentDeformer < 0 || m.deformerEnabled[drawable.parentDeformer]) &&
                               !(drawable.keyformBinding && drawable.keyformBinding->outOfRange);
    }
}

namespace {

typedef float ScalarLanes __attribute__((vector_size(32)));

// The eight values of every enabled drawable mixed at once: per lane the products of its
// combinations added in slot order onto 0, the sum each value's own mix makes. The colours are
// written from moc version 4 on; their alpha is left as it is.
MVX_VECTOR_KERNEL void mixDrawableScalars(const CombinationTable& table, const float (*gathered)[8],
                                          const std::int32_t* flags, float* opacities, std::int32_t* drawOrders,
                                          float (*multiply)[4], float (*screen)[4], bool colors)
{
    std::int32_t first = 0;
    for (std::int32_t i = 0; i < table.objectCount; ++i) {
        const std::int32_t capacity = table.capacities[i];
        if (flags[i]) {
            const float* weights = table.weights + first;
            const std::int32_t count = table.counts[i];
            ScalarLanes sum = {};
            for (std::int32_t j = 0; j < count; ++j) {
                ScalarLanes values;
                std::memcpy(&values, gathered[first + j], sizeof values);
                sum = sum + weights[j] * values;
            }
            opacities[i] = sum[3];
            drawOrders[i] = truncateToInt(sum[7] + 0.001f);
            if (colors) {
                multiply[i][0] = sum[0];
                multiply[i][1] = sum[1];
                multiply[i][2] = sum[2];
                screen[i][0] = sum[4];
                screen[i][1] = sum[5];
                screen[i][2] = sum[6];
            }
        }
        first += capacity;
    }
}

} // namespace

void gatherAndMixDrawables(ModelInstance& m)
{
    const float* opacities = mocArray<float>(m, Moc3::artMeshKeyformOpacities);
    const float* drawOrders = mocArray<float>(m, Moc3::artMeshKeyformDrawOrders);
    const std::int32_t* positionBegins = mocArray<std::int32_t>(m, Moc3::artMeshKeyformPositionBegins);
    const float* positions = mocArray<float>(m, Moc3::keyformPositions);
    const std::int32_t keyforms = mocCount(m.moc, Moc3::artMeshKeyformCount);
    const std::int32_t positionCount = mocCount(m.moc, Moc3::keyformPositionCount);
    const bool v4 = m.version >= 4;
    const KeyformColors colors =
        keyformColors(m, Moc3::artMeshKeyformMultiplyColorIndices, Moc3::artMeshKeyformScreenColorIndices);
    gatherKeyforms(
        m.drawableTable, [&m](std::int32_t d) { return m.drawables[d].keyformBinding; },
        [&](std::int32_t d, std::int32_t offset, std::int32_t slot) {
            const Drawable& drawable = m.drawables[d];
            const std::int32_t k = keyformIndex(drawable.keyformBegin, drawable.keyformCount, offset, keyforms);
            float* scalars = m.drawableGatheredScalars[slot];
            scalars[3] = k >= 0 ? opacities[k] : 0.0f;
            scalars[7] = k >= 0 ? drawOrders[k] : 0.0f;
            m.drawableGatheredPositions[slot] = k >= 0 && positionBegins[k] >= 0 &&
                                                        rangeInside(positionBegins[k], 2 * drawable.vertexCount,
                                                                    positionCount)
                                                    ? positions + positionBegins[k]
                                                    : nullptr;
            // Before version 4 the colour lanes are mixed from the neutral colours and never stored.
            readKeyformColor(colors, drawable.colorBegin, v4 ? k : -1, offset, scalars, scalars + 4);
        });
    mixDrawableScalars(m.drawableTable, m.drawableGatheredScalars, m.drawableEnabled, m.opacities, m.drawOrders,
                       m.multiplyColors, m.screenColors, v4);
    gUpdateRoutines.mixVectors(m.drawableTable, m.drawableGatheredPositions, m.vertexPositions,
                               mocArray<std::int32_t>(m, Moc3::artMeshVertexCounts), m.drawableEnabled);
}

void deformDrawables(ModelInstance& m, bool flipY)
{
    BandedGridCache warpTable;
    RotationFrameCache rotationFrame;
    // The drawables under one warp go through it together, however drawables under other kinds
    // of deformer lie between them: each drawable is moved on its own, so the order of the
    // moves changes nothing, and the warp's setup is paid once per run instead of once per
    // drawable.
    constexpr std::int32_t kMaxRun = 64;
    WarpSpan run[kMaxRun];
    std::int32_t runLength = 0;
    std::int32_t runWarp = -1;
    const auto moveRun = [&] {
        if (runLength > 0)
            deformByWarp(m, runWarp, run, runLength, flipY, warpTable);
        runLength = 0;
    };
    for (std::int32_t d = 0; d < m.drawableCount; ++d) {
        if (!m.drawableEnabled[d])
            continue;
        const std::int32_t deformer = m.drawables[d].parentDeformer;
        float* vertices = m.vertexPositions[d];
        if (deformer >= 0) {
            m.opacities[d] = m.opacities[d] * m.deformerOpacities[deformer];
            // The transform turns y as it writes, instead of another pass over the vertices.
            const DeformerTransform transform = m.deformers[deformer].transform;
            if (transform == transformByWarp) {
                if (deformer != runWarp || runLength == kMaxRun) {
                    moveRun();
                    runWarp = deformer;
                }
                run[runLength++] = {vertices, vertices, m.drawables[d].vertexCount};
                continue;
            }
            if (transform == transformByRotation) {
                deformByRotation(m, deformer, vertices, m.drawables[d].vertexCount, flipY, rotationFrame);
                continue;
            }
            if (transform) {
                transform(m, deformer, vertices, vertices, m.drawables[d].vertexCount, flipY);
                continue;
            }
        }
        if (flipY) {
            for (std::int32_t v = 0; v < m.drawables[d].vertexCount; ++v)
                vertices[2 * v + 1] *= -1.0f;
        }
    }
    moveRun();
}

namespace {

typedef float ColorLanes __attribute__((vector_size(16)));

inline ColorLanes loadColor(const float* color)
{
    ColorLanes lanes;
    std::memcpy(&lanes, color, sizeof lanes);
    return lanes;
}

// clampFloat on every lane: NaN passes through as it does there.
inline ColorLanes clampUnit(ColorLanes value)
{
    const ColorLanes zero = {}, one = zero + 1.0f;
    return value < zero ? zero : (value > one ? one : value);
}

} // namespace

MVX_VECTOR_KERNEL void applyDrawablePartOpacitiesAndColors(ModelInstance& m)
{
    // One walk for both: the opacities and the colours are separate arrays, so doing each
    // drawable's two steps together changes no result. The arrays are read into locals once,
    // as the colours' stores could otherwise be taken to change the instance's fields.
    const bool colors = m.version >= 4;
    const Drawable* drawables = m.drawables;
    const std::int32_t* enabled = m.drawableEnabled;
    const std::int32_t* partOffscreens = m.partOffscreenIndices;
    const float* partOpacities = m.partEffectiveOpacities;
    const float(*deformerMultiply)[4] = m.deformerMultiplyColors;
    const float(*deformerScreen)[4] = m.deformerScreenColors;
    float* opacities = m.opacities;
    float(*multiplyColors)[4] = m.multiplyColors;
    float(*screenColors)[4] = m.screenColors;
    for (std::int32_t d = 0; d < m.drawableCount; ++d) {
        if (!enabled[d])
            continue;
        const std::int32_t part = drawables[d].parentPart;
        // Under a part that owns an offscreen the offscreen applies the part's opacity.
        if (part >= 0 && partOffscreens[part] == -1)
            opacities[d] = opacities[d] * partOpacities[part];
        const std::int32_t deformer = drawables[d].parentDeformer;
        if (!colors || deformer < 0)
            continue;
        // A colour is four floats: the four lanes go at once (the alpha lane is then set to 1),
        // and the values are held in registers, so no store can be taken to change a later load.
        const ColorLanes a = loadColor(deformerScreen[deformer]);
        const ColorLanes s = loadColor(screenColors[d]);
        ColorLanes multiply = clampUnit(loadColor(multiplyColors[d]) * loadColor(deformerMultiply[deformer]));
        ColorLanes screen = clampUnit(a + s - a * s);
        multiply[3] = 1.0f;
        screen[3] = 1.0f;
        std::memcpy(multiplyColors[d], &multiply, sizeof multiply);
        std::memcpy(screenColors[d], &screen, sizeof screen);
    }
}

void flipDrawablesY(ModelInstance& m)
{
    if (m.keepY)
        return;
    gUpdateRoutines.flipY(m.vertexPositions, mocArray<std::int32_t>(m, Moc3::artMeshVertexCounts), m.drawableEnabled,
                          m.drawableCount);
}

} // namespace Vexalo::Morvex::Core
