#pragma once
#include <expected>

#include <QByteArray>
#include <QImageReader>
#include <QString>

#include "framework/loading/ImageFiles.h"
#include "framework/loading/ImageLoadRequest.h"
#include "framework/loading/LoadErrors.h"

// Turning an image request into decoded frames. Pictures come from outside, so their sizes
// and frame counts are checked from their headers before anything is decoded, and the frames
// of one load stay within a memory budget: beyond it every frame is decoded at a smaller size.
namespace Vexalo::Orvena::Framework {

struct ImageLimits
{
    // Pixels of one frame, as its header gives them; larger pictures are not decoded.
    qint64 maxFramePixels = 128LL << 20;
    // Frames of one load, over all its pictures.
    int maxFrames = 5000;
    // Decoded bytes (four per pixel) of all frames of one load.
    qint64 maxDecodedBytes = 512LL << 20;
};

std::expected<ImageFiles, Ex::ImageLoadError> loadImageFiles(const ImageLoadRequest& request,
                                                             const ImageLimits& limits = {});

// Appends the reader's frames (one for a still picture) to `files`; false when the reader
// cannot read or the picture is beyond the limits.
bool readImages(QImageReader& reader, ImageFiles& files, const ImageLimits& limits = {});
// readImages over a reader on the file, or on the bytes; the format is detected.
bool readImageFile(const QString& path, ImageFiles& files, const ImageLimits& limits = {});
bool readImageData(const QByteArray& bytes, ImageFiles& files, const ImageLimits& limits = {});

} // namespace Vexalo::Orvena::Framework
