#pragma once
#include <memory>

#include <QObject>

#include "tracking/camera/FaceTrackingInterface.h"

namespace Vexalo::Orvena::Viza {

// The program's one face tracker: one landmark tracker per tracker index, each serialised by a
// lock of its own, since analyzer workers call it from their threads. An index's tracker is made
// by its first frame or calibration document and lives as long as this object.
class MediaPipeFaceMesh : public QObject, public Framework::FaceTrackingInterface
{
    Q_OBJECT
    Q_INTERFACES(Vexalo::Orvena::Framework::FaceTrackingInterface)
public:
    MediaPipeFaceMesh();
    ~MediaPipeFaceMesh() override;

    QString name() const override;
    bool process(const QImage& image, int index) override;
    int state(int index) override;
    bool calibrate(const QImage& image, int index) override;
    Framework::FaceParameters result(int index) override;
    Framework::AnalyzerDisplayInfo displayInfo(int index) override;
    void setAdjusterJson(const QJsonObject& json, int index) override;
    QJsonObject adjusterJson(int index) override;
    bool isAdjusterJsonUpdated(int index) override;
    bool takeAdjusterLevelsMoved(int index) override;

    // 0 off, anything else on; applied to every index, present and future.
    void setAdaptiveSamplerEnabled(int enabled);
    bool isAdaptiveSamplerEnabled() const;

private:
    class Private;
    std::unique_ptr<Private> d;
};

} // namespace Vexalo::Orvena::Viza
