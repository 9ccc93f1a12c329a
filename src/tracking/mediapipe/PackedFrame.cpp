#include "tracking/mediapipe/PackedFrame.h"

#include <cstring>

#include <libyuv/convert_from_argb.h>

namespace Vexalo::Orvena::MediaPipe {

bool PackedFrame::pack(const QImage& image)
{
    pixels = nullptr;
    width = height = 0;
    if (image.isNull() || image.width() <= 0 || image.height() <= 0)
        return false;
    const int w = image.width(), h = image.height();
    const std::size_t row = std::size_t(w) * 3;
    if (image.format() == QImage::Format_RGB888 && std::size_t(image.bytesPerLine()) == row) {
        m_source = image;
        pixels = m_source.constBits();
        width = w;
        height = h;
        return true;
    }
    m_source = QImage();
    m_buffer.resize(row * std::size_t(h));
    switch (image.format()) {
    case QImage::Format_RGB888:
        for (int y = 0; y < h; ++y)
            std::memcpy(m_buffer.data() + row * std::size_t(y), image.constScanLine(y), row);
        break;
    case QImage::Format_RGB32:
    case QImage::Format_ARGB32:
        // Blue, green, red, alpha in memory to red, green, blue.
        libyuv::ARGBToRAW(image.constBits(), int(image.bytesPerLine()), m_buffer.data(), int(row), w, h);
        break;
    default: {
        const QImage converted = image.convertToFormat(QImage::Format_RGB888);
        for (int y = 0; y < h; ++y)
            std::memcpy(m_buffer.data() + row * std::size_t(y), converted.constScanLine(y), row);
        break;
    }
    }
    pixels = m_buffer.data();
    width = w;
    height = h;
    return true;
}

} // namespace Vexalo::Orvena::MediaPipe
