// Room messages come from other people's programs through the room server: any bytes are either
// refused with a reason or give a value that writes back to bytes that read back to the same bytes.
// The input is copied into a block of exactly its size, so a read past its end is seen.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#include <QByteArray>

#include "roomkit/Wire.h"

namespace Wire = ExitGames::Common::Wire;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    // The first byte picks the message kind; the rest is its body.
    const auto copy = std::make_unique<char[]>(size - 1 > 0 ? size - 1 : 1);
    std::memcpy(copy.get(), data + 1, size - 1);
    const QByteArrayView body(copy.get(), static_cast<qsizetype>(size - 1));
    switch (data[0] % 6) {
    case 0:
        if (const auto value = Wire::decode(body)) {
            const QByteArray again = Wire::encode(*value);
            if (again.isEmpty())
                std::abort();
            const auto back = Wire::decode(again);
            // Compared as bytes, so that a NaN read back counts as the same.
            if (!back || Wire::encode(*back) != again)
                std::abort();
        }
        break;
    case 1:
        (void)Wire::readEvent(body);
        break;
    case 2:
        (void)Wire::readWelcome(body);
        break;
    case 3:
        (void)Wire::readJoin(body);
        break;
    case 4:
        (void)Wire::readLeave(body);
        break;
    case 5:
        (void)Wire::readPropertiesMessage(body);
        break;
    }
    return 0;
}
