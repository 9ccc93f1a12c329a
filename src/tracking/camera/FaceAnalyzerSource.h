#pragma once
#include <memory>

#include <QJsonObject>
#include <QString>

#include "tracking/AbstractTrackingSource.h"
#include "tracking/FaceParameters.h"
#include "tracking/camera/AnalyzerDisplayInfo.h"

namespace Vexalo::Orvena::Framework {
class FaceTrackingInterface;
}

namespace Vexalo::Orvena::Viza {

class Settings;

// The face values of one camera or video file for a live model. The analysis runs on the
// thread shared by every source of the same tracker and input; this source smooths what it
// reports (a 250 ms hold before a loss is published, a 500 ms blend when the face is found
// again, an immediate loss when the face left the picture fast), applies the blink steps and
// the user's adjusters, and stores the tracker's calibration document in the settings.
class FaceAnalyzerSource : public AbstractTrackingSource
{
    Q_OBJECT
public:
    enum TrackingState
    {
        Initial = 0,
        Tracking = 1,
        Lost = 2,
        Recovering = 3,
    };
    Q_ENUM(TrackingState)

    FaceAnalyzerSource(Settings* settings, QObject* parent = nullptr);
    ~FaceAnalyzerSource() override;

    Type type() const override;

    // Each binds, restarts the analysis (even for an unchanged value) and tells whether it runs.
    bool setAnalyzer(const std::weak_ptr<Framework::FaceTrackingInterface>& analyzer);
    bool setCameraId(const QString& id);
    bool setVideoFile(const QString& path);

    std::weak_ptr<Framework::FaceTrackingInterface> analyzer() const;
    QString cameraId() const;
    QString videoFile() const;
    bool isRunning() const;
    TrackingState trackingState() const;

    Framework::FaceParameters faceParameters() const;
    // What the source publishes for its current values (blink steps and adjusters applied),
    // by name and by the face values' layout.
    Framework::SourceParameters processedParameters();
    Framework::SourceRow processedRow();
    Framework::SourceParameters relativeParameters() const;
    // Asks the analysis thread to let the tracker learn its calibration again.
    void calibrate();

public slots:
    void setDisplayInfoEnabled(bool enabled);
    void setAnalysisResult(const Vexalo::Orvena::Framework::FaceParameters& parameters);
    void setDisplayInfo(const Vexalo::Orvena::Framework::AnalyzerDisplayInfo& info);
    void setUndetected();
    // `saveSoon` false: the settings keep the document and write it with their next save.
    void setAdjusterJson(const QJsonObject& json, bool saveSoon = true);

signals:
    void displayInfoChanged(const Vexalo::Orvena::Framework::AnalyzerDisplayInfo& info);
    void frameProcessed();

private:
    bool restartAnalysis();
    void publish();

    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace Vexalo::Orvena::Viza
