#include "tracking/camera/HandsAnalyzerSource.h"

#include <QPointer>

#include "core/settings/Settings.h"
#include "tracking/camera/HandsTrackingInterface.h"

namespace Vexalo::Orvena::Viza {

struct HandsAnalyzerSource::Impl
{
    QPointer<Settings> settings;
    std::weak_ptr<Framework::HandsTrackingInterface> analyzer;
    QString cameraId;
    bool running = false;
};

HandsAnalyzerSource::HandsAnalyzerSource(Settings* settings, QObject* parent)
    : AbstractTrackingSource(parent)
    , d(std::make_unique<Impl>())
{
    d->settings = settings;
}

HandsAnalyzerSource::~HandsAnalyzerSource() = default;

AbstractTrackingSource::Type HandsAnalyzerSource::type() const
{
    return Hands;
}

void HandsAnalyzerSource::setAnalyzer(const std::shared_ptr<Framework::HandsTrackingInterface>& analyzer)
{
    d->analyzer = analyzer;
}

bool HandsAnalyzerSource::setCameraId(const QString& id)
{
    d->cameraId = id;
    d->running = false;
    if (id.isEmpty())
        return false;
    emit errorOccurred(QStringLiteral("Failed to open the camera: %1").arg(id));
    return false;
}

QString HandsAnalyzerSource::cameraId() const
{
    return d->cameraId;
}

bool HandsAnalyzerSource::isRunning() const
{
    return d->running;
}

} // namespace Vexalo::Orvena::Viza
