#include "framework/FrameworkStartup.h"

#include <QtDebug>

#include "framework/DefaultAllocator.h"
#include "sdk/framework/MorvexFramework.h"
#include "sdk/framework/RizadeZiza/MorvexRizadeZizaEngineController.h"

namespace Vexalo::Orvena::Framework {

using Vexalo::Morvex::Framework::IMorvexAllocator;
using Vexalo::Morvex::Framework::MorvexFramework;
using Vexalo::Morvex::Framework::MorvexFrameworkOption;
using Vexalo::Morvex::Framework::MorvexLogLevel_Info;

namespace {

// Both slots live at fixed places until the process ends, and are never destroyed: the
// framework keeps their addresses, and code running at exit may still free through it.
IMorvexAllocator*& allocatorSlot()
{
    static IMorvexAllocator* slot = nullptr;
    return slot;
}

std::optional<MorvexFrameworkOption>& optionSlot()
{
    static auto* slot = new std::optional<MorvexFrameworkOption>();
    return *slot;
}

} // namespace

void defaultFrameworkLog(const char* text)
{
    qDebug().noquote().nospace() << (text ? text : "");
}

bool startFramework(std::unique_ptr<IMorvexAllocator> allocator, std::optional<MorvexFrameworkOption> options)
{
    // A started framework goes on with the allocator and options it was started with;
    // replacing them now would leave it with a destroyed allocator, so the new ones are
    // dropped.
    if (!MorvexFramework::HasStartedUp()) {
        IMorvexAllocator*& slot = allocatorSlot();
        delete slot;
        slot = allocator ? allocator.release() : new Vexalo::Morvex::Framework::Ex::DefaultAllocator();
        optionSlot() = options ? *options : MorvexFrameworkOption{defaultFrameworkLog, MorvexLogLevel_Info, nullptr, nullptr};
    }

    if (!MorvexFramework::StartUp(allocatorSlot(), &*optionSlot())) {
        qWarning("Failed to start orvena Framework!!");
        return false;
    }
    MorvexFramework::Initialize();
    // Initialize fails without memory for the id registry; models made then would find no
    // ids, so the start is reported as failed.
    if (!MorvexFramework::HasInitialized()) {
        qWarning("Failed to start orvena Framework!!");
        return false;
    }
    return true;
}

void disposeFramework()
{
    if (!MorvexFramework::HasStartedUp()) {
        qWarning("Morvex Framework is not started!");
        return;
    }
    // The engines and their processors hold framework memory and a loaded library.
    Vexalo::Morvex::Framework::VedoveRazo::MorvexRizadeZizaEngineController::ReleaseAllEngines();
    MorvexFramework::Dispose();
    MorvexFramework::ResetAll();
}

bool isFrameworkStarted()
{
    return MorvexFramework::HasStartedUp();
}

} // namespace Vexalo::Orvena::Framework
