#include "tracking/capture/CameraHandler.h"

#include <map>
#include <mutex>

#include <QDebug>
#include <QMutex>

#include "tracking/capture/Camera.h"
#include "tracking/capture/CameraInfoModel.h"
#include "tracking/capture/CameraPermission.h"

namespace Vexalo::Orvena::Viza {

struct CameraHandler::Impl
{
    std::shared_ptr<Camera> camera;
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

// Releasing the last share deletes the camera, whose destructor stops and joins its stream.
CameraHandler::~CameraHandler() = default;

void CameraHandler::open(const QString& id)
{
    static std::map<QString, std::weak_ptr<Camera>> registry;
    static std::mutex registryMutex;
    std::lock_guard lock(registryMutex);
    if (auto found = registry.find(id); found != registry.end())
        d->camera = found->second.lock();
    if (!d->camera) {
        auto* camera = new Camera(CameraInfoModel::deviceInfo(id));
        if (camera->isValid()) {
            camera->start(30.0, QSize());
            d->camera = std::shared_ptr<Camera>(camera);
            registry[id] = d->camera;
        } else {
            camera->deleteLater();
        }
    }
    if (!d->camera)
        return;
    Camera* camera = d->camera.get();
    connect(camera, &Camera::update, this, [this](const QImage& image) {
        QMutexLocker locker(&d->imageMutex);
        d->lastImage = image;
    });
    connect(camera, &Camera::update, this, &CameraHandler::updated);
    connect(camera, &Camera::cameraFailed, this, &CameraHandler::errorOccurred);
}

bool CameraHandler::hasCamera() const { return bool(d->camera); }
bool CameraHandler::isRequestingPermission() const { return d->requestingPermission; }
QString CameraHandler::cameraId() const { return d->camera ? d->camera->id() : QString(); }
int CameraHandler::deviceIndex() const { return d->camera ? CameraInfoModel::indexOf(d->camera->id()) : -1; }
double CameraHandler::fps() const { return d->camera ? d->camera->fps() : 0.0; }
QSize CameraHandler::size() const { return d->camera ? d->camera->size() : QSize(); }
QList<QSize> CameraHandler::supportedSizes() const { return d->camera ? d->camera->supportedSizes() : QList<QSize>(); }

QImage CameraHandler::image() const
{
    QMutexLocker locker(&d->imageMutex);
    return d->lastImage;
}

void CameraHandler::setFps(double fps)
{
    if (!d->camera || fps == this->fps())
        return;
    const QSize current = size();
    d->camera->stop();
    d->camera->start(fps, current);
}

void CameraHandler::setSize(const QSize& size)
{
    if (!d->camera || !supportedSizes().contains(size) || size == this->size())
        return;
    const double current = fps();
    d->camera->stop();
    d->camera->start(current, size);
}

} // namespace Vexalo::Orvena::Viza
