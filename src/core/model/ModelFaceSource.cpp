// The live model's face tracking source: which one drives the face, its lock, and its errors.
#include <QDebug>

#include "core/VizaCore.h"
#include "core/CoreParts.h"
#include "core/model/Model.h"
#include "core/model/ModelImpl.h"
#include "online/ai/AiChatManager.h"
#include "tracking/audio/AiTrackingSource.h"
#include "tracking/audio/AudioTrackingSource.h"
#include "tracking/audio/LipSyncManager.h"
#include "tracking/camera/FaceAnalyzerSource.h"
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
    if (deviceId == cameraDeviceId())
        return;
    if (lockedRefuses(d->collaborationLocked))
        return;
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
        connect(face, &AbstractTrackingSource::errorOccurred, this, [this](const QString& message) {
            clearFaceTrackingSource();
            emit sourceErrorOccured(Camera, message);
        });
        replaceFaceSource(d->faceTrackingSource, face);
    }
    // The source may report its failure, and so be deleted, inside the call.
    QPointer<FaceAnalyzerSource> guarded(face);
    const bool running = face->setCameraId(deviceId);
    if (running && guarded) {
        qInfo() << "Set face tracking device: Webcam" << deviceId;
        if (previous != AbstractTrackingSource::WebCamera)
            emit trackingTypeChanged(static_cast<TrackingType>(trackingSourceType()));
        emit cameraDeviceIdChanged(deviceId);
        return;
    }
    qWarning() << "Failed to set camera device id" << deviceId;
    clearFaceTrackingSource();
}

void Model::setVideoFile(const QString& path)
{
    if (path == videoFile())
        return;
    if (lockedRefuses(d->collaborationLocked))
        return;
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
    auto* phone = new MobileReceiveSource(vizaCore(), this);
    phone->setDeviceId(userId);
    connectPhone(this, phone);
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
    auto* phone = new MobileReceiveSource(vizaCore(), this);
    phone->setWaiting(true);
    connect(phone, &MobileReceiveSource::connected, this, [this] {
        qInfo() << "Set face tracking device: Mobile wait" << mobileUserId();
        emit mobileUserIdChanged(mobileUserId());
    });
    connectPhone(this, phone);
    const int previous = trackingSourceType();
    replaceFaceSource(d->faceTrackingSource, phone);
    qInfo() << "Set face tracking device: Mobile waiting";
    if (previous != AbstractTrackingSource::MobileNetwork)
        emit trackingTypeChanged(static_cast<TrackingType>(trackingSourceType()));
    emit mobileUserIdChanged(QString());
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
        emit sourceErrorOccured(Audio, QStringLiteral("音声トラッキングを開始できませんでした"));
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
    d->autoBlink.reset();
    d->emotion.reset();
    auto* ai = new AiTrackingSource(this);
    connect(ai, &AbstractTrackingSource::parametersChanged, this,
            [this](const Framework::SourceParameters& values) { pushSourceValuesNow(QStringLiteral("Ai"), values); });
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
    if (!d->faceTrackingSource || d->collaborationLocked)
        return;
    std::unique_ptr<AbstractTrackingSource> previous = std::move(d->faceTrackingSource);
    previous.reset();
    qInfo() << "Clear face tracking source";
    emit trackingTypeChanged(AbstractTrackingSource::None);
}

void Model::setupCollaborationModel(int userNo, QMatrix4x4 matrix)
{
    setCollaborationMatrix(matrix);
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
