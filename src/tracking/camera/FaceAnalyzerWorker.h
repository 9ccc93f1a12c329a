#pragma once
#include <memory>

#include <QImage>
#include <QJsonObject>
#include <QObject>
#include <QPointer>
#include <QString>

#include "tracking/FaceParameters.h"
#include "tracking/camera/AnalyzerDisplayInfo.h"
#include "tracking/camera/ImageSource.h"

class QThread;

namespace Vexalo::Orvena::Framework {
class FaceTrackingInterface;
}

namespace Vexalo::Orvena::Viza {

// Runs the face tracker for one input on an analysis thread of its own. After construction
// every slot but notifyFrame runs on that thread; notifyFrame runs where the frame is announced.
class FaceAnalyzerWorker : public QObject
{
    Q_OBJECT
public:
    // The tracker index is the input name's place in the process-wide list of face inputs, so
    // an input keeps its tracker state for the life of the process. The stored calibration
    // document goes to the tracker first thing on the analysis thread (restoreCalibration).
    FaceAnalyzerWorker(std::weak_ptr<Framework::FaceTrackingInterface> analyzer, int kind, const QString& input,
                       const QJsonObject& calibration);
    ~FaceAnalyzerWorker() override;

    int trackerIndex() const;

public slots:
    void restoreCalibration();
    void notifyFrame();
    void analyze(const QImage& image);
    void calibrate();
    void addDisplayInfoRequest();
    void removeDisplayInfoRequest();

signals:
    void calibrated();
    void calibrationFailed(QString msg);
    void lost();
    void detected(Vexalo::Orvena::Framework::FaceParameters parameters);
    void displayInfoChanged(Vexalo::Orvena::Framework::AnalyzerDisplayInfo info);
    void unknownErrorOccurred(QString msg = QString());
    // `levelsMoved`: the calibration's levels moved since the last document that said so.
    void adjusterJsonChanged(QJsonObject json, bool levelsMoved);
    void frameProcessed();

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

// One analysis thread, its worker and its frame input, shared by every face source on the same
// pair of tracker and input. Letting the last user go asks the thread to quit and closes the
// input; the thread then deletes the worker and itself.
struct FaceAnalyzerThread
{
    // Throws std::invalid_argument when the input neither opens nor waits for a permission.
    FaceAnalyzerThread(const std::weak_ptr<Framework::FaceTrackingInterface>& analyzer, int kind,
                       const QString& input, const QJsonObject& calibration);
    ~FaceAnalyzerThread();
    FaceAnalyzerThread(const FaceAnalyzerThread&) = delete;
    FaceAnalyzerThread& operator=(const FaceAnalyzerThread&) = delete;

    QPointer<QThread> thread;
    QPointer<FaceAnalyzerWorker> worker;
    ImageSource source;
};

// The record of (tracker name, input name): the live one when a source already uses the pair
// (its kind and document then decide), else a new one; null without a live tracker or when the
// input does not open (logged). GUI thread.
std::shared_ptr<FaceAnalyzerThread> acquireFaceAnalyzerThread(const std::weak_ptr<Framework::FaceTrackingInterface>& analyzer,
                                                              int kind, const QString& input,
                                                              const QJsonObject& calibration);

} // namespace Vexalo::Orvena::Viza
