// The live model's face tracking source: which one drives the face, its lock, and its errors.
#include <utility>

#include <QDebug>
#include <QHostAddress>

#include "core/CoreParts.h"
#include "core/VizaCore.h"
#include "core/model/Model.h"
#include "core/model/ModelImpl.h"
#include "online/ai/AiChatManager.h"
#include "tracking/audio/AiTrackingSource.h"
#include "tracking/audio/AudioTrackingSource.h"
#include "tracking/audio/LipSyncManager.h"
#include "tracking/camera/FaceAnalyzerSource.h"
#include "tracking/capture/CameraInfoModel.h"
#include "tracking/mobile/MobileReceiveSource.h"

namespace Vexalo::Orvena::Viza {

namespace {
FaceAnalyzerSource* analyzerSource(AbstractTrackingSource* source)
{
    auto* face = qobject_cast<FaceAnalyzerSource*>(source);
    if (!face)
        return nullptr;
    const auto type = face->type();
    return type == AbstractTrackingSource::WebCamera || type == AbstractTrackingSource::Video ? face : nullptr;
}

bool lockedRefuses(bool locked)
{
    if (locked)
        qWarning() << "Tracking Locked";
    return locked;
}

int& missingCameraCheckMs()
{
    static int interval = 2000;
    return interval;
}

// Whether the device list names the camera as one that can be opened now.
bool isListedUsable(const QString& id)
{
    if (CameraInfoModel::indexOf(id) < 0)
        return false;
    return CameraInfoModel::deviceInfo(id).unavailable.isEmpty();
}
} // namespace

// Installs the new source, deleting the previous one unless it is the same object.
static void replaceFaceSource(std::unique_ptr<AbstractTrackingSource>& slot, AbstractTrackingSource* source)
{
    if (slot.get() == source)
        return;
    std::unique_ptr<AbstractTrackingSource> previous = std::move(slot);
    slot.reset(source);
    previous.reset();
}

int Model::trackingSourceType() const
{
    return d->faceTrackingSource ? d->faceTrackingSource->type() : AbstractTrackingSource::None;
}

QString Model::cameraDeviceId() const
{
    FaceAnalyzerSource* face = analyzerSource(d->faceTrackingSource.get());
    return face ? face->cameraId() : QString();
}

QString Model::missingCameraDeviceId() const
{
    return d->missingCameraId;
}

QString Model::missingCameraName() const
{
    if (d->listedCameraId == d->missingCameraId && !d->listedCameraName.isEmpty())
        return d->listedCameraName;
    return d->missingCameraId;
}

void Model::setMissingCameraCheckInterval(int ms)
{
    missingCameraCheckMs() = ms;
}

void Model::keepMissingCamera(const QString& id)
{
    if (id.isEmpty())
        return;
    const bool changed = id != d->missingCameraId;
    const bool listed = isListedUsable(id);
    if (listed) {
        d->listedCameraId = id;
        d->listedCameraName = CameraInfoModel::deviceInfo(id).description;
    }
    d->missingCameraId = id;
    d->missingCameraListed = listed;
    if (!d->missingCameraTimer) {
        d->missingCameraTimer = new QTimer(this);
        connect(d->missingCameraTimer, &QTimer::timeout, this, &Model::lookForMissingCamera);
    }
    d->missingCameraTimer->start(missingCameraCheckMs());
    qInfo() << "Camera kept while its device is away:" << id;
    if (changed)
        emit missingCameraDeviceIdChanged(id);
}

void Model::forgetMissingCamera()
{
    if (QTimer* timer = d->missingCameraTimer)
        timer->stop();
    d->cameraStartQuiet = false;
    if (d->missingCameraId.isEmpty())
        return;
    d->missingCameraId.clear();
    emit missingCameraDeviceIdChanged(QString());
}

// A missing camera is started again when its device comes back: listed usable where the last
// look did not find it so. One that stays listed and keeps failing waits for the user.
void Model::lookForMissingCamera()
{
    const QString id = d->missingCameraId;
    if (id.isEmpty() || d->collaborationLocked)
        return;
    const bool listed = isListedUsable(id);
    const bool returned = listed && !d->missingCameraListed;
    d->missingCameraListed = listed;
    if (!returned)
        return;
    qInfo() << "Camera device is back:" << id;
    d->missingCameraId.clear();
    setCameraDeviceId(id);
    if (d->faceTrackingSource && cameraDeviceId() == id) {
        // Its failures until the first frame are the old absence's, already reported.
        d->cameraStartQuiet = true;
        if (auto* face = qobject_cast<FaceAnalyzerSource*>(d->faceTrackingSource.get()))
            connect(
                face, &FaceAnalyzerSource::frameProcessed, this, [this] { d->cameraStartQuiet = false; },
                Qt::SingleShotConnection);
        emit missingCameraDeviceIdChanged(QString());
    } else if (d->missingCameraId.isEmpty()) {
        d->missingCameraId = id;
    }
}

QString Model::videoFile() const
{
    FaceAnalyzerSource* face = analyzerSource(d->faceTrackingSource.get());
    return face ? face->videoFile() : QString();
}

QString Model::mobileUserId() const
{
    auto* phone = qobject_cast<MobileReceiveSource*>(d->faceTrackingSource.get());
    return phone ? phone->deviceId() : QString();
}

bool Model::isMobileWaiting() const
{
    auto* phone = qobject_cast<MobileReceiveSource*>(d->faceTrackingSource.get());
    return phone && phone->isWaiting();
}

int Model::collaborationUserNo() const
{
    auto* participant = qobject_cast<CollaborationReceivePort*>(d->faceTrackingSource.get());
    return participant ? participant->userNo() : -1;
}

QString Model::audioTrackingDeviceId() const
{
    auto* audio = qobject_cast<AudioTrackingSource*>(d->faceTrackingSource.get());
    return audio ? QString::fromUtf8(audio->deviceId()) : QString();
}

bool Model::isCollaborationLocked() const
{
    return d->collaborationLocked;
}

void Model::setCameraDeviceId(const QString& deviceId)
{
    if (deviceId.isEmpty() && cameraDeviceId().isEmpty() && !d->collaborationLocked) {
        forgetMissingCamera();
        return;
    }
    if (deviceId == cameraDeviceId())
        return;
    if (lockedRefuses(d->collaborationLocked))
        return;
    // A choice made now; a start by itself clears the quiet mark after this call.
    const QString kept = std::exchange(d->missingCameraId, QString());
    if (QTimer* timer = d->missingCameraTimer)
        timer->stop();
    d->cameraStartQuiet = false;
    if (!kept.isEmpty() && kept != deviceId)
        emit missingCameraDeviceIdChanged(QString());
    const int previous = trackingSourceType();
    FaceAnalyzerSource* face = analyzerSource(d->faceTrackingSource.get());
    if (!face) {
        VizaCore* core = vizaCore();
        face = new FaceAnalyzerSource(core ? core->settings() : nullptr, this);
        if (core)
            face->setAnalyzer(core->faceMesh());
        // The key is made again only when the camera changes, not for every frame.
        connect(face, &AbstractTrackingSource::rowChanged, this,
                [this, id = QString(), key = QString()](const Framework::SourceRow& row) mutable {
                    const QString current = cameraDeviceId();
                    if (key.isEmpty() || current != id) {
                        id = current;
                        key = QStringLiteral("Face%1").arg(id);
                    }
                    pushSourceRowNow(key, row);
                });
        // A camera that fails to open, stops delivering or is unplugged stays the choice while
        // its device is away.
        connect(face, &AbstractTrackingSource::errorOccurred, this, [this, face](const QString& message) {
            const bool quiet = d->cameraStartQuiet;
            keepMissingCamera(face->cameraId());
            releaseFaceTrackingSource();
            if (quiet)
                qInfo() << "[Model] the returned camera failed again:" << message;
            else
                emit sourceErrorOccured(Camera, message);
        });
        replaceFaceSource(d->faceTrackingSource, face);
    }
    // The source may report its failure, and so be deleted, inside the call.
    QPointer<FaceAnalyzerSource> guarded(face);
    const bool running = face->setCameraId(deviceId);
    if (running && guarded) {
        qInfo() << "Set face tracking device: Webcam" << deviceId;
        if (CameraInfoModel::indexOf(deviceId) >= 0) {
            d->listedCameraId = deviceId;
            d->listedCameraName = CameraInfoModel::deviceInfo(deviceId).description;
        }
        if (previous != AbstractTrackingSource::WebCamera)
            emit trackingTypeChanged(static_cast<TrackingType>(trackingSourceType()));
        emit cameraDeviceIdChanged(deviceId);
        return;
    }
    qWarning() << "Failed to set camera device id" << deviceId;
    keepMissingCamera(deviceId);
    releaseFaceTrackingSource();
}

void Model::setVideoFile(const QString& path)
{
    if (path == videoFile())
        return;
    if (lockedRefuses(d->collaborationLocked))
        return;
    forgetMissingCamera();
    const int previous = trackingSourceType();
    FaceAnalyzerSource* face = analyzerSource(d->faceTrackingSource.get());
    if (!face) {
        VizaCore* core = vizaCore();
        face = new FaceAnalyzerSource(core ? core->settings() : nullptr, this);
        if (core)
            face->setAnalyzer(core->faceMesh());
        const QString key = QStringLiteral("Video%1").arg(path);
        connect(face, &AbstractTrackingSource::rowChanged, this,
                [this, key](const Framework::SourceRow& row) { pushSourceRowNow(key, row); });
        connect(face, &AbstractTrackingSource::errorOccurred, this, [this](const QString& message) {
            clearFaceTrackingSource();
            emit sourceErrorOccured(Camera, message);
        });
        connect(face, &AbstractTrackingSource::finished, this, [this, path] {
            qDebug() << "Video file tracking finished:" << path;
            clearFaceTrackingSource();
        });
        replaceFaceSource(d->faceTrackingSource, face);
    }
    QPointer<FaceAnalyzerSource> guarded(face);
    const bool running = face->setVideoFile(path);
    if (running && guarded) {
        qInfo() << "Set face tracking source: Video File" << path;
        if (previous != AbstractTrackingSource::Video)
            emit trackingTypeChanged(static_cast<TrackingType>(trackingSourceType()));
        emit videoFileChanged(path);
        return;
    }
    qWarning() << "Failed to set video file" << path;
    clearFaceTrackingSource();
}

// A phone taking the face over keeps the camera it replaces; one phone replacing another keeps
// what the first replaced.
static void keepCameraForPhone(Model* model, QString& kept)
{
    const int previous = model->trackingSourceType();
    if (previous == AbstractTrackingSource::WebCamera)
        kept = model->cameraDeviceId();
    else if (previous != AbstractTrackingSource::MobileNetwork)
        kept.clear();
}

static void connectPhone(Model* model, MobileReceiveSource* phone)
{
    // The source key is made again only when the phone changes, not for every packet.
    QObject::connect(phone, &AbstractTrackingSource::rowChanged, model,
                     [model, id = QString(), key = QString()](const Framework::SourceRow& row) mutable {
                         const QString current = model->mobileUserId();
                         if (key.isEmpty() || current != id) {
                             id = current;
                             key = QStringLiteral("Mobile%1").arg(id);
                         }
                         model->pushSourceRowNow(key, row);
                     });
    QObject::connect(phone, &MobileReceiveSource::keyClicked, model, &Model::triggerAction);
    QObject::connect(phone, &MobileReceiveSource::keyPressed, model, &Model::activateHotkeyTrigger);
    QObject::connect(phone, &MobileReceiveSource::keyReleased, model, &Model::deactivateHotkeyTrigger);
}

void Model::setMobileUserId(const QString& userId)
{
    if (userId == mobileUserId())
        return;
    if (lockedRefuses(d->collaborationLocked))
        return;
    forgetMissingCamera();
    auto* phone = new MobileReceiveSource(vizaCore(), this);
    phone->setDeviceId(userId);
    connectPhone(this, phone);
    keepCameraForPhone(this, d->cameraBeforePhone);
    const int previous = trackingSourceType();
    replaceFaceSource(d->faceTrackingSource, phone);
    qInfo() << "Set face tracking device: Mobile" << userId;
    if (previous != AbstractTrackingSource::MobileNetwork)
        emit trackingTypeChanged(static_cast<TrackingType>(trackingSourceType()));
    emit mobileUserIdChanged(userId);
}

void Model::setMobileWaiting()
{
    if (lockedRefuses(d->collaborationLocked))
        return;
    forgetMissingCamera();
    auto* phone = new MobileReceiveSource(vizaCore(), this);
    phone->setWaiting(true);
    connect(phone, &MobileReceiveSource::connected, this, [this] {
        qInfo() << "Set face tracking device: Mobile wait" << mobileUserId();
        emit mobileUserIdChanged(mobileUserId());
    });
    connectPhone(this, phone);
    keepCameraForPhone(this, d->cameraBeforePhone);
    const int previous = trackingSourceType();
    replaceFaceSource(d->faceTrackingSource, phone);
    qInfo() << "Set face tracking device: Mobile waiting";
    if (previous != AbstractTrackingSource::MobileNetwork)
        emit trackingTypeChanged(static_cast<TrackingType>(trackingSourceType()));
    emit mobileUserIdChanged(QString());
}

QString Model::cameraBeforePhone() const
{
    return trackingSourceType() == AbstractTrackingSource::MobileNetwork ? d->cameraBeforePhone : QString();
}

void Model::setCameraBeforePhone(const QString& deviceId)
{
    if (trackingSourceType() == AbstractTrackingSource::MobileNetwork)
        d->cameraBeforePhone = deviceId;
}

void Model::releasePhone(bool wifiRunning, bool usbRunning)
{
    auto* phone = qobject_cast<MobileReceiveSource*>(d->faceTrackingSource.get());
    if (!phone || d->collaborationLocked)
        return;
    // A phone on the network is named by its host address; one on a cable by its link's name.
    const QString address = phone->deviceId();
    const bool cabled = !address.isEmpty() && QHostAddress(address).isNull();
    const bool reachable = phone->isWaiting() ? wifiRunning || usbRunning : cabled ? usbRunning : wifiRunning;
    if (reachable)
        return;
    const QString camera = d->cameraBeforePhone;
    qInfo() << "[Model::releasePhone] The phone link stopped; the face goes back to"
            << (camera.isEmpty() ? "none" : camera);
    if (camera.isEmpty())
        clearFaceTrackingSource();
    else
        setCameraDeviceId(camera);
}

void Model::setCollaborationUserNo(int userNo)
{
    if (userNo == collaborationUserNo())
        return;
    if (lockedRefuses(d->collaborationLocked))
        return;
    // The participants' sources come with the collaboration data, which lies above the core.
    const auto& createParticipant = CoreParts::installed().collaborationReceiveSource;
    if (!createParticipant) {
        qWarning() << "[Model::setCollaborationUserNo] this program follows no room participants";
        return;
    }
    forgetMissingCamera();
    CollaborationReceivePort* participant = createParticipant(this, userNo);
    connect(participant, &CollaborationReceivePort::enabledChanged, this, [this](bool enabled) {
        if (enabled)
            return;
        qDebug() << "collab sync user disconnected";
        if (d->collaborationLocked)
            emit collaborationExpired();
        else
            clearFaceTrackingSource();
    });
    connect(participant, &CollaborationReceivePort::requestRemoveCollaborationItems, this,
            &Model::requestRemoveCollaborationItems);
    const int previous = trackingSourceType();
    replaceFaceSource(d->faceTrackingSource, participant);
    qInfo() << "Set face tracking device: Collaboration" << userNo;
    if (previous != AbstractTrackingSource::CollaborationNetwork)
        emit trackingTypeChanged(static_cast<TrackingType>(trackingSourceType()));
    emit collaborationUserNoChanged(userNo);
}

void Model::setAudioTrackingDeviceId(const QString& deviceId)
{
    if (deviceId == audioTrackingDeviceId())
        return;
    if (deviceId.isEmpty()) {
        clearFaceTrackingSource();
        emit audioTrackingDeviceIdChanged(audioTrackingDeviceId());
        return;
    }
    if (lockedRefuses(d->collaborationLocked))
        return;
    forgetMissingCamera();
    if (auto* running = qobject_cast<AudioTrackingSource*>(d->faceTrackingSource.get())) {
        if (running->setDevice(deviceId.toUtf8())) {
            qInfo() << "Set audio tracking device:" << deviceId;
        } else {
            qWarning() << "Failed to set audio tracking device:" << deviceId;
            clearFaceTrackingSource();
        }
        emit audioTrackingDeviceIdChanged(audioTrackingDeviceId());
        return;
    }
    auto audio = std::make_unique<AudioTrackingSource>(this);
    if (!audio->setDevice(deviceId.toUtf8())) {
        qWarning() << "Failed to start audio tracking";
        audio.reset();
        emit sourceErrorOccured(Audio, tr("音声トラッキングを開始できませんでした"));
        return;
    }
    d->autoBlink.reset();
    AudioTrackingSource* source = audio.get();
    connect(source, &AbstractTrackingSource::parametersChanged, this,
            [this](const Framework::SourceParameters& values) { pushSourceValuesNow(QStringLiteral("Audio"), values); });
    connect(source, &AudioTrackingSource::blinkRequested, this, &Model::requestBlink);
    connect(source, &AudioTrackingSource::sentenceBreakDetected, this, [this] {
        auto* current = qobject_cast<AudioTrackingSource*>(d->faceTrackingSource.get());
        d->autoBlink.onSentenceBreak(current ? current->voiceActivity() : 0.0f);
    });
    connect(
        source, &AbstractTrackingSource::errorOccurred, this,
        [this, sender = QPointer<AbstractTrackingSource>(source)](const QString& message) {
            // The report is queued: by the time it arrives the user may have picked another
            // source, which it must not clear.
            if (!sender || d->faceTrackingSource.get() != sender.data()) {
                qDebug() << "[Model] an error of a face source no longer in use:" << message;
                return;
            }
            clearFaceTrackingSource();
            emit sourceErrorOccured(Audio, message);
        },
        Qt::QueuedConnection);
    replaceFaceSource(d->faceTrackingSource, audio.release());
    VizaCore* core = vizaCore();
    if (LipSyncManager* lipSync = core ? core->lipSyncManager() : nullptr) {
        if (lipSync->inputDeviceId().isEmpty())
            lipSync->setInputDeviceId(deviceId.toUtf8());
        lipSync->setLipSyncEnabled(true);
    }
    setLipSyncEnabled(true);
    qInfo() << "Set face tracking source: Audio";
    emit audioTrackingDeviceIdChanged(audioTrackingDeviceId());
    emit trackingTypeChanged(static_cast<TrackingType>(trackingSourceType()));
}

void Model::setUsingAudio(bool enable)
{
    if (enable == isUsingAudio())
        return;
    if (!enable) {
        setAudioTrackingDeviceId(QString());
        return;
    }
    // The system's default input: the lip-sync input when one is chosen, else the default name.
    VizaCore* core = vizaCore();
    LipSyncManager* lipSync = core ? core->lipSyncManager() : nullptr;
    QByteArray device = lipSync ? lipSync->inputDeviceId() : QByteArray();
    if (device.isEmpty())
        device = QByteArrayLiteral("default");
    setAudioTrackingDeviceId(QString::fromUtf8(device));
}

void Model::setUsingAi(bool enable)
{
    if (enable == isUsingAi())
        return;
    if (!enable) {
        clearFaceTrackingSource();
        return;
    }
    if (lockedRefuses(d->collaborationLocked))
        return;
    forgetMissingCamera();
    d->autoBlink.reset();
    d->emotion.reset();
    auto* ai = new AiTrackingSource(this);
    // The face follows the voice's timeline as it is heard: its values are read as pushed, without
    // the delay and smoothing that even out a camera's jitter.
    connect(ai, &AbstractTrackingSource::parametersChanged, this, [this](const Framework::SourceParameters& values) {
        pushSourceValues(
            QStringLiteral("Ai"), values,
            {.time = Framework::TrackingClock::nowTicks(), .weight = 1.0f, .window = std::nullopt, .prompt = true});
    });
    connect(
        ai, &AbstractTrackingSource::errorOccurred, this,
        [this, sender = QPointer<AbstractTrackingSource>(ai)](const QString& message) {
            // The report is queued: by the time it arrives the user may have picked another
            // source, which it must not clear.
            if (!sender || d->faceTrackingSource.get() != sender.data()) {
                qDebug() << "[Model] an error of a face source no longer in use:" << message;
                return;
            }
            clearFaceTrackingSource();
            emit sourceErrorOccured(Ai, message);
        },
        Qt::QueuedConnection);
    connect(ai, &AiTrackingSource::blinkRequested, this, &Model::requestBlink);
    connect(ai, &AiTrackingSource::sentenceBreakDetected, this, [this] {
        auto* current = qobject_cast<AiTrackingSource*>(d->faceTrackingSource.get());
        d->autoBlink.onSentenceBreak(current ? current->voiceActivity() : 0.0f);
    });
    VizaCore* core = vizaCore();
    if (AiChatManager* chat = core ? core->aiChatManager() : nullptr) {
        connect(chat, &AiChatManager::requestSent, ai, &AiTrackingSource::playBackchannel);
        connect(chat, &AiChatManager::speechStarted, ai, [this, ai](const QList<PhonemeEvent>& timeline) {
            ai->startLipSync(timeline);
            d->emotion.setHold(true);
        });
        connect(chat, &AiChatManager::speechFinished, ai, [this, ai] {
            ai->stopLipSync();
            d->emotion.setHold(false);
        });
    }
    replaceFaceSource(d->faceTrackingSource, ai);
    qInfo() << "Set face tracking source: Ai";
    emit trackingTypeChanged(static_cast<TrackingType>(trackingSourceType()));
}

void Model::clearFaceTrackingSource()
{
    if (d->collaborationLocked)
        return;
    forgetMissingCamera();
    releaseFaceTrackingSource();
}

void Model::releaseFaceTrackingSource()
{
    if (!d->faceTrackingSource || d->collaborationLocked)
        return;
    std::unique_ptr<AbstractTrackingSource> previous = std::move(d->faceTrackingSource);
    previous.reset();
    qInfo() << "Clear face tracking source";
    emit trackingTypeChanged(AbstractTrackingSource::None);
}

void Model::setupCollaborationModel(int userNo, QMatrix4x4 matrix)
{
    if (!setCollaborationMatrix(matrix))
        qWarning() << "[Model::setupCollaborationModel] a participant's placement that is no finite matrix is refused"
                   << userNo;
    d->participantUserNo = userNo;
    setCollaborationUserNo(userNo);
    setCollaborationMode(1);
    d->collaborationLocked = true;
    setIdleMotionEnabled(false);
    rebuildUi();
}

void Model::requestBlink(bool doubleBlink)
{
    d->eyeBlink.requestBlink(doubleBlink);
}

} // namespace Vexalo::Orvena::Viza
