#include "online/collaboration/CollaborationCameraSource.h"

#include <QPointer>

#include "online/collaboration/FrameEncoder.h"
#include "tracking/camera/FaceAnalyzerSource.h"

namespace Vexalo::Orvena::Viza {

struct CollaborationCameraSource::Impl
{
    explicit Impl(Settings* settings)
        : face(settings)
    {}

    QPointer<QObject> manager;
    FaceAnalyzerSource face;
    Collaboration::FrameEncoder encoder;
};

CollaborationCameraSource::CollaborationCameraSource(QObject* manager, Settings* settings, QObject* parent)
    : CollaborationSendSource(parent),
      d(std::make_unique<Impl>(settings))
{
    d->manager = manager;
    connect(&d->face, &AbstractTrackingSource::parametersChanged, this,
            [this](const Framework::SourceParameters& values) { onParametersChanged(values); });
    // A camera change made through the manager reaches the analysis.
    if (manager && manager->metaObject()->indexOfSignal("cameraDeviceIdChanged(QString)") >= 0)
        connect(manager, SIGNAL(cameraDeviceIdChanged(QString)), this, SLOT(followCamera(QString)));
}

CollaborationCameraSource::~CollaborationCameraSource() = default;

int CollaborationCameraSource::type() const
{
    return Camera;
}

bool CollaborationCameraSource::setCameraId(const QString& deviceId)
{
    return d->face.setCameraId(deviceId);
}

void CollaborationCameraSource::setAnalyzer(const std::shared_ptr<Framework::FaceTrackingInterface>& analyzer)
{
    d->face.setAnalyzer(analyzer);
}

void CollaborationCameraSource::followCamera(const QString& deviceId)
{
    d->face.setCameraId(deviceId);
}

void CollaborationCameraSource::onParametersChanged(const Framework::SourceParameters& values)
{
    if (d->manager)
        sendFrame(d->manager, d->encoder.encode(Collaboration::makeTrackingFrame(values)));
}

} // namespace Vexalo::Orvena::Viza
