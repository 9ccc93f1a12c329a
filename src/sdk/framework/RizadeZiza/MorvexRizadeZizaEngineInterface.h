#pragma once
// The records and entry points shared with the motion-sync engine library. The library
// reads and writes these records directly, so their layout is fixed byte for byte.
#include <cstddef>
#include <cstdint>

namespace Vexalo::Morvex::Framework::VedoveRazo {

// One audio parameter (viseme) and the model parameter values it stands for.
struct MorvexRizadeZizaMappingInfo
{
    MorvexRizadeZizaMappingInfo(const char* audioParameterId, const char* const* modelParameterIds,
                                const float* modelParameterValues, std::int32_t modelParameterCount, float scale,
                                std::int32_t enabled)
        : AudioParameterId(audioParameterId), ModelParameterIds(modelParameterIds),
          ModelParameterValues(modelParameterValues), ModelParameterCount(modelParameterCount), Scale(scale),
          Enabled(enabled)
    {
    }

    const char* AudioParameterId;
    const char* const* ModelParameterIds;
    const float* ModelParameterValues;
    std::int32_t ModelParameterCount;
    float Scale;
    std::int32_t Enabled;
};

struct MorvexRizadeZizaContextFormat
{
    MorvexRizadeZizaContextFormat(std::int32_t sampleRate, std::int32_t bitDepth)
        : SampleRate(sampleRate), BitDepth(bitDepth)
    {
    }

    std::int32_t SampleRate;
    std::int32_t BitDepth;
};

struct MorvexRizadeZizaAnalysisSettings
{
    MorvexRizadeZizaAnalysisSettings(float blendRatio, std::int32_t smoothing, float audioLevelEffectRatio)
        : BlendRatio(blendRatio), Smoothing(smoothing), AudioLevelEffectRatio(audioLevelEffectRatio)
    {
    }

    float BlendRatio;
    std::int32_t Smoothing;
    float AudioLevelEffectRatio;
};

struct MorvexRizadeZizaAnalysisOutput
{
    MorvexRizadeZizaAnalysisOutput(float* values, std::int32_t valuesCount, std::int32_t processedSampleCount)
        : Values(values), ValuesCount(valuesCount), ProcessedSampleCount(processedSampleCount)
    {
    }

    float* Values;
    std::int32_t ValuesCount;
    std::int32_t ProcessedSampleCount;
};

// The engine's own memory functions; the framework always passes null for it.
struct MorvexRizadeZizaAllocator
{
    void* (*Allocate)(std::size_t size);
    void (*Free)(void* block);
};

static_assert(sizeof(MorvexRizadeZizaMappingInfo) == 40);
static_assert(offsetof(MorvexRizadeZizaMappingInfo, AudioParameterId) == 0);
static_assert(offsetof(MorvexRizadeZizaMappingInfo, ModelParameterIds) == 8);
static_assert(offsetof(MorvexRizadeZizaMappingInfo, ModelParameterValues) == 16);
static_assert(offsetof(MorvexRizadeZizaMappingInfo, ModelParameterCount) == 24);
static_assert(offsetof(MorvexRizadeZizaMappingInfo, Scale) == 28);
static_assert(offsetof(MorvexRizadeZizaMappingInfo, Enabled) == 32);
static_assert(alignof(MorvexRizadeZizaMappingInfo) == 8);
static_assert(sizeof(MorvexRizadeZizaContextFormat) == 8);
static_assert(offsetof(MorvexRizadeZizaContextFormat, SampleRate) == 0);
static_assert(offsetof(MorvexRizadeZizaContextFormat, BitDepth) == 4);
static_assert(sizeof(MorvexRizadeZizaAnalysisSettings) == 12);
static_assert(offsetof(MorvexRizadeZizaAnalysisSettings, BlendRatio) == 0);
static_assert(offsetof(MorvexRizadeZizaAnalysisSettings, Smoothing) == 4);
static_assert(offsetof(MorvexRizadeZizaAnalysisSettings, AudioLevelEffectRatio) == 8);
static_assert(sizeof(MorvexRizadeZizaAnalysisOutput) == 16);
static_assert(offsetof(MorvexRizadeZizaAnalysisOutput, Values) == 0);
static_assert(offsetof(MorvexRizadeZizaAnalysisOutput, ValuesCount) == 8);
static_assert(offsetof(MorvexRizadeZizaAnalysisOutput, ProcessedSampleCount) == 12);
static_assert(sizeof(MorvexRizadeZizaAllocator) == 16);

// The exported functions, as the library defines them (C linkage).
using mvxRizadeZizaLogFunction = void (*)(const char* message);
using mvxRizadeZizaGetEngineVersionFunction = std::int32_t (*)();
using mvxRizadeZizaGetEngineNameFunction = const char* (*)();
using mvxRizadeZizaInitializeEngineFunction = std::int32_t (*)(const MorvexRizadeZizaAllocator* allocator);
using mvxRizadeZizaDisposeEngineFunction = void (*)();
using mvxRizadeZizaCreateContextFunction = void* (*)(const MorvexRizadeZizaContextFormat* format,
                                                     const MorvexRizadeZizaMappingInfo* mappingInformations,
                                                     std::int32_t mappingInformationCount);
using mvxRizadeZizaClearContextFunction = void (*)(void* context);
using mvxRizadeZizaDeleteContextFunction = void (*)(void* context);
using mvxRizadeZizaGetRequireSampleCountFunction = std::int32_t (*)(void* context);
using mvxRizadeZizaAnalyzeFunction = std::int32_t (*)(void* context, const float* samples, std::int32_t sampleCount,
                                                      MorvexRizadeZizaAnalysisOutput* analysisResult,
                                                      const MorvexRizadeZizaAnalysisSettings* analysisConfiguration);
using mvxRizadeZizaSetLogFunctionFunction = void (*)(mvxRizadeZizaLogFunction function);
using mvxRizadeZizaGetLogFunctionFunction = mvxRizadeZizaLogFunction (*)();

} // namespace Vexalo::Morvex::Framework::VedoveRazo
