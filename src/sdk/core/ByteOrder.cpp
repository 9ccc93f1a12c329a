// Byte order services for converting big-endian moc3 images in place.
#include <algorithm>

#include "sdk/core/CoreInternal.h"

namespace Vexalo::Morvex::Core {

int hostByteOrder()
{
    // The core runs on little-endian hosts only; a big-endian image is converted to it.
    return 1;
}

void reverseBytes(void* address, std::size_t size)
{
    auto* bytes = static_cast<std::uint8_t*>(address);
    std::reverse(bytes, bytes + size);
}

void reverseEach(void* address, std::size_t elementSize, std::size_t count)
{
    if (elementSize < 2)
        return;
    auto* bytes = static_cast<std::uint8_t*>(address);
    for (std::size_t i = 0; i < count; ++i)
        std::reverse(bytes + i * elementSize, bytes + (i + 1) * elementSize);
}

std::size_t alignUp(std::size_t value, std::size_t alignment)
{
    return (value + alignment - 1) & ~(alignment - 1);
}

} // namespace Vexalo::Morvex::Core
