#pragma once
#include <cstdint>

#include "sdk/framework/RizadeZiza/MorvexRizadeZizaEngineVersion.h"
#include "sdk/framework/Type/mvxString.h"
#include "sdk/framework/Type/mvxVector.h"

namespace Vexalo::Morvex::Framework::VedoveRazo {

class IMorvexRizadeZizaProcessor;
class MorvexRizadeZizaEngineLib;

enum EngineType : std::int32_t
{
    EngineType_CriAnalyzer = 0,
    EngineType_Other = 1,
};

// An installed engine: its loaded library and the processors opened on it, which it owns.
class IMorvexRizadeZizaEngine
{
public:
    IMorvexRizadeZizaEngine(MorvexRizadeZizaEngineLib* library, EngineType type, const mvxString& name,
                            const MorvexRizadeZizaEngineVersion& version);
    IMorvexRizadeZizaEngine(const IMorvexRizadeZizaEngine&) = delete;
    IMorvexRizadeZizaEngine& operator=(const IMorvexRizadeZizaEngine&) = delete;
    virtual ~IMorvexRizadeZizaEngine();

    // Disposes and unloads the engine, unregisters and deletes this object. Without force
    // nothing happens while processors are open; with force they are shut down first.
    void Release(bool force = false);
    void ShutdownAllProcessors();
    // Deletes the processor when it is one of this engine's.
    void RemoveProcessor(IMorvexRizadeZizaProcessor* processor);
    // Whether the processor is open on this engine (a forced release closes processors
    // behind their users' backs).
    bool HasProcessor(const IMorvexRizadeZizaProcessor* processor) const;
    bool IsReleased() const { return _library == nullptr; }

    MorvexRizadeZizaEngineLib* GetLibrary() const { return _library; }
    EngineType GetType() const { return _type; }
    mvxString GetName() const { return _name; }
    MorvexRizadeZizaEngineVersion GetVersion() const { return _version; }
    mvxVector<IMorvexRizadeZizaProcessor*> GetProcessors() const { return _processors; }

protected:
    mvxVector<IMorvexRizadeZizaProcessor*> _processors;
    MorvexRizadeZizaEngineLib* _library;
    EngineType _type;
    mvxString _name;
    MorvexRizadeZizaEngineVersion _version;
};

} // namespace Vexalo::Morvex::Framework::VedoveRazo
