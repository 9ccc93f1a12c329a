#include "tracking/camera/MediaPipeFaceMesh.h"

#include <exception>
#include <map>

#include <QDebug>
#include <QMutex>
#include <QMutexLocker>

#include "tracking/mediapipe/FaceTracker.h"

namespace Vexalo::Orvena::Viza {

namespace {
// One index's landmark tracker and the size of the image it last saw.
struct Tracker
{
    QMutex mutex;
    std::unique_ptr<MediaPipe::FaceTracker> landmarks;
    QSizeF imageSize;
};
} // namespace

class MediaPipeFaceMesh::Private
{
public:
    // Guards the map and the switch. Lock order: this one, then an entry's; entries are never
    // removed while the object lives, so one found here stays valid after it is released.
    mutable QMutex mutex;
    int adaptiveSampler = 1;
    std::map<int, std::unique_ptr<Tracker>> trackers;

    Tracker* find(int index) const
    {
        QMutexLocker lock(&mutex);
        auto it = trackers.find(index);
        return it == trackers.end() ? nullptr : it->second.get();
    }

    // With the object mutex held.
    Tracker* findOrCreateLocked(int index)
    {
        auto& slot = trackers[index];
        if (!slot) {
            auto tracker = std::make_unique<Tracker>();
            tracker->landmarks = MediaPipe::FaceTracker::create();
            {
                QMutexLocker lock(&tracker->mutex);
                tracker->landmarks->setAdaptive(adaptiveSampler != 0);
            }
            slot = std::move(tracker);
        }
        return slot.get();
    }
};

MediaPipeFaceMesh::MediaPipeFaceMesh()
    : QObject(nullptr)
    , d(std::make_unique<Private>())
{
}

MediaPipeFaceMesh::~MediaPipeFaceMesh() = default;

QString MediaPipeFaceMesh::name() const
{
    return QStringLiteral("MediaPipe FaceMesh");
}

bool MediaPipeFaceMesh::process(const QImage& image, int index)
{
    // Held for the whole frame: the landmark library runs for one index at a time.
    QMutexLocker objectLock(&d->mutex);
    try {
        Tracker* tracker = d->findOrCreateLocked(index);
        QMutexLocker lock(&tracker->mutex);
        tracker->imageSize = QSizeF(image.size());
        tracker->landmarks->processImage(image);
        return tracker->landmarks->landmarkCount() != 0;
    } catch (const std::exception& error) {
        qDebug() << "MediaPipe Update Error:" << error.what();
    } catch (...) {
        qDebug() << "Unknown MediaPipe Error!!";
    }
    return false;
}

int MediaPipeFaceMesh::state(int index)
{
    Tracker* tracker = d->find(index);
    if (!tracker)
        return 0;
    QMutexLocker lock(&tracker->mutex);
    return tracker->landmarks->landmarkCount() != 0 ? 3 : 2;
}

bool MediaPipeFaceMesh::calibrate(const QImage& image, int index)
{
    Q_UNUSED(image);
    Tracker* tracker = d->find(index);
    if (!tracker)
        return false;
    QMutexLocker lock(&tracker->mutex);
    tracker->landmarks->resetCalibration();
    return true;
}

Framework::FaceParameters MediaPipeFaceMesh::result(int index)
{
    Tracker* tracker = d->find(index);
    if (!tracker)
        return {};
    QMutexLocker lock(&tracker->mutex);
    if (tracker->landmarks->landmarkCount() == 0)
        return {};
    return tracker->landmarks->parameters();
}

Framework::AnalyzerDisplayInfo MediaPipeFaceMesh::displayInfo(int index)
{
    Framework::AnalyzerDisplayInfo info;
    Tracker* tracker = d->find(index);
    if (!tracker)
        return info;
    QMutexLocker lock(&tracker->mutex);
    const std::uint64_t count = tracker->landmarks->landmarkCount();
    if (count == 0)
        return info;
    info.imageSize = tracker->imageSize;
    const double width = tracker->imageSize.width();
    const double height = tracker->imageSize.height();
    info.points.reserve(qsizetype(count));
    for (std::uint64_t i = 0; i < count; ++i) {
        const MediaPipe::Landmark point = tracker->landmarks->landmark(i);
        info.points.append(QPointF(width * double(point.x), height * double(point.y)));
    }
    return info;
}

void MediaPipeFaceMesh::setAdjusterJson(const QJsonObject& json, int index)
{
    QMutexLocker objectLock(&d->mutex);
    Tracker* tracker = d->findOrCreateLocked(index);
    QMutexLocker lock(&tracker->mutex);
    tracker->landmarks->fromJson(json);
}

QJsonObject MediaPipeFaceMesh::adjusterJson(int index)
{
    Tracker* tracker = d->find(index);
    if (!tracker)
        return {};
    QMutexLocker lock(&tracker->mutex);
    return tracker->landmarks->toJson();
}

bool MediaPipeFaceMesh::isAdjusterJsonUpdated(int index)
{
    Tracker* tracker = d->find(index);
    if (!tracker)
        return false;
    QMutexLocker lock(&tracker->mutex);
    return tracker->landmarks->calibrationDue();
}

bool MediaPipeFaceMesh::takeAdjusterLevelsMoved(int index)
{
    Tracker* tracker = d->find(index);
    if (!tracker)
        return false;
    QMutexLocker lock(&tracker->mutex);
    return tracker->landmarks->takeCalibrationMoved();
}

void MediaPipeFaceMesh::setAdaptiveSamplerEnabled(int enabled)
{
    QMutexLocker objectLock(&d->mutex);
    d->adaptiveSampler = enabled;
    for (auto& [index, tracker] : d->trackers) {
        QMutexLocker lock(&tracker->mutex);
        tracker->landmarks->setAdaptive(enabled != 0);
    }
}

bool MediaPipeFaceMesh::isAdaptiveSamplerEnabled() const
{
    QMutexLocker lock(&d->mutex);
    return d->adaptiveSampler != 0;
}

} // namespace Vexalo::Orvena::Viza
