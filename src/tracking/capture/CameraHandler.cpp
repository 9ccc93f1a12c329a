#include "tracking/capture/CameraHandler.h"

#include <map>
#include <mutex>

#include <QDebug>
#include <QMutex>

#include "tracking/capture/CameraInfoModel.h"
#include "tracking/capture/CameraPermission.h"
#include "tracking/capture/SharedCamera.h"

namespace Vexalo::Orvena::Viza {

struct CameraHandler::Impl
{
    std::shared_ptr<SharedCamera> camera;
    bool requestingPermission = false;
    mutable QMutex imageMutex;
    QImage lastImage;
};

CameraHandler::CameraHandler(const QString& id, QObject* parent) : QObject(parent), d(std::make_unique<Impl>())
{
    switch (CameraPermission::check()) {
    case CameraPermission::Granted:
        open(id);
        break;
    case CameraPermission::Denied:
        qWarning() << "camera permission denied!";
        break;
    case CameraPermission::Undetermined:
        qInfo() << "request camera permission";
        d->requestingPermission = true;
        CameraPermission::request(this, [this, id](CameraPermission::Status status) {
            d->requestingPermission = false;
            qInfo() << "request permission result:" << status;
            if (status == CameraPermission::Granted)
                open(id);
            else
                emit errorOccurred(QStringLiteral("Camera permission request denied"));
        });
        break;
    }
}

// Releasing the last share closes the camera on its device's thread.
CameraHandler::~CameraHandler() = default;

void CameraHandler::open(const QString& id)
{
    static std::map<QString, std::weak_ptr<SharedCamera>> registry;
    static std::mutex registryMutex;
    std::lock_guard lock(registryMutex);
    if (auto found = registry.find(id); found != registry.end()) {
        // A device that could not be opened is tried again by the next handler.
        if (auto live = found->second.lock(); live && live->isOpen())
            d->camera = std::move(live);
    }
    if (!d->camera) {
        d->camera = std::make_shared<SharedCamera>(id);
        registry[id] = d->camera;
    }
    SharedCamera* camera = d->camera.get();
    connect(camera, &SharedCamera::updated, this, [this](const QImage& image) {
        QMutexLocker locker(&d->imageMutex);
        d->lastImage = image;
    });
    connect(camera, &SharedCamera::updated, this, &CameraHandler::updated);
    connect(camera, &SharedCamera::failed, this, &CameraHandler::errorOccurred);
}

// The device opens on its own thread: until it has failed to, the handler holds a camera.
bool CameraHandler::hasCamera() const
{
    return d->camera && d->camera->isOpen();
}
bool CameraHandler::isRequestingPermission() const { return d->requestingPermission; }
QString CameraHandler::cameraId() const
{
    return hasCamera() ? d->camera->id() : QString();
}
int CameraHandler::deviceIndex() const
{
    return hasCamera() ? CameraInfoModel::indexOf(d->camera->id()) : -1;
}
double CameraHandler::fps() const
{
    return hasCamera() ? d->camera->fps() : 0.0;
}
QSize CameraHandler::size() const
{
    return hasCamera() ? d->camera->size() : QSize();
}
QList<QSize> CameraHandler::supportedSizes() const
{
    return hasCamera() ? d->camera->supportedSizes() : QList<QSize>();
}

QImage CameraHandler::image() const
{
    QMutexLocker locker(&d->imageMutex);
    return d->lastImage;
}

void CameraHandler::setFps(double fps)
{
    if (!hasCamera() || fps == this->fps())
        return;
    d->camera->restart(fps, size());
}

void CameraHandler::setSize(const QSize& size)
{
    if (!hasCamera() || !supportedSizes().contains(size) || size == this->size())
        return;
    d->camera->restart(fps(), size);
}

} // namespace Vexalo::Orvena::Viza
