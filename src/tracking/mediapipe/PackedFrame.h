#pragma once

#include <cstdint>
#include <vector>

#include <QImage>

namespace Vexalo::Orvena::MediaPipe {

// A camera image as the landmark library reads it: 24-bit RGB rows with no padding between
// them. QImage pads each row to 4 bytes, so a width whose row is not a multiple of 4 (854
// pixels, say) is copied into a buffer of our own; a tight RGB888 image is passed as it is.
// The buffer is kept, so frames of one size allocate nothing after the first.
class PackedFrame
{
public:
    // False for a null or empty image; then `pixels` is null and the sizes 0.
    bool pack(const QImage& image);

    const std::uint8_t* pixels = nullptr;
    int width = 0;
    int height = 0;

private:
    std::vector<std::uint8_t> m_buffer;
    QImage m_source; // keeps the pixels of a passed-through image alive
};

} // namespace Vexalo::Orvena::MediaPipe
