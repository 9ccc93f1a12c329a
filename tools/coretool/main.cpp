// Prints the model core's version; a developer's first look at the SDK.
#include <cstdio>

#include "sdk/core/MorvexCore.h"

int main()
{
    const uint32_t version = mvxGetCoreVersion();
    std::printf("model core %u.%u.%u, moc3 up to version %u\n", version >> 24, (version >> 16) & 0xff,
                version & 0xffff, mvxGetSupportedMocVersion());
    return 0;
}
