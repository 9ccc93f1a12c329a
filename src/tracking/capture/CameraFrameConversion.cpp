#include "tracking/capture/CameraFrameConversion.h"

#include <libyuv/convert_argb.h>
#include <libyuv/convert_from_argb.h>

#include <QDebug>
#include <QList>
#include <cstring>
#include <vector>

namespace Vexalo::Orvena::Viza {
namespace {

// Sizes tried for an RGB sample whose length does not fit its declared size.
const QList<QSize>& fallbackSizes()
{
    static const QList<QSize> sizes{{1920, 1080}, {1280, 720}, {960, 540}, {640, 480}, {640, 360}};
    return sizes;
}

} // namespace

QImage convertRgb(const QByteArray& sample, QSize size, QImage::Format format)
{
    return convertRgb(reinterpret_cast<const uchar*>(sample.constData()), sample.size(), size, format);
}

QImage convertRgb(const uchar* sample, qsizetype length, QSize size, QImage::Format format, int bytesPerLine)
{
    const int c = QImage::toPixelFormat(format).bitsPerPixel() / 8;
    int w = size.width();
    int h = qAbs(size.height());
    if (c <= 0 || bytesPerLine < 0)
        return {};
    if (bytesPerLine == 0) {
        if (length != qint64(w) * h * c) {
            for (const QSize& candidate : fallbackSizes()) {
                if (qint64(candidate.width()) * candidate.height() * c == length) {
                    w = candidate.width();
                    h = candidate.height();
                    break;
                }
            }
        }
        bytesPerLine = w * c;
    }
    if (w <= 0 || h <= 0)
        return {};
    const qint64 needed = qint64(bytesPerLine) * (h - 1) + qint64(w) * c;
    if (bytesPerLine < qint64(w) * c || !sample || length < needed) {
        qWarning() << "convertRgb: buffer too small" << length << "<" << needed << "for" << w << "x" << h;
        return {};
    }
    QImage image(w, h, format);
    if (image.isNull())
        return {};
    for (int y = 0; y < h; ++y)
        std::memcpy(image.scanLine(y), sample + qint64(y) * bytesPerLine, std::size_t(w) * c);
    if (size.height() > 0) {
        // Qt 6.4 has no QImage::flipped; mirrored(false, true) is the same vertical flip.
        return image.mirrored(false, true);
    }
    return image;
}

bool YUYV_to_RGB(int width, int height, const uchar* source, int length, uchar* destination, int sourceStride,
                 int destinationStride)
{
    if (width <= 0 || height <= 0) {
        qWarning() << "YUYV_to_RGB: invalid size" << width << "x" << height;
        return false;
    }
    if (sourceStride == 0)
        sourceStride = width * 2;
    if (destinationStride == 0)
        destinationStride = width * 3;
    // Two pixels share one four-byte group, so an odd width still reads a whole last group.
    const qint64 rowBytes = qint64((width + 1) / 2) * 4;
    const qint64 needed = qint64(sourceStride) * (height - 1) + rowBytes;
    if (sourceStride < rowBytes || !source || length < needed) {
        qWarning() << "YUYV_to_RGB: buffer too small" << length << "<" << needed << "for" << width << "x" << height;
        return false;
    }
    if (destinationStride < width * 3)
        return false;
    // Per-thread scratch that only grows, so steady capture allocates nothing here.
    thread_local std::vector<uint8_t> scratch;
    scratch.resize(std::size_t(width) * height * 4);
    libyuv::YUY2ToARGB(source, sourceStride, scratch.data(), width * 4, width, height);
    libyuv::ARGBToRAW(scratch.data(), width * 4, destination, destinationStride, width, height);
    return true;
}

bool NV12_to_RGB(int width, int height, const uchar* source, int length, uchar* destination, int sourceStride,
                 int destinationStride)
{
    if (width <= 0 || height <= 0) {
        qWarning() << "NV12_to_RGB: invalid size" << width << "x" << height;
        return false;
    }
    if (sourceStride == 0)
        sourceStride = width;
    if (destinationStride == 0)
        destinationStride = width * 3;
    // The chroma plane has a row of U, V pairs for every two rows and every two columns,
    // rounded up, so odd sizes read a little more than width x height x 3 / 2.
    const qint64 chromaRowBytes = qint64((width + 1) / 2) * 2;
    const qint64 chromaRows = (height + 1) / 2;
    const qint64 needed = qint64(sourceStride) * height + qint64(sourceStride) * (chromaRows - 1) + chromaRowBytes;
    if (sourceStride < chromaRowBytes || sourceStride < width || !source || length < needed) {
        qWarning() << "NV12_to_RGB: buffer too small" << length << "<" << needed << "for" << width << "x" << height;
        return false;
    }
    if (destinationStride < width * 3)
        return false;
    libyuv::NV12ToRAW(source, sourceStride, source + qint64(sourceStride) * height, sourceStride, destination,
                      destinationStride, width, height);
    return true;
}

} // namespace Vexalo::Orvena::Viza
