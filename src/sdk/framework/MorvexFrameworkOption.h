#pragma once
#include <cstdint>

#include "sdk/core/MorvexCore.h"

namespace Vexalo::Morvex::Framework {

// Plain integers: a message is delivered when its level is at least the threshold.
enum MorvexLogLevel : std::int32_t
{
    MorvexLogLevel_Debug = 1,
    MorvexLogLevel_Info = 2,
    MorvexLogLevel_Warning = 3,
    MorvexLogLevel_Error = 4,
    MorvexLogLevel_Silent = 5,
};

// The framework keeps a pointer to this record, so it must outlive the framework.
struct MorvexFrameworkOption
{
    mvxLogFunction LogCallback = nullptr;
    std::int32_t MinimumLogLevel = MorvexLogLevel_Info;
    // Stored and handed back unchanged; the framework gives them no meaning.
    void* ReservedField1 = nullptr;
    void* ReservedField2 = nullptr;
};

} // namespace Vexalo::Morvex::Framework
