// Parameters: their runtime records, the normalisation of the caller's values, the key
// search of normal parameters and the per-parameter key lists.

#include <cmath>

#include "sdk/core/ModelStages.h"

namespace Vexalo::Morvex::Core {
namespace {

struct KeyPosition {
    std::int32_t keyIndex;
    float weight;
    std::int32_t outOfRange;
};

// Where v lies among the ascending keys: a value within the step of a key snaps to it,
// keys closer than the wide step never interpolate.
KeyPosition locate(const ParameterBinding& binding, float v, float step, float wideStep)
{
    const std::int32_t n = binding.keyCount;
    const float* k = binding.keys;
    if (n <= 0)
        return {0, 0.0f, 0};
    if (n == 1)
        return {0, 0.0f, (k[0] - step < v && v < k[0] + step) ? 0 : 1};
    if (v < k[0] - step)
        return {0, 0.0f, 1};
    if (v < k[0] + step)
        return {0, 0.0f, 0};
    for (std::int32_t i = 1; i < n; ++i) {
        if (v < k[i] + step) {
            if (v > k[i] - step)
                return {i, 0.0f, 0};
            const float span = k[i] - k[i - 1];
            return {i - 1, span >= wideStep ? (v - k[i - 1]) / span : 0.0f, 0};
        }
    }
    return {n - 1, 0.0f, 1};
}

// Sorts ascending with a compare that treats NaN as equal to everything; an insertion
// sort stays well defined for such a compare.
void sortKeys(float* keys, std::int32_t count)
{
    const auto compare = [](float a, float b) { return a < b ? -1 : (a > b ? 1 : 0); };
    for (std::int32_t i = 1; i < count; ++i) {
        const float key = keys[i];
        std::int32_t j = i;
        while (j > 0 && compare(key, keys[j - 1]) < 0) {
            keys[j] = keys[j - 1];
            --j;
        }
        keys[j] = key;
    }
}

} // namespace

void initializeParameters(ModelInstance& m)
{
    const float* maxima = mocArray<float>(m, Moc3::parameterMaximumValues);
    const float* minima = mocArray<float>(m, Moc3::parameterMinimumValues);
    const float* defaults = mocArray<float>(m, Moc3::parameterDefaultValues);
    const std::int32_t* repeats = mocArray<std::int32_t>(m, Moc3::parameterRepeatFlags);
    const std::int32_t* decimals = mocArray<std::int32_t>(m, Moc3::parameterDecimalPlaces);
    const std::int32_t* bindingBegins = mocArray<std::int32_t>(m, Moc3::parameterBindingBegins);
    const std::int32_t* bindingCounts = mocArray<std::int32_t>(m, Moc3::parameterBindingCounts);
    const bool v4 = m.version >= 4;
    if (v4)
        m.parameterTypes = mocArray<std::int32_t>(m, Moc3::parameterTypes);

    for (std::int32_t i = 0; i < m.parameterCount; ++i) {
        Parameter& p = m.parameters[i];
        p.type = v4 ? m.parameterTypes[i] : 0;
        p.minimum = minima[i];
        p.maximum = maxima[i];
        p.range = p.maximum - p.minimum;
        p.repeat = repeats[i];
        p.step = std::pow(0.1f, static_cast<float>(decimals[i]));
        p.wideStep = p.step * 1.5f;
        if (bindingCounts[i] > 0 && rangeInside(bindingBegins[i], bindingCounts[i], m.parameterBindingCount)) {
            p.bindings = m.parameterBindings + bindingBegins[i];
            p.bindingCount = bindingCounts[i];
        }
        if (v4) {
            const std::int32_t begin = mocArray<std::int32_t>(m, Moc3::parameterBlendShapeBindingBegins)[i];
            const std::int32_t count = mocArray<std::int32_t>(m, Moc3::parameterBlendShapeBindingCounts)[i];
            if (count > 0 && rangeInside(begin, count, m.blendShapeParameterBindingCount)) {
                p.blendShapeBindings = m.blendShapeParameterBindings + begin;
                p.blendShapeBindingCount = count;
            }
        }
        p.current = defaults[i];
        p.changed = 1;
        m.parameterValues[i] = defaults[i];
    }

    const std::int32_t keyCount = mocCount(m.moc, Moc3::keyCount);
    const float* keyValues = mocArray<float>(m, Moc3::keyValues);
    const std::int32_t* keyBegins = mocArray<std::int32_t>(m, Moc3::parameterBindingKeyBegins);
    const std::int32_t* keyCounts = mocArray<std::int32_t>(m, Moc3::parameterBindingKeyCounts);
    for (std::int32_t b = 0; b < m.parameterBindingCount; ++b) {
        ParameterBinding& binding = m.parameterBindings[b];
        if (keyCounts[b] > 0 && rangeInside(keyBegins[b], keyCounts[b], keyCount)) {
            binding.keyCount = keyCounts[b];
            binding.keys = keyValues + keyBegins[b];
        }
        binding.indexChanged = 1;
        binding.weightChanged = 1;
    }
}

void initializeParameterKeyLists(ModelInstance& m, float* keyPool)
{
    if (m.version >= 4) {
        // The key lists live in the moc; every instance writes the same addresses.
        const float** pointers = section<const float*>(m.moc, Moc3::parameterKeyValuePointers);
        const std::int32_t* begins = mocArray<std::int32_t>(m, Moc3::parameterKeyBegins);
        const std::int32_t* counts = mocArray<std::int32_t>(m, Moc3::parameterKeyCounts);
        const float* keyValues = mocArray<float>(m, Moc3::keyValues);
        const std::int32_t keyCount = mocCount(m.moc, Moc3::keyCount);
        for (std::int32_t i = 0; i < m.parameterCount; ++i)
            pointers[i] = rangeInside(begins[i], counts[i], keyCount) && begins[i] >= 0 && begins[i] <= keyCount
                              ? keyValues + begins[i]
                              : nullptr;
        m.parameterKeyValues = pointers;
        m.parameterKeyCounts = counts;
        return;
    }

    // Before version 4 the keys are gathered from the parameter's bindings.
    const float** pointers = const_cast<const float**>(m.parameterKeyValues);
    std::int32_t* counts = const_cast<std::int32_t*>(m.parameterKeyCounts);
    float* next = keyPool;
    for (std::int32_t i = 0; i < m.parameterCount; ++i) {
        const Parameter& p = m.parameters[i];
        std::int32_t share = 0;
        for (std::int32_t b = 0; b < p.bindingCount; ++b)
            share += p.bindings[b].keyCount;
        if (share == 0) {
            pointers[i] = nullptr;
            counts[i] = 0;
            continue;
        }
        float* list = next;
        next += share;
        std::int32_t length = 0;
        for (std::int32_t b = 0; b < p.bindingCount; ++b) {
            const ParameterBinding& binding = p.bindings[b];
            for (std::int32_t k = 0; k < binding.keyCount; ++k) {
                const float key = binding.keys[k];
                bool present = false;
                for (std::int32_t j = 0; j < length && !present; ++j)
                    present = list[j] == key;
                if (!present)
                    list[length++] = key;
            }
        }
        sortKeys(list, length);
        pointers[i] = list;
        counts[i] = length;
    }
}

void normalizeParameters(ModelInstance& m)
{
    for (std::int32_t i = 0; i < m.parameterCount; ++i) {
        Parameter& p = m.parameters[i];
        const float v = m.parameterValues[i];
        float normalized;
        if (p.repeat) {
            const float t = (v - p.minimum) / p.range;
            // The floor goes through a 32-bit integer; where it cannot, the value is kept
            // as a float so the conversion stays defined.
            const double floored = std::floor(static_cast<double>(t));
            const float f = (floored > -2147483649.0 && floored < 2147483648.0)
                                ? static_cast<float>(static_cast<std::int32_t>(floored))
                                : static_cast<float>(floored);
            normalized = (t - f) * p.range + p.minimum;
        } else {
            normalized = v < p.minimum ? p.minimum : (p.maximum < v ? p.maximum : v);
            m.parameterValues[i] = normalized;
        }
        if (!(normalized == p.current)) {
            p.current = normalized;
            p.changed = 1;
        } else {
            p.changed = 0;
        }
    }
}

void searchParameterKeys(ModelInstance& m)
{
    for (std::int32_t i = 0; i < m.parameterCount; ++i) {
        const Parameter& p = m.parameters[i];
        if (p.type != 0)
            continue;
        const bool evaluate = m.fullUpdate || p.changed;
        for (std::int32_t b = 0; b < p.bindingCount; ++b) {
            ParameterBinding& binding = p.bindings[b];
            if (!evaluate) {
                binding.indexChanged = 0;
                binding.weightChanged = 0;
                continue;
            }
            const KeyPosition next = locate(binding, p.current, p.step, p.wideStep);
            const bool indexDiffers = next.keyIndex != binding.keyIndex;
            if (binding.outOfRange && !next.outOfRange) {
                binding.indexChanged = 1;
                binding.weightChanged = 1;
            } else if (next.weight != binding.weight) {
                binding.weightChanged = 1;
                binding.indexChanged = (binding.weight == 0.0f || next.weight == 0.0f || indexDiffers) ? 1 : 0;
            } else {
                binding.weightChanged = 0;
                binding.indexChanged = indexDiffers ? 1 : 0;
            }
            binding.keyIndex = next.keyIndex;
            binding.weight = next.weight;
            binding.outOfRange = next.outOfRange;
        }
    }
}

} // namespace Vexalo::Morvex::Core
