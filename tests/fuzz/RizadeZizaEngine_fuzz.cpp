// The shipped motion-sync engine under any mappings, formats, configurations and samples: the
// input chooses the ids (the six, an extra and near misses), the value counts, the values and
// scales (NaN, infinities and huge numbers included), the rate and depth, each analysis's
// configuration, sample count and samples, a failing allocator, clears, deletes and disposals
// with contexts left alive. Nothing may crash or leak, every message fits its buffer, and every
// value written is finite or NaN.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "VexaloMorvexRizadeZizaEngine.h"

namespace {

class Input
{
public:
    Input(const std::uint8_t* data, std::size_t size) : m_data(data), m_size(size) {}
    std::uint8_t byte() { return m_at < m_size ? m_data[m_at++] : 0; }
    bool empty() const { return m_at >= m_size; }
    std::uint32_t u32()
    {
        std::uint32_t v = 0;
        for (int i = 0; i < 4; ++i)
            v |= std::uint32_t(byte()) << (8 * i);
        return v;
    }
    // Mostly ordinary numbers, often the awkward ones.
    float number()
    {
        const std::uint8_t kind = byte();
        switch (kind % 12) {
        case 0: return std::numeric_limits<float>::quiet_NaN();
        case 1: return std::numeric_limits<float>::infinity();
        case 2: return -std::numeric_limits<float>::infinity();
        case 3: return 3.0e38f;
        case 4: return std::numeric_limits<float>::denorm_min();
        case 5: {
            const std::uint32_t bits = u32();
            float f;
            std::memcpy(&f, &bits, sizeof f);
            return f;
        }
        default: return (static_cast<float>(byte()) - 128.0f) / 64.0f;
        }
    }
    float unit() { return byte() % 8 == 0 ? number() : static_cast<float>(byte()) / 255.0f; }

private:
    const std::uint8_t* m_data;
    std::size_t m_size;
    std::size_t m_at = 0;
};

int g_failAt = -1;
int g_allocations = 0;

void* allocate(std::size_t size)
{
    if (g_allocations++ == g_failAt)
        return nullptr;
    return std::malloc(size);
}

void release(void* memory)
{
    std::free(memory);
}

void checkMessage(const char* message)
{
    if (!message || std::strlen(message) > 255)
        std::abort();
}

const char* const kIds[] = {"Silence", "A", "I", "U", "E", "O", "X", "", "a", "Silence "};
const int kRates[] = {15999, 16000, 22050, 44100, 48000, 96000, 128000, 128001, 0, -48000};
const int kDepths[] = {16, 32, 24, 0};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Input in(data, size);
    mvxRizadeZiza_SetLogFunction(checkMessage);
    g_allocations = 0;
    g_failAt = in.byte() % 4 == 0 ? in.byte() % 6 : -1;
    const mvxRizadeZizaAllocator allocator{allocate, release};
    if (mvxRizadeZiza_InitializeEngine(in.byte() % 2 ? &allocator : nullptr) != 1)
        std::abort();

    // The mappings: their strings and values live until the contexts go.
    const int count = in.byte() % 10;
    const std::uint32_t valueCount = in.byte() % 9;
    std::vector<std::vector<float>> values(static_cast<std::size_t>(count));
    std::vector<mvxRizadeZizaMappingInformation> mappings(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        const std::uint8_t choice = in.byte();
        // Mostly the six in order, so that contexts get made.
        const char* id = choice < 160 ? kIds[i % 6] : kIds[choice % 10];
        const std::uint32_t own = in.byte() % 16 == 0 ? in.byte() % 9 : valueCount;
        values[std::size_t(i)].resize(own);
        for (float& v : values[std::size_t(i)])
            v = in.byte() % 4 == 0 ? std::numeric_limits<float>::quiet_NaN() : in.number();
        const float scale = in.byte() % 4 == 0 ? in.number() : 1.0f;
        const std::int32_t enabled = in.byte() % 8 == 0 ? 0 : 1;
        mappings[std::size_t(i)] = {id, nullptr, in.byte() % 32 == 0 ? nullptr : values[std::size_t(i)].data(), own,
                                    scale, enabled};
    }
    const mvxRizadeZizaContextConfiguration format{kRates[in.byte() % 10], kDepths[in.byte() % 4]};
    mvxRizadeZizaContext* contexts[2] = {
        mvxRizadeZiza_CreateContext(&format, mappings.data(), count),
        in.byte() % 4 == 0 ? mvxRizadeZiza_CreateContext(&format, mappings.data(), count) : nullptr,
    };

    std::vector<float> samples;
    std::vector<float> out;
    for (int round = 0; round < 6 && !in.empty(); ++round) {
        mvxRizadeZizaContext* context = contexts[in.byte() % 2];
        const std::uint32_t required = mvxRizadeZiza_GetRequireSampleCount(context);
        const std::uint8_t how = in.byte();
        std::uint32_t sampleCount = required;
        if (how % 5 == 0)
            sampleCount = required > 0 ? required - 1 : 0;
        else if (how % 5 == 1)
            sampleCount = required + in.byte();
        samples.resize(sampleCount ? sampleCount : 1);
        const std::uint8_t shape = in.byte();
        for (std::size_t i = 0; i < samples.size(); ++i) {
            if (i < 16 || shape % 4 == 0)
                samples[i] = in.number();
            else
                samples[i] = 0.3f * std::sin(static_cast<float>(i) * (static_cast<float>(shape) + 1.0f) * 0.01f);
        }
        const std::int32_t outCount = in.byte() % 8 == 0 ? static_cast<std::int32_t>(in.byte()) - 4
                                                         : static_cast<std::int32_t>(valueCount);
        out.assign(outCount > 0 ? std::size_t(outCount) : 1, -1.0f);
        mvxRizadeZizaAnalysisResult result{out.data(), outCount, 0};
        const mvxRizadeZizaAnalysisConfiguration configuration{
            in.unit(), static_cast<std::int32_t>(in.byte() % 104) - 1, in.unit()};
        if (mvxRizadeZiza_Analyze(context, samples.data(), sampleCount, &result, &configuration) == 1) {
            if (result.ProcessedSampleCount != required || outCount <= 0)
                std::abort();
            for (std::int32_t j = 0; j < outCount; ++j)
                if (std::isinf(out[std::size_t(j)]))
                    std::abort();
        }
        if (in.byte() % 8 == 0)
            mvxRizadeZiza_ClearContext(context);
    }
    if (in.byte() % 2)
        mvxRizadeZiza_DeleteContext(contexts[0]);
    mvxRizadeZiza_DeleteContext(contexts[0]); // a second delete is refused
    // The second context, if any, is left for the disposal to free.
    mvxRizadeZiza_DisposeEngine();
    mvxRizadeZiza_DeleteContext(contexts[1]);
    return 0;
}
