#include "framework/loading/ImageLoadRequest.h"

namespace Vexalo::Orvena::Framework {

ImageLoadRequest::ImageLoadRequest(QObject* parent) : QObject(parent) {}

ImageLoadRequest::~ImageLoadRequest() = default;

int ImageLoadRequest::type() const
{
    if (!filePath.isEmpty())
        return File;
    if (!dirPath.isEmpty())
        return Dir;
    if (!zipData.isEmpty())
        return ZipData;
    if (!zipPath.isEmpty())
        return ZipPath;
    return None;
}

} // namespace Vexalo::Orvena::Framework
