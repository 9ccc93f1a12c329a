#include "framework/SdkFramework.h"

#include <cstdio>
#include <cstring>

#include "framework/DefaultAllocator.h"
#include "sdk/framework/MorvexFramework.h"
#include "sdk/framework/RizadeZiza/MorvexRizadeZizaEngineController.h"

namespace Vexalo::Orvena::Framework {

using Vexalo::Morvex::Framework::IMorvexAllocator;
using Vexalo::Morvex::Framework::MorvexFramework;
using Vexalo::Morvex::Framework::MorvexFrameworkOption;
using Vexalo::Morvex::Framework::MorvexLogLevel_Info;

namespace {

void writeToStderr(DebugLevel level, const char* text)
{
    if (level == DebugLevel::Warning)
        std::fputs("Warning: ", stderr);
    std::fputs(text, stderr);
    // One message is one line of the output.
    const std::size_t length = std::strlen(text);
    if (length == 0 || text[length - 1] != '\n')
        std::fputc('\n', stderr);
}

DebugOutputSink g_sink = writeToStderr;

// Both live until the program ends: the framework keeps pointers to them.
IMorvexAllocator* g_allocator = nullptr;
MorvexFrameworkOption g_option;

void warn(const char* text)
{
    g_sink(DebugLevel::Warning, text);
}

} // namespace

DebugOutputSink setDebugOutputSink(DebugOutputSink sink)
{
    DebugOutputSink previous = g_sink;
    g_sink = sink ? sink : writeToStderr;
    return previous;
}

void sdkLogToDebug(const char* text)
{
    g_sink(DebugLevel::Debug, text ? text : "");
}

bool startSdkFramework(std::unique_ptr<IMorvexAllocator> allocator, const MorvexFrameworkOption* option)
{
    // A started framework goes on with the allocator and record it was given first;
    // replacing them now would leave it with a destroyed allocator. The new one is dropped.
    if (!MorvexFramework::HasStartedUp()) {
        delete g_allocator;
        g_allocator = allocator ? allocator.release() : new DefaultAllocator();
        if (option)
            g_option = *option;
        else
            g_option = MorvexFrameworkOption{sdkLogToDebug, MorvexLogLevel_Info, nullptr, nullptr};
    }

    if (!MorvexFramework::StartUp(g_allocator, &g_option)) {
        warn("Failed to start orvena Framework!!");
        return false;
    }
    MorvexFramework::Initialize();
    // Initialize can fail for want of memory; the caller must not go on as if it had not.
    if (!MorvexFramework::HasInitialized()) {
        warn("Failed to start orvena Framework!!");
        return false;
    }
    return true;
}

void stopSdkFramework()
{
    if (!MorvexFramework::HasStartedUp()) {
        warn("Morvex Framework is not started!");
        return;
    }
    // The engines and their processors hold framework memory and a loaded library.
    Vexalo::Morvex::Framework::VedoveRazo::MorvexRizadeZizaEngineController::ReleaseAllEngines();
    MorvexFramework::Dispose();
    MorvexFramework::ResetAll();
}

} // namespace Vexalo::Orvena::Framework
