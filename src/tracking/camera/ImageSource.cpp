#include "tracking/camera/ImageSource.h"

#include <QDebug>
#include <QFileInfo>
#include <QPointer>

#include "qtex/MediaFileHandler.h"
#include "tracking/capture/CameraHandler.h"

namespace Vexalo::Orvena::Viza {

struct ImageSource::Impl
{
    QPointer<CameraHandler> camera;
    QPointer<QtEx::MediaFileHandler> media;
    QString path;
};

ImageSource::ImageSource(int kind, const QString& input, QObject* parent)
    : QObject(parent)
    , d(std::make_unique<Impl>())
{
    if (kind == CameraInput) {
        d->camera = new CameraHandler(input, this);
        connect(d->camera, &CameraHandler::updated, this, &ImageSource::updated);
        connect(d->camera, &CameraHandler::errorOccurred, this, &ImageSource::errorOccurred);
    } else if (kind == VideoInput) {
        d->path = input;
        d->media = new QtEx::MediaFileHandler(input, this);
        connect(d->media, &QtEx::MediaFileHandler::updated, this, &ImageSource::updated);
        connect(d->media, &QtEx::MediaFileHandler::errorOccurred, this, &ImageSource::errorOccurred);
        connect(d->media, &QtEx::MediaFileHandler::finished, this, &ImageSource::finished);
    }
}

ImageSource::~ImageSource() = default;

bool ImageSource::isOpened() const
{
    if (d->camera)
        return d->camera->hasCamera();
    // The player reports a missing file only later, from its own thread: a file that is not
    // there does not open.
    if (d->media)
        return d->media->isValid() && QFileInfo(d->path).isFile();
    return false;
}

bool ImageSource::isPermissionPending() const
{
    return d->camera && d->camera->isRequestingPermission();
}

void ImageSource::restart()
{
    if (!d->media) {
        qWarning() << "ImageSource::restart called on non-video source";
        return;
    }
    d->media->restart();
}

} // namespace Vexalo::Orvena::Viza
