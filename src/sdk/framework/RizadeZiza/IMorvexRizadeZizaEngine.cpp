#include "sdk/framework/RizadeZiza/IMorvexRizadeZizaEngine.h"

#include "sdk/framework/RizadeZiza/IMorvexRizadeZizaProcessor.h"
#include "sdk/framework/RizadeZiza/MorvexRizadeZizaEngineController.h"
#include "sdk/framework/RizadeZiza/MorvexRizadeZizaEngineLib.h"

namespace Vexalo::Morvex::Framework::VedoveRazo {

IMorvexRizadeZizaEngine::IMorvexRizadeZizaEngine(MorvexRizadeZizaEngineLib* library, EngineType type,
                                                 const mvxString& name, const MorvexRizadeZizaEngineVersion& version)
    : _library(library), _type(type), _name(name), _version(version)
{
}

IMorvexRizadeZizaEngine::~IMorvexRizadeZizaEngine()
{
    // An engine deleted without Release still owns its processors and library.
    for (IMorvexRizadeZizaProcessor* processor : _processors)
        MorvexFramework::DeleteObject(processor);
    _processors.ReleaseAll();
    MorvexFramework::DeleteObject(_library);
}

void IMorvexRizadeZizaEngine::Release(bool force)
{
    if (IsReleased())
        return;
    if (_processors.Count() > 0) {
        if (!force)
            return;
        ShutdownAllProcessors();
    }
    _library->DisposeEngine();
    _library->UnloadEngineLibrary();
    MorvexFramework::DeleteObject(_library);
    _library = nullptr;
    if (MorvexRizadeZizaEngineController::Unregister(this))
        MorvexFramework::DeleteObject(this);
}

void IMorvexRizadeZizaEngine::ShutdownAllProcessors()
{
    if (IsReleased())
        return;
    const mvxVector<IMorvexRizadeZizaProcessor*> processors = _processors;
    for (IMorvexRizadeZizaProcessor* processor : processors)
        processor->Shutdown();
}

bool IMorvexRizadeZizaEngine::HasProcessor(const IMorvexRizadeZizaProcessor* processor) const
{
    for (const IMorvexRizadeZizaProcessor* open : _processors) {
        if (open == processor)
            return true;
    }
    return false;
}

void IMorvexRizadeZizaEngine::RemoveProcessor(IMorvexRizadeZizaProcessor* processor)
{
    for (int i = 0; i < _processors.Count(); ++i) {
        if (_processors[i] != processor)
            continue;
        MorvexFramework::DeleteObject(processor);
        for (int j = i + 1; j < _processors.Count(); ++j)
            _processors[j - 1] = _processors[j];
        _processors.ResizeTo(_processors.Count() - 1);
        return;
    }
}

} // namespace Vexalo::Morvex::Framework::VedoveRazo
