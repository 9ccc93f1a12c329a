// The live model's feeds besides its face source: hand tracking, the mocopi sender, the
// microphone's lip sync and the plug-in that acts as a tracking device.
#include <algorithm>
#include <cmath>

#include <QCryptographicHash>
#include <QDebug>

#include "core/VizaCore.h"
#include "core/model/Model.h"
#include "core/model/ModelImpl.h"
#include "core/settings/Settings.h"
#include "tracking/SourceAttributes.h"
#include "tracking/TrackingClock.h"
#include "tracking/audio/LipSyncManager.h"
#include "tracking/camera/HandsAnalyzerSource.h"
#include "tracking/mobile/MocopiSource.h"

namespace Vexalo::Orvena::Viza {

namespace {
// A hand that is not found still weighs a little, so its values fade instead of snapping.
float foundWeight(float found)
{
    return found > 0.1f ? found : 0.1f;
}
// The token lets its plug-in speak for the user, so the log shows only a fingerprint of it:
// enough to tell two tokens apart, not enough to use one.
QString tokenFingerprint(const QString& token)
{
    if (token.isEmpty())
        return QString();
    const QByteArray hash = QCryptographicHash::hash(token.toUtf8(), QCryptographicHash::Sha256);
    return QString::fromLatin1(hash.toHex().left(12));
}
} // namespace

void Model::connectDevices(VizaCore* core)
{
    Settings* settings = core ? core->settings() : nullptr;
    d->handsSource = new HandsAnalyzerSource(settings, this);
    if (core)
        d->handsSource->setAnalyzer(core->hands());
    connect(d->handsSource, &AbstractTrackingSource::rowChanged, this, &Model::receiveHandRow);
    connect(d->handsSource, &AbstractTrackingSource::errorOccurred, this, [this](const QString& message) {
        setHandTrackingDeviceId(QString());
        emit sourceErrorOccured(Camera, message);
    });

    d->mocopiSource = new MocopiSource(settings, core ? core->mocopiManager() : nullptr, this);
    connect(d->mocopiSource, &MocopiSource::addressChanged, this, [this] { emit mocopiAddressChanged(mocopiAddress()); });
    connect(d->mocopiSource, &AbstractTrackingSource::parametersChanged, this,
            [this](const Framework::SourceParameters& values) {
                VizaCore* c = vizaCore();
                Settings* s = c ? c->settings() : nullptr;
                pushSourceValues(QStringLiteral("Mocopi%1").arg(mocopiAddress()), values,
                                 {Framework::TrackingClock::nowTicks(), s ? s->mocopiWeight() : 1.0f, 50});
            });

    if (LipSyncManager* lipSync = core ? core->lipSyncManager() : nullptr)
        connect(lipSync, &LipSyncManager::sourceParametersChanged, this, &Model::receiveMicrophoneValues);
}

void Model::receiveHandRow(const Framework::SourceRow& row)
{
    // A hand's row and the row of both go in one buffer, each weighted by its found value, its
    // first column (an absent one weighs as a lost hand).
    if (row.size() == 0)
        return;
    if (d->handsKey.isEmpty() || d->handsKeyOf != handTrackingDeviceId()) {
        d->handsKeyOf = handTrackingDeviceId();
        d->handsKey = QStringLiteral("Hands%1").arg(d->handsKeyOf);
    }
    pushSourceRow(d->handsKey, row, {Framework::TrackingClock::nowTicks(), foundWeight(row.value(0)), {}});
}

void Model::receiveMicrophoneValues(const Framework::SourceParameters& values)
{
    if (isUsingAi() || !isLipSyncEnabled())
        return;
    float vowels = 0.0f;
    for (const char* name : {"LipSyncMouthA", "LipSyncMouthI", "LipSyncMouthU", "LipSyncMouthE", "LipSyncMouthO"}) {
        const float v = values.value(QLatin1String(name));
        // A broken analysis value counts as silence rather than making the whole set unusable.
        if (std::isfinite(v))
            vowels += v;
    }
    const float weight = std::pow(10.0f, std::clamp(2.0f * vowels - 1.0f, -1.0f, 1.0f));
    VizaCore* core = vizaCore();
    LipSyncManager* lipSync = core ? core->lipSyncManager() : nullptr;
    const QString device = lipSync ? QString::fromUtf8(lipSync->inputDeviceId()) : QString();
    pushSourceValues(QStringLiteral("Microphone%1").arg(device), values,
                     {Framework::TrackingClock::nowTicks(), weight, 50});
}

QString Model::handTrackingDeviceId() const
{
    HandsAnalyzerSource* hands = d->handsSource;
    return hands && hands->isRunning() ? hands->cameraId() : QString();
}

bool Model::isUsingHandTracking() const
{
    HandsAnalyzerSource* hands = d->handsSource;
    return hands && hands->isRunning();
}

void Model::setHandTrackingDeviceId(const QString& deviceId)
{
    if (d->collaborationLocked && !deviceId.isEmpty()) {
        qDebug() << "Hand Tracking Device Locked";
        return;
    }
    const bool wasRunning = isUsingHandTracking();
    if (HandsAnalyzerSource* hands = d->handsSource) {
        // A camera that fails reports at once and re-enters here with an empty id; the outer
        // call then still reports the state it finds.
        const bool running = hands->setCameraId(deviceId);
        if (running != wasRunning)
            emit isUsingHandTrackingChanged(isUsingHandTracking());
    }
    qInfo() << "Set hand tracking device:" << deviceId;
    emit handTrackingDeviceIdChanged(handTrackingDeviceId());
}

QString Model::mocopiAddress() const
{
    return d->mocopiSource ? d->mocopiSource->address() : QString();
}

void Model::setMocopiAddress(const QString& address)
{
    if (d->collaborationLocked && !address.isEmpty()) {
        qDebug() << "Mocopi Device Locked";
        return;
    }
    if (MocopiSource* mocopi = d->mocopiSource)
        mocopi->setAddress(address);
}

void Model::activateMocopiSource()
{
    if (MocopiSource* mocopi = d->mocopiSource)
        mocopi->activate();
}

bool Model::isMocopiWaiting() const
{
    return d->mocopiSource && d->mocopiSource->isWaiting();
}

void Model::setLipSyncEnabled(bool enabled)
{
    d->lipSyncEnabled = enabled;
}

bool Model::isLipSyncEnabled() const
{
    return d->lipSyncEnabled && collaborationUserNo() == -1;
}

bool Model::isRizadeZizaEnabled() const
{
    if (collaborationUserNo() != -1)
        return false;
    return !d->vizaSettings || d->vizaSettings->rizadeZizaEnabled();
}

QString Model::pluginTrackingDeviceToken() const
{
    return d->pluginTrackingDeviceToken;
}

void Model::setPluginTrackingDeviceToken(const QString& token)
{
    if (token == d->pluginTrackingDeviceToken)
        return;
    if (d->collaborationLocked && !token.isEmpty()) {
        qDebug() << "Plugin Tracking Device Locked";
        return;
    }
    d->pluginTrackingDeviceToken = token;
    qInfo() << "Set plugin tracking device token:" << tokenFingerprint(token);
    emit pluginTrackingDeviceTokenChanged(token);
}

} // namespace Vexalo::Orvena::Viza
