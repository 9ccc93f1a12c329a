// A stand-in engine library for tests. Its viseme weights come straight from the samples:
// the first sample s of each analysis gives "A" the weight s and "Silence" 1 - s, the
// other visemes 0, so a test scripts the mouth by the samples it pushes.
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <limits>

#include "FakeEngineState.h"
#include "sdk/framework/RizadeZiza/MorvexRizadeZizaEngineInterface.h"

using namespace Vexalo::Morvex::Framework::VedoveRazo;

#ifndef FAKE_ENGINE_NAME
#define FAKE_ENGINE_NAME "VexaloMorvexRizadeZizaEngine_CRI"
#endif
#ifndef FAKE_INITIALIZE_RESULT
#define FAKE_INITIALIZE_RESULT 1
#endif

namespace {

FakeEngineState g_state;
bool g_initialized = false;
mvxRizadeZizaLogFunction g_log = nullptr;

constexpr const char* kVisemes[6] = {"Silence", "A", "I", "U", "E", "O"};

struct Context
{
    const MorvexRizadeZizaMappingInfo* entries[6];
};

void logLine(const char* format, ...)
{
    if (!g_log)
        return;
    char buffer[256];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(buffer, sizeof buffer, format, arguments);
    va_end(arguments);
    g_log(buffer);
}

} // namespace

extern "C" {

__attribute__((visibility("default"))) FakeEngineState* fakeEngine_State()
{
    return &g_state;
}

__attribute__((visibility("default"))) std::int32_t mvxRizadeZiza_GetEngineVersion()
{
    return 83886084;
}

__attribute__((visibility("default"))) const char* mvxRizadeZiza_GetEngineName()
{
    return FAKE_ENGINE_NAME;
}

__attribute__((visibility("default"))) std::int32_t mvxRizadeZiza_InitializeEngine(const MorvexRizadeZizaAllocator*)
{
    ++g_state.initializeCalls;
    logLine("[MVX RIZADEZIZA] [I]fake engine: initialize\n");
    if (g_initialized) {
        logLine("[MVX RIZADEZIZA] [W]mvxRizadeZiza_InitializeEngine: Engine is already initialized.\n");
        return 1;
    }
    g_initialized = FAKE_INITIALIZE_RESULT == 1;
    return FAKE_INITIALIZE_RESULT;
}

__attribute__((visibility("default"))) void mvxRizadeZiza_DisposeEngine()
{
    ++g_state.disposeCalls;
    logLine("[MVX RIZADEZIZA] [I]fake engine: dispose\n");
    g_initialized = false;
}

__attribute__((visibility("default"))) void* mvxRizadeZiza_CreateContext(const MorvexRizadeZizaContextFormat* format,
                                                                       const MorvexRizadeZizaMappingInfo* mappings,
                                                                       std::int32_t count)
{
    if (!g_initialized) {
        logLine("[MVX RIZADEZIZA] [E]mvxRizadeZiza_CreateContext: Engine is not initialized.\n");
        return nullptr;
    }
    if (!mappings || count <= 0 || !format)
        return nullptr;
    Context context{};
    for (int v = 0; v < 6; ++v) {
        for (int i = 0; i < count && !context.entries[v]; ++i) {
            if (mappings[i].AudioParameterId && std::strcmp(mappings[i].AudioParameterId, kVisemes[v]) == 0)
                context.entries[v] = &mappings[i];
        }
        if (!context.entries[v]) {
            logLine("[MVX RIZADEZIZA] [E]mvxRizadeZiza_CreateContext: Missing viseme setting: %s.\n", kVisemes[v]);
            return nullptr;
        }
    }
    if (format->SampleRate < 16000 || format->SampleRate > 128000 || (format->BitDepth != 16 && format->BitDepth != 32)) {
        logLine("[MVX RIZADEZIZA] [E]mvxRizadeZiza_CreateContext: Invalid audio source format.\n");
        return nullptr;
    }
    g_state.lastFormatSampleRate = format->SampleRate;
    g_state.lastFormatBitDepth = format->BitDepth;
    ++g_state.liveContexts;
    return new Context(context);
}

__attribute__((visibility("default"))) void mvxRizadeZiza_ClearContext(void*) {}

__attribute__((visibility("default"))) void mvxRizadeZiza_DeleteContext(void* context)
{
    if (!context)
        return;
    --g_state.liveContexts;
    delete static_cast<Context*>(context);
}

__attribute__((visibility("default"))) std::int32_t mvxRizadeZiza_GetRequireSampleCount(void* context)
{
    return context ? g_state.requireSampleCount : 0;
}

#ifndef FAKE_WITHOUT_ANALYZE
__attribute__((visibility("default"))) std::int32_t mvxRizadeZiza_Analyze(void* handle, const float* samples,
                                                                        std::int32_t sampleCount,
                                                                        MorvexRizadeZizaAnalysisOutput* output,
                                                                        const MorvexRizadeZizaAnalysisSettings* settings)
{
    if (g_state.analyzeCalls < FakeEngineState::kMaxCalls)
        g_state.calls[g_state.analyzeCalls] = {sampleCount, samples && sampleCount > 0 ? samples[0] : -1.0f};
    ++g_state.analyzeCalls;
    if (!handle || !settings || !output || !samples || sampleCount == 0 || !output->Values) {
        logLine("[MVX RIZADEZIZA] [E]mvxRizadeZiza_Analyze: Invalid argument. Make sure `context`, "
                "`analysisConfiguration`, `analysisResult`, `samples`, `sampleCount`.\n");
        return 0;
    }
    if (sampleCount < g_state.requireSampleCount) {
        logLine("[MVX RIZADEZIZA] [E]mvxRizadeZiza_Analyze: `sampleCount` less than "
                "`mvxRizadeZiza_GetRequireSampleCount()`.\n");
        return 0;
    }
    g_state.lastBlendRatio = settings->BlendRatio;
    g_state.lastSmoothing = settings->Smoothing;
    g_state.lastAudioLevelEffectRatio = settings->AudioLevelEffectRatio;
    if (settings->Smoothing < 1 || settings->Smoothing > 100) {
        logLine("[MVX RIZADEZIZA] [E]mvxRizadeZiza_Analyze: Invalid `Smoothing`.\n");
        return 0;
    }
    if (!(settings->BlendRatio >= 0.0f && settings->BlendRatio <= 1.0f)) {
        logLine("[MVX RIZADEZIZA] [E]mvxRizadeZiza_Analyze: Invalid `BlendRatio`.\n");
        return 0;
    }
    output->ProcessedSampleCount = g_state.consumePerCall;

    const auto* context = static_cast<Context*>(handle);
    const float s = samples[0];
    const float weights[6] = {1.0f - s, s, 0.0f, 0.0f, 0.0f, 0.0f};
    for (int v = 0; v < 6; ++v) {
        if (context->entries[v]->ModelParameterCount != output->ValuesCount || !context->entries[v]->ModelParameterValues)
            return 0;
    }
    for (int k = 0; k < output->ValuesCount; ++k) {
        float sum = 0.0f;
        float weightSum = 0.0f;
        for (int v = 0; v < 6; ++v) {
            const MorvexRizadeZizaMappingInfo& entry = *context->entries[v];
            const float weight = entry.Enabled ? weights[v] * entry.Scale : 0.0f;
            const float value = entry.ModelParameterValues[k];
            if (std::isnan(value) || weight == 0.0f)
                continue;
            sum += weight * value;
            weightSum += weight;
        }
        output->Values[k] = weightSum > 0.0f ? sum / weightSum : std::numeric_limits<float>::quiet_NaN();
    }
    return 1;
}
#endif

__attribute__((visibility("default"))) void mvxRizadeZiza_SetLogFunction(mvxRizadeZizaLogFunction function)
{
    g_log = function;
    g_state.logFunctionSet = function != nullptr;
}

__attribute__((visibility("default"))) mvxRizadeZizaLogFunction mvxRizadeZiza_GetLogFunction()
{
    return g_log;
}

} // extern "C"
