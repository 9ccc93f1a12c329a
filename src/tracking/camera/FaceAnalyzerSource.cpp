#include "tracking/camera/FaceAnalyzerSource.h"

#include <QPointer>

#include "core/settings/Settings.h"
#include "tracking/camera/FaceTrackingInterface.h"

namespace Vexalo::Orvena::Viza {

struct FaceAnalyzerSource::Impl
{
    QPointer<Settings> settings;
    std::weak_ptr<Framework::FaceTrackingInterface> analyzer;
    bool videoInput = false;
    QString cameraId;
    QString videoFile;
    bool running = false;
};

FaceAnalyzerSource::FaceAnalyzerSource(Settings* settings, QObject* parent)
    : AbstractTrackingSource(parent)
    , d(std::make_unique<Impl>())
{
    d->settings = settings;
}

FaceAnalyzerSource::~FaceAnalyzerSource() = default;

AbstractTrackingSource::Type FaceAnalyzerSource::type() const
{
    return d->videoInput ? Video : WebCamera;
}

bool FaceAnalyzerSource::setAnalyzer(const std::shared_ptr<Framework::FaceTrackingInterface>& analyzer)
{
    d->analyzer = analyzer;
    return restart();
}

bool FaceAnalyzerSource::setCameraId(const QString& id)
{
    d->videoInput = false;
    d->videoFile.clear();
    d->cameraId = id;
    return restart();
}

bool FaceAnalyzerSource::setVideoFile(const QString& path)
{
    d->videoInput = true;
    d->cameraId.clear();
    d->videoFile = path;
    return restart();
}

QString FaceAnalyzerSource::cameraId() const
{
    return d->cameraId;
}

QString FaceAnalyzerSource::videoFile() const
{
    return d->videoFile;
}

bool FaceAnalyzerSource::isRunning() const
{
    return d->running;
}

bool FaceAnalyzerSource::restart()
{
    d->running = false;
    const QString input = d->videoInput ? d->videoFile : d->cameraId;
    if (input.isEmpty() || d->analyzer.expired())
        return false;
    // No capture device or decoder exists in this build: the input cannot start.
    emit errorOccurred(d->videoInput ? QStringLiteral("Failed to open the video file: %1").arg(input)
                                     : QStringLiteral("Failed to open the camera: %1").arg(input));
    return false;
}

} // namespace Vexalo::Orvena::Viza
