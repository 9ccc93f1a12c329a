#pragma once
#include <expected>
#include <stop_token>

#include <QByteArray>
#include <QImageReader>
#include <QString>

#include "framework/loading/ImageFiles.h"
#include "framework/loading/ImageLoadRequest.h"
#include "framework/loading/LoadErrors.h"
#include "framework/loading/LoadLimits.h"

// Turning an image request into decoded frames. Pictures come from outside, so their sizes
// and frame counts are checked from their headers before anything is decoded, and the frames
// of one load stay within a memory budget: beyond it every frame is decoded at a smaller size.
namespace Vexalo::Orvena::Framework {

// A load told to stop ends with a Cancelled error.
std::expected<ImageFiles, Ex::ImageLoadError> loadImageFiles(const ImageLoadRequest& request,
                                                             const ImageLimits& limits = {},
                                                             std::stop_token stop = {});

// Appends the reader's frames (one for a still picture) to `files`; false when the reader
// cannot read or the picture is beyond the limits.
bool readImages(QImageReader& reader, ImageFiles& files, const ImageLimits& limits = {}, std::stop_token stop = {});
// readImages over a reader on the file, or on the bytes; the format is detected.
bool readImageFile(const QString& path, ImageFiles& files, const ImageLimits& limits = {}, std::stop_token stop = {});
bool readImageData(const QByteArray& bytes, ImageFiles& files, const ImageLimits& limits = {}, std::stop_token stop = {});

} // namespace Vexalo::Orvena::Framework
