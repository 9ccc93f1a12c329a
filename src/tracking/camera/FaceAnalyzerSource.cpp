#include "tracking/camera/FaceAnalyzerSource.h"

#include <deque>

#include <QDebug>
#include <QMetaObject>
#include <QPointer>

#include "core/settings/Settings.h"
#include "tracking/NonFrontalBlink.h"
#include "tracking/SourceAdjuster.h"
#include "tracking/TrackingClock.h"
#include "tracking/camera/FaceAnalyzerWorker.h"
#include "tracking/camera/FaceTrackingInterface.h"

namespace Vexalo::Orvena::Viza {

namespace {
using Framework::FaceParameters;

constexpr std::size_t kRecentResults = 8;
constexpr std::int64_t kLostHoldMs = 250;
constexpr std::int64_t kRecoverBlendMs = 500;
// The square of 0.05 normalised image units: a face that moved that far across the recent
// detections left the picture, and its loss is published at once.
constexpr float kFastExit = 0.0025f;
} // namespace

struct FaceAnalyzerSource::Impl
{
    QPointer<Settings> settings;
    std::shared_ptr<FaceAnalyzerThread> thread;
    std::weak_ptr<Framework::FaceTrackingInterface> analyzer;
    QString trackingName;
    int inputKind = ImageSource::CameraInput;
    QString cameraId;
    QString videoFile;
    bool displayInfoEnabled = false;
    FaceParameters currentValues;
    Framework::NonFrontalBlinkState eyeState;
    Framework::SourceAdjuster adjusters;
    TrackingState state = Initial;
    std::deque<FaceParameters> recentResults;
    FaceParameters blendFrom;
    FaceParameters heldValues;
    std::int64_t lostSinceMs = 0;
    std::int64_t redetectedSinceMs = 0;
    bool lostSettled = false;

    QString deviceName() const
    {
        if (inputKind == ImageSource::CameraInput)
            return cameraId;
        if (inputKind == ImageSource::VideoInput)
            return videoFile;
        return {};
    }

    FaceAnalyzerWorker* worker() const { return thread ? thread->worker.data() : nullptr; }
};

FaceAnalyzerSource::FaceAnalyzerSource(Settings* settings, QObject* parent)
    : AbstractTrackingSource(parent)
    , d(std::make_unique<Impl>())
{
    d->settings = settings;
    if (settings) {
        connect(settings, &Settings::adjusterParameterChanged, this,
                [this](const QString& trackingName, const QString& deviceName, const Adjuster::Parameter& parameter) {
                    if (trackingName == d->trackingName && deviceName == d->deviceName())
                        d->adjusters.entries.insert(parameter.id, parameter);
                });
    }
}

FaceAnalyzerSource::~FaceAnalyzerSource()
{
    // A shared worker counts the sources that want overlays; this one stops wanting them.
    setDisplayInfoEnabled(false);
    d.reset();
}

AbstractTrackingSource::Type FaceAnalyzerSource::type() const
{
    return d->inputKind == ImageSource::VideoInput ? Video : WebCamera;
}

bool FaceAnalyzerSource::setAnalyzer(const std::weak_ptr<Framework::FaceTrackingInterface>& analyzer)
{
    d->analyzer = analyzer;
    const auto tracker = analyzer.lock();
    d->trackingName = tracker ? tracker->name() : QString();
    restartAnalysis();
    return isRunning();
}

bool FaceAnalyzerSource::setCameraId(const QString& id)
{
    d->videoFile.clear();
    d->cameraId = id;
    d->inputKind = ImageSource::CameraInput;
    restartAnalysis();
    return isRunning();
}

bool FaceAnalyzerSource::setVideoFile(const QString& path)
{
    d->cameraId.clear();
    d->videoFile = path;
    d->inputKind = ImageSource::VideoInput;
    restartAnalysis();
    return isRunning();
}

std::weak_ptr<Framework::FaceTrackingInterface> FaceAnalyzerSource::analyzer() const
{
    return d->analyzer;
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
    return d && d->thread != nullptr;
}

FaceAnalyzerSource::TrackingState FaceAnalyzerSource::trackingState() const
{
    return d->state;
}

Framework::FaceParameters FaceAnalyzerSource::faceParameters() const
{
    return d->currentValues;
}

Framework::SourceRow FaceAnalyzerSource::processedRow()
{
    Framework::SourceRow row = FaceParameters::toSourceRow(d->currentValues);
    if (d->settings && d->settings->nonFrontalBlinkSimplificationEnabled())
        Framework::simplifyNonFrontalBlink(row, d->eyeState);
    if (d->settings && d->settings->nonFrontalBlinkSyncEnabled())
        Framework::syncNonFrontalBlink(row);
    d->adjusters.adjust(row);
    return row;
}

Framework::SourceParameters FaceAnalyzerSource::processedParameters()
{
    Framework::SourceParameters values = FaceParameters::toSourceParameters(d->currentValues);
    if (d->settings && d->settings->nonFrontalBlinkSimplificationEnabled())
        Framework::simplifyNonFrontalBlink(values, d->eyeState);
    if (d->settings && d->settings->nonFrontalBlinkSyncEnabled())
        Framework::syncNonFrontalBlink(values);
    return d->adjusters.adjust(values);
}

Framework::SourceParameters FaceAnalyzerSource::relativeParameters() const
{
    return d->adjusters.adjustRelative(FaceParameters::toSourceParameters(d->currentValues));
}

void FaceAnalyzerSource::calibrate()
{
    FaceAnalyzerWorker* worker = d->worker();
    if (!worker)
        return;
    qInfo() << "Calibrate face tracking";
    QMetaObject::invokeMethod(worker, &FaceAnalyzerWorker::calibrate);
}

void FaceAnalyzerSource::setDisplayInfoEnabled(bool enabled)
{
    if (!d || enabled == d->displayInfoEnabled)
        return;
    d->displayInfoEnabled = enabled;
    if (FaceAnalyzerWorker* worker = d->worker()) {
        if (enabled)
            QMetaObject::invokeMethod(worker, &FaceAnalyzerWorker::addDisplayInfoRequest);
        else
            QMetaObject::invokeMethod(worker, &FaceAnalyzerWorker::removeDisplayInfoRequest);
    }
}

void FaceAnalyzerSource::setDisplayInfo(const Framework::AnalyzerDisplayInfo& info)
{
    if (isRunning() && d->displayInfoEnabled)
        emit displayInfoChanged(info);
}

void FaceAnalyzerSource::setAdjusterJson(const QJsonObject& json, bool saveSoon)
{
    // The settings keep it only when it differs from the stored document.
    if (isRunning() && d->settings)
        d->settings->setAdjusterJson(d->trackingName, d->deviceName(), json, saveSoon);
}

void FaceAnalyzerSource::publish()
{
    publishRow(processedRow());
}

void FaceAnalyzerSource::setAnalysisResult(const Framework::FaceParameters& parameters)
{
    if (!isRunning())
        return;
    d->recentResults.push_back(parameters);
    while (d->recentResults.size() > kRecentResults)
        d->recentResults.pop_front();

    switch (d->state) {
    case Initial:
    case Tracking:
        d->state = Tracking;
        d->currentValues = parameters;
        break;
    case Lost:
        d->blendFrom = d->currentValues;
        d->redetectedSinceMs = Framework::TrackingClock::nowMs();
        d->state = Recovering;
        [[fallthrough]];
    case Recovering: {
        const std::int64_t elapsed = Framework::TrackingClock::nowMs() - d->redetectedSinceMs;
        if (elapsed >= kRecoverBlendMs) {
            d->state = Tracking;
            d->currentValues = parameters;
        } else {
            d->currentValues = Framework::blendFaceParameters(d->blendFrom, parameters,
                                                              float(elapsed) / float(kRecoverBlendMs));
        }
        break;
    }
    }
    publish();
}

void FaceAnalyzerSource::setUndetected()
{
    const auto clearOverlay = [this] {
        if (d->displayInfoEnabled)
            emit displayInfoChanged({});
    };
    switch (d->state) {
    case Initial: {
        d->currentValues = {};
        d->eyeState = {};
        Framework::SourceRow notFound(FaceParameters::layout());
        notFound.set(FaceParameters::FaceFound, 0.0f);
        d->adjusters.adjust(notFound);
        publishRow(notFound);
        clearOverlay();
        return;
    }
    case Tracking: {
        d->state = Lost;
        clearOverlay();
        float movement = 0.0f;
        if (d->recentResults.size() >= 2) {
            const FaceParameters& newest = d->recentResults.back();
            const FaceParameters& oldest = d->recentResults.front();
            const float dx = newest[FaceParameters::PositionX] - oldest[FaceParameters::PositionX];
            const float dy = newest[FaceParameters::PositionY] - oldest[FaceParameters::PositionY];
            movement = dx * dx + dy * dy;
        }
        d->blendFrom = d->currentValues;
        d->lostSinceMs = Framework::TrackingClock::nowMs();
        if (movement >= kFastExit) {
            d->heldValues = d->currentValues;
            d->lostSettled = true;
            d->currentValues[FaceParameters::FaceFound] = 0.0f;
            publish();
            return;
        }
        d->heldValues = d->recentResults.empty() ? d->currentValues : d->recentResults.back();
        d->lostSettled = false;
        [[fallthrough]];
    }
    case Lost: {
        if (d->lostSettled)
            return;
        const std::int64_t elapsed = Framework::TrackingClock::nowMs() - d->lostSinceMs;
        if (elapsed >= kLostHoldMs) {
            d->currentValues = d->heldValues;
            d->currentValues[FaceParameters::FaceFound] = 0.0f;
            d->lostSettled = true;
        } else {
            d->currentValues = Framework::blendFaceParameters(d->blendFrom, d->heldValues,
                                                              float(elapsed) / float(kLostHoldMs));
        }
        publish();
        return;
    }
    case Recovering:
        d->state = Lost;
        d->lostSettled = true;
        d->currentValues[FaceParameters::FaceFound] = 0.0f;
        publish();
        clearOverlay();
        return;
    }
}

bool FaceAnalyzerSource::restartAnalysis()
{
    if (d->thread) {
        if (FaceAnalyzerWorker* worker = d->worker()) {
            disconnect(worker, nullptr, this, nullptr);
            if (d->displayInfoEnabled)
                QMetaObject::invokeMethod(worker, &FaceAnalyzerWorker::removeDisplayInfoRequest);
        }
        disconnect(&d->thread->source, nullptr, this, nullptr);
    }
    d->adjusters.entries.clear();

    const QString device = d->deviceName();
    if (!d->analyzer.expired() && !device.isEmpty()) {
        const AdjusterEntry stored = d->settings ? d->settings->adjuster(d->trackingName, device) : AdjusterEntry{};
        // The previous record goes here; when it was the last user's, its thread ends.
        d->thread = acquireFaceAnalyzerThread(d->analyzer, d->inputKind, device, stored.json);
        for (const Adjuster::Parameter& parameter : stored.parameters)
            d->adjusters.entries.insert(parameter.id, parameter);
    } else {
        d->thread.reset();
    }

    d->state = Initial;
    d->recentResults.clear();
    setUndetected();

    if (!d || !d->thread)
        return false;
    FaceAnalyzerWorker* worker = d->worker();
    if (!worker)
        return true;
    if (d->displayInfoEnabled)
        QMetaObject::invokeMethod(worker, &FaceAnalyzerWorker::addDisplayInfoRequest);
    connect(worker, &FaceAnalyzerWorker::lost, this, &FaceAnalyzerSource::setUndetected);
    connect(worker, &FaceAnalyzerWorker::detected, this, &FaceAnalyzerSource::setAnalysisResult);
    connect(worker, &FaceAnalyzerWorker::displayInfoChanged, this, &FaceAnalyzerSource::setDisplayInfo);
    connect(worker, &FaceAnalyzerWorker::adjusterJsonChanged, this, &FaceAnalyzerSource::setAdjusterJson);
    connect(worker, &FaceAnalyzerWorker::frameProcessed, this, &FaceAnalyzerSource::frameProcessed);
    // Queued: an owner may delete this source, and with it the input, on its error or end,
    // which must not happen while the input's player is still inside that signal.
    ImageSource* source = &d->thread->source;
    connect(source, &ImageSource::errorOccurred, this, &AbstractTrackingSource::errorOccurred, Qt::QueuedConnection);
    connect(source, &ImageSource::finished, this, &AbstractTrackingSource::finished, Qt::QueuedConnection);
    if (d->inputKind == ImageSource::VideoInput)
        source->restart();
    return true;
}

} // namespace Vexalo::Orvena::Viza
