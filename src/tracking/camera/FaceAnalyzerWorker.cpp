#include "tracking/camera/FaceAnalyzerWorker.h"

#include <exception>
#include <stdexcept>

#include <QCoreApplication>
#include <QDebug>
#include <QHash>
#include <QStringList>
#include <QThread>

#include "tracking/camera/AnalysisThreads.h"
#include "tracking/camera/AnalyzerWorkerCore.h"
#include "tracking/camera/FaceTrackingInterface.h"

namespace Vexalo::Orvena::Viza {

namespace {
// Both tables belong to the GUI thread and only grow.
QStringList& faceInputs()
{
    static QStringList inputs;
    return inputs;
}

QHash<QPair<QString, QString>, std::weak_ptr<FaceAnalyzerThread>>& faceThreads()
{
    static QHash<QPair<QString, QString>, std::weak_ptr<FaceAnalyzerThread>> threads;
    return threads;
}

} // namespace

struct FaceAnalyzerWorker::Impl : AnalyzerWorkerCore<Framework::FaceTrackingInterface>
{
    QJsonObject calibration;
};

FaceAnalyzerWorker::FaceAnalyzerWorker(std::weak_ptr<Framework::FaceTrackingInterface> analyzer, int kind,
                                       const QString& input, const QJsonObject& calibration)
    : d(std::make_unique<Impl>())
{
    Q_UNUSED(kind);
    qRegisterMetaType<Framework::FaceParameters>();
    qRegisterMetaType<Framework::AnalyzerDisplayInfo>();
    d->analyzer = std::move(analyzer);
    d->trackerIndex = Impl::indexIn(faceInputs(), input);
    d->calibration = calibration;
}

FaceAnalyzerWorker::~FaceAnalyzerWorker() = default;

int FaceAnalyzerWorker::trackerIndex() const
{
    return d->trackerIndex;
}

void FaceAnalyzerWorker::restoreCalibration()
{
    // The tracker's first document builds it (its landmark model is loaded then): on this
    // thread, not the GUI's.
    if (auto tracker = d->analyzer.lock())
        tracker->setAdjusterJson(d->calibration, d->trackerIndex);
}

void FaceAnalyzerWorker::notifyFrame()
{
    d->frames.announce();
}

void FaceAnalyzerWorker::analyze(const QImage& image)
{
    d->analyze(*this, image, Framework::ProfileQueue::Face, [this, &image](Framework::FaceTrackingInterface& tracker) {
        const int index = d->trackerIndex;
        if (!tracker.process(image, index)) {
            emit lost();
            return;
        }
        emit detected(tracker.result(index));
        if (d->displayRequests > 0)
            emit displayInfoChanged(tracker.displayInfo(index));
        if (tracker.isAdjusterJsonUpdated(index))
            emit adjusterJsonChanged(tracker.adjusterJson(index), tracker.takeAdjusterLevelsMoved(index));
    });
}

void FaceAnalyzerWorker::calibrate()
{
    d->calibrate(*this);
}

void FaceAnalyzerWorker::addDisplayInfoRequest()
{
    ++d->displayRequests;
}

void FaceAnalyzerWorker::removeDisplayInfoRequest()
{
    --d->displayRequests;
}

FaceAnalyzerThread::FaceAnalyzerThread(const std::weak_ptr<Framework::FaceTrackingInterface>& analyzer, int kind,
                                       const QString& input, const QJsonObject& calibration)
    : thread(new QThread)
    , worker(new FaceAnalyzerWorker(analyzer, kind, input, calibration))
    , source(kind, input)
{
    if (!source.isOpened() && !source.isPermissionPending()) {
        delete worker.data();
        delete thread.data();
        throw std::invalid_argument(QStringLiteral("Failed to open camera(or video): %1").arg(input).toStdString());
    }
    // The name the system shows for the thread, so its cost can be told apart.
    thread->setObjectName(QStringLiteral("FaceAnalyzer"));
    worker->moveToThread(thread);
    // Before any frame reaches the worker.
    QMetaObject::invokeMethod(worker, &FaceAnalyzerWorker::restoreCalibration);
    QObject::connect(thread, &QThread::finished, worker, &QObject::deleteLater);
    QObject::connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    // The direct count of a frame always comes before the queued analysis of the same frame.
    QObject::connect(&source, &ImageSource::updated, worker, &FaceAnalyzerWorker::notifyFrame, Qt::DirectConnection);
    QObject::connect(&source, &ImageSource::updated, worker, &FaceAnalyzerWorker::analyze);
    QObject::connect(worker, &FaceAnalyzerWorker::calibrationFailed, QCoreApplication::instance(),
                     [](const QString& message) { qWarning() << "Face Calibration Failed:" << message; });
    QObject::connect(worker, &FaceAnalyzerWorker::unknownErrorOccurred, QCoreApplication::instance(),
                     [](const QString& message) { qWarning() << "Unknown Error Occurred in Face Analysis:" << message; });
    registerAnalysisThread(thread);
    thread->start(QThread::InheritPriority);
}

FaceAnalyzerThread::~FaceAnalyzerThread()
{
    // Nothing waits: the worker ends the frame it is on, then the thread deletes it and itself.
    // The input closes with the source member, right after this.
    if (thread)
        thread->quit();
}

std::shared_ptr<FaceAnalyzerThread> acquireFaceAnalyzerThread(const std::weak_ptr<Framework::FaceTrackingInterface>& analyzer,
                                                              int kind, const QString& input,
                                                              const QJsonObject& calibration)
{
    const std::shared_ptr<Framework::FaceTrackingInterface> tracker = analyzer.lock();
    if (!tracker)
        return nullptr;
    const QPair<QString, QString> key(tracker->name(), input);
    auto& threads = faceThreads();
    if (auto it = threads.constFind(key); it != threads.cend()) {
        if (std::shared_ptr<FaceAnalyzerThread> live = it->lock())
            return live;
    }
    std::shared_ptr<FaceAnalyzerThread> record;
    try {
        record = std::make_shared<FaceAnalyzerThread>(analyzer, kind, input, calibration);
    } catch (const std::exception& error) {
        qWarning().noquote() << error.what();
        return nullptr;
    }
    threads.insert(key, record);
    return record;
}

} // namespace Vexalo::Orvena::Viza
