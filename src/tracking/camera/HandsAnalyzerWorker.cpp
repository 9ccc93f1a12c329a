#include "tracking/camera/HandsAnalyzerWorker.h"

#include <exception>
#include <stdexcept>
#include <utility>

#include <QCoreApplication>
#include <QDebug>
#include <QHash>
#include <QStringList>
#include <QThread>

#include "tracking/HandsParameters.h"
#include "tracking/camera/AnalysisThreads.h"
#include "tracking/camera/AnalyzerWorkerCore.h"
#include "tracking/camera/HandsTrackingInterface.h"

namespace Vexalo::Orvena::Viza {

namespace {
using H = Framework::HandsParameters;

QStringList& handCameras()
{
    static QStringList cameras;
    return cameras;
}

QHash<QPair<QString, QString>, std::weak_ptr<HandsAnalyzerThread>>& handThreads()
{
    static QHash<QPair<QString, QString>, std::weak_ptr<HandsAnalyzerThread>> threads;
    return threads;
}

const QString& handName(int type)
{
    static const std::array<QString, H::Count> names = [] {
        std::array<QString, H::Count> result;
        for (int i = 0; i < H::Count; ++i)
            result[std::size_t(i)] = H::typeName(i);
        return result;
    }();
    return names[std::size_t(type)];
}
} // namespace

struct HandsAnalyzerWorker::Impl : AnalyzerWorkerCore<Framework::HandsTrackingInterface>
{
    Framework::SourceParameters lastValues;

    // One hand's names by its state: 2 the frame's values, 1 the last ones, 0 only "not found".
    void nameHand(Framework::SourceParameters& values, const H& record, int state, int first, int last) const
    {
        if (state == 0) {
            values.insert(handName(first), 0.0f);
            return;
        }
        for (int i = first; i <= last; ++i)
            values.insert(handName(i), state == 2 ? record.values[std::size_t(i)] : lastValues.value(handName(i)));
    }
};

HandsAnalyzerWorker::HandsAnalyzerWorker(std::weak_ptr<Framework::HandsTrackingInterface> analyzer,
                                         const QString& cameraId)
    : d(std::make_unique<Impl>())
{
    qRegisterMetaType<Framework::SourceParameters>();
    qRegisterMetaType<Framework::AnalyzerDisplayInfo>();
    d->analyzer = std::move(analyzer);
    d->trackerIndex = Impl::indexIn(handCameras(), cameraId);
}

HandsAnalyzerWorker::~HandsAnalyzerWorker() = default;

int HandsAnalyzerWorker::trackerIndex() const
{
    return d->trackerIndex;
}

void HandsAnalyzerWorker::notifyFrame()
{
    d->frames.announce();
}

void HandsAnalyzerWorker::analyze(const QImage& image)
{
    d->analyze(*this, image, Framework::ProfileQueue::Hands, [this, &image](Framework::HandsTrackingInterface& tracker) {
        const int index = d->trackerIndex;
        if (!tracker.process(image, index)) {
            emit lost();
            return;
        }
        // The tracker's left half holds the hand the library labels right: exchange them so
        // the published left values describe the hand it labels left.
        H record = tracker.result(index);
        for (int i = H::HandLeftFound; i <= H::HandLeftFingerPinky; ++i)
            std::swap(record.values[std::size_t(i)], record.values[std::size_t(i + H::HandRightFound)]);
        const int leftState = tracker.rightHandState(index);
        const int rightState = tracker.leftHandState(index);
        Framework::SourceParameters values;
        values.reserve(H::Count);
        d->nameHand(values, record, leftState, H::HandLeftFound, H::HandLeftFingerPinky);
        d->nameHand(values, record, rightState, H::HandRightFound, H::HandRightFingerPinky);
        if (leftState != 0 && rightState != 0) {
            const bool held = leftState == 1 || rightState == 1;
            d->nameHand(values, record, held ? 1 : 2, H::HandBothFound, H::HandDistance);
        } else {
            values.insert(handName(H::HandBothFound), 0.0f);
        }
        d->lastValues = values;
        emit detected(values);
        if (d->displayRequests > 0)
            emit displayInfoChanged(tracker.leftDisplayInfo(index), tracker.rightDisplayInfo(index));
    });
}

void HandsAnalyzerWorker::calibrate()
{
    d->calibrate(*this);
}

void HandsAnalyzerWorker::addDisplayInfoRequest()
{
    ++d->displayRequests;
}

void HandsAnalyzerWorker::removeDisplayInfoRequest()
{
    --d->displayRequests;
}

HandsAnalyzerThread::HandsAnalyzerThread(const std::weak_ptr<Framework::HandsTrackingInterface>& analyzer,
                                         const QString& cameraId)
    : thread(new QThread)
    , worker(new HandsAnalyzerWorker(analyzer, cameraId))
    , camera(cameraId)
{
    if (!camera.hasCamera() && !camera.isRequestingPermission()) {
        delete worker.data();
        delete thread.data();
        throw std::invalid_argument(QStringLiteral("Failed to open camera: %1").arg(cameraId).toStdString());
    }
    // The name the system shows for the thread, so its cost can be told apart.
    thread->setObjectName(QStringLiteral("HandsAnalyzer"));
    worker->moveToThread(thread);
    QObject::connect(thread, &QThread::finished, worker, &QObject::deleteLater);
    QObject::connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    QObject::connect(&camera, &CameraHandler::updated, worker, &HandsAnalyzerWorker::notifyFrame, Qt::DirectConnection);
    QObject::connect(&camera, &CameraHandler::updated, worker, &HandsAnalyzerWorker::analyze);
    QObject::connect(worker, &HandsAnalyzerWorker::calibrationFailed, QCoreApplication::instance(),
                     [](const QString& message) { qWarning() << "Hands Calibration Failed:" << message; });
    QObject::connect(worker, &HandsAnalyzerWorker::unknownErrorOccurred, QCoreApplication::instance(),
                     [](const QString& message) { qWarning() << "Unknown Error Occurred in Hands Analysis:" << message; });
    registerAnalysisThread(thread);
    thread->start(QThread::InheritPriority);
}

HandsAnalyzerThread::~HandsAnalyzerThread()
{
    if (thread)
        thread->quit();
}

std::shared_ptr<HandsAnalyzerThread> acquireHandsAnalyzerThread(const std::weak_ptr<Framework::HandsTrackingInterface>& analyzer,
                                                                const QString& cameraId)
{
    const std::shared_ptr<Framework::HandsTrackingInterface> tracker = analyzer.lock();
    if (!tracker)
        return nullptr;
    const QPair<QString, QString> key(tracker->name(), cameraId);
    auto& threads = handThreads();
    if (auto it = threads.constFind(key); it != threads.cend()) {
        if (std::shared_ptr<HandsAnalyzerThread> live = it->lock())
            return live;
    }
    std::shared_ptr<HandsAnalyzerThread> record;
    try {
        record = std::make_shared<HandsAnalyzerThread>(analyzer, cameraId);
    } catch (const std::exception& error) {
        qWarning().noquote() << error.what();
        return nullptr;
    }
    threads.insert(key, record);
    return record;
}

} // namespace Vexalo::Orvena::Viza
