#include "sdk/rendering/MorvexEmbeddedShaders.h"

#include <cstring>

namespace Vexalo::Morvex::Framework::Rendering {

const std::uint8_t* mvxGetEmbeddedShaderCode(const char* name, std::uint32_t* length)
{
    if (!name || !length)
        return nullptr;
    // Only run while a device's shader table is built, so a linear search is enough.
    for (std::uint32_t i = 0; i < kMorvexEmbeddedShaderCount; ++i) {
        if (std::strcmp(kMorvexEmbeddedShaders[i].name, name) == 0) {
            *length = kMorvexEmbeddedShaders[i].length;
            return kMorvexEmbeddedShaders[i].code;
        }
    }
    return nullptr;
}

} // namespace Vexalo::Morvex::Framework::Rendering
