#include "framework/model/TextureFile.h"

#include <cstring>

namespace Vexalo::Orvena::Framework {

namespace {

qint64 bigEndian32(const unsigned char* p)
{
    return (qint64(p[0]) << 24) | (qint64(p[1]) << 16) | (qint64(p[2]) << 8) | qint64(p[3]);
}

} // namespace

std::optional<PngHeader> readPngHeader(QByteArrayView head)
{
    static const unsigned char signature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (head.size() < PngHeaderSize)
        return std::nullopt;
    const auto* bytes = reinterpret_cast<const unsigned char*>(head.data());
    // The first chunk of every PNG file is its 13-byte image header.
    if (std::memcmp(bytes, signature, sizeof signature) != 0 || bigEndian32(bytes + 8) != 13 ||
        std::memcmp(bytes + 12, "IHDR", 4) != 0)
        return std::nullopt;
    const qint64 width = bigEndian32(bytes + 16);
    const qint64 height = bigEndian32(bytes + 20);
    // The format allows at most 2^31 - 1 in each direction.
    if (width <= 0 || height <= 0 || width > 0x7fffffff || height > 0x7fffffff)
        return std::nullopt;
    return PngHeader{qint32(width), qint32(height)};
}

} // namespace Vexalo::Orvena::Framework
