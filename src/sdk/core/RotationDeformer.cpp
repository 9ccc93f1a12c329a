// Rotation deformers: turn, scale and mirror points about an origin. Under a parent the
// origin is carried into the parent's space and the angle corrected by the turn the
// parent applies near the origin.

#include <cmath>
#include <cstring>

#include "sdk/core/CoreInternal.h"
#include "sdk/core/ModelStages.h"

namespace Vexalo::Morvex::Core {
namespace {

constexpr float kPi = 3.1415927f;
constexpr float kTwoPi = 6.2831855f;
constexpr int kDirectionAttempts = 10;

float angleDifference(float ax, float ay, float bx, float by)
{
    float difference = std::atan2(ay, ax) - std::atan2(by, bx);
    while (difference < -kPi)
        difference += kTwoPi;
    while (difference > kPi)
        difference -= kTwoPi;
    return difference;
}

} // namespace

void gatherRotationKeyforms(ModelInstance& m)
{
    const int sources[5] = {Moc3::rotationKeyformOpacities, Moc3::rotationKeyformAngles,
                            Moc3::rotationKeyformOriginXs, Moc3::rotationKeyformOriginYs,
                            Moc3::rotationKeyformScales};
    const float* data[5];
    for (int q = 0; q < 5; ++q)
        data[q] = mocArray<float>(m, sources[q]);
    const std::int32_t keyforms = mocCount(m.moc, Moc3::rotationKeyformCount);
    const bool v4 = m.version >= 4;
    const KeyformColors colors =
        keyformColors(m, Moc3::rotationKeyformMultiplyColorIndices, Moc3::rotationKeyformScreenColorIndices);
    gatherKeyforms(
        m.rotationTable, [&m](std::int32_t r) { return m.rotations[r].keyformBinding; },
        [&](std::int32_t r, std::int32_t offset, std::int32_t slot) {
            const RotationDeformer& rotation = m.rotations[r];
            const std::int32_t k = keyformIndex(rotation.keyformBegin, rotation.keyformCount, offset, keyforms);
            for (int q = 0; q < 5; ++q)
                m.rotationGathered[q][slot] = k >= 0 ? data[q][k] : 0.0f;
            if (v4)
                gatherKeyformColor(colors, m.rotationGatheredColors, rotation.colorBegin, k, offset, slot);
        });

    // The mirror flags are not mixed: they follow the first combination's keyform.
    const std::int32_t* reflectX = mocArray<std::int32_t>(m, Moc3::rotationKeyformReflectXFlags);
    const std::int32_t* reflectY = mocArray<std::int32_t>(m, Moc3::rotationKeyformReflectYFlags);
    for (std::int32_t r = 0; r < m.rotationCount; ++r) {
        const RotationDeformer& rotation = m.rotations[r];
        const KeyformBinding* binding = rotation.keyformBinding;
        if (!binding || !binding->indexChanged)
            continue;
        const std::int32_t k =
            keyformIndex(rotation.keyformBegin, rotation.keyformCount, binding->keyformOffsets[0], keyforms);
        m.rotationReflectXs[r] = k >= 0 ? reflectX[k] : 0;
        m.rotationReflectYs[r] = k >= 0 ? reflectY[k] : 0;
    }
}

void mixRotationKeyforms(ModelInstance& m)
{
    float* outputs[5] = {m.rotationOpacities, m.rotationAngles, m.rotationOriginXs, m.rotationOriginYs,
                         m.rotationScales};
    for (int q = 0; q < 5; ++q)
        gUpdateRoutines.mixFloats(m.rotationTable, m.rotationGathered[q], outputs[q], m.rotationEnabled);
    if (m.version >= 4)
        mixColors(m, m.rotationTable, m.rotationGatheredColors, m.rotationMultiplyColors,
                  m.rotationScreenColors, m.rotationEnabled);
}

void updateRotationDeformer(ModelInstance& m, std::int32_t d)
{
    const Deformer& deformer = m.deformers[d];
    const std::int32_t r = deformer.specificIndex;
    const std::int32_t parent = deformer.parentDeformer;
    if (parent < 0) {
        m.deformerOpacities[d] = m.rotationOpacities[r];
        m.deformerScales[d] = m.rotationScales[r];
    } else {
        const DeformerTransform transform = m.deformers[parent].transform;
        // A parent rotation works in canvas-sized units, a warp in its grid's unit square.
        const float baseY = m.deformers[parent].type == 1 ? -10.0f : -0.1f;
        const float origin[2] = {m.rotationOriginXs[r], m.rotationOriginYs[r]};
        // The origin and the first point ahead of it go through the parent in one call: each
        // point is moved on its own, so the pair comes out as two calls would give it.
        float step = 1.0f;
        const float originAndAhead[4] = {origin[0], origin[1], origin[0] + 0.0f * step, origin[1] + baseY * step};
        float carriedAndAhead[4] = {origin[0], origin[1], 0.0f, 0.0f};
        if (transform)
            transform(m, parent, originAndAhead, carriedAndAhead, 2, false);
        const float carried[2] = {carriedAndAhead[0], carriedAndAhead[1]};

        float directionX = 0.0f, directionY = baseY;
        bool found = false;
        for (int attempt = 0; attempt < kDirectionAttempts && !found && transform; ++attempt) {
            float moved[2] = {carriedAndAhead[2], carriedAndAhead[3]};
            if (attempt > 0) {
                const float ahead[2] = {origin[0] + 0.0f * step, origin[1] + baseY * step};
                transform(m, parent, ahead, moved, 1, false);
            }
            float dx = moved[0] - carried[0], dy = moved[1] - carried[1];
            if (!(dx == 0.0f && dy == 0.0f)) {
                directionX = dx, directionY = dy, found = true;
                break;
            }
            const float behind[2] = {origin[0] - 0.0f * step, origin[1] - baseY * step};
            transform(m, parent, behind, moved, 1, false);
            dx = moved[0] - carried[0], dy = moved[1] - carried[1];
            if (!(dx == 0.0f && dy == 0.0f)) {
                directionX = -dx, directionY = -dy, found = true;
                break;
            }
            step *= 0.1f;
        }
        if (!found) {
            // Without a direction the angle is left uncorrected.
            log(kLogLevelWarning, "[MVX] [W]RotationDeformer: Not found transformed Direction.\n");
            directionX = 0.0f;
            directionY = baseY;
        }
        const float turn = angleDifference(0.0f, baseY, directionX, directionY);
        m.rotationOriginXs[r] = carried[0];
        m.rotationOriginYs[r] = carried[1];
        m.rotationAngles[r] = m.rotationAngles[r] - turn * 180.0f / kPi;
        m.deformerOpacities[d] = m.rotationOpacities[r] * m.deformerOpacities[parent];
        m.deformerScales[d] = m.rotationScales[r] * m.deformerScales[parent];
        m.rotationScales[r] = m.deformerScales[d];
    }
    if (m.version >= 4)
        accumulateDeformerColors(m, d, m.rotationMultiplyColors[r], m.rotationScreenColors[r]);
}

namespace {

typedef float RotationLanes __attribute__((vector_size(32)));

// Four points at a time as they lie, x and y side by side: each lane takes its point's y and x
// (the y and x copied into both lanes of the point) times its own factors, the products added in
// the order of the point-by-point formula, so every coordinate comes out bit for bit as there.
// The points are read before they are written, so `source` and `destination` may be the same;
// a run of a mesh's length needs no loop set-up of a compiler's vectorising either. Always
// inlined, so each clone of its callers works with its own instruction set.
template <bool FlipY>
inline __attribute__((always_inline)) void rotateRun(const RotationFrame& f, const float* source, float* destination,
                                                     std::int32_t pointCount)
{
    const RotationLanes ofY = {f.xy, f.yy, f.xy, f.yy, f.xy, f.yy, f.xy, f.yy};
    const RotationLanes ofX = {f.xx, f.yx, f.xx, f.yx, f.xx, f.yx, f.xx, f.yx};
    const RotationLanes origin = {f.originX, f.originY, f.originX, f.originY,
                                  f.originX, f.originY, f.originX, f.originY};
    const RotationLanes turn = {1.0f, -1.0f, 1.0f, -1.0f, 1.0f, -1.0f, 1.0f, -1.0f};
    std::int32_t i = 0;
    for (; i + 4 <= pointCount; i += 4) {
        RotationLanes p;
        std::memcpy(&p, source + 2 * i, sizeof p);
        const RotationLanes y = __builtin_shufflevector(p, p, 1, 1, 3, 3, 5, 5, 7, 7);
        const RotationLanes x = __builtin_shufflevector(p, p, 0, 0, 2, 2, 4, 4, 6, 6);
        RotationLanes r = y * ofY + x * ofX + origin;
        if constexpr (FlipY)
            r = r * turn;
        std::memcpy(destination + 2 * i, &r, sizeof r);
    }
    for (; i < pointCount; ++i) {
        const float x = source[2 * i];
        const float y = source[2 * i + 1];
        destination[2 * i] = y * f.xy + x * f.xx + f.originX;
        const float ry = y * f.yy + x * f.yx + f.originY;
        destination[2 * i + 1] = FlipY ? ry * -1.0f : ry;
    }
}

template <bool FlipY>
MVX_VECTOR_KERNEL void rotatePoints(const RotationFrame& f, const float* source, float* destination,
                                    std::int32_t pointCount)
{
    rotateRun<FlipY>(f, source, destination, pointCount);
}

template <bool FlipY>
MVX_VECTOR_KERNEL void rotatePointsInPlace(const RotationFrame& f, float* points, std::int32_t pointCount)
{
    rotateRun<FlipY>(f, points, points, pointCount);
}

} // namespace

namespace {

RotationFrame rotationFrame(const ModelInstance& m, std::int32_t d)
{
    const std::int32_t r = m.deformers[d].specificIndex;
    const float theta = (m.rotations[r].baseAngle + m.rotationAngles[r]) * kPi / 180.0f;
    const float S = std::sin(theta);
    const float K = std::cos(theta);
    const float sigma = m.rotationScales[r];
    const float rhoX = m.rotationReflectXs[r] ? -1.0f : 1.0f;
    const float rhoY = m.rotationReflectYs[r] ? -1.0f : 1.0f;
    return RotationFrame{.xx = sigma * K * rhoX,
                         .xy = -S * sigma * rhoY,
                         .yx = sigma * S * rhoX,
                         .yy = sigma * K * rhoY,
                         .originX = m.rotationOriginXs[r],
                         .originY = m.rotationOriginYs[r]};
}

} // namespace

void transformByRotation(ModelInstance& m, std::int32_t d, const float* source, float* destination,
                         std::int32_t pointCount, bool flipY)
{
    const RotationFrame frame = rotationFrame(m, d);
    if (source == destination)
        flipY ? rotatePointsInPlace<true>(frame, destination, pointCount)
              : rotatePointsInPlace<false>(frame, destination, pointCount);
    else
        flipY ? rotatePoints<true>(frame, source, destination, pointCount)
              : rotatePoints<false>(frame, source, destination, pointCount);
}

void deformByRotation(ModelInstance& m, std::int32_t d, float* points, std::int32_t pointCount, bool flipY,
                      RotationFrameCache& cache)
{
    if (cache.deformer != d) {
        cache.frame = rotationFrame(m, d);
        cache.deformer = d;
    }
    flipY ? rotatePointsInPlace<true>(cache.frame, points, pointCount)
          : rotatePointsInPlace<false>(cache.frame, points, pointCount);
}

} // namespace Vexalo::Morvex::Core
