#pragma once
#include <memory>

#include "sdk/framework/IMorvexAllocator.h"
#include "sdk/framework/MorvexFrameworkOption.h"

namespace Vexalo::Orvena::Framework {

// Where the program's debug output goes; stderr until a sink is set.
enum class DebugLevel
{
    Debug,
    Warning,
};
using DebugOutputSink = void (*)(DebugLevel level, const char* text);
// Returns the previous sink; null restores stderr.
DebugOutputSink setDebugOutputSink(DebugOutputSink sink);

// The model SDK's log callback: each text, unchanged, as one debug message of the program.
void sdkLogToDebug(const char* text);

// Starts the model framework once for the process. Without an allocator a DefaultAllocator
// is made; without an option record, messages from Info up go to sdkLogToDebug.
bool startSdkFramework(std::unique_ptr<Vexalo::Morvex::Framework::IMorvexAllocator> allocator = nullptr,
                       const Vexalo::Morvex::Framework::MorvexFrameworkOption* option = nullptr);
void stopSdkFramework();

} // namespace Vexalo::Orvena::Framework
