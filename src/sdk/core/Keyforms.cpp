// Keyform bindings: which keyforms an object mixes for the current parameter values and
// with which weights, and the kernels that mix gathered keyform data into outputs.

#include "sdk/core/CoreInternal.h"
#include "sdk/core/ModelStages.h"

namespace Vexalo::Morvex::Core {
namespace {

// The sum of an object's combinations' products (weight times gathered value) in slot order.
// The usual one, two and four combinations are written out, with the same additions in the
// same order as the general loop, so the sums stay bit for bit the same.
template <int Count>
inline float sumOfFixed(const float* w, const float* g)
{
    const float sum = 0.0f;
    if constexpr (Count == 1)
        return sum + w[0] * g[0];
    else if constexpr (Count == 2)
        return sum + w[0] * g[0] + w[1] * g[1];
    else
        return sum + w[0] * g[0] + w[1] * g[1] + w[2] * g[2] + w[3] * g[3];
}

inline float sumOf(const float* w, const float* g, std::int32_t count)
{
    switch (count) {
    case 1:
        return sumOfFixed<1>(w, g);
    case 2:
        return sumOfFixed<2>(w, g);
    case 4:
        return sumOfFixed<4>(w, g);
    default: {
        float sum = 0.0f;
        for (std::int32_t j = 0; j < count; ++j)
            sum += w[j] * g[j];
        return sum;
    }
    }
}

// Per flagged object its sum, handed to `store(object, sum)`. Objects that are not updated
// cost nothing.
template <class Store>
void sumProducts(const CombinationTable& table, const float* gathered, const std::int32_t* flags, Store store)
{
    std::int32_t first = 0;
    for (std::int32_t i = 0; i < table.objectCount; ++i) {
        const std::int32_t capacity = table.capacities[i];
        if (!flags || flags[i])
            store(i, sumOf(table.weights + first, gathered + first, table.counts[i]));
        first += capacity;
    }
}

void mixFloatsDefault(const CombinationTable& table, const float* gathered, float* out, const std::int32_t* flags)
{
    sumProducts(table, gathered, flags, [out](std::int32_t i, float sum) { out[i] = sum; });
}

void mixDrawOrdersDefault(const CombinationTable& table, const float* gathered, std::int32_t* out,
                          const std::int32_t* flags)
{
    sumProducts(table, gathered, flags, [out](std::int32_t i, float sum) { out[i] = truncateToInt(sum + 0.001f); });
}

// Up to four sources mixed into a vector in one pass: the first pass writes it, later passes
// add to it, so a vector is written once per four combinations and never cleared first. Each
// element sees the same products added in the same order as one pass per combination would.
template <int Sources, bool Continue>
MVX_VECTOR_KERNEL void mixPass(float* __restrict vector, const float* const* sources, const float* weights, std::int32_t floats)
{
    const float* __restrict s0 = sources[0];
    const float* __restrict s1 = sources[Sources > 1 ? 1 : 0];
    const float* __restrict s2 = sources[Sources > 2 ? 2 : 0];
    const float* __restrict s3 = sources[Sources > 3 ? 3 : 0];
    const float w0 = weights[0];
    const float w1 = Sources > 1 ? weights[1] : 0.0f;
    const float w2 = Sources > 2 ? weights[2] : 0.0f;
    const float w3 = Sources > 3 ? weights[3] : 0.0f;
    for (std::int32_t k = 0; k < floats; ++k) {
        float v = Continue ? vector[k] + s0[k] * w0 : s0[k] * w0;
        if constexpr (Sources > 1)
            v = v + s1[k] * w1;
        if constexpr (Sources > 2)
            v = v + s2[k] * w2;
        if constexpr (Sources > 3)
            v = v + s3[k] * w3;
        vector[k] = v;
    }
}

template <bool Continue>
void mixPass(float* vector, const float* const* sources, const float* weights, std::int32_t count, std::int32_t floats)
{
    switch (count) {
    case 1:
        mixPass<1, Continue>(vector, sources, weights, floats);
        break;
    case 2:
        mixPass<2, Continue>(vector, sources, weights, floats);
        break;
    case 3:
        mixPass<3, Continue>(vector, sources, weights, floats);
        break;
    default:
        mixPass<4, Continue>(vector, sources, weights, floats);
        break;
    }
}

// Objects' sources are short runs apart in the keyform pool, too short for the hardware to see
// them coming, so a walk over the objects in order asks for the sources of a few objects ahead.
class SourcePrefetcher
{
public:
    SourcePrefetcher(const CombinationTable& table, const float* const* gathered, const std::int32_t* pointCounts)
        : table_(table),
          gathered_(gathered),
          pointCounts_(pointCounts)
    {}

    // Called for each object in increasing order before it is mixed.
    void reach(std::int32_t object)
    {
        for (; ahead_ < table_.objectCount && ahead_ <= object + kAhead;
             aheadFirst_ += table_.capacities[ahead_], ++ahead_) {
            const std::size_t bytes = sizeof(float) * 2 * (pointCounts_[ahead_] < 0 ? 0 : pointCounts_[ahead_]);
            for (std::int32_t j = 0; j < table_.counts[ahead_]; ++j)
                if (const float* source = gathered_[aheadFirst_ + j])
                    prefetchLines(source, bytes);
        }
    }

private:
    static constexpr std::int32_t kAhead = 8;
    static constexpr std::uintptr_t kLine = 64;

    // Every cache line of [begin, begin + bytes), once.
    static void prefetchLines(const float* begin, std::size_t bytes)
    {
        const std::uintptr_t start = reinterpret_cast<std::uintptr_t>(begin);
        for (std::uintptr_t line = start & ~(kLine - 1); line < start + bytes; line += kLine)
            __builtin_prefetch(reinterpret_cast<const void*>(line));
    }

    const CombinationTable& table_;
    const float* const* gathered_;
    const std::int32_t* pointCounts_;
    std::int32_t ahead_ = 0;
    std::int32_t aheadFirst_ = 0;
};

// The vector of one object (its slots start at `first`) mixed from its gathered sources, or
// cleared when no combination has data.
void mixObjectVector(const CombinationTable& table, const float* const* gathered, float* vector,
                     std::int32_t pointCount, std::int32_t object, std::int32_t first)
{
    const std::int32_t floats = 2 * (pointCount < 0 ? 0 : pointCount);
    const std::int32_t count = table.counts[object];
    // Up to four combinations that all have data, the usual case, are mixed in one pass straight
    // from the table.
    if (count >= 1 && count <= 4) {
        bool all = true;
        for (std::int32_t j = 0; j < count; ++j)
            all &= gathered[first + j] != nullptr;
        if (all) {
            mixPass<false>(vector, gathered + first, table.weights + first, count, floats);
            return;
        }
    }
    bool written = false;
    // Combinations without data are skipped; the others go four at a time.
    const float* sources[4];
    float weights[4];
    std::int32_t pending = 0;
    for (std::int32_t j = 0; j < count; ++j) {
        const float* source = gathered[first + j];
        if (!source)
            continue;
        sources[pending] = source;
        weights[pending] = table.weights[first + j];
        if (++pending == 4) {
            written ? mixPass<true>(vector, sources, weights, pending, floats)
                    : mixPass<false>(vector, sources, weights, pending, floats);
            written = true;
            pending = 0;
        }
    }
    if (pending > 0) {
        written ? mixPass<true>(vector, sources, weights, pending, floats)
                : mixPass<false>(vector, sources, weights, pending, floats);
        written = true;
    }
    if (!written) {
        for (std::int32_t k = 0; k < floats; ++k)
            vector[k] = 0.0f;
    }
}

void mixVectorsDefault(const CombinationTable& table, const float* const* gathered, float* const* out,
                       const std::int32_t* pointCounts, const std::int32_t* flags)
{
    SourcePrefetcher prefetcher(table, gathered, pointCounts);
    std::int32_t first = 0;
    for (std::int32_t i = 0; i < table.objectCount; ++i) {
        if (table.prefetchSources)
            prefetcher.reach(i);
        if (!flags || flags[i])
            mixObjectVector(table, gathered, out[i], pointCounts[i], i, first);
        first += table.capacities[i];
    }
}

void flipYDefault(float* const* positions, const std::int32_t* vertexCounts, const std::int32_t* flags,
                  std::int32_t count)
{
    for (std::int32_t i = 0; i < count; ++i) {
        if (!flags[i])
            continue;
        float* vertices = positions[i];
        for (std::int32_t v = 0; v < vertexCounts[i]; ++v)
            vertices[2 * v + 1] *= -1.0f;
    }
}

constexpr UpdateRoutines kDefaultRoutines{mixFloatsDefault, mixDrawOrdersDefault, mixVectorsDefault, flipYDefault};

} // namespace

// Bound statically as well, so an instance can never run with unbound kernels.
UpdateRoutines gUpdateRoutines = kDefaultRoutines;

void installDefaultRoutines()
{
    gUpdateRoutines = kDefaultRoutines;
}

void initializeKeyformBindings(ModelInstance& m, ParameterBinding** bindingPool, std::int32_t* offsetPool,
                               float* weightPool)
{
    const std::int32_t* refs = mocArray<std::int32_t>(m, Moc3::keyformBindingParameterRefs);
    const std::int32_t* begins = mocArray<std::int32_t>(m, Moc3::keyformBindingParameterRefBegins);
    const std::int32_t* counts = mocArray<std::int32_t>(m, Moc3::keyformBindingParameterRefCounts);
    const std::int32_t refCount = mocCount(m.moc, Moc3::keyformBindingParameterRefCount);
    for (std::int32_t b = 0; b < m.keyformBindingCount; ++b) {
        KeyformBinding& binding = m.keyformBindings[b];
        const std::int32_t n = counts[b] < 0 ? 0 : counts[b];
        binding.bindings = bindingPool;
        binding.bindingCount = n;
        binding.capacity = std::int32_t{1} << n;
        binding.keyformOffsets = offsetPool;
        binding.weights = weightPool;
        binding.indexChanged = 1;
        binding.weightChanged = 1;
        const bool listInside = rangeInside(begins[b], n, refCount);
        for (std::int32_t k = 0; k < n; ++k) {
            const std::int32_t ref = listInside ? refs[begins[b] + k] : -1;
            // A reference outside the bindings is bound to a binding that never leaves
            // its first key, so the object stays evaluable without reading past the table.
            bindingPool[k] = (ref >= 0 && ref < m.parameterBindingCount) ? &m.parameterBindings[ref] : nullptr;
        }
        bindingPool += n;
        offsetPool += binding.capacity;
        weightPool += binding.capacity;
    }
}

void updateCombinations(ModelInstance& m)
{
    // Offsets grow by the key counts of the bindings before; saturate for absurd
    // files so the gather's bounds check rejects them instead of wrapping.
    const auto add = [](std::int32_t offset, std::int64_t amount) {
        const std::int64_t sum = std::int64_t{offset} + amount;
        return sum > INT32_MAX ? INT32_MAX : static_cast<std::int32_t>(sum);
    };
    for (std::int32_t b = 0; b < m.keyformBindingCount; ++b) {
        KeyformBinding& kb = m.keyformBindings[b];
        // Most objects follow one parameter: the general steps below, worked out for one
        // binding without their loops, with the same products in the same order.
        if (kb.bindingCount == 1 && kb.bindings[0]) {
            const ParameterBinding& binding = *kb.bindings[0];
            if (binding.outOfRange) {
                kb.outOfRange = 1;
                kb.indexChanged = 0;
                kb.weightChanged = 0;
                continue;
            }
            const bool indexChanged = m.fullUpdate || binding.indexChanged != 0;
            const bool weightChanged = m.fullUpdate || binding.weightChanged != 0;
            kb.indexChanged = indexChanged ? 1 : 0;
            kb.weightChanged = weightChanged ? 1 : 0;
            kb.outOfRange = 0;
            if (!indexChanged && !weightChanged)
                continue;
            const std::int32_t keyIndex = binding.keyIndex;
            const float t = binding.weight;
            const float one = 1.0f;
            if (t != 0.0f) {
                kb.keyformOffsets[1] = add(0, std::int64_t{keyIndex} + 1);
                kb.weights[1] = one * t;
                kb.keyformOffsets[0] = add(0, keyIndex);
                kb.weights[0] = one * (1.0f - t);
                kb.combinationCount = 2;
            } else {
                kb.keyformOffsets[0] = add(0, keyIndex);
                kb.weights[0] = one;
                kb.combinationCount = 1;
            }
            continue;
        }
        // Objects that follow two parameters (a blend of two axes) are the next most common:
        // the same steps written out for two bindings.
        if (kb.bindingCount == 2 && kb.bindings[0] && kb.bindings[1]) {
            const ParameterBinding& first = *kb.bindings[0];
            const ParameterBinding& second = *kb.bindings[1];
            if (first.outOfRange || second.outOfRange) {
                kb.outOfRange = 1;
                kb.indexChanged = 0;
                kb.weightChanged = 0;
                continue;
            }
            const bool indexChanged = m.fullUpdate || first.indexChanged != 0 || second.indexChanged != 0;
            const bool weightChanged = m.fullUpdate || first.weightChanged != 0 || second.weightChanged != 0;
            kb.indexChanged = indexChanged ? 1 : 0;
            kb.weightChanged = weightChanged ? 1 : 0;
            kb.outOfRange = 0;
            if (!indexChanged && !weightChanged)
                continue;
            std::int32_t* offsets = kb.keyformOffsets;
            float* weights = kb.weights;
            const float one = 1.0f;
            std::int32_t made = 1;
            const float t0 = first.weight;
            if (t0 != 0.0f) {
                offsets[1] = add(0, std::int64_t{first.keyIndex} + 1);
                weights[1] = one * t0;
                offsets[0] = add(0, first.keyIndex);
                weights[0] = one * (1.0f - t0);
                made = 2;
            } else {
                offsets[0] = add(0, first.keyIndex);
                weights[0] = one;
            }
            const std::int64_t stride = first.keyCount > 0 ? first.keyCount : 1;
            const std::int64_t lower = stride * second.keyIndex;
            const float t1 = second.weight;
            if (t1 != 0.0f) {
                const std::int64_t upper = stride * (second.keyIndex + 1);
                for (std::int32_t j = 0; j < made; ++j) {
                    const std::int32_t offset = offsets[j];
                    const float weight = weights[j];
                    offsets[j + made] = add(offset, upper);
                    weights[j + made] = weight * t1;
                    offsets[j] = add(offset, lower);
                    weights[j] = weight * (1.0f - t1);
                }
                made *= 2;
            } else {
                for (std::int32_t j = 0; j < made; ++j)
                    offsets[j] = add(offsets[j], lower);
            }
            kb.combinationCount = made;
            continue;
        }
        bool indexChanged = false, weightChanged = false, outOfRange = false;
        std::int32_t weighted = 0;
        for (std::int32_t k = 0; k < kb.bindingCount; ++k) {
            const ParameterBinding* binding = kb.bindings[k];
            if (!binding)
                continue;
            if (binding->outOfRange) {
                outOfRange = true;
                break;
            }
            indexChanged |= binding->indexChanged != 0;
            weightChanged |= binding->weightChanged != 0;
            if (binding->weight != 0.0f)
                ++weighted;
        }
        if (outOfRange) {
            kb.outOfRange = 1;
            kb.indexChanged = 0;
            kb.weightChanged = 0;
            continue;
        }
        if (m.fullUpdate)
            indexChanged = weightChanged = true;
        if (!indexChanged && !weightChanged) {
            kb.indexChanged = 0;
            kb.weightChanged = 0;
            kb.outOfRange = 0;
            continue;
        }

        const std::int32_t combinations = std::int32_t{1} << weighted;
        // The combinations double with each weighted binding: each existing one splits into one
        // at the lower key and one at the upper. Every combination still sees its offsets added
        // and its weights multiplied binding by binding, in order, so the results are those of
        // working each combination out on its own.
        kb.keyformOffsets[0] = 0;
        kb.weights[0] = 1.0f;
        std::int32_t made = 1;
        std::int64_t stride = 1;
        for (std::int32_t k = 0; k < kb.bindingCount; ++k) {
            const ParameterBinding* binding = kb.bindings[k];
            const std::int32_t keyIndex = binding ? binding->keyIndex : 0;
            const float t = binding ? binding->weight : 0.0f;
            const std::int64_t lower = stride * keyIndex;
            if (t != 0.0f) {
                const std::int64_t upper = stride * (keyIndex + 1);
                for (std::int32_t j = 0; j < made; ++j) {
                    const std::int32_t offset = kb.keyformOffsets[j];
                    const float weight = kb.weights[j];
                    kb.keyformOffsets[j + made] = add(offset, upper);
                    kb.weights[j + made] = weight * t;
                    kb.keyformOffsets[j] = add(offset, lower);
                    kb.weights[j] = weight * (1.0f - t);
                }
                made *= 2;
            } else {
                for (std::int32_t j = 0; j < made; ++j)
                    kb.keyformOffsets[j] = add(kb.keyformOffsets[j], lower);
            }
            stride *= binding && binding->keyCount > 0 ? binding->keyCount : 1;
            if (stride > INT32_MAX)
                stride = std::int64_t{INT32_MAX} + 1;
        }
        kb.combinationCount = combinations;
        kb.indexChanged = indexChanged ? 1 : 0;
        kb.weightChanged = weightChanged ? 1 : 0;
        kb.outOfRange = 0;
    }
}

KeyformColors keyformColors(const ModelInstance& m, int multiplySection, int screenSection)
{
    KeyformColors colors{
        {mocArray<float>(m, Moc3::keyformMultiplyColorReds), mocArray<float>(m, Moc3::keyformMultiplyColorGreens),
         mocArray<float>(m, Moc3::keyformMultiplyColorBlues), mocArray<float>(m, Moc3::keyformScreenColorReds),
         mocArray<float>(m, Moc3::keyformScreenColorGreens), mocArray<float>(m, Moc3::keyformScreenColorBlues)},
        m.colorCount};
    if (m.version >= 5 && multiplySection >= 0) {
        colors.multiply = mocArray<std::int32_t>(m, multiplySection);
        colors.screen = mocArray<std::int32_t>(m, screenSection);
    }
    return colors;
}

namespace {

// The six channels of one object for the usual counts, with one choice per object.
template <int Count>
inline void mixSixChannels(const float* w, const ColorChannels& gathered, std::int32_t first, float* multiply,
                           float* screen)
{
    multiply[0] = sumOfFixed<Count>(w, gathered.channel[0] + first);
    multiply[1] = sumOfFixed<Count>(w, gathered.channel[1] + first);
    multiply[2] = sumOfFixed<Count>(w, gathered.channel[2] + first);
    screen[0] = sumOfFixed<Count>(w, gathered.channel[3] + first);
    screen[1] = sumOfFixed<Count>(w, gathered.channel[4] + first);
    screen[2] = sumOfFixed<Count>(w, gathered.channel[5] + first);
}

} // namespace

void mixColors(const ModelInstance&, const CombinationTable& table, const ColorChannels& gathered,
               float (*multiply)[4], float (*screen)[4], const std::int32_t* flags)
{
    // All six channels of an object in one walk over the table, straight into its colours.
    std::int32_t first = 0;
    for (std::int32_t i = 0; i < table.objectCount; ++i) {
        const std::int32_t capacity = table.capacities[i];
        if (!flags || flags[i]) {
            const float* weights = table.weights + first;
            const std::int32_t count = table.counts[i];
            switch (count) {
            case 1:
                mixSixChannels<1>(weights, gathered, first, multiply[i], screen[i]);
                break;
            case 2:
                mixSixChannels<2>(weights, gathered, first, multiply[i], screen[i]);
                break;
            case 4:
                mixSixChannels<4>(weights, gathered, first, multiply[i], screen[i]);
                break;
            default:
                for (int c = 0; c < 3; ++c) {
                    multiply[i][c] = sumOf(weights, gathered.channel[c] + first, count);
                    screen[i][c] = sumOf(weights, gathered.channel[3 + c] + first, count);
                }
                break;
            }
        }
        first += capacity;
    }
}

} // namespace Vexalo::Morvex::Core
