#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>

// Camera samples to images, on the thread that receives the samples. Every conversion reads
// only the bytes it is given: a sample too short for its size is refused, never read past.
namespace Vexalo::Orvena::Viza {

// Packed RGB samples (3 or 4 bytes per pixel) to an image of `format` that owns its pixels.
// A positive height declares bottom-up rows, which are flipped; zero or negative declares
// top-down rows (every V4L2 device). Without `bytesPerLine` the rows follow each other and a
// sample whose length fits none of the declared size is tried against the common sizes; with
// it the layout is the driver's. A null image when the sample is shorter than the picture.
QImage convertRgb(const QByteArray& sample, QSize size, QImage::Format format);
QImage convertRgb(const uchar* sample, qsizetype length, QSize size, QImage::Format format, int bytesPerLine = 0);

// YUY2 (YUYV) and NV12 to 24-bit RGB (R, G, B in memory) in `destination`, whose rows are
// `destinationStride` bytes apart (0: width x 3). `sourceStride` is the sample's line length
// (0: the tightest). False, with a warning, for a non-positive size or a short sample.
bool YUYV_to_RGB(int width, int height, const uchar* source, int length, uchar* destination, int sourceStride = 0,
                 int destinationStride = 0);
bool NV12_to_RGB(int width, int height, const uchar* source, int length, uchar* destination, int sourceStride = 0,
                 int destinationStride = 0);

} // namespace Vexalo::Orvena::Viza
