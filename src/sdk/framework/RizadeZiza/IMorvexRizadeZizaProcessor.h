#pragma once
#include "sdk/framework/RizadeZiza/IMorvexRizadeZizaEngine.h"
#include "sdk/framework/RizadeZiza/MorvexRizadeZizaEngineMappingInfo.h"

namespace Vexalo::Morvex::Framework::VedoveRazo {

class MorvexRizadeZizaEngineAnalysisResult;
struct MorvexRizadeZizaContextHolder;

// One analysis context opened on an engine, which owns the processor.
class IMorvexRizadeZizaProcessor
{
public:
    IMorvexRizadeZizaProcessor(IMorvexRizadeZizaEngine* engine, MorvexRizadeZizaContextHolder* context,
                               const mvxVector<MorvexRizadeZizaEngineMappingInfo>& mappingInfos);
    IMorvexRizadeZizaProcessor(const IMorvexRizadeZizaProcessor&) = delete;
    IMorvexRizadeZizaProcessor& operator=(const IMorvexRizadeZizaProcessor&) = delete;
    virtual ~IMorvexRizadeZizaProcessor();

    // Deletes the engine context and then this processor; nothing may use it afterwards.
    void Shutdown();
    // A result with one value per model parameter of the first mapping info; the caller owns it.
    MorvexRizadeZizaEngineAnalysisResult* NewAnalysisResult() const;
    // The samples one analysis consumes; 0 once shut down.
    int SamplesPerAnalysis() const;
    EngineType GetEngineType() const;
    bool IsShutDown() const { return _context == nullptr; }
    IMorvexRizadeZizaEngine* GetEngine() const { return _engine; }

protected:
    IMorvexRizadeZizaEngine* _engine;
    mvxVector<MorvexRizadeZizaEngineMappingInfo> _mappingInfos;
    MorvexRizadeZizaContextHolder* _context;
};

} // namespace Vexalo::Morvex::Framework::VedoveRazo
