// The engine's eleven exports: engine-wide state, the allocator pair for the engine's own
// records, the table of live contexts, logging and the analysis.
#define MVX_RIZADEZIZA_BUILDING_ENGINE
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "RizadeZizaAnalysis.h"
#include "RizadeZizaConsole.h"
#include "RizadeZizaRecognizer.h"
#include "VexaloMorvexRizadeZizaEngine.h"

struct mvxRizadeZizaContext
{
    // The first mapping of each viseme, in the order Silence, A, I, U, E, O.
    const mvxRizadeZizaMappingInformation* mappings[rizadeziza::kVisemes];
    std::int32_t mappingCount;
    rizadeziza::Recognizer* recognizer;
    float blend[5];
    rizadeziza::RecognizerConfiguration recognizerConfiguration;
    mvxRizadeZizaContextConfiguration configuration;
    std::int32_t previousDominant;
    float* previousFrame;
    float* parameterBuffer;
    std::int32_t parameterCapacity;
    // The engine's table of the contexts it made.
    mvxRizadeZizaContext* next;
};

namespace {

using namespace rizadeziza;

constexpr std::uint32_t kVersion = 0x05000004;
constexpr const char* kName = "VexaloMorvexRizadeZizaEngine_CRI";
constexpr const char* kVisemeIds[kVisemes] = {"Silence", "A", "I", "U", "E", "O"};
constexpr int kWarning = 3;
constexpr int kError = 4;

struct Engine
{
    bool initialized = false;
    mvxRizadeZizaAllocator allocator = {nullptr, nullptr};
    mvxRizadeZizaLogFunction log = nullptr;
    mvxRizadeZizaContext* contexts = nullptr;
};

Engine g_engine;
ConsoleSink g_console = nullptr;

// Every level is delivered; the level is carried by the message's own tag.
__attribute__((format(printf, 2, 3))) void logMessage(int level, const char* format, ...)
{
    (void)level;
    mvxRizadeZizaLogFunction log = g_engine.log;
    if (!log)
        return;
    char buffer[256];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(buffer, sizeof buffer, format, arguments);
    va_end(arguments);
    log(buffer);
}

void console(const char* text)
{
    if (g_console)
        g_console(text);
    else
        std::fputs(text, stderr);
}

void* allocate(std::size_t size)
{
    const mvxRizadeZizaAllocator& a = g_engine.allocator;
    // A pair with one function missing cannot free what the other gave: the heap serves.
    if (a.Allocate && a.Free)
        return a.Allocate(size);
    return std::malloc(size);
}

void release(void* memory)
{
    if (!memory)
        return;
    const mvxRizadeZizaAllocator& a = g_engine.allocator;
    if (a.Allocate && a.Free)
        a.Free(memory);
    else
        std::free(memory);
}

// Whether the pointer is a context this engine made and has not deleted; the pointer itself is
// only compared, never read, until it is found.
bool isLive(const mvxRizadeZizaContext* context)
{
    if (!context)
        return false;
    for (const mvxRizadeZizaContext* c = g_engine.contexts; c; c = c->next)
        if (c == context)
            return true;
    return false;
}

void unlink(mvxRizadeZizaContext* context)
{
    for (mvxRizadeZizaContext** at = &g_engine.contexts; *at; at = &(*at)->next) {
        if (*at == context) {
            *at = context->next;
            return;
        }
    }
}

void destroy(mvxRizadeZizaContext* context)
{
    destroyRecognizer(context->recognizer);
    release(context->previousFrame);
    release(context->parameterBuffer);
    release(context);
}

bool inUnitRange(float x)
{
    return x >= 0.0f && x <= 1.0f; // NaN is outside
}

int32_t analyze(mvxRizadeZizaContext* context, const float* samples, std::uint32_t sampleCount,
                mvxRizadeZizaAnalysisResult* result, const mvxRizadeZizaAnalysisConfiguration* configuration)
{
    if (!g_engine.initialized) {
        logMessage(kError, "[MVX RIZADEZIZA] [E]mvxRizadeZiza_Analyze: Engine is not initialized.\n");
        return 0;
    }
    if (!isLive(context) || !configuration || !result || !samples || sampleCount == 0 || !result->Values ||
        result->ValueCount <= 0) {
        logMessage(kError, "[MVX RIZADEZIZA] [E]mvxRizadeZiza_Analyze: Invalid argument. Make sure `context`, "
                           "`analysisConfiguration`, `analysisResult`, `samples`, `sampleCount`.\n");
        return 0;
    }
    const std::uint32_t required = context->recognizer->requiredSampleCount();
    if (required == 0 || required > sampleCount) {
        logMessage(kError,
                   "[MVX RIZADEZIZA] [E]mvxRizadeZiza_Analyze: `sampleCount` less than "
                   "`mvxRizadeZiza_GetRequireSampleCount()`.\n");
        return 0;
    }
    if (configuration->Smoothing < 1 || configuration->Smoothing > 100) {
        logMessage(kError, "[MVX RIZADEZIZA] [E]mvxRizadeZiza_Analyze: Invalid `Smoothing`.\n");
        return 0;
    }
    if (!inUnitRange(configuration->BlendRatio)) {
        logMessage(kError, "[MVX RIZADEZIZA] [E]mvxRizadeZiza_Analyze: Invalid `BlendRatio`.\n");
        return 0;
    }
    if (!inUnitRange(configuration->AudioLevelEffectRatio)) {
        logMessage(kError, "[MVX RIZADEZIZA] [E]mvxRizadeZiza_Analyze: Invalid `AudioLevelEffectRatio`.\n");
        return 0;
    }

    const std::uint32_t consumed = context->recognizer->feed(samples, sampleCount);
    result->ProcessedSampleCount = consumed;
    float levelDb = 0.0f;
    if (!context->recognizer->result(context->blend, levelDb)) {
        logMessage(kError, "[MVX RIZADEZIZA] [E]mvxRizadeZiza_Analyze: Invalid internal operation.\n");
        return 0;
    }

    VisemeSetting visemes[kVisemes];
    for (int i = 0; i < kVisemes; ++i)
        visemes[i] = {context->mappings[i]->Scale, context->mappings[i]->Enabled};
    float u[kVisemes];
    float total = 0.0f;
    if (!postProcess(samples, consumed, context->blend, levelDb, visemes, *configuration, context->previousFrame,
                     context->previousDominant, u, total)) {
        logMessage(kError, "[MVX RIZADEZIZA] [E]mvxRizadeZiza_Analyze: Invalid internal operation.\n");
        return 0;
    }

    const std::int32_t count = result->ValueCount;
    if (context->parameterCapacity < count) {
        release(context->parameterBuffer);
        context->parameterBuffer = static_cast<float*>(allocate(static_cast<std::size_t>(count) * sizeof(float)));
        context->parameterCapacity = context->parameterBuffer ? count : 0;
    }
    if (!context->parameterBuffer || context->parameterCapacity <= 0) {
        logMessage(kError, "[MVX RIZADEZIZA] [E]mvxRizadeZiza_Analyze: Cannot store parameter values.\n");
        return 0;
    }

    const float* values[kVisemes];
    for (int i = 0; i < kVisemes; ++i) {
        const mvxRizadeZizaMappingInformation* m = context->mappings[i];
        if (!m->ModelParameterValues || m->ModelParameterCount != static_cast<std::uint32_t>(count))
            return 0;
        values[i] = m->ModelParameterValues;
    }
    mixValues(u, total, values, count, context->parameterBuffer, context->parameterCapacity);
    std::memcpy(result->Values, context->parameterBuffer, static_cast<std::size_t>(count) * sizeof(float));
    return 1;
}

mvxRizadeZizaContext* createContext(const mvxRizadeZizaContextConfiguration* configuration,
                                    const mvxRizadeZizaMappingInformation* mappings, int32_t count)
{
    if (!g_engine.initialized) {
        logMessage(kError, "[MVX RIZADEZIZA] [E]mvxRizadeZiza_CreateContext: Engine is not initialized.\n");
        return nullptr;
    }
    if (!mappings || count < 1) {
        logMessage(kError, "[MVX RIZADEZIZA] [E]mvxRizadeZiza_CreateContext: Invalid `mappingInformations` address "
                           "or `mappingInformationCount` indicates 0.\n");
        return nullptr;
    }
    for (int32_t i = 0; i < count; ++i) {
        if (!mappings[i].AudioParameterId || !mappings[i].ModelParameterValues) {
            logMessage(kError,
                       "[MVX RIZADEZIZA] [E]mvxRizadeZiza_CreateContext: `mappingInformations[%d].AudioParameterId` "
                       "or `.ModelParameterValues` is invalid.\n",
                       i);
            return nullptr;
        }
    }
    if (!configuration) {
        logMessage(kError, "[MVX RIZADEZIZA] [E]mvxRizadeZiza_CreateContext: Invalid `contextConfiguration` address.\n");
        return nullptr;
    }
    auto* context = static_cast<mvxRizadeZizaContext*>(allocate(sizeof(mvxRizadeZizaContext)));
    if (!context) {
        logMessage(kError, "[MVX RIZADEZIZA] [E]mvxRizadeZiza_CreateContext: Memory allocation was failed: Context\n");
        return nullptr;
    }
    std::memset(static_cast<void*>(context), 0, sizeof *context);
    for (int v = 0; v < kVisemes; ++v) {
        for (int32_t i = 0; i < count && !context->mappings[v]; ++i)
            if (std::strcmp(mappings[i].AudioParameterId, kVisemeIds[v]) == 0)
                context->mappings[v] = &mappings[i];
        if (!context->mappings[v]) {
            logMessage(kError, "[MVX RIZADEZIZA] [E]mvxRizadeZiza_CreateContext: Missing viseme setting: %s.\n",
                       kVisemeIds[v]);
            release(context);
            return nullptr;
        }
    }
    context->mappingCount = count;
    context->configuration = *configuration;
    const int32_t rate = configuration->SampleRate;
    const int32_t depth = configuration->BitDepth;
    if (rate < 16000 || rate > 128000 || (depth != 16 && depth != 32)) {
        logMessage(kError, "[MVX RIZADEZIZA] [E]mvxRizadeZiza_CreateContext: Invalid audio source format.\n");
        release(context);
        return nullptr;
    }
    context->recognizerConfiguration = {rate, 1, 0, 0, -40.0f, 100, 1};
    context->recognizer = createRecognizer(context->recognizerConfiguration);
    if (!context->recognizer) {
        logMessage(kError, "[MVX RIZADEZIZA] [E]mvxRizadeZiza_CreateContext: Cannot create the analyzer.\n");
        release(context);
        return nullptr;
    }
    context->previousDominant = 0;
    context->previousFrame = static_cast<float*>(allocate(kVisemes * sizeof(float)));
    if (!context->previousFrame) {
        logMessage(kError,
                   "[MVX RIZADEZIZA] [E]mvxRizadeZiza_CreateContext: Memory allocation was failed: Previous Frame Data\n");
        destroy(context);
        return nullptr;
    }
    const float start[kVisemes] = {1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f};
    std::memcpy(context->previousFrame, start, sizeof start);
    context->next = g_engine.contexts;
    g_engine.contexts = context;
    return context;
}

} // namespace

namespace rizadeziza {

ConsoleSink setConsoleSink(ConsoleSink sink)
{
    const ConsoleSink previous = g_console;
    g_console = sink;
    return previous;
}

} // namespace rizadeziza

// No exception may leave an export: a host in C cannot catch it.
#define MVX_GUARD(name, failure)                                                                                 \
    catch (...)                                                                                                   \
    {                                                                                                             \
        logMessage(kError, "[MVX RIZADEZIZA] [E]" name ": Invalid internal operation.\n");                       \
        return failure;                                                                                           \
    }

extern "C" {

uint32_t mvxRizadeZiza_GetEngineVersion(void)
{
    return kVersion;
}

const char* mvxRizadeZiza_GetEngineName(void)
{
    return kName;
}

void mvxRizadeZiza_SetLogFunction(mvxRizadeZizaLogFunction function)
{
    g_engine.log = function;
}

mvxRizadeZizaLogFunction mvxRizadeZiza_GetLogFunction(void)
{
    return g_engine.log;
}

int32_t mvxRizadeZiza_InitializeEngine(const mvxRizadeZizaAllocator* allocator)
{
    try {
        char banner[256];
        std::snprintf(banner, sizeof banner, "Vexalo Morvex SDK VedoveRazo Core [CRI] Version %d.%d.%d", 5, 0, 4);
        char line[260];
        std::snprintf(line, sizeof line, "%s\n", banner);
        console(line);
        if (g_engine.initialized) {
            logMessage(kWarning, "[MVX RIZADEZIZA] [W]mvxRizadeZiza_InitializeEngine: Engine is already initialized.\n");
            return 1;
        }
        g_engine.allocator = allocator ? *allocator : mvxRizadeZizaAllocator{nullptr, nullptr};
        g_engine.initialized = true;
        return 1;
    }
    MVX_GUARD("mvxRizadeZiza_InitializeEngine", 0)
}

void mvxRizadeZiza_DisposeEngine(void)
{
    try {
        if (!g_engine.initialized) {
            logMessage(kError, "[MVX RIZADEZIZA] [E]mvxRizadeZiza_DisposeEngine: Engine is not initialized.\n");
            return;
        }
        int left = 0;
        for (const mvxRizadeZizaContext* c = g_engine.contexts; c; c = c->next)
            ++left;
        if (left > 0)
            logMessage(kWarning,
                       "[MVX RIZADEZIZA] [W]mvxRizadeZiza_DisposeEngine: %d context(s) still alive were deleted.\n",
                       left);
        while (mvxRizadeZizaContext* c = g_engine.contexts) {
            g_engine.contexts = c->next;
            destroy(c);
        }
        g_engine.allocator = {nullptr, nullptr};
        g_engine.initialized = false;
    }
    MVX_GUARD("mvxRizadeZiza_DisposeEngine", )
}

mvxRizadeZizaContext* mvxRizadeZiza_CreateContext(const mvxRizadeZizaContextConfiguration* contextConfiguration,
                                                  const mvxRizadeZizaMappingInformation* mappingInformations,
                                                  int32_t mappingInformationCount)
{
    try {
        return createContext(contextConfiguration, mappingInformations, mappingInformationCount);
    }
    MVX_GUARD("mvxRizadeZiza_CreateContext", nullptr)
}

uint32_t mvxRizadeZiza_GetRequireSampleCount(mvxRizadeZizaContext* context)
{
    try {
        if (!g_engine.initialized || !isLive(context)) {
            logMessage(kError, "[MVX RIZADEZIZA] [E]mvxRizadeZiza_GetRequireSampleCount: Engine is not initialized or "
                               "Invalid context.\n");
            return 0;
        }
        return context->recognizer->requiredSampleCount();
    }
    MVX_GUARD("mvxRizadeZiza_GetRequireSampleCount", 0)
}

int32_t mvxRizadeZiza_Analyze(mvxRizadeZizaContext* context, const float* samples, uint32_t sampleCount,
                              mvxRizadeZizaAnalysisResult* analysisResult,
                              const mvxRizadeZizaAnalysisConfiguration* analysisConfiguration)
{
    try {
        return analyze(context, samples, sampleCount, analysisResult, analysisConfiguration);
    }
    MVX_GUARD("mvxRizadeZiza_Analyze", 0)
}

void mvxRizadeZiza_ClearContext(mvxRizadeZizaContext* context)
{
    try {
        if (!g_engine.initialized || !isLive(context)) {
            logMessage(kError,
                       "[MVX RIZADEZIZA] [E]mvxRizadeZiza_ClearContext: Engine is not initialized or Invalid context.\n");
            return;
        }
        context->recognizer->reset();
    }
    MVX_GUARD("mvxRizadeZiza_ClearContext", )
}

void mvxRizadeZiza_DeleteContext(mvxRizadeZizaContext* context)
{
    try {
        if (!g_engine.initialized || !isLive(context)) {
            logMessage(kError,
                       "[MVX RIZADEZIZA] [E]mvxRizadeZiza_DeleteContext: Engine is not initialized or Invalid context.\n");
            return;
        }
        unlink(context);
        destroy(context);
    }
    MVX_GUARD("mvxRizadeZiza_DeleteContext", )
}

} // extern "C"
