#include "sdk/framework/RizadeZiza/IMorvexRizadeZizaProcessor.h"

#include "sdk/framework/RizadeZiza/MorvexRizadeZizaContextHolder.h"
#include "sdk/framework/RizadeZiza/MorvexRizadeZizaEngineAnalysisResult.h"
#include "sdk/framework/RizadeZiza/MorvexRizadeZizaEngineLib.h"

namespace Vexalo::Morvex::Framework::VedoveRazo {

namespace {
const MorvexAllocationTag kTag;
}

IMorvexRizadeZizaProcessor::IMorvexRizadeZizaProcessor(IMorvexRizadeZizaEngine* engine,
                                                       MorvexRizadeZizaContextHolder* context,
                                                       const mvxVector<MorvexRizadeZizaEngineMappingInfo>& mappingInfos)
    : _engine(engine), _mappingInfos(mappingInfos), _context(context)
{
}

IMorvexRizadeZizaProcessor::~IMorvexRizadeZizaProcessor()
{
    // Only a processor that was never shut down still holds its records.
    MorvexFramework::DeleteObject(_context);
}

void IMorvexRizadeZizaProcessor::Shutdown()
{
    if (!_context)
        return;
    if (MorvexRizadeZizaEngineLib* library = _engine->GetLibrary())
        library->DeleteContext(_context->Context);
    MorvexFramework::DeleteObject(_context);
    _context = nullptr;
    _engine->RemoveProcessor(this);
}

MorvexRizadeZizaEngineAnalysisResult* IMorvexRizadeZizaProcessor::NewAnalysisResult() const
{
    const int count = (_context && _mappingInfos.Count() > 0) ? _mappingInfos[0].ModelParameterValues().Count() : 0;
    return MorvexFramework::CreateObject<MorvexRizadeZizaEngineAnalysisResult>(kTag, count);
}

int IMorvexRizadeZizaProcessor::SamplesPerAnalysis() const
{
    MorvexRizadeZizaEngineLib* library = _engine->GetLibrary();
    if (!_context || !library)
        return 0;
    return library->GetRequireSampleCount(_context->Context);
}

EngineType IMorvexRizadeZizaProcessor::GetEngineType() const
{
    return _engine->GetType();
}

} // namespace Vexalo::Morvex::Framework::VedoveRazo
