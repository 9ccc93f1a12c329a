#include "tracking/camera/MediaPipeHands.h"

#include <cmath>
#include <map>

#include <QMutex>
#include <QMutexLocker>

#include "tracking/mediapipe/HandTracker.h"

namespace Vexalo::Orvena::Viza {

namespace {
using H = Framework::HandsParameters;

// One index's landmark tracker, the values of its last frame and how present each set has been
// over the recent frames.
struct Tracker
{
    std::unique_ptr<MediaPipe::HandTracker> landmarks;
    QSizeF imageSize;
    H values;
    float leftPresence = 0.0f;
    float rightPresence = 0.0f;
};

constexpr float kPresenceStep = 0.15f;

// The bones: each finger from its tip down, then the palm from the thumb's root round to the
// index knuckle.
constexpr int kBones[21][2] = {
    {4, 3},   {3, 2},   {2, 1},   {8, 7},   {7, 6},   {6, 5},  {12, 11}, {11, 10}, {10, 9}, {16, 15}, {15, 14},
    {14, 13}, {20, 19}, {19, 18}, {18, 17}, {1, 0},   {0, 17}, {17, 13}, {13, 9},  {9, 5},  {5, 2},
};

int handState(float presence, float found)
{
    if (presence > 0.5f && found != 0.0f)
        return 2;
    return presence >= 0.5f ? 1 : 0;
}

Framework::AnalyzerDisplayInfo handOverlay(const Tracker& tracker, bool left)
{
    Framework::AnalyzerDisplayInfo info;
    info.imageSize = tracker.imageSize;
    const MediaPipe::HandTracker& hand = *tracker.landmarks;
    if (!(left ? hand.leftFound() : hand.rightFound()))
        return info;
    const std::uint64_t count = left ? hand.leftCount() : hand.rightCount();
    const double width = tracker.imageSize.width();
    const double height = tracker.imageSize.height();
    info.points.reserve(qsizetype(count));
    for (std::uint64_t i = 0; i < count; ++i) {
        const MediaPipe::HandTracker::Point p = left ? hand.leftPoint(i) : hand.rightPoint(i);
        info.points.append(QPointF(width * double(p.x), height * double(p.y)));
    }
    // A hand of fewer points than the library's 21 draws only the bones it has both ends of.
    for (const auto& bone : kBones) {
        if (bone[0] < info.points.size() && bone[1] < info.points.size())
            info.lines.append(QLineF(info.points[bone[0]], info.points[bone[1]]));
    }
    return info;
}
} // namespace

class MediaPipeHands::Private
{
public:
    // One lock for the whole object: every call holds it from start to end.
    QMutex mutex;
    std::map<int, std::unique_ptr<Tracker>> trackers;

    Tracker* find(int index)
    {
        auto it = trackers.find(index);
        return it == trackers.end() ? nullptr : it->second.get();
    }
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
    Tracker* tracker = d->find(index);
    if (!tracker) {
        auto made = std::make_unique<Tracker>();
        made->landmarks = MediaPipe::HandTracker::create();
        tracker = made.get();
        d->trackers[index] = std::move(made);
    }
    tracker->imageSize = QSizeF(image.size());
    tracker->landmarks->processImage(image);
    tracker->values = tracker->landmarks->parameters();
    tracker->leftPresence = std::lerp(tracker->leftPresence, tracker->values[H::HandLeftFound], kPresenceStep);
    tracker->rightPresence = std::lerp(tracker->rightPresence, tracker->values[H::HandRightFound], kPresenceStep);
    return !(tracker->leftPresence < 0.5f && tracker->rightPresence < 0.5f);
}

int MediaPipeHands::state(int index)
{
    QMutexLocker lock(&d->mutex);
    const Tracker* tracker = d->find(index);
    if (!tracker)
        return 0;
    return tracker->leftPresence < 0.5f && tracker->rightPresence < 0.5f ? 2 : 3;
}

bool MediaPipeHands::calibrate(const QImage& image, int index)
{
    Q_UNUSED(image);
    QMutexLocker lock(&d->mutex);
    return d->find(index) != nullptr;
}

int MediaPipeHands::leftHandState(int index)
{
    QMutexLocker lock(&d->mutex);
    const Tracker* tracker = d->find(index);
    return tracker ? handState(tracker->leftPresence, tracker->values[H::HandLeftFound]) : 0;
}

int MediaPipeHands::rightHandState(int index)
{
    QMutexLocker lock(&d->mutex);
    const Tracker* tracker = d->find(index);
    return tracker ? handState(tracker->rightPresence, tracker->values[H::HandRightFound]) : 0;
}

Framework::HandsParameters MediaPipeHands::result(int index)
{
    QMutexLocker lock(&d->mutex);
    const Tracker* tracker = d->find(index);
    return tracker ? tracker->values : H{};
}

Framework::AnalyzerDisplayInfo MediaPipeHands::leftDisplayInfo(int index)
{
    QMutexLocker lock(&d->mutex);
    const Tracker* tracker = d->find(index);
    return tracker ? handOverlay(*tracker, true) : Framework::AnalyzerDisplayInfo{};
}

Framework::AnalyzerDisplayInfo MediaPipeHands::rightDisplayInfo(int index)
{
    QMutexLocker lock(&d->mutex);
    const Tracker* tracker = d->find(index);
    return tracker ? handOverlay(*tracker, false) : Framework::AnalyzerDisplayInfo{};
}

} // namespace Vexalo::Orvena::Viza
