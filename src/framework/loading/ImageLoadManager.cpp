#include "framework/loading/ImageLoadManager.h"

#include <QFileInfo>

#include "framework/loading/ImageLoader.h"
#include "framework/loading/LoadTasks.h"

namespace Vexalo::Orvena::Framework {

namespace {

// The request the path form of load makes.
void fillPathRequest(ImageLoadRequest& request, const QString& path)
{
    if (QFileInfo(path).isDir())
        request.dirPath = path;
    else if (path.endsWith(QStringLiteral(".zip"), Qt::CaseInsensitive))
        request.zipPath = path;
    else
        request.filePath = path;
}

} // namespace

ImageLoadManager::ImageLoadManager(QObject* parent) : QObject(parent), m_tasks(std::make_unique<LoadTasks>(this)) {}

ImageLoadManager::~ImageLoadManager()
{
    m_tasks->stopAndWait();
}

ImageLoadManager::Result ImageLoadManager::load(const ImageLoadRequest& request, ImageLoadProgress* progress,
                                                const ImageLimits& limits)
{
    emit loadingBegan(request, progress);
    return loadImageFiles(request, limits);
}

ImageLoadManager::Result ImageLoadManager::load(const QByteArray& zipData, ImageLoadProgress* progress,
                                                const ImageLimits& limits)
{
    ImageLoadRequest request;
    request.zipData = zipData;
    return load(request, progress, limits);
}

ImageLoadManager::Result ImageLoadManager::load(const QString& path, ImageLoadProgress* progress,
                                                const ImageLimits& limits)
{
    ImageLoadRequest request;
    fillPathRequest(request, path);
    return load(request, progress, limits);
}

ImageLoadManager::Result ImageLoadManager::load(const QUrl& url, ImageLoadProgress* progress,
                                                const ImageLimits& limits)
{
    return load(url.toLocalFile(), progress, limits);
}

QFuture<ImageLoadManager::Result> ImageLoadManager::loadAsync(const QString& path, QObject* requester,
                                                              const ImageLimits& limits)
{
    {
        ImageLoadRequest request;
        fillPathRequest(request, path);
        emit loadingBegan(request, nullptr);
    }
    // The request is a QObject of the thread that makes it: the load thread makes its own.
    return m_tasks->run(requester, [path, limits](std::stop_token stop) {
        ImageLoadRequest request;
        fillPathRequest(request, path);
        return loadImageFiles(request, limits, stop);
    });
}

QFuture<ImageLoadManager::Result> ImageLoadManager::loadAsync(const QByteArray& zipData, QObject* requester,
                                                              const ImageLimits& limits)
{
    {
        ImageLoadRequest request;
        request.zipData = zipData;
        emit loadingBegan(request, nullptr);
    }
    return m_tasks->run(requester, [zipData, limits](std::stop_token stop) {
        ImageLoadRequest request;
        request.zipData = zipData;
        return loadImageFiles(request, limits, stop);
    });
}

int ImageLoadManager::runningLoads() const
{
    return m_tasks->running();
}

void ImageLoadManager::cancelLoads()
{
    m_tasks->stopAndWait();
}

} // namespace Vexalo::Orvena::Framework
