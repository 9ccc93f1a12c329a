// Blend shapes: parameters that add weighted keyform offsets on top of the mixed values,
// damped by constraint curves over other parameters.

#include "sdk/core/ModelStages.h"

namespace Vexalo::Morvex::Core {
namespace {

void initializeTargets(ModelInstance& m, BlendShapeTargets& list, int targetSection, int beginSection,
                       int countSection, std::int32_t targetCount)
{
    if (list.count == 0)
        return;
    const std::int32_t* targets = mocArray<std::int32_t>(m, targetSection);
    const std::int32_t* begins = mocArray<std::int32_t>(m, beginSection);
    const std::int32_t* counts = mocArray<std::int32_t>(m, countSection);
    for (std::int32_t i = 0; i < list.count; ++i) {
        BlendShapeTarget& entry = list.entries[i];
        const bool valid = targets[i] >= 0 && targets[i] < targetCount &&
                           rangeInside(begins[i], counts[i], m.blendShapeKeyformBindingCount);
        entry.target = valid ? targets[i] : -1;
        entry.firstBinding = valid ? begins[i] : 0;
        entry.bindingCount = valid ? counts[i] : 0;
    }
}

float evaluateConstraint(const BlendShapeConstraint& constraint, float v)
{
    const std::int32_t n = constraint.valueCount;
    const float* x = constraint.values;
    const float* y = constraint.weights;
    if (n <= 0)
        return 1.0f;
    if (n == 1 || v <= x[0])
        return y[0];
    for (std::int32_t j = 1; j < n; ++j) {
        if (v < x[j]) {
            const float t = (v - x[j - 1]) / (x[j] - x[j - 1]);
            return (1.0f - t) * y[j - 1] + t * y[j];
        }
    }
    return y[n - 1];
}

// Calls add(lowerKeyform, lowerWeight, upperKeyform, upperWeight, constraintWeight) for each
// active binding of a target; upperKeyform is -1 for a single-keyform binding. Keyforms
// outside the binding's own range or the family are never handed out.
template <class Add>
void forEachActiveBinding(const ModelInstance& m, const BlendShapeTarget& entry, std::int32_t familyKeyforms, Add add)
{
    for (std::int32_t b = entry.firstBinding; b < entry.firstBinding + entry.bindingCount; ++b) {
        const BlendShapeKeyformBinding& kb = m.blendShapeKeyformBindings[b];
        if (kb.combinationCount != 1 && kb.combinationCount != 2)
            continue;
        const std::int32_t lower = keyformIndex(kb.keyformBegin, kb.keyformCount, kb.lowerOffset, familyKeyforms);
        if (lower < 0)
            continue;
        if (kb.combinationCount == 1) {
            add(lower, kb.lowerWeight, -1, 0.0f, kb.constraintWeight);
        } else {
            const std::int32_t upper =
                keyformIndex(kb.keyformBegin, kb.keyformCount, kb.upperOffset, familyKeyforms);
            if (upper >= 0)
                add(lower, kb.lowerWeight, upper, kb.upperWeight, kb.constraintWeight);
        }
    }
}

// value += data(L) * lower * c, or (data(L) * lower + data(U) * upper) * c.
template <class Data>
float addScalar(const ModelInstance& m, const BlendShapeTarget& entry, std::int32_t familyKeyforms, Data data,
                float value)
{
    forEachActiveBinding(m, entry, familyKeyforms, [&](std::int32_t l, float lw, std::int32_t u, float uw, float c) {
        if (u < 0)
            value += data(l) * lw * c;
        else
            value += (data(l) * lw + data(u) * uw) * c;
    });
    return value;
}

void addVector(const ModelInstance& m, const BlendShapeTarget& entry, std::int32_t familyKeyforms,
               const std::int32_t* positionBegins, float* vector, std::int32_t pointCount)
{
    const float* positions = mocArray<float>(m, Moc3::keyformPositions);
    const std::int32_t positionCount = mocCount(m.moc, Moc3::keyformPositionCount);
    const std::int32_t floats = 2 * pointCount;
    const auto data = [&](std::int32_t k) -> const float* {
        const std::int32_t begin = positionBegins[k];
        return begin >= 0 && rangeInside(begin, floats, positionCount) ? positions + begin : nullptr;
    };
    forEachActiveBinding(m, entry, familyKeyforms, [&](std::int32_t l, float lw, std::int32_t u, float uw, float c) {
        const float* lower = data(l);
        if (!lower)
            return;
        if (u < 0) {
            for (std::int32_t i = 0; i < floats; ++i)
                vector[i] += lower[i] * lw * c;
            return;
        }
        const float* upper = data(u);
        if (!upper)
            return;
        for (std::int32_t i = 0; i < floats; ++i)
            vector[i] += (lower[i] * lw + upper[i] * uw) * c;
    });
}

// Adds the keyforms' multiply and screen colours, then clamps red, green and blue.
void addColors(const ModelInstance& m, const BlendShapeTarget& entry, std::int32_t familyKeyforms,
               const std::int32_t* multiplyIndices, const std::int32_t* screenIndices, float* multiply, float* screen)
{
    const int pools[6] = {Moc3::keyformMultiplyColorReds, Moc3::keyformMultiplyColorGreens,
                          Moc3::keyformMultiplyColorBlues, Moc3::keyformScreenColorReds,
                          Moc3::keyformScreenColorGreens, Moc3::keyformScreenColorBlues};
    for (int c = 0; c < 6; ++c) {
        const float* pool = mocArray<float>(m, pools[c]);
        const std::int32_t* indices = c < 3 ? multiplyIndices : screenIndices;
        float* color = c < 3 ? multiply : screen;
        const auto data = [&](std::int32_t k) {
            const std::int32_t index = indices[k];
            return index >= 0 && index < m.colorCount ? pool[index] : 0.0f;
        };
        color[c % 3] = clampFloat(addScalar(m, entry, familyKeyforms, data, color[c % 3]), 0.0f, 1.0f);
    }
}

std::int32_t addDrawOrder(const ModelInstance& m, const BlendShapeTarget& entry, std::int32_t familyKeyforms,
                          const float* drawOrders, std::int32_t order)
{
    float value = static_cast<float>(order);
    value = addScalar(m, entry, familyKeyforms, [&](std::int32_t k) { return drawOrders[k]; }, value);
    return truncateToInt(clampFloat(value + 0.001f, 0.0f, 1000.0f));
}

float addClamped(const ModelInstance& m, const BlendShapeTarget& entry, std::int32_t familyKeyforms,
                 const float* data, float value, float low, float high)
{
    return clampFloat(addScalar(m, entry, familyKeyforms, [&](std::int32_t k) { return data[k]; }, value), low,
                      high);
}

float addUnclamped(const ModelInstance& m, const BlendShapeTarget& entry, std::int32_t familyKeyforms,
                   const float* data, float value)
{
    return addScalar(m, entry, familyKeyforms, [&](std::int32_t k) { return data[k]; }, value);
}

// Only enabled targets receive offsets. A disabled target is not re-mixed, so adding to
// the value it kept would move it further on every update.
bool targetEnabled(const BlendShapeTarget& entry, const std::int32_t* enabled)
{
    return entry.target >= 0 && (!enabled || enabled[entry.target]);
}

void applyToParts(ModelInstance& m)
{
    const std::int32_t keyforms = mocCount(m.moc, Moc3::partKeyformCount);
    const float* drawOrders = mocArray<float>(m, Moc3::partKeyformDrawOrders);
    for (std::int32_t i = 0; i < m.partBlendShapes.count; ++i) {
        const BlendShapeTarget& entry = m.partBlendShapes.entries[i];
        if (targetEnabled(entry, m.partEnabled))
            m.partDrawOrders[entry.target] = addDrawOrder(m, entry, keyforms, drawOrders, m.partDrawOrders[entry.target]);
    }
}

void applyToWarps(ModelInstance& m)
{
    const std::int32_t keyforms = mocCount(m.moc, Moc3::warpKeyformCount);
    const bool v5 = m.version >= 5;
    for (std::int32_t i = 0; i < m.warpBlendShapes.count; ++i) {
        const BlendShapeTarget& entry = m.warpBlendShapes.entries[i];
        if (!targetEnabled(entry, m.warpEnabled))
            continue;
        const std::int32_t w = entry.target;
        addVector(m, entry, keyforms, mocArray<std::int32_t>(m, Moc3::warpKeyformPositionBegins), m.warpGrids[w],
                  m.warps[w].pointCount);
        if (!v5)
            continue;
        m.warpOpacities[w] =
            addClamped(m, entry, keyforms, mocArray<float>(m, Moc3::warpKeyformOpacities), m.warpOpacities[w], 0, 1);
        addColors(m, entry, keyforms, mocArray<std::int32_t>(m, Moc3::warpKeyformMultiplyColorIndices),
                  mocArray<std::int32_t>(m, Moc3::warpKeyformScreenColorIndices), m.warpMultiplyColors[w],
                  m.warpScreenColors[w]);
    }
}

void applyToRotations(ModelInstance& m)
{
    const std::int32_t keyforms = mocCount(m.moc, Moc3::rotationKeyformCount);
    for (std::int32_t i = 0; i < m.rotationBlendShapes.count; ++i) {
        const BlendShapeTarget& entry = m.rotationBlendShapes.entries[i];
        if (!targetEnabled(entry, m.rotationEnabled))
            continue;
        const std::int32_t r = entry.target;
        m.rotationOriginXs[r] =
            addUnclamped(m, entry, keyforms, mocArray<float>(m, Moc3::rotationKeyformOriginXs), m.rotationOriginXs[r]);
        m.rotationOriginYs[r] =
            addUnclamped(m, entry, keyforms, mocArray<float>(m, Moc3::rotationKeyformOriginYs), m.rotationOriginYs[r]);
        m.rotationOpacities[r] = addClamped(m, entry, keyforms, mocArray<float>(m, Moc3::rotationKeyformOpacities),
                                            m.rotationOpacities[r], 0, 1);
        addColors(m, entry, keyforms, mocArray<std::int32_t>(m, Moc3::rotationKeyformMultiplyColorIndices),
                  mocArray<std::int32_t>(m, Moc3::rotationKeyformScreenColorIndices), m.rotationMultiplyColors[r],
                  m.rotationScreenColors[r]);
        m.rotationAngles[r] = addClamped(m, entry, keyforms, mocArray<float>(m, Moc3::rotationKeyformAngles),
                                         m.rotationAngles[r], -3600.0f, 3600.0f);
        m.rotationScales[r] = addClamped(m, entry, keyforms, mocArray<float>(m, Moc3::rotationKeyformScales),
                                         m.rotationScales[r], 0.0001f, 100.0f);
    }
}

void applyToDrawables(ModelInstance& m)
{
    const std::int32_t keyforms = mocCount(m.moc, Moc3::artMeshKeyformCount);
    const bool v5 = m.version >= 5;
    for (std::int32_t i = 0; i < m.drawableBlendShapes.count; ++i) {
        const BlendShapeTarget& entry = m.drawableBlendShapes.entries[i];
        if (!targetEnabled(entry, m.drawableEnabled))
            continue;
        const std::int32_t d = entry.target;
        addVector(m, entry, keyforms, mocArray<std::int32_t>(m, Moc3::artMeshKeyformPositionBegins),
                  m.vertexPositions[d], m.drawables[d].vertexCount);
        if (!v5)
            continue;
        m.drawOrders[d] =
            addDrawOrder(m, entry, keyforms, mocArray<float>(m, Moc3::artMeshKeyformDrawOrders), m.drawOrders[d]);
        m.opacities[d] =
            addClamped(m, entry, keyforms, mocArray<float>(m, Moc3::artMeshKeyformOpacities), m.opacities[d], 0, 1);
        addColors(m, entry, keyforms, mocArray<std::int32_t>(m, Moc3::artMeshKeyformMultiplyColorIndices),
                  mocArray<std::int32_t>(m, Moc3::artMeshKeyformScreenColorIndices), m.multiplyColors[d],
                  m.screenColors[d]);
    }
}

void applyToGlues(ModelInstance& m)
{
    const std::int32_t keyforms = mocCount(m.moc, Moc3::glueKeyformCount);
    for (std::int32_t i = 0; i < m.glueBlendShapes.count; ++i) {
        const BlendShapeTarget& entry = m.glueBlendShapes.entries[i];
        // Glues are re-mixed on every update, so they have no disabled state to drift in.
        if (!targetEnabled(entry, nullptr))
            continue;
        m.glueIntensities[entry.target] = addClamped(m, entry, keyforms, mocArray<float>(m, Moc3::glueKeyformIntensities),
                                                     m.glueIntensities[entry.target], 0, 1);
    }
}

void applyToOffscreens(ModelInstance& m)
{
    const std::int32_t keyforms = mocCount(m.moc, Moc3::offscreenKeyformCount);
    for (std::int32_t i = 0; i < m.offscreenBlendShapes.count; ++i) {
        const BlendShapeTarget& entry = m.offscreenBlendShapes.entries[i];
        if (!targetEnabled(entry, m.offscreenEnabled))
            continue;
        const std::int32_t o = entry.target;
        m.offscreenOpacities[o] = addClamped(m, entry, keyforms, mocArray<float>(m, Moc3::offscreenKeyformOpacities),
                                             m.offscreenOpacities[o], 0, 1);
        addColors(m, entry, keyforms, mocArray<std::int32_t>(m, Moc3::offscreenKeyformMultiplyColorIndices),
                  mocArray<std::int32_t>(m, Moc3::offscreenKeyformScreenColorIndices), m.offscreenMultiplyColors[o],
                  m.offscreenScreenColors[o]);
    }
}

} // namespace

void initializeBlendShapes(ModelInstance& m, BlendShapeConstraint** constraintPool)
{
    const std::int32_t parameterCount = m.parameterCount;
    {
        const std::int32_t* parameters = mocArray<std::int32_t>(m, Moc3::blendShapeConstraintParameterIndices);
        const std::int32_t* begins = mocArray<std::int32_t>(m, Moc3::blendShapeConstraintValueBegins);
        const std::int32_t* counts = mocArray<std::int32_t>(m, Moc3::blendShapeConstraintValueCounts);
        const float* values = mocArray<float>(m, Moc3::blendShapeConstraintValues);
        const float* weights = mocArray<float>(m, Moc3::blendShapeConstraintWeights);
        const std::int32_t valuePool = mocCount(m.moc, Moc3::blendShapeConstraintValueCount);
        for (std::int32_t c = 0; c < m.blendShapeConstraintCount; ++c) {
            BlendShapeConstraint& constraint = m.blendShapeConstraints[c];
            constraint.parameter =
                parameters[c] >= 0 && parameters[c] < parameterCount ? &m.parameters[parameters[c]] : nullptr;
            if (counts[c] > 0 && rangeInside(begins[c], counts[c], valuePool)) {
                constraint.valueCount = counts[c];
                constraint.values = values + begins[c];
                constraint.weights = weights + begins[c];
            }
            constraint.current = 1.0f;
        }
    }
    {
        const std::int32_t* begins = mocArray<std::int32_t>(m, Moc3::blendShapeParameterBindingKeyBegins);
        const std::int32_t* counts = mocArray<std::int32_t>(m, Moc3::blendShapeParameterBindingKeyCounts);
        const std::int32_t* bases = mocArray<std::int32_t>(m, Moc3::blendShapeParameterBindingBaseKeyIndices);
        const float* keys = mocArray<float>(m, Moc3::keyValues);
        const std::int32_t keyCount = mocCount(m.moc, Moc3::keyCount);
        for (std::int32_t b = 0; b < m.blendShapeParameterBindingCount; ++b) {
            BlendShapeParameterBinding& binding = m.blendShapeParameterBindings[b];
            if (counts[b] > 0 && rangeInside(begins[b], counts[b], keyCount)) {
                binding.keyCount = counts[b];
                binding.keys = keys + begins[b];
            }
            binding.baseKey = bases[b];
            binding.indexChanged = 1;
            binding.weightChanged = 1;
        }
    }
    {
        const std::int32_t* bindings = mocArray<std::int32_t>(m, Moc3::blendShapeKeyformBindingParameterBindingIndices);
        const std::int32_t* keyformBegins = mocArray<std::int32_t>(m, Moc3::blendShapeKeyformBindingKeyformBegins);
        const std::int32_t* keyformCounts = mocArray<std::int32_t>(m, Moc3::blendShapeKeyformBindingKeyformCounts);
        const std::int32_t* constraintBegins = mocArray<std::int32_t>(m, Moc3::blendShapeKeyformBindingConstraintBegins);
        const std::int32_t* constraintCounts = mocArray<std::int32_t>(m, Moc3::blendShapeKeyformBindingConstraintCounts);
        const std::int32_t* constraintIndices = mocArray<std::int32_t>(m, Moc3::blendShapeConstraintIndices);
        const std::int32_t constraintIndexCount = mocCount(m.moc, Moc3::blendShapeConstraintIndexCount);
        for (std::int32_t b = 0; b < m.blendShapeKeyformBindingCount; ++b) {
            BlendShapeKeyformBinding& kb = m.blendShapeKeyformBindings[b];
            kb.binding = bindings[b] >= 0 && bindings[b] < m.blendShapeParameterBindingCount
                             ? &m.blendShapeParameterBindings[bindings[b]]
                             : nullptr;
            kb.keyformBegin = keyformBegins[b];
            kb.keyformCount = keyformCounts[b];
            const std::int32_t count = constraintCounts[b] < 0 ? 0 : constraintCounts[b];
            const bool listInside = rangeInside(constraintBegins[b], count, constraintIndexCount);
            kb.constraints = constraintPool;
            kb.constraintCount = count;
            for (std::int32_t c = 0; c < count; ++c) {
                const std::int32_t index = listInside ? constraintIndices[constraintBegins[b] + c] : -1;
                constraintPool[c] =
                    index >= 0 && index < m.blendShapeConstraintCount ? &m.blendShapeConstraints[index] : nullptr;
            }
            constraintPool += count;
            kb.constraintWeight = 1.0f;
        }
    }
    initializeTargets(m, m.warpBlendShapes, Moc3::warpBlendShapeTargetIndices, Moc3::warpBlendShapeKeyformBindingBegins,
                      Moc3::warpBlendShapeKeyformBindingCounts, m.warpCount);
    initializeTargets(m, m.drawableBlendShapes, Moc3::artMeshBlendShapeTargetIndices,
                      Moc3::artMeshBlendShapeKeyformBindingBegins, Moc3::artMeshBlendShapeKeyformBindingCounts,
                      m.drawableCount);
    initializeTargets(m, m.partBlendShapes, Moc3::partBlendShapeTargetIndices, Moc3::partBlendShapeKeyformBindingBegins,
                      Moc3::partBlendShapeKeyformBindingCounts, m.partCount);
    initializeTargets(m, m.rotationBlendShapes, Moc3::rotationBlendShapeTargetIndices,
                      Moc3::rotationBlendShapeKeyformBindingBegins, Moc3::rotationBlendShapeKeyformBindingCounts,
                      m.rotationCount);
    initializeTargets(m, m.glueBlendShapes, Moc3::glueBlendShapeTargetIndices, Moc3::glueBlendShapeKeyformBindingBegins,
                      Moc3::glueBlendShapeKeyformBindingCounts, m.glueCount);
    initializeTargets(m, m.offscreenBlendShapes, Moc3::offscreenBlendShapeTargetIndices,
                      Moc3::offscreenBlendShapeKeyformBindingBegins, Moc3::offscreenBlendShapeKeyformBindingCounts,
                      m.offscreenCount);
}

void searchBlendShapeKeys(ModelInstance& m)
{
    for (std::int32_t i = 0; i < m.parameterCount; ++i) {
        const Parameter& p = m.parameters[i];
        if (p.type != 1)
            continue;
        const bool evaluate = m.fullUpdate || p.changed;
        const float v = p.current;
        for (std::int32_t b = 0; b < p.blendShapeBindingCount; ++b) {
            BlendShapeParameterBinding& binding = p.blendShapeBindings[b];
            if (!evaluate) {
                binding.indexChanged = 0;
                binding.weightChanged = 0;
                continue;
            }
            const std::int32_t n = binding.keyCount;
            const float* k = binding.keys;
            std::int32_t keyIndex = 0;
            float weight = 0.0f;
            if (n > 1 && !(v <= k[0])) {
                keyIndex = n - 1;
                for (std::int32_t j = 1; j < n; ++j) {
                    if (v < k[j]) {
                        keyIndex = j - 1;
                        weight = (v - k[j - 1]) / (k[j] - k[j - 1]);
                        break;
                    }
                }
            }
            const bool indexDiffers = keyIndex != binding.keyIndex;
            if (weight != binding.weight) {
                binding.weightChanged = 1;
                binding.indexChanged = (binding.weight == 0.0f || weight == 0.0f || indexDiffers) ? 1 : 0;
            } else {
                binding.weightChanged = 0;
                binding.indexChanged = indexDiffers ? 1 : 0;
            }
            binding.keyIndex = keyIndex;
            binding.weight = weight;
        }
    }
}

void updateBlendShapeBindings(ModelInstance& m)
{
    for (std::int32_t b = 0; b < m.blendShapeKeyformBindingCount; ++b) {
        BlendShapeKeyformBinding& kb = m.blendShapeKeyformBindings[b];
        const BlendShapeParameterBinding* binding = kb.binding;
        if (!binding) {
            kb.combinationCount = 0;
            continue;
        }
        const bool indexChanged = m.fullUpdate || binding->indexChanged;
        const bool weightChanged = m.fullUpdate || binding->weightChanged;
        if (indexChanged || weightChanged) {
            const std::int32_t h = binding->keyIndex;
            const float g = binding->weight;
            const std::int32_t base = binding->baseKey;
            if (g == 0.0f) {
                kb.combinationCount = h != base ? 1 : 0;
                if (weightChanged) {
                    kb.lowerWeight = 1.0f;
                    kb.upperWeight = 0.0f;
                }
                if (indexChanged) {
                    kb.lowerOffset = h;
                    kb.upperOffset = h + 1;
                }
            } else if (h == base) {
                kb.combinationCount = 1;
                kb.lowerWeight = g;
                kb.upperWeight = 1.0f - g;
                kb.lowerOffset = h + 1;
                kb.upperOffset = h + 2;
            } else {
                kb.combinationCount = h + 1 == base ? 1 : 2;
                if (weightChanged) {
                    kb.lowerWeight = 1.0f - g;
                    kb.upperWeight = g;
                }
                if (indexChanged) {
                    kb.lowerOffset = h;
                    kb.upperOffset = h + 1;
                }
            }
        }

        float weight = 1.0f;
        for (std::int32_t c = 0; c < kb.constraintCount; ++c) {
            BlendShapeConstraint* constraint = kb.constraints[c];
            if (!constraint)
                continue;
            float value = 1.0f;
            if (constraint->parameter) {
                if (m.fullUpdate || constraint->parameter->changed)
                    constraint->current = evaluateConstraint(*constraint, constraint->parameter->current);
                value = constraint->current;
            }
            if (value < weight)
                weight = value;
        }
        kb.constraintWeight = weight;
    }
}

void applyBlendShapes(ModelInstance& m)
{
    applyToParts(m);
    applyToWarps(m);
    applyToRotations(m);
    applyToDrawables(m);
    applyToGlues(m);
    applyToOffscreens(m);
}

} // namespace Vexalo::Morvex::Core
