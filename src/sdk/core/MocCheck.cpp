// The consistency check is not built yet: no image is reported consistent.
#include "sdk/core/CoreInternal.h"

namespace Vexalo::Morvex::Core {

std::int32_t checkMocConsistency(void*, std::uint32_t)
{
    return 0;
}

} // namespace Vexalo::Morvex::Core
