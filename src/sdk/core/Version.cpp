#include "sdk/core/MorvexCore.h"
#include "sdk/core/CoreInternal.h"
#include "sdk/core/Moc3Format.h"

namespace {
// Major in bits 24-31, minor in bits 16-23, patch in bits 0-15.
constexpr uint32_t kCoreVersion = (6u << 24) | (0u << 16) | 1u;
}

extern "C" uint32_t mvxGetCoreVersion(void)
{
    return kCoreVersion;
}

extern "C" uint32_t mvxGetSupportedMocVersion(void)
{
    return Vexalo::Morvex::Core::Moc3::kNewestVersion;
}

namespace Vexalo::Morvex::Core {

void printVersionBanner()
{
    consolePrintf("Vexalo Morvex SDK Core Version %d.%d.%d", static_cast<int>(kCoreVersion >> 24),
                  static_cast<int>((kCoreVersion >> 16) & 0xff), static_cast<int>(kCoreVersion & 0xffff));
}

} // namespace Vexalo::Morvex::Core
