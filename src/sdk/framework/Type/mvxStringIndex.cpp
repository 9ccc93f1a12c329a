#include "sdk/framework/Type/mvxStringIndex.h"

namespace Vexalo::Morvex::Framework {

namespace {
std::uint32_t processSeed()
{
    // The address moves with every start of the process.
    static const int anchor = 0;
    const auto address = reinterpret_cast<std::uintptr_t>(&anchor);
    return static_cast<std::uint32_t>(address ^ (address >> 32)) * 2654435761u;
}
} // namespace

std::uint32_t mvxStringIndexHash(const char* characters, int length)
{
    static const std::uint32_t seed = processSeed();
    std::uint32_t hash = 2166136261u ^ seed;
    for (int i = 0; i < length; ++i) {
        hash ^= static_cast<unsigned char>(characters[i]);
        hash *= 16777619u;
    }
    return hash ^ (hash >> 16);
}

} // namespace Vexalo::Morvex::Framework
