#pragma once
// The stages of a model's initialisation and update, one family per file, and the small
// helpers they share. The pipeline order lives in ModelUpdate.cpp.

#include <cmath>
#include <cstdint>

#include "sdk/core/MocRuntime.h"
#include "sdk/core/ModelInstance.h"

namespace Vexalo::Morvex::Core {

// Typed, read-only view of a moc section.
template <class T>
inline const T* mocArray(const ModelInstance& model, int sectionNumber)
{
    return section<const T>(model.moc, sectionNumber);
}

// True when [begin, begin + count) lies inside a pool (an empty range always does).
inline bool rangeInside(std::int32_t begin, std::int32_t count, std::int32_t poolCount)
{
    if (count == 0)
        return true;
    return count > 0 && begin >= 0 && std::int64_t{begin} + count <= poolCount;
}

// Keyform k of an object with keyforms [begin, begin + count) for a combination offset, or
// -1 when the offset falls outside the object's own keyforms or the family's pool. A file
// whose keyform counts do not match its bindings' key counts must not be read past.
inline std::int32_t keyformIndex(std::int32_t begin, std::int32_t count, std::int32_t offset, std::int32_t poolCount)
{
    if (offset < 0 || offset >= count || begin < 0)
        return -1;
    const std::int64_t index = std::int64_t{begin} + offset;
    return index < poolCount ? static_cast<std::int32_t>(index) : -1;
}

// Truncation toward zero into int32 that stays defined for NaN and huge values.
inline std::int32_t truncateToInt(float value)
{
    if (!(value == value))
        return 0;
    if (value >= 2147483648.0f)
        return INT32_MAX;
    if (value <= -2147483648.0f)
        return INT32_MIN;
    return static_cast<std::int32_t>(value);
}

// Loops over vertex arrays are also built for AVX2 and picked at load time where the processor
// has it. AVX2 brings no fused multiply-add, so each product and sum is rounded as before and
// the results stay bit for bit the same. The thread sanitizer's run time is not set up yet when
// the loader calls the clones' resolvers, so its builds take the default kernel only.
#if defined(__GNUC__) && !defined(__clang__) && defined(__x86_64__) && !defined(__SANITIZE_THREAD__)
#define MVX_VECTOR_KERNEL __attribute__((target_clones("avx2", "default")))
#else
#define MVX_VECTOR_KERNEL
#endif

inline float clampFloat(float value, float low, float high)
{
    return value < low ? low : (value > high ? high : value);
}

// Keyform positions beyond this many bytes outgrow the caches between two updates, and the
// mixing asks for its sources ahead. Below it they mostly stay cached, and the requests would
// cost more than they save.
constexpr std::int64_t kPrefetchKeyformBytes = std::int64_t{2} << 20;

inline bool keyformsOutgrowCaches(const ModelInstance& model)
{
    return std::int64_t{mocCount(model.moc, Moc3::keyformPositionCount)} * std::int64_t{sizeof(float)} >
           kPrefetchKeyformBytes;
}

// Process-wide mixing kernels and the y flip, bound once by the first revival.
struct UpdateRoutines {
    void (*mixFloats)(const CombinationTable& table, const float* gathered, float* out, const std::int32_t* flags);
    void (*mixDrawOrders)(const CombinationTable& table, const float* gathered, std::int32_t* out,
                          const std::int32_t* flags);
    void (*mixVectors)(const CombinationTable& table, const float* const* gathered, float* const* out,
                       const std::int32_t* pointCounts, const std::int32_t* flags);
    void (*flipY)(float* const* positions, const std::int32_t* vertexCounts, const std::int32_t* flags,
                  std::int32_t count);
};
extern UpdateRoutines gUpdateRoutines;

// Copies the keyform data of every object whose keyform binding changed into its slots:
// `copy(object, keyformOffset, slot)` for each combination when the keyform indices changed,
// and the combination weights when they changed.
template <class BindingOf, class Copy>
void gatherKeyforms(CombinationTable& table, BindingOf bindingOf, Copy copy)
{
    std::int32_t first = 0;
    for (std::int32_t i = 0; i < table.objectCount; ++i) {
        const KeyformBinding* binding = bindingOf(i);
        const std::int32_t capacity = table.capacities[i];
        if (binding && (binding->indexChanged || binding->weightChanged)) {
            const std::int32_t count = binding->combinationCount < capacity ? binding->combinationCount : capacity;
            table.counts[i] = count;
            if (binding->indexChanged)
                for (std::int32_t j = 0; j < count; ++j)
                    copy(i, binding->keyformOffsets[j], first + j);
            if (binding->weightChanged)
                for (std::int32_t j = 0; j < count; ++j)
                    table.weights[first + j] = binding->weights[j];
        }
        first += capacity;
    }
}

// Gathers one float per keyform for objects whose records name their keyform binding and
// keyform range (keyformBinding, keyformBegin, keyformCount).
template <class Object>
void gatherScalarKeyforms(CombinationTable& table, const Object* objects, const float* data, std::int32_t poolCount,
                          float* gathered)
{
    gatherKeyforms(
        table, [objects](std::int32_t i) { return objects[i].keyformBinding; },
        [&](std::int32_t i, std::int32_t offset, std::int32_t slot) {
            const std::int32_t k = keyformIndex(objects[i].keyformBegin, objects[i].keyformCount, offset, poolCount);
            gathered[slot] = k >= 0 ? data[k] : 0.0f;
        });
}

// The keyform colour pools (multiply red, green, blue, screen red, green, blue) and where the
// keyforms of a family find their colours in them: from version 5 every keyform names its
// multiply and its screen colour by index; in version 4 an object's keyforms use the run of
// colours from its colour begin. Looked up once per family and update, not per keyform.
struct KeyformColors
{
    const float* pools[6];
    std::int32_t count;
    const std::int32_t* multiply = nullptr;
    const std::int32_t* screen = nullptr;
};
// With the sections of the family's colour indices, or -1 for the pools alone.
KeyformColors keyformColors(const ModelInstance& model, int multiplySection, int screenSection);

// The red, green and blue of multiply colour `multiplyIndex` and screen colour `screenIndex`;
// a colour outside the pools (-1 among them) reads as the neutral colour.
inline void readColor(const KeyformColors& colors, std::int32_t multiplyIndex, std::int32_t screenIndex,
                      float* multiply, float* screen)
{
    const bool multiplyValid = multiplyIndex >= 0 && multiplyIndex < colors.count;
    const bool screenValid = screenIndex >= 0 && screenIndex < colors.count;
    for (int c = 0; c < 3; ++c) {
        multiply[c] = multiplyValid ? colors.pools[c][multiplyIndex] : 1.0f;
        screen[c] = screenValid ? colors.pools[3 + c][screenIndex] : 0.0f;
    }
}

// Gathers the six colour channels of multiply colour `multiplyIndex` and screen colour
// `screenIndex` into a slot.
inline void gatherColor(const KeyformColors& colors, ColorChannels& gathered, std::int32_t multiplyIndex,
                        std::int32_t screenIndex, std::int32_t slot)
{
    float multiply[3], screen[3];
    readColor(colors, multiplyIndex, screenIndex, multiply, screen);
    for (int c = 0; c < 3; ++c) {
        gathered.channel[c][slot] = multiply[c];
        gathered.channel[3 + c][slot] = screen[c];
    }
}

// The colours of keyform k (combination offset from the object's first keyform), or the
// neutral colours when k is -1.
inline void readKeyformColor(const KeyformColors& colors, std::int32_t colorBegin, std::int32_t k,
                             std::int32_t offset, float* multiply, float* screen)
{
    if (k < 0) {
        readColor(colors, -1, -1, multiply, screen);
    } else if (colors.multiply) {
        readColor(colors, colors.multiply[k], colors.screen[k], multiply, screen);
    } else {
        const std::int64_t color = std::int64_t{colorBegin} + offset;
        const std::int32_t index = color > INT32_MAX ? -1 : static_cast<std::int32_t>(color);
        readColor(colors, index, index, multiply, screen);
    }
}

// Gathers the colours of keyform k into a slot, as readKeyformColor reads them.
inline void gatherKeyformColor(const KeyformColors& colors, ColorChannels& gathered, std::int32_t colorBegin,
                               std::int32_t k, std::int32_t offset, std::int32_t slot)
{
    float multiply[3], screen[3];
    readKeyformColor(colors, colorBegin, k, offset, multiply, screen);
    for (int c = 0; c < 3; ++c) {
        gathered.channel[c][slot] = multiply[c];
        gathered.channel[3 + c][slot] = screen[c];
    }
}

// Mixes the six channels and writes them into red, green and blue of the two colours of
// every flagged object; alpha is left as it is.
void mixColors(const ModelInstance& model, const CombinationTable& table, const ColorChannels& gathered,
               float (*multiply)[4], float (*screen)[4], const std::int32_t* flags);

// Parameters and keys.
void initializeParameters(ModelInstance& model);
void initializeParameterKeyLists(ModelInstance& model, float* keyPool);
void normalizeParameters(ModelInstance& model);
void searchParameterKeys(ModelInstance& model);

// Keyform bindings and combinations.
void initializeKeyformBindings(ModelInstance& model, ParameterBinding** bindingPool, std::int32_t* offsetPool,
                               float* weightPool);
void updateCombinations(ModelInstance& model);

// Parts.
KeyformBinding* keyformBindingAt(ModelInstance& model, std::int32_t index);
void initializeParts(ModelInstance& model);
void clampPartOpacities(ModelInstance& model);
void updatePartEnabledFlags(ModelInstance& model);
void updatePartDrawOrders(ModelInstance& model);
void updatePartOpacities(ModelInstance& model);

// Deformers.
void initializeDeformers(ModelInstance& model);
void updateDeformerHierarchy(ModelInstance& model);
void gatherWarpKeyforms(ModelInstance& model);
void gatherRotationKeyforms(ModelInstance& model);
void mixWarpKeyforms(ModelInstance& model);
void mixRotationKeyforms(ModelInstance& model);
void runDeformerPass(ModelInstance& model);
void updateWarpDeformer(ModelInstance& model, std::int32_t deformer);
void transformByWarp(ModelInstance& model, std::int32_t deformer, const float* source, float* destination,
                     std::int32_t pointCount, bool flipY);
// Grids whose points with the band's lines (one more line on each side of each axis) number
// at most this many are sampled through a table of the grid with its band.
constexpr std::int64_t kMaxBandedPoints = 1156;
// The table of the warp that last moved a drawable. While the drawables are deformed no grid
// changes, so the drawables under one warp share its table.
struct BandedGridCache {
    std::int32_t deformer = -1;
    float points[2 * kMaxBandedPoints];
};
// A run of points a warp moves from `source` to `destination` (which may be the same).
struct WarpSpan {
    const float* source;
    float* destination;
    std::int32_t pointCount;
};
// transformByWarp for several runs of points at once, through the cache.
void deformByWarp(ModelInstance& model, std::int32_t deformer, const WarpSpan* spans, std::int32_t spanCount,
                  bool flipY, BandedGridCache& cache);
void updateRotationDeformer(ModelInstance& model, std::int32_t deformer);
// How a rotation moves a point: x' = y * xy + x * xx + originX, y' = y * yy + x * yx + originY.
struct RotationFrame {
    float xx, xy, yx, yy, originX, originY;
};
// The frame of the rotation that last moved a drawable, shared like the warp's table.
struct RotationFrameCache {
    std::int32_t deformer = -1;
    RotationFrame frame{};
};
// transformByRotation in place, through the cache.
void deformByRotation(ModelInstance& model, std::int32_t deformer, float* points, std::int32_t pointCount, bool flipY,
                      RotationFrameCache& cache);
void transformByRotation(ModelInstance& model, std::int32_t deformer, const float* source, float* destination,
                         std::int32_t pointCount, bool flipY);
// Colours of a deformer accumulated from its own and its parent's (from moc version 4).
void accumulateDeformerColors(ModelInstance& model, std::int32_t deformer, const float* multiply,
                              const float* screen);

// Drawables and glue.
void initializeDrawables(ModelInstance& model);
void updateDrawableEnabledFlags(ModelInstance& model);
void gatherAndMixDrawables(ModelInstance& model);
// With flipY the drawables' y is also turned downwards, as flipDrawablesY would do later.
void deformDrawables(ModelInstance& model, bool flipY);
// The parts' opacities, and from moc version 4 on the deformers' colours.
void applyDrawablePartOpacitiesAndColors(ModelInstance& model);
void flipDrawablesY(ModelInstance& model);
void initializeGlues(ModelInstance& model);
void gatherAndMixGlues(ModelInstance& model);
void applyGlues(ModelInstance& model);

// Render orders.
void initializeDrawOrderGroups(ModelInstance& model);
void updateRenderOrders(ModelInstance& model);

// Offscreens (moc version 6).
void initializeOffscreens(ModelInstance& model);
void updateOffscreens(ModelInstance& model);
void clearDisabledOffscreens(ModelInstance& model);

// Blend shapes (moc version 4 on).
void initializeBlendShapes(ModelInstance& model, BlendShapeConstraint** constraintPool);
void searchBlendShapeKeys(ModelInstance& model);
void updateBlendShapeBindings(ModelInstance& model);
void applyBlendShapes(ModelInstance& model);

// The update pipeline.
void runUpdate(ModelInstance& model);

} // namespace Vexalo::Morvex::Core
