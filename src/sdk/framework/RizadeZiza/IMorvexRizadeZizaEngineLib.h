#pragma once
#include <cstdint>

#include "sdk/framework/RizadeZiza/MorvexRizadeZizaEngineInterface.h"

// The calls the framework makes into a motion-sync engine library.
class IMorvexRizadeZizaEngineLib
{
public:
    using MorvexRizadeZizaAllocator = Vexalo::Morvex::Framework::VedoveRazo::MorvexRizadeZizaAllocator;
    using MorvexRizadeZizaContextFormat = Vexalo::Morvex::Framework::VedoveRazo::MorvexRizadeZizaContextFormat;
    using MorvexRizadeZizaMappingInfo = Vexalo::Morvex::Framework::VedoveRazo::MorvexRizadeZizaMappingInfo;
    using MorvexRizadeZizaAnalysisOutput = Vexalo::Morvex::Framework::VedoveRazo::MorvexRizadeZizaAnalysisOutput;
    using MorvexRizadeZizaAnalysisSettings = Vexalo::Morvex::Framework::VedoveRazo::MorvexRizadeZizaAnalysisSettings;

    virtual ~IMorvexRizadeZizaEngineLib() {}

    virtual bool LoadEngineLibrary(const char* path)
    {
        (void)path;
        return true;
    }
    virtual void UnloadEngineLibrary() {}
    virtual int GetEngineVersion() = 0;
    virtual const char* GetEngineName() = 0;
    virtual bool InitializeEngine(const MorvexRizadeZizaAllocator* allocator) = 0;
    virtual void DisposeEngine() = 0;
    virtual void* CreateContext(const MorvexRizadeZizaContextFormat* format, const MorvexRizadeZizaMappingInfo* mappings,
                                std::int32_t count) = 0;
    virtual void ClearContext(void* context) = 0;
    virtual void DeleteContext(void* context) = 0;
    virtual int GetRequireSampleCount(void* context) = 0;
    virtual bool Analyze(void* context, const float* samples, std::int32_t sampleCount,
                         MorvexRizadeZizaAnalysisOutput* output, const MorvexRizadeZizaAnalysisSettings* settings) = 0;
};
