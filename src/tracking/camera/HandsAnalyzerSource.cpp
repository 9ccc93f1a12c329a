#include "tracking/camera/HandsAnalyzerSource.h"

#include <QMetaMethod>
#include <QMetaObject>
#include <QPointer>

#include "core/settings/Settings.h"
#include "tracking/HandsParameters.h"
#include "tracking/SourceAdjuster.h"
#include "tracking/SourceAttributes.h"
#include "tracking/camera/HandsAnalyzerWorker.h"
#include "tracking/camera/HandsTrackingInterface.h"

namespace Vexalo::Orvena::Viza {

namespace {
using H = Framework::HandsParameters;

// A lost hand's values at their registered neutral values, turned back through the relative
// step so that adjusting them gives those neutral values again.
void fillLostHands(Framework::SourceParameters& values, const Framework::SourceAdjuster& adjuster)
{
    const auto fill = [&](int found, int first, int last) {
        const QString foundName = H::typeName(found);
        if (!values.contains(foundName) || values.value(foundName) != 0.0f)
            return;
        Framework::SourceParameters defaults;
        for (int i = first; i <= last; ++i) {
            const QString name = H::typeName(i);
            defaults.insert(name, Framework::SourceAttributes::attribute(name).base);
        }
        values.merge(adjuster.unadjustRelative(defaults));
    };
    fill(H::HandLeftFound, H::HandLeftAngleX, H::HandLeftFingerPinky);
    fill(H::HandRightFound, H::HandRightAngleX, H::HandRightFingerPinky);
    fill(H::HandBothFound, H::HandDistance, H::HandDistance);
}
} // namespace

struct HandsAnalyzerSource::Impl
{
    QPointer<Settings> settings;
    std::shared_ptr<HandsAnalyzerThread> thread;
    std::weak_ptr<Framework::HandsTrackingInterface> analyzer;
    QString trackingName;
    QString cameraId;
    bool displayInfoEnabled = false;
    Framework::SourceParameters currentValues;
    Framework::SourceAdjuster adjuster;

    HandsAnalyzerWorker* worker() const { return thread ? thread->worker.data() : nullptr; }
};

HandsAnalyzerSource::HandsAnalyzerSource(Settings* settings, QObject* parent)
    : AbstractTrackingSource(parent)
    , d(std::make_unique<Impl>())
{
    d->settings = settings;
    if (settings) {
        connect(settings, &Settings::adjusterParameterChanged, this,
                [this](const QString& trackingName, const QString& deviceName, const Adjuster::Parameter& parameter) {
                    if (trackingName == d->trackingName && deviceName == d->cameraId)
                        d->adjuster.entries.insert(parameter.id, parameter);
                });
    }
}

HandsAnalyzerSource::~HandsAnalyzerSource()
{
    setDisplayInfoEnabled(false);
    d.reset();
}

AbstractTrackingSource::Type HandsAnalyzerSource::type() const
{
    return Hands;
}

bool HandsAnalyzerSource::setAnalyzer(const std::weak_ptr<Framework::HandsTrackingInterface>& analyzer)
{
    d->analyzer = analyzer;
    const auto tracker = analyzer.lock();
    d->trackingName = tracker ? tracker->name() : QString();
    restartAnalysis();
    return isRunning();
}

bool HandsAnalyzerSource::setCameraId(const QString& id)
{
    d->cameraId = id;
    restartAnalysis();
    return isRunning();
}

std::weak_ptr<Framework::HandsTrackingInterface> HandsAnalyzerSource::analyzer() const
{
    return d->analyzer;
}

QString HandsAnalyzerSource::cameraId() const
{
    return d->cameraId;
}

bool HandsAnalyzerSource::isRunning() const
{
    return d && d->thread != nullptr;
}

Framework::SourceParameters HandsAnalyzerSource::parameters() const
{
    return d->currentValues;
}

Framework::SourceParameters HandsAnalyzerSource::adjustedParameters() const
{
    return d->adjuster.adjust(d->currentValues);
}

Framework::SourceParameters HandsAnalyzerSource::relativeParameters() const
{
    return d->adjuster.adjustRelative(d->currentValues);
}

void HandsAnalyzerSource::calibrate()
{
    if (HandsAnalyzerWorker* worker = d->worker())
        QMetaObject::invokeMethod(worker, &HandsAnalyzerWorker::calibrate);
}

void HandsAnalyzerSource::setDisplayInfoEnabled(bool enabled)
{
    if (!d || enabled == d->displayInfoEnabled)
        return;
    d->displayInfoEnabled = enabled;
    if (HandsAnalyzerWorker* worker = d->worker()) {
        if (enabled)
            QMetaObject::invokeMethod(worker, &HandsAnalyzerWorker::addDisplayInfoRequest);
        else
            QMetaObject::invokeMethod(worker, &HandsAnalyzerWorker::removeDisplayInfoRequest);
    }
}

void HandsAnalyzerSource::setAnalysisResult(const Framework::SourceParameters& values)
{
    if (!isRunning())
        return;
    d->currentValues = values;
    fillLostHands(d->currentValues, d->adjuster);
    publishHandValues(adjustedParameters());
}

void HandsAnalyzerSource::publishHandValues(const Framework::SourceParameters& values)
{
    for (const Framework::SourceRow& row : H::toSourceRows(values))
        emit rowChanged(row);
    if (isSignalConnected(QMetaMethod::fromSignal(&AbstractTrackingSource::parametersChanged)))
        emit parametersChanged(values);
}

void HandsAnalyzerSource::setDisplayInfo(const Framework::AnalyzerDisplayInfo& left,
                                         const Framework::AnalyzerDisplayInfo& right)
{
    if (isRunning() && d->displayInfoEnabled)
        emit displayInfoChanged(left, right);
}

void HandsAnalyzerSource::setUndetected()
{
    d->currentValues = Framework::SourceParameters{
        {H::typeName(H::HandLeftFound), 0.0f},
        {H::typeName(H::HandRightFound), 0.0f},
        {H::typeName(H::HandBothFound), 0.0f},
    };
    fillLostHands(d->currentValues, d->adjuster);
    publishHandValues(adjustedParameters());
    if (d && d->displayInfoEnabled)
        emit displayInfoChanged({}, {});
}

void HandsAnalyzerSource::restartAnalysis()
{
    if (d->thread) {
        if (HandsAnalyzerWorker* worker = d->worker()) {
            disconnect(worker, nullptr, this, nullptr);
            if (d->displayInfoEnabled)
                QMetaObject::invokeMethod(worker, &HandsAnalyzerWorker::removeDisplayInfoRequest);
        }
        disconnect(&d->thread->camera, nullptr, this, nullptr);
    }
    d->adjuster.entries.clear();

    if (!d->analyzer.expired() && !d->cameraId.isEmpty()) {
        d->thread = acquireHandsAnalyzerThread(d->analyzer, d->cameraId);
        if (d->settings) {
            for (const Adjuster::Parameter& parameter : d->settings->adjuster(d->trackingName, d->cameraId).parameters)
                d->adjuster.entries.insert(parameter.id, parameter);
        }
        const QString distance = H::typeName(H::HandDistance);
        if (!d->adjuster.entries.contains(distance))
            d->adjuster.entries.insert(distance, {0.0f, 1.0f, 1.0f});
    } else {
        d->thread.reset();
    }

    setUndetected();

    if (!d || !d->thread)
        return;
    HandsAnalyzerWorker* worker = d->worker();
    if (!worker)
        return;
    if (d->displayInfoEnabled)
        QMetaObject::invokeMethod(worker, &HandsAnalyzerWorker::addDisplayInfoRequest);
    connect(worker, &HandsAnalyzerWorker::lost, this, &HandsAnalyzerSource::setUndetected);
    connect(worker, &HandsAnalyzerWorker::detected, this, &HandsAnalyzerSource::setAnalysisResult);
    connect(worker, &HandsAnalyzerWorker::displayInfoChanged, this, &HandsAnalyzerSource::setDisplayInfo);
    connect(worker, &HandsAnalyzerWorker::frameProcessed, this, &HandsAnalyzerSource::frameProcessed);
    // Queued: an owner may stop this source, and with it the camera, on the camera's error.
    connect(&d->thread->camera, &CameraHandler::errorOccurred, this, &AbstractTrackingSource::errorOccurred,
            Qt::QueuedConnection);
}

} // namespace Vexalo::Orvena::Viza
