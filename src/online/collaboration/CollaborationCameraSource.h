#pragma once
#include <memory>

#include <QObject>

#include "online/collaboration/CollaborationSendSource.h"
#include "tracking/SourceParameters.h"

namespace Vexalo::Orvena::Framework {
class FaceTrackingInterface;
}

namespace Vexalo::Orvena::Viza {

class Settings;

// Sends the user's face, as a camera of its own analyses it, to the room: one tracking frame
// per analysis result, change-only encoded. The manager is reached by its meta-object (its
// sendFrameData and cameraDeviceIdChanged), since it lies above this library.
class CollaborationCameraSource : public CollaborationSendSource
{
    Q_OBJECT
public:
    CollaborationCameraSource(QObject* manager, Settings* settings, QObject* parent = nullptr);
    ~CollaborationCameraSource() override;

    int type() const override;
    // Tells whether the analysis runs with that camera.
    bool setCameraId(const QString& deviceId);
    void setAnalyzer(const std::shared_ptr<Framework::FaceTrackingInterface>& analyzer);

private slots:
    void followCamera(const QString& deviceId);

private:
    void onParametersChanged(const Framework::SourceParameters& values);

    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace Vexalo::Orvena::Viza
