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
float foundWeight(const Framework::SourceParameters& values, const QString& name)
{
    const float found = values.value(name);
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
    connect(d->handsSource, &AbstractTrackingSource::parametersChanged, this, &Model::receiveHandValues);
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

void Model::receiveHandValues(const Framework::SourceParameters& values)
{
    Framework::SourceParameters left;
    Framework::SourceParameters right;
    Framework::SourceParameters both;
    const QHash<QString, float>& data = values.data();
    for (auto it = data.cbegin(); it != data.cend(); ++it) {
        const QString group = Framework::SourceAttributes::attribute(it.key()).group;
        if (group == QLatin1String("HandLeft"))
            left.insert(it.key(), it.value());
        else if (group == QLatin1String("HandRight"))
            right.insert(it.key(), it.value());
        else if (group == QLatin1String("HandBoth"))
            both.insert(it.key(), it.value());
    }
    const QString key = QStringLiteral("Hands%1").arg(handTrackingDeviceId());
    pushSourceValues(key, left,
                     {Framework::TrackingClock::nowTicks(), foundWeight(left, QStringLiteral("HandLeftFound")), {}});
    pushSourceValues(key, right,
                     {Framework::TrackingClock::nowTicks(), foundWeight(right, QStringLiteral("HandRightFound")), {}});
    pushSourceValues(key, both,
                     {Framework::TrackingClock::nowTicks(), foundWeight(both, QStringLiteral("HandBothFound")), {}});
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
