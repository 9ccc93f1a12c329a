#include "tracking/capture/SharedCamera.h"

#include <map>
#include <memory>

#include <QCoreApplication>
#include <QMutexLocker>
#include <QThread>

#include "tracking/capture/Camera.h"
#include "tracking/capture/CameraInfoModel.h"

namespace Vexalo::Orvena::Viza {
namespace {

// One thread per device id for the life of the process: a camera closing there is done before
// the next one for the same device opens, so a quick switch never finds the device busy.
class DeviceThreads
{
public:
    ~DeviceThreads() { finish(); }

    QObject* contextFor(const QString& id)
    {
        QMutexLocker lock(&m_mutex);
        auto& slot = m_threads[id];
        if (!slot) {
            // The threads end while the application is still there: a device thread that
            // delivers an event while the application object goes away reads it half gone
            // (a process ending right after its last camera closed crashed so now and then).
            if (!m_endsWithApplication && QCoreApplication::instance()) {
                qAddPostRoutine(finishCameraThreads);
                m_endsWithApplication = true;
            }
            slot = std::make_unique<Entry>();
            slot->thread.setObjectName(QStringLiteral("camera ") + id);
            slot->context.moveToThread(&slot->thread);
            slot->thread.start();
        }
        return &slot->context;
    }

    void finish()
    {
        QMutexLocker lock(&m_mutex);
        for (auto& [id, entry] : m_threads) {
            // Whatever was asked of the device before (a close above all) is done first.
            QMetaObject::invokeMethod(
                &entry->context, [] {}, Qt::BlockingQueuedConnection);
            entry->thread.quit();
            entry->thread.wait();
        }
        m_threads.clear();
        // The application's routines are called once: a later application registers anew.
        m_endsWithApplication = false;
    }

private:
    struct Entry
    {
        QThread thread;
        QObject context;
    };
    QMutex m_mutex;
    std::map<QString, std::unique_ptr<Entry>> m_threads;
    bool m_endsWithApplication = false;
};

DeviceThreads& deviceThreads()
{
    static DeviceThreads threads;
    return threads;
}

} // namespace

struct SharedCamera::Impl
{
    QString id;
    QObject* context = nullptr;    // the device thread's
    SharedCamera* owner = nullptr; // read and written on the GUI thread only
    Camera* camera = nullptr;      // on the device thread only

    mutable QMutex mutex; // the values the device thread reports
    bool open = true; // written on the GUI thread, once the failure to open is delivered
    double fps = 30.0;
    QSize size;
    QList<QSize> sizes;
    int restarts = 0; // asked for so far; a report of an earlier start leaves the asked values

    // On the device thread, after the start that was asked for as `restart` number `asked`.
    void report(int asked)
    {
        QMutexLocker lock(&mutex);
        if (asked == restarts) {
            fps = camera->fps();
            size = camera->size();
        }
        sizes = camera->supportedSizes();
    }

    // Runs `deliver` on the GUI thread for the shared camera, while it is there.
    template <class Deliver>
    static void toOwner(const std::weak_ptr<Impl>& weak, Deliver deliver)
    {
        QCoreApplication* application = QCoreApplication::instance();
        if (!application)
            return; // the process is ending
        QMetaObject::invokeMethod(
            application,
            [weak, deliver = std::move(deliver)] {
                if (auto impl = weak.lock(); impl && impl->owner)
                    deliver(*impl->owner);
            },
            Qt::QueuedConnection);
    }
};

SharedCamera::SharedCamera(const QString& id)
    : d(std::make_shared<Impl>())
{
    d->id = id;
    d->owner = this;
    d->context = deviceThreads().contextFor(id);
    QMetaObject::invokeMethod(d->context, [impl = d] {
        auto camera = std::make_unique<Camera>(CameraInfoModel::deviceInfo(impl->id));
        const std::weak_ptr<Impl> weak = impl;
        if (!camera->isValid()) {
            // The GUI thread sees the camera closed when it is told so, never before: whoever
            // asks between the two would find it closed and still get the failure later.
            Impl::toOwner(weak, [id = impl->id](SharedCamera& owner) {
                {
                    QMutexLocker lock(&owner.d->mutex);
                    owner.d->open = false;
                }
                emit owner.failed(id);
            });
            return;
        }
        // Both reach the handlers in the order the camera emits them.
        connect(camera.get(), &Camera::update, camera.get(), [weak](const QImage& image) {
            Impl::toOwner(weak, [image](SharedCamera& owner) { emit owner.updated(image); });
        });
        connect(camera.get(), &Camera::cameraFailed, camera.get(), [weak](const QString& failedId) {
            Impl::toOwner(weak, [failedId](SharedCamera& owner) { emit owner.failed(failedId); });
        });
        impl->camera = camera.release();
        impl->camera->start(30.0, QSize());
        impl->report(0);
    });
}

SharedCamera::~SharedCamera()
{
    d->owner = nullptr;
    QMetaObject::invokeMethod(d->context, [impl = d] {
        // The camera's destructor stops its stream and closes the device.
        delete impl->camera;
        impl->camera = nullptr;
    });
}

QString SharedCamera::id() const
{
    return d->id;
}

bool SharedCamera::isOpen() const
{
    QMutexLocker lock(&d->mutex);
    return d->open;
}

double SharedCamera::fps() const
{
    QMutexLocker lock(&d->mutex);
    return d->fps;
}

QSize SharedCamera::size() const
{
    QMutexLocker lock(&d->mutex);
    return d->size;
}

QList<QSize> SharedCamera::supportedSizes() const
{
    QMutexLocker lock(&d->mutex);
    return d->sizes;
}

void SharedCamera::restart(double fps, const QSize& size)
{
    int asked = 0;
    {
        QMutexLocker lock(&d->mutex);
        d->fps = fps;
        d->size = size;
        asked = ++d->restarts;
    }
    QMetaObject::invokeMethod(d->context, [impl = d, fps, size, asked] {
        if (!impl->camera)
            return;
        impl->camera->stop();
        impl->camera->start(fps, size);
        impl->report(asked);
    });
}

void finishCameraThreads()
{
    deviceThreads().finish();
}

} // namespace Vexalo::Orvena::Viza
