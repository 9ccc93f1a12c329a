#pragma once
#include <optional>

#include <QByteArrayView>
#include <QtGlobal>

// A model's textures are PNG files. Their header gives the picture's size, so a texture can be
// judged before it is read whole or decoded.
namespace Vexalo::Orvena::Framework {

struct PngHeader
{
    qint32 width = 0;
    qint32 height = 0;

    // Bytes of the picture once decoded, four per pixel.
    qint64 decodedSize() const { return qint64(width) * height * 4; }
};

// The signature and the image header chunk of a PNG file.
inline constexpr qsizetype PngHeaderSize = 24;

// The size the file's header gives; nothing when the bytes do not begin a PNG file with a
// picture of at least one pixel.
std::optional<PngHeader> readPngHeader(QByteArrayView head);

} // namespace Vexalo::Orvena::Framework
