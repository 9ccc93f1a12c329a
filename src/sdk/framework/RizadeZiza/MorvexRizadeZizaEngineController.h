#pragma once
#include "sdk/framework/RizadeZiza/IMorvexRizadeZizaEngine.h"

namespace Vexalo::Morvex::Framework::VedoveRazo {

// The process-wide registry of installed engines, at most one per type; it owns them.
class MorvexRizadeZizaEngineController
{
public:
    virtual ~MorvexRizadeZizaEngineController() {}

    // Loads, checks and initialises the library and registers its engine; null on failure.
    static IMorvexRizadeZizaEngine* InstallEngine(mvxString path);
    static IMorvexRizadeZizaEngine* FindEngine(EngineType type);
    static mvxVector<IMorvexRizadeZizaEngine*> CollectEngines();
    // Shuts every engine down with its processors; the program calls it before the
    // framework is disposed.
    static void ReleaseAllEngines();

    // For IMorvexRizadeZizaEngine::Release: forgets the engine; false when it is not the
    // one registered for its type.
    static bool Unregister(const IMorvexRizadeZizaEngine* engine);
};

} // namespace Vexalo::Morvex::Framework::VedoveRazo
