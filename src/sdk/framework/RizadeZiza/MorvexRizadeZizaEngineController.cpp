#include "sdk/framework/RizadeZiza/MorvexRizadeZizaEngineController.h"

#include <cstring>

#include "sdk/framework/RizadeZiza/MorvexRizadeZizaEngineCri.h"
#include "sdk/framework/RizadeZiza/MorvexRizadeZizaEngineLib.h"
#include "sdk/framework/Type/mvxMap.h"

namespace Vexalo::Morvex::Framework::VedoveRazo {

namespace {
const MorvexAllocationTag kTag;
const char* const kCriEngineName = "VexaloMorvexRizadeZizaEngine_CRI";

using Registry = mvxMap<EngineType, IMorvexRizadeZizaEngine*>;

// Made on first need and deleted once empty, so no framework memory outlives the
// engines when the framework is disposed.
Registry* g_registry = nullptr;

Registry* registry(bool create)
{
    if (!g_registry && create)
        g_registry = MorvexFramework::CreateObject<Registry>(kTag);
    return g_registry;
}

void dropRegistry()
{
    MorvexFramework::DeleteObject(g_registry);
    g_registry = nullptr;
}

void unloadAndDelete(MorvexRizadeZizaEngineLib* library)
{
    library->UnloadEngineLibrary();
    MorvexFramework::DeleteObject(library);
}
} // namespace

IMorvexRizadeZizaEngine* MorvexRizadeZizaEngineController::InstallEngine(mvxString path)
{
    auto* library = MorvexFramework::CreateObject<MorvexRizadeZizaEngineLib>(kTag);
    if (!library)
        return nullptr;
    if (!library->LoadEngineLibrary(path.GetChars())) {
        MorvexFramework::DeleteObject(library);
        return nullptr;
    }
    const mvxString name(library->GetEngineName());
    const EngineType type = name == kCriEngineName ? EngineType_CriAnalyzer : EngineType_Other;
    const MorvexRizadeZizaEngineVersion version(library->GetEngineVersion());

    if (FindEngine(type)) {
        unloadAndDelete(library);
        return nullptr;
    }
    if (!library->InitializeEngine(nullptr)) {
        unloadAndDelete(library);
        return nullptr;
    }
    if (type == EngineType_Other) {
        library->DisposeEngine();
        unloadAndDelete(library);
        return nullptr;
    }

    Registry* engines = registry(true);
    auto* engine = MorvexFramework::CreateObject<MorvexRizadeZizaEngineCri>(kTag, library, type, name, version);
    if (!engines || !engine || !engines->AppendNew(type, engine)) {
        // The engine object owns the library once made; without one it is freed here.
        if (engine) {
            MorvexFramework::DeleteObject(static_cast<IMorvexRizadeZizaEngine*>(engine));
        } else {
            library->DisposeEngine();
            unloadAndDelete(library);
        }
        if (engines && engines->Count() == 0)
            dropRegistry();
        return nullptr;
    }
    return engine;
}

IMorvexRizadeZizaEngine* MorvexRizadeZizaEngineController::FindEngine(EngineType type)
{
    Registry* engines = registry(false);
    if (!engines)
        return nullptr;
    const int index = engines->IndexOf(type);
    return index >= 0 ? engines->At(index).Second : nullptr;
}

mvxVector<IMorvexRizadeZizaEngine*> MorvexRizadeZizaEngineController::CollectEngines()
{
    mvxVector<IMorvexRizadeZizaEngine*> list;
    if (Registry* engines = registry(false)) {
        for (auto& pair : *engines)
            list.Append(pair.Second);
    }
    return list;
}

void MorvexRizadeZizaEngineController::ReleaseAllEngines()
{
    const mvxVector<IMorvexRizadeZizaEngine*> engines = CollectEngines();
    for (IMorvexRizadeZizaEngine* engine : engines)
        engine->Release(true);
    dropRegistry();
}

bool MorvexRizadeZizaEngineController::Unregister(const IMorvexRizadeZizaEngine* engine)
{
    Registry* engines = registry(false);
    if (!engines)
        return false;
    const int index = engines->IndexOf(engine->GetType());
    if (index < 0 || engines->At(index).Second != engine)
        return false;
    // The map has no removal: the other engines move to a new one, in their order.
    Registry* kept = MorvexFramework::CreateObject<Registry>(kTag);
    if (!kept)
        return false;
    for (int i = 0; i < engines->Count(); ++i) {
        if (i != index)
            kept->AppendNew(engines->At(i).First, engines->At(i).Second);
    }
    MorvexFramework::DeleteObject(engines);
    g_registry = kept;
    if (kept->Count() == 0)
        dropRegistry();
    return true;
}

} // namespace Vexalo::Morvex::Framework::VedoveRazo
