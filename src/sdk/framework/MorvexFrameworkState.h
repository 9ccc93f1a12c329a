#pragma once
// The framework's process-wide state, shared by its lifecycle, memory and log functions.
// Nothing outside these files may include it.

#include "sdk/framework/MorvexFramework.h"

namespace Vexalo::Morvex::Framework::Detail {

struct FrameworkState
{
    bool started = false;
    bool initialized = false;
    IMorvexAllocator* allocator = nullptr;
    const MorvexFrameworkOption* option = nullptr;
    MorvexIdRegistry* idRegistry = nullptr;
};

FrameworkState& frameworkState();

} // namespace Vexalo::Morvex::Framework::Detail
