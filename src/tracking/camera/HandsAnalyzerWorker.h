#pragma once
#include <memory>

#include <QImage>
#include <QObject>
#include <QPointer>
#include <QString>

#include "tracking/SourceParameters.h"
#include "tracking/camera/AnalyzerDisplayInfo.h"
#include "tracking/capture/CameraHandler.h"

class QThread;

namespace Vexalo::Orvena::Framework {
class HandsTrackingInterface;
}

namespace Vexalo::Orvena::Viza {

// Runs the hand tracker for one camera on an analysis thread of its own and names its values,
// holding a hand that is still present after smoothing at its last values. After construction
// every slot but notifyFrame runs on that thread.
class HandsAnalyzerWorker : public QObject
{
    Q_OBJECT
public:
    // The tracker index is the camera id's place in the process-wide list of hand cameras,
    // counted apart from the face inputs.
    HandsAnalyzerWorker(std::weak_ptr<Framework::HandsTrackingInterface> analyzer, const QString& cameraId);
    ~HandsAnalyzerWorker() override;

    int trackerIndex() const;

public slots:
    void notifyFrame();
    void analyze(const QImage& image);
    void calibrate();
    void addDisplayInfoRequest();
    void removeDisplayInfoRequest();

signals:
    void calibrated();
    void calibrationFailed(QString msg);
    void lost();
    void detected(Vexalo::Orvena::Framework::SourceParameters values);
    void displayInfoChanged(Vexalo::Orvena::Framework::AnalyzerDisplayInfo left,
                            Vexalo::Orvena::Framework::AnalyzerDisplayInfo right);
    void unknownErrorOccurred(QString msg = QString());
    void frameProcessed();

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

// One analysis thread, its worker and its camera, shared by every hands source on the same
// pair of tracker and camera; released like the face record.
struct HandsAnalyzerThread
{
    // Throws std::invalid_argument when the camera neither opens nor waits for a permission.
    HandsAnalyzerThread(const std::weak_ptr<Framework::HandsTrackingInterface>& analyzer, const QString& cameraId);
    ~HandsAnalyzerThread();
    HandsAnalyzerThread(const HandsAnalyzerThread&) = delete;
    HandsAnalyzerThread& operator=(const HandsAnalyzerThread&) = delete;

    QPointer<QThread> thread;
    QPointer<HandsAnalyzerWorker> worker;
    CameraHandler camera;
};

std::shared_ptr<HandsAnalyzerThread> acquireHandsAnalyzerThread(const std::weak_ptr<Framework::HandsTrackingInterface>& analyzer,
                                                                const QString& cameraId);

} // namespace Vexalo::Orvena::Viza
