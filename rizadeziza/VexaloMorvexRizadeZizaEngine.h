/* The motion-sync engine library VexaloMorvexRizadeZizaEngine_CRI: eleven C functions that turn
 * blocks of mono float audio into values for a model's mouth parameters.
 *
 * All records cross the boundary by pointer and stay the caller's. The engine takes no locks:
 * the engine-wide state and every context must be used from one thread at a time (the program
 * calls it from its GUI thread only). */
#ifndef VEXALO_MORVEX_RIZADEZIZA_ENGINE_H
#define VEXALO_MORVEX_RIZADEZIZA_ENGINE_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#define MVX_RIZADEZIZA_STATIC_ASSERT(condition, text) static_assert(condition, text)
#else
#define MVX_RIZADEZIZA_STATIC_ASSERT(condition, text) _Static_assert(condition, text)
#endif

#if defined(MVX_RIZADEZIZA_BUILDING_ENGINE)
#define MVX_RIZADEZIZA_EXPORT __attribute__((visibility("default")))
#else
#define MVX_RIZADEZIZA_EXPORT
#endif

/* The audio a context analyses. */
typedef struct mvxRizadeZizaContextConfiguration
{
    int32_t SampleRate; /* 16000 to 128000 */
    int32_t BitDepth;   /* 16 or 32; the samples are always 32-bit floats */
} mvxRizadeZizaContextConfiguration;

/* One viseme ("Silence", "A", "I", "U", "E", "O") and the value each model parameter takes when
 * it sounds. The engine keeps pointers into the caller's array, its strings and its values, which
 * must stay alive and unchanged until the context is deleted. */
typedef struct mvxRizadeZizaMappingInformation
{
    const char* AudioParameterId;
    const char* const* ModelParameterIds; /* not read by the engine */
    const float* ModelParameterValues;    /* ModelParameterCount values; NaN: not driven */
    uint32_t ModelParameterCount;
    float Scale;
    int32_t Enabled; /* 0 leaves the viseme out */
} mvxRizadeZizaMappingInformation;

typedef struct mvxRizadeZizaAnalysisResult
{
    float* Values;                 /* ValueCount values, written; NaN: leave the parameter */
    int32_t ValueCount;            /* every mapping's ModelParameterCount */
    uint32_t ProcessedSampleCount; /* written: the samples consumed (never above 2^31 - 1) */
} mvxRizadeZizaAnalysisResult;

typedef struct mvxRizadeZizaAnalysisConfiguration
{
    float BlendRatio;            /* 0 to 1 */
    int32_t Smoothing;           /* 1 to 100 */
    float AudioLevelEffectRatio; /* 0 to 1 */
} mvxRizadeZizaAnalysisConfiguration;

/* Memory for the engine's own records; null functions mean the standard heap. */
typedef struct mvxRizadeZizaAllocator
{
    void* (*Allocate)(size_t size);
    void (*Free)(void* memory);
} mvxRizadeZizaAllocator;

typedef void (*mvxRizadeZizaLogFunction)(const char* message);

typedef struct mvxRizadeZizaContext mvxRizadeZizaContext;

MVX_RIZADEZIZA_STATIC_ASSERT(sizeof(mvxRizadeZizaContextConfiguration) == 8, "context configuration layout");
MVX_RIZADEZIZA_STATIC_ASSERT(offsetof(mvxRizadeZizaContextConfiguration, BitDepth) == 4, "BitDepth");
MVX_RIZADEZIZA_STATIC_ASSERT(sizeof(mvxRizadeZizaMappingInformation) == 40, "mapping layout");
MVX_RIZADEZIZA_STATIC_ASSERT(offsetof(mvxRizadeZizaMappingInformation, ModelParameterIds) == 8, "ModelParameterIds");
MVX_RIZADEZIZA_STATIC_ASSERT(offsetof(mvxRizadeZizaMappingInformation, ModelParameterValues) == 16,
                             "ModelParameterValues");
MVX_RIZADEZIZA_STATIC_ASSERT(offsetof(mvxRizadeZizaMappingInformation, ModelParameterCount) == 24,
                             "ModelParameterCount");
MVX_RIZADEZIZA_STATIC_ASSERT(offsetof(mvxRizadeZizaMappingInformation, Scale) == 28, "Scale");
MVX_RIZADEZIZA_STATIC_ASSERT(offsetof(mvxRizadeZizaMappingInformation, Enabled) == 32, "Enabled");
MVX_RIZADEZIZA_STATIC_ASSERT(sizeof(mvxRizadeZizaAnalysisResult) == 16, "analysis result layout");
MVX_RIZADEZIZA_STATIC_ASSERT(offsetof(mvxRizadeZizaAnalysisResult, ValueCount) == 8, "ValueCount");
MVX_RIZADEZIZA_STATIC_ASSERT(offsetof(mvxRizadeZizaAnalysisResult, ProcessedSampleCount) == 12,
                             "ProcessedSampleCount");
MVX_RIZADEZIZA_STATIC_ASSERT(sizeof(mvxRizadeZizaAnalysisConfiguration) == 12, "analysis configuration layout");
MVX_RIZADEZIZA_STATIC_ASSERT(offsetof(mvxRizadeZizaAnalysisConfiguration, Smoothing) == 4, "Smoothing");
MVX_RIZADEZIZA_STATIC_ASSERT(offsetof(mvxRizadeZizaAnalysisConfiguration, AudioLevelEffectRatio) == 8,
                             "AudioLevelEffectRatio");
MVX_RIZADEZIZA_STATIC_ASSERT(sizeof(mvxRizadeZizaAllocator) == 16, "allocator layout");

/* 0x05000004: major in the top byte, minor in the next, patch in the low 16 bits. */
MVX_RIZADEZIZA_EXPORT uint32_t mvxRizadeZiza_GetEngineVersion(void);
/* "VexaloMorvexRizadeZizaEngine_CRI" */
MVX_RIZADEZIZA_EXPORT const char* mvxRizadeZiza_GetEngineName(void);
/* Messages of refused calls; null switches them off. Works before initialisation too. */
MVX_RIZADEZIZA_EXPORT void mvxRizadeZiza_SetLogFunction(mvxRizadeZizaLogFunction function);
MVX_RIZADEZIZA_EXPORT mvxRizadeZizaLogFunction mvxRizadeZiza_GetLogFunction(void);
/* 1 on success (also when already initialised, which keeps the first allocator), 0 on failure. */
MVX_RIZADEZIZA_EXPORT int32_t mvxRizadeZiza_InitializeEngine(const mvxRizadeZizaAllocator* allocator);
/* A context for the six visemes of the mapping array, or null. */
MVX_RIZADEZIZA_EXPORT mvxRizadeZizaContext* mvxRizadeZiza_CreateContext(
    const mvxRizadeZizaContextConfiguration* contextConfiguration,
    const mvxRizadeZizaMappingInformation* mappingInformations, int32_t mappingInformationCount);
/* Samples one analysis consumes (a hundredth of a second); 0 on error. */
MVX_RIZADEZIZA_EXPORT uint32_t mvxRizadeZiza_GetRequireSampleCount(mvxRizadeZizaContext* context);
/* 1 on success, 0 on failure. */
MVX_RIZADEZIZA_EXPORT int32_t mvxRizadeZiza_Analyze(mvxRizadeZizaContext* context, const float* samples,
                                                    uint32_t sampleCount, mvxRizadeZizaAnalysisResult* analysisResult,
                                                    const mvxRizadeZizaAnalysisConfiguration* analysisConfiguration);
/* Forgets the recogniser's look-back. */
MVX_RIZADEZIZA_EXPORT void mvxRizadeZiza_ClearContext(mvxRizadeZizaContext* context);
MVX_RIZADEZIZA_EXPORT void mvxRizadeZiza_DeleteContext(mvxRizadeZizaContext* context);
/* Contexts still alive are freed, with a warning. */
MVX_RIZADEZIZA_EXPORT void mvxRizadeZiza_DisposeEngine(void);

#ifdef __cplusplus
}
#endif

#endif
