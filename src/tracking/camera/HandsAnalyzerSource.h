#pragma once
#include <memory>

#include <QString>

#include "tracking/AbstractTrackingSource.h"
#include "tracking/camera/AnalyzerDisplayInfo.h"

namespace Vexalo::Orvena::Framework {
class HandsTrackingInterface;
}

namespace Vexalo::Orvena::Viza {

class Settings;

// The hand values of one camera for a live model, analysed on the thread shared by every hands
// source of the same tracker and camera. A lost hand publishes its registered neutral values,
// whatever the user's adjusters; found values pass through the adjusters.
class HandsAnalyzerSource : public AbstractTrackingSource
{
    Q_OBJECT
public:
    HandsAnalyzerSource(Settings* settings, QObject* parent = nullptr);
    ~HandsAnalyzerSource() override;

    Type type() const override;

    bool setAnalyzer(const std::weak_ptr<Framework::HandsTrackingInterface>& analyzer);
    // An empty id stops the analysis; true when it runs.
    bool setCameraId(const QString& id);
    std::weak_ptr<Framework::HandsTrackingInterface> analyzer() const;
    QString cameraId() const;
    bool isRunning() const;

    Framework::SourceParameters parameters() const;
    Framework::SourceParameters adjustedParameters() const;
    Framework::SourceParameters relativeParameters() const;
    void calibrate();
    // Sends adjusted hand values on: as three rows by the hands' layouts (the left hand, the
    // right hand, both), one rowChanged each in that order, and as the named set where that is
    // listened to.
    void publishHandValues(const Framework::SourceParameters& values);

public slots:
    void setDisplayInfoEnabled(bool enabled);
    void setAnalysisResult(const Vexalo::Orvena::Framework::SourceParameters& values);
    void setDisplayInfo(const Vexalo::Orvena::Framework::AnalyzerDisplayInfo& left,
                        const Vexalo::Orvena::Framework::AnalyzerDisplayInfo& right);
    void setUndetected();

signals:
    void displayInfoChanged(const Vexalo::Orvena::Framework::AnalyzerDisplayInfo& left,
                            const Vexalo::Orvena::Framework::AnalyzerDisplayInfo& right);
    void frameProcessed();

private:
    void restartAnalysis();

    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace Vexalo::Orvena::Viza
