#include "tracking/camera/MediaPipeFaceMesh.h"

#include <map>

#include <QMutex>
#include <QMutexLocker>

namespace Vexalo::Orvena::Viza {

namespace {
// One index's state. The landmark layer is not part of this build, so a tracker never holds
// landmarks; its bookkeeping (image size, adaptive switch, calibration) works all the same.
struct Tracker
{
    QMutex mutex;
    QSizeF imageSize;
    bool adaptive = true;
    QJsonObject calibration;
};
} // namespace

class MediaPipeFaceMesh::Private
{
public:
    mutable QMutex mutex;
    int adaptiveSampler = 1;
    std::map<int, std::unique_ptr<Tracker>> trackers;

    Tracker* find(int index) const
    {
        QMutexLocker lock(&mutex);
        auto it = trackers.find(index);
        return it == trackers.end() ? nullptr : it->second.get();
    }

    Tracker* findOrCreate(int index)
    {
        QMutexLocker lock(&mutex);
        auto& slot = trackers[index];
        if (!slot) {
            slot = std::make_unique<Tracker>();
            slot->adaptive = adaptiveSampler != 0;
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
    Tracker* tracker = d->findOrCreate(index);
    QMutexLocker lock(&tracker->mutex);
    tracker->imageSize = QSizeF(image.size());
    return false;
}

int MediaPipeFaceMesh::state(int index)
{
    Tracker* tracker = d->find(index);
    if (!tracker)
        return 0;
    QMutexLocker lock(&tracker->mutex);
    return 2;
}

bool MediaPipeFaceMesh::calibrate(const QImage& image, int index)
{
    Q_UNUSED(image);
    Tracker* tracker = d->find(index);
    if (!tracker)
        return false;
    QMutexLocker lock(&tracker->mutex);
    tracker->calibration = QJsonObject();
    return true;
}

Framework::FaceParameters MediaPipeFaceMesh::result(int index)
{
    Q_UNUSED(index);
    return {};
}

Framework::AnalyzerDisplayInfo MediaPipeFaceMesh::displayInfo(int index)
{
    Framework::AnalyzerDisplayInfo info;
    if (Tracker* tracker = d->find(index)) {
        QMutexLocker lock(&tracker->mutex);
        info.imageSize = tracker->imageSize;
    }
    return info;
}

void MediaPipeFaceMesh::setAdjusterJson(const QJsonObject& json, int index)
{
    if (json.isEmpty())
        return;
    Tracker* tracker = d->findOrCreate(index);
    QMutexLocker lock(&tracker->mutex);
    tracker->calibration = json;
}

QJsonObject MediaPipeFaceMesh::adjusterJson(int index)
{
    Tracker* tracker = d->find(index);
    if (!tracker)
        return {};
    QMutexLocker lock(&tracker->mutex);
    return tracker->calibration;
}

bool MediaPipeFaceMesh::isAdjusterJsonUpdated(int index)
{
    Q_UNUSED(index);
    return false;
}

void MediaPipeFaceMesh::setAdaptiveSamplerEnabled(bool on)
{
    QMutexLocker lock(&d->mutex);
    d->adaptiveSampler = on ? 1 : 0;
    for (auto& [index, tracker] : d->trackers) {
        QMutexLocker trackerLock(&tracker->mutex);
        tracker->adaptive = on;
    }
}

bool MediaPipeFaceMesh::isAdaptiveSamplerEnabled() const
{
    QMutexLocker lock(&d->mutex);
    return d->adaptiveSampler != 0;
}

} // namespace Vexalo::Orvena::Viza
