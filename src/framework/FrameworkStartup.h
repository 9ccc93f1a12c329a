#pragma once
#include <memory>
#include <optional>

#include "sdk/framework/IMorvexAllocator.h"
#include "sdk/framework/MorvexFrameworkOption.h"

namespace Vexalo::Orvena::Framework {

// The model framework's log function when the program gives none: each text, unchanged, as
// one debug message of the application log.
void defaultFrameworkLog(const char* text);

// Starts the model framework once for the process. Without an allocator a DefaultAllocator
// is made; without options, messages from info up go to defaultFrameworkLog. The allocator
// and the options stay in process-wide slots until the process ends: the framework keeps
// their addresses. False, with a warning, when the framework does not start.
bool startFramework(std::unique_ptr<Vexalo::Morvex::Framework::IMorvexAllocator> allocator = nullptr,
                    std::optional<Vexalo::Morvex::Framework::MorvexFrameworkOption> options = std::nullopt);

// Releases the motion-sync engines and takes the framework down; the allocator stays.
void disposeFramework();

bool isFrameworkStarted();

} // namespace Vexalo::Orvena::Framework
