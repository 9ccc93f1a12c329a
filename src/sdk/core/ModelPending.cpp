// Model instances are not built yet: every entry fails plainly instead of pretending.
#include "sdk/core/CoreInternal.h"

namespace Vexalo::Morvex::Core {

std::uint32_t modelSize(const void*)
{
    return 0;
}

void* initializeModel(void*, void*, std::uint32_t)
{
    return nullptr;
}

void updateModel(void*) {}

void resetDrawableDynamicFlags(void*) {}

const void* modelMoc(const void*)
{
    return nullptr;
}

void installDefaultRoutines() {}

} // namespace Vexalo::Morvex::Core
