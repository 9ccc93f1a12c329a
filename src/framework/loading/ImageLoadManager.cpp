#include "framework/loading/ImageLoadManager.h"

#include <QFileInfo>

#include "framework/loading/ImageLoader.h"

namespace Vexalo::Orvena::Framework {

ImageLoadManager::ImageLoadManager(QObject* parent) : QObject(parent) {}

ImageLoadManager::~ImageLoadManager() = default;

ImageLoadManager::Result ImageLoadManager::load(const ImageLoadRequest& request, ImageLoadProgress* progress)
{
    emit loadingBegan(request, progress);
    return loadImageFiles(request);
}

ImageLoadManager::Result ImageLoadManager::load(const QByteArray& zipData, ImageLoadProgress* progress)
{
    ImageLoadRequest request;
    request.zipData = zipData;
    return load(request, progress);
}

ImageLoadManager::Result ImageLoadManager::load(const QString& path, ImageLoadProgress* progress)
{
    ImageLoadRequest request;
    if (QFileInfo(path).isDir())
        request.dirPath = path;
    else if (path.endsWith(QStringLiteral(".zip"), Qt::CaseInsensitive))
        request.zipPath = path;
    else
        request.filePath = path;
    return load(request, progress);
}

ImageLoadManager::Result ImageLoadManager::load(const QUrl& url, ImageLoadProgress* progress)
{
    return load(url.toLocalFile(), progress);
}

} // namespace Vexalo::Orvena::Framework
