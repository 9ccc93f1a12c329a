#include "sdk/framework/MorvexFramework.h"

#include "sdk/core/MorvexCore.h"
#include "sdk/framework/Id/MorvexIdRegistry.h"
#include "sdk/framework/MorvexFrameworkState.h"
#include "sdk/framework/Utils/MorvexJson.h"

namespace Vexalo::Morvex::Framework {

namespace {
const MorvexAllocationTag kTag;
}

bool MorvexFramework::StartUp(IMorvexAllocator* allocator, const MorvexFrameworkOption* option)
{
    Detail::FrameworkState& state = Detail::frameworkState();
    if (state.started) {
        PrintLog(MorvexLogLevel_Info, "[MVX][I]MorvexFramework::StartUp() is already done.\n");
        return true;
    }

    // The callback goes in before the allocator is checked, so that warning reaches it too.
    state.option = option;
    if (option)
        mvxSetLogHandler(option->LogCallback);

    if (!allocator) {
        PrintLog(MorvexLogLevel_Warning, "[MVX][W]MorvexFramework::StartUp() failed, need allocator instance.\n");
    } else {
        state.allocator = allocator;
        state.started = true;
        const std::uint32_t version = mvxGetCoreVersion();
        PrintLog(MorvexLogLevel_Info, "[MVX][I]Vexalo Morvex Core version: %02d.%02d.%04d (%d)\n",
                 static_cast<int>((version & 0xFF000000u) >> 24), static_cast<int>((version & 0x00FF0000u) >> 16),
                 static_cast<int>(version & 0x0000FFFFu), static_cast<int>(static_cast<std::int32_t>(version)));
    }

    PrintLog(MorvexLogLevel_Info, "[MVX][I]MorvexFramework::StartUp() is complete.\n");
    return state.started;
}

bool MorvexFramework::HasStartedUp()
{
    return Detail::frameworkState().started;
}

void MorvexFramework::Initialize()
{
    Detail::FrameworkState& state = Detail::frameworkState();
    if (!state.started) {
        PrintLog(MorvexLogLevel_Warning, "[MVX][W]MorvexFramework is not started.\n");
        return;
    }
    if (state.initialized) {
        PrintLog(MorvexLogLevel_Warning, "[MVX][W]MorvexFramework::Initialize() skipped, already initialized.\n");
        return;
    }

    // Without the shared values or the registry every later lookup would dereference null,
    // so a failed allocation leaves the framework uninitialised.
    if (!Utils::MorvexJson::CreateSharedValues()) {
        PrintLog(MorvexLogLevel_Error, "[MVX][E]MorvexFramework::Initialize() failed, out of memory.\n");
        return;
    }
    state.idRegistry = CreateObject<MorvexIdRegistry>(kTag);
    if (!state.idRegistry) {
        Utils::MorvexJson::ReleaseSharedValues();
        PrintLog(MorvexLogLevel_Error, "[MVX][E]MorvexFramework::Initialize() failed, out of memory.\n");
        return;
    }

    state.initialized = true;
    PrintLog(MorvexLogLevel_Info, "[MVX][I]MorvexFramework::Initialize() is complete.\n");
}

bool MorvexFramework::HasInitialized()
{
    return Detail::frameworkState().initialized;
}

void MorvexFramework::Dispose()
{
    Detail::FrameworkState& state = Detail::frameworkState();
    if (!state.started) {
        PrintLog(MorvexLogLevel_Warning, "[MVX][W]MorvexFramework is not started.\n");
        return;
    }
    if (!state.initialized) {
        PrintLog(MorvexLogLevel_Warning, "[MVX][W]MorvexFramework::Dispose() skipped, not initialized.\n");
        return;
    }

    Utils::MorvexJson::ReleaseSharedValues();
    DeleteObject(state.idRegistry);
    state.idRegistry = nullptr;
    // The renderer keeps no static state that would need releasing here.

    state.initialized = false;
    PrintLog(MorvexLogLevel_Info, "[MVX][I]MorvexFramework::Dispose() is complete.\n");
}

void MorvexFramework::ResetAll()
{
    // Nothing is freed: the allocator may already be gone. The shared JSON values are
    // forgotten with the registry, so a later Initialize never frees them through another
    // allocator.
    Utils::MorvexJson::ForgetSharedValues();
    Detail::frameworkState() = Detail::FrameworkState{};
}

IMorvexAllocator* MorvexFramework::CurrentAllocator()
{
    return Detail::frameworkState().allocator;
}

MorvexIdRegistry* MorvexFramework::GetIdRegistry()
{
    return Detail::frameworkState().idRegistry;
}

std::int32_t MorvexFramework::CurrentLogLevel()
{
    const MorvexFrameworkOption* option = Detail::frameworkState().option;
    return option ? option->MinimumLogLevel : MorvexLogLevel_Silent;
}

void* MorvexFramework::ReservedField1()
{
    const MorvexFrameworkOption* option = Detail::frameworkState().option;
    return option ? option->ReservedField1 : nullptr;
}

void* MorvexFramework::ReservedField2()
{
    const MorvexFrameworkOption* option = Detail::frameworkState().option;
    return option ? option->ReservedField2 : nullptr;
}

} // namespace Vexalo::Morvex::Framework
