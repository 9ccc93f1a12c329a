// A motion-sync engine library for the fuzz tree, whose every answer comes from a script of
// bytes the harness hands it with each input: whether a context is made, how many samples
// an analysis needs and reports as consumed (lies included), whether it succeeds and the
// values it writes. It writes only within the records and buffers it is given.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>

#include "sdk/framework/RizadeZiza/MorvexRizadeZizaEngineInterface.h"

using namespace Vexalo::Morvex::Framework::VedoveRazo;

namespace {

const std::uint8_t* g_script = nullptr;
std::size_t g_size = 0;
std::size_t g_cursor = 0;
bool g_initialized = false;
mvxRizadeZizaLogFunction g_log = nullptr;
// What the engine reads goes here, so the reads stay.
volatile float g_sink = 0.0f;

// The next script byte; the script repeats, and an empty one reads as zeros.
std::uint8_t next()
{
    if (g_size == 0)
        return 0;
    const std::uint8_t byte = g_script[g_cursor % g_size];
    ++g_cursor;
    return byte;
}

float nextFloat()
{
    std::uint8_t bytes[4];
    for (std::uint8_t& byte : bytes)
        byte = next();
    float value;
    std::memcpy(&value, bytes, sizeof value);
    return value;
}

struct Context
{
    std::int32_t requiredSamples;
};

} // namespace

#define STUB_EXPORT extern "C" __attribute__((visibility("default")))

// The harness's way in: the script for the input about to run (it must outlive the run).
STUB_EXPORT void stubEngine_SetScript(const std::uint8_t* script, std::size_t size)
{
    g_script = script;
    g_size = script ? size : 0;
    g_cursor = 0;
}

STUB_EXPORT std::int32_t mvxRizadeZiza_GetEngineVersion()
{
    return 83886084;
}

STUB_EXPORT const char* mvxRizadeZiza_GetEngineName()
{
    return "VexaloMorvexRizadeZizaEngine_CRI";
}

STUB_EXPORT std::int32_t mvxRizadeZiza_InitializeEngine(const MorvexRizadeZizaAllocator*)
{
    g_initialized = true;
    return 1;
}

STUB_EXPORT void mvxRizadeZiza_DisposeEngine()
{
    g_initialized = false;
}

STUB_EXPORT void* mvxRizadeZiza_CreateContext(const MorvexRizadeZizaContextFormat* format,
                                              const MorvexRizadeZizaMappingInfo* mappings, std::int32_t count)
{
    if (!g_initialized || !format || !mappings || count <= 0)
        return nullptr;
    // Reading every record the caller passes shows a list shorter than its count.
    float read = 0.0f;
    for (std::int32_t i = 0; i < count; ++i) {
        read += mappings[i].Scale + static_cast<float>(mappings[i].Enabled) +
                static_cast<float>(std::strlen(mappings[i].AudioParameterId ? mappings[i].AudioParameterId : ""));
        for (std::int32_t k = 0; k < mappings[i].ModelParameterCount; ++k)
            read += mappings[i].ModelParameterValues[k] +
                    static_cast<float>(std::strlen(mappings[i].ModelParameterIds[k] ? mappings[i].ModelParameterIds[k] : ""));
    }
    g_sink = read;
    const std::uint8_t decision = next();
    if ((decision & 15) == 15)
        return nullptr;
    // 0 required samples is among the answers: the caller must not loop on it.
    return new (std::nothrow) Context{static_cast<std::int32_t>(next() % 16)};
}

STUB_EXPORT void mvxRizadeZiza_ClearContext(void*) {}

STUB_EXPORT void mvxRizadeZiza_DeleteContext(void* context)
{
    delete static_cast<Context*>(context);
}

STUB_EXPORT std::int32_t mvxRizadeZiza_GetRequireSampleCount(void* context)
{
    return context ? static_cast<Context*>(context)->requiredSamples : 0;
}

STUB_EXPORT std::int32_t mvxRizadeZiza_Analyze(void* context, const float* samples, std::int32_t sampleCount,
                                              MorvexRizadeZizaAnalysisOutput* output,
                                              const MorvexRizadeZizaAnalysisSettings* settings)
{
    if (!context || !samples || sampleCount <= 0 || !output || !settings)
        return 0;
    // Every sample the caller claims to hand over is read.
    float sum = 0.0f;
    for (std::int32_t i = 0; i < sampleCount; ++i)
        sum += samples[i];
    g_sink = sum;
    const std::uint8_t control = next();
    // Consumed samples: mostly what was required, sometimes more than given or negative.
    switch (control >> 5) {
    case 0:
        output->ProcessedSampleCount = -static_cast<std::int32_t>(next());
        break;
    case 1:
        output->ProcessedSampleCount = sampleCount + next();
        break;
    case 2:
        output->ProcessedSampleCount = 0;
        break;
    default:
        output->ProcessedSampleCount = static_cast<Context*>(context)->requiredSamples;
        break;
    }
    if ((control & 7) == 0)
        return 0;
    for (std::int32_t k = 0; output->Values && k < output->ValuesCount; ++k)
        output->Values[k] = (control & 8) ? nextFloat() : static_cast<float>(next()) / 255.0f;
    return 1;
}

STUB_EXPORT void mvxRizadeZiza_SetLogFunction(mvxRizadeZizaLogFunction function)
{
    g_log = function;
}

STUB_EXPORT mvxRizadeZizaLogFunction mvxRizadeZiza_GetLogFunction()
{
    return g_log;
}
