#include "tracking/camera/MediaPipeHands.h"

#include <map>

#include <QMutex>
#include <QMutexLocker>

namespace Vexalo::Orvena::Viza {

namespace {
struct Tracker
{
    QSizeF imageSize;
};

// A frame without hands: 0 for found, angles and positions, 1 for openness and every finger.
Framework::HandsParameters noHands()
{
    using H = Framework::HandsParameters;
    H values;
    for (int side : {0, 13}) {
        for (int i = H::HandLeftOpen; i <= H::HandLeftFingerPinky; ++i)
            values.values[side + i] = 1.0f;
    }
    values.values[H::HandDistance] = 1.0f;
    return values;
}
} // namespace

class MediaPipeHands::Private
{
public:
    QMutex mutex;
    std::map<int, Tracker> trackers;
};

MediaPipeHands::MediaPipeHands()
    : QObject(nullptr)
    , d(std::make_unique<Private>())
{
}

MediaPipeHands::~MediaPipeHands() = default;

QString MediaPipeHands::name() const
{
    return QStringLiteral("MediaPipe Hands");
}

bool MediaPipeHands::process(const QImage& image, int index)
{
    QMutexLocker lock(&d->mutex);
    d->trackers[index].imageSize = QSizeF(image.size());
    return false;
}

int MediaPipeHands::state(int index)
{
    QMutexLocker lock(&d->mutex);
    return d->trackers.contains(index) ? 2 : 0;
}

int MediaPipeHands::leftHandState(int index)
{
    return state(index);
}

int MediaPipeHands::rightHandState(int index)
{
    return state(index);
}

Framework::HandsParameters MediaPipeHands::result(int index)
{
    Q_UNUSED(index);
    return noHands();
}

Framework::AnalyzerDisplayInfo MediaPipeHands::leftDisplayInfo(int index)
{
    Framework::AnalyzerDisplayInfo info;
    QMutexLocker lock(&d->mutex);
    if (auto it = d->trackers.find(index); it != d->trackers.end())
        info.imageSize = it->second.imageSize;
    return info;
}

Framework::AnalyzerDisplayInfo MediaPipeHands::rightDisplayInfo(int index)
{
    return leftDisplayInfo(index);
}

} // namespace Vexalo::Orvena::Viza
