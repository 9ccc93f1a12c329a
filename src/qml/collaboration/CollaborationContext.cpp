#include "qml/collaboration/CollaborationContext.h"

#include <exception>

#include <QFileInfo>
#include <QMetaEnum>

#include "core/VizaCore.h"
#include "core/model/Model.h"
#include "core/scene/Scene.h"
#include "core/settings/Settings.h"
#include "qml/collaboration/CollaborationSourceList.h"
#include "qml/collaboration/CollaborationUserList.h"
#include "qtex/Dialogs.h"
#include "tracking/capture/CameraInfoModel.h"

namespace Vexalo::Orvena::Viza::Qml {

namespace {

template <typename Enum>
QString keyOf(Enum value)
{
    const char* key = QMetaEnum::fromType<Enum>().valueToKey(int(value));
    return key ? QString::fromLatin1(key) : QString::number(int(value));
}

// Scene ids lie below the first model id.
constexpr qint64 kFirstModelId = 10000;

} // namespace

CollaborationContext::CollaborationContext(VizaCore* core, QObject* parent)
    : QObject(parent)
    , core(core)
{
    CollaborationManager* room = core ? core->collaborationManager() : nullptr;
    new CollaborationUserList(room, this);
    new CollaborationSourceList(core, this);
    if (room) {
        connect(room, &CollaborationManager::started, this, [this](SessionId session, const QString& id) {
            onStarted(session);
            emit roomIdChanged(id);
        });
        connect(room, &CollaborationManager::localUserChanged, this, [this] {
            emit localNoChanged();
            emit localNameChanged();
        });
        connect(room, &CollaborationManager::otherUsersChanged, this, &CollaborationContext::updateUserList);
        connect(room, &CollaborationManager::collaboratingChanged, this, &CollaborationContext::collaboratingChanged);
        connect(room, &CollaborationManager::roomIdChanged, this, &CollaborationContext::roomIdChanged);
        connect(room, &CollaborationManager::regionChanged, this, [this] { emit regionChanged(); });
        connect(room, &CollaborationManager::startFailed, this, &CollaborationContext::onStartFailed);
        connect(room, &CollaborationManager::updateFailed, this, &CollaborationContext::onUpdateFailed);
        connect(room, &CollaborationManager::finished, this, &CollaborationContext::onFinished);
    }
    if (Settings* settings = core ? core->settings() : nullptr) {
        connect(settings, &Settings::defaultUserNameChanged, this, &CollaborationContext::userNameSettingChanged);
        connect(settings, &Settings::sendSourceIndexChanged, this, &CollaborationContext::sourceIndexChanged);
    }
    if (core) {
        connect(core, &VizaCore::sceneAdded, this, &CollaborationContext::refreshSendModels);
        connect(core, &VizaCore::sceneRemoved, this, &CollaborationContext::refreshSendModels);
        connect(core, &VizaCore::currentSceneChanged, this, &CollaborationContext::refreshSendModels);
        connect(core, &VizaCore::currentModelChanged, this, &CollaborationContext::refreshSendModels);
        connect(core, &VizaCore::modelAdded, this, &CollaborationContext::refreshSendModels);
        connect(core, &VizaCore::modelRemoved, this, &CollaborationContext::refreshSendModels);
        connect(core, &VizaCore::modelChanged, this, &CollaborationContext::refreshSendModels);
        connect(core, &VizaCore::aiModelChanged, this, &CollaborationContext::refreshSendModels);
    }
}

CollaborationContext::~CollaborationContext() = default;

VizaCore* CollaborationContext::liveCore() const
{
    return core;
}

CollaborationManager* CollaborationContext::manager() const
{
    const VizaCore* live = core;
    return live ? live->collaborationManager() : nullptr;
}

// --- Properties ---

QAbstractListModel* CollaborationContext::userList() const
{
    return findChild<CollaborationUserList*>(QString(), Qt::FindDirectChildrenOnly);
}

QAbstractListModel* CollaborationContext::sourceList() const
{
    return findChild<CollaborationSourceList*>(QString(), Qt::FindDirectChildrenOnly);
}

QStringList CollaborationContext::regionList() const
{
    return CollaborationManager::regionList();
}

QString CollaborationContext::region() const
{
    const CollaborationManager* room = manager();
    return room ? room->region() : QString();
}

void CollaborationContext::setRegion(const QString& code)
{
    if (CollaborationManager* room = manager())
        room->setRegion(code);
    emit regionChanged();
}

QString CollaborationContext::localName() const
{
    const CollaborationManager* room = manager();
    return room ? room->localUserName() : QString();
}

int CollaborationContext::localNo() const
{
    const CollaborationManager* room = manager();
    return room ? room->localUserNo() : -1;
}

QString CollaborationContext::userNameSetting() const
{
    const VizaCore* live = core;
    const Settings* settings = live ? live->settings() : nullptr;
    return settings ? settings->defaultUserName() : QString();
}

QString CollaborationContext::roomId() const
{
    const CollaborationManager* room = manager();
    return room ? room->roomId() : QString();
}

QString CollaborationContext::shareModelName() const
{
    const CollaborationManager* room = manager();
    const QUrl url = room ? room->shareModelUrl() : QUrl();
    return url.isEmpty() ? QString() : QFileInfo(url.toLocalFile()).fileName();
}

bool CollaborationContext::collaborating() const
{
    const CollaborationManager* room = manager();
    return room && room->isCollaborating();
}

int CollaborationContext::sourceIndex() const
{
    const VizaCore* live = core;
    const Settings* settings = live ? live->settings() : nullptr;
    return settings ? settings->sendSourceIndex() : -1;
}

void CollaborationContext::setSourceIndex(int index)
{
    VizaCore* live = core;
    if (Settings* settings = live ? live->settings() : nullptr)
        settings->setSendSourceIndex(index);
    if (index >= 0) {
        if (CollaborationManager* room = manager()) {
            const int cameras = int(CameraInfoModel::devices().size());
            try {
                if (index < cameras)
                    room->selectCamera(index);
                else
                    room->selectMobile(index - cameras);
            } catch (const std::exception& error) {
                qWarning().noquote() << "[CollaborationContext] source not selected:" << error.what();
            }
        }
    }
    emit sourceIndexChanged(index);
}

void CollaborationContext::setJoinUiShowing(bool showing)
{
    if (joinShowing == showing)
        return;
    joinShowing = showing;
    if (showing)
        setSendModelIndex(-1);
    emit joinUiShowingChanged(showing);
}

void CollaborationContext::setRoomUiShowing(bool showing)
{
    if (roomShowing == showing)
        return;
    roomShowing = showing;
    emit roomUiShowingChanged(showing);
}

// --- Send model ---

Scene* CollaborationContext::targetScene() const
{
    const VizaCore* live = core;
    if (!live)
        return nullptr;
    if (targetSceneId >= 0 && targetSceneId < kFirstModelId) {
        if (Scene* scene = live->scene(targetSceneId))
            return scene;
    }
    return live->currentScene();
}

QList<Model*> CollaborationContext::sendModelCandidates() const
{
    QList<Model*> candidates;
    const Scene* scene = targetScene();
    if (!scene)
        return candidates;
    for (const ModelId id : scene->modelIds()) {
        Model* model = scene->findModel(id);
        // A model received from another user is theirs to send.
        if (model && !model->isAiModel() && !model->isCollaborationLocked())
            candidates.append(model);
    }
    return candidates;
}

Model* CollaborationContext::selectedSendModel() const
{
    const QList<Model*> candidates = sendModelCandidates();
    if (candidates.isEmpty())
        return nullptr;
    for (Model* model : candidates) {
        if (qint64(model->id()) == chosenSendModelId)
            return model;
    }
    if (const Scene* scene = targetScene()) {
        Model* current = scene->currentModel();
        if (current && candidates.contains(current))
            return current;
    }
    return candidates.first();
}

QString CollaborationContext::displayName(const Model* model) const
{
    if (model->trackingSourceType() == 2) {
        if (const CollaborationManager* room = manager()) {
            const int index = room->indexOfUser(model->collaborationUserNo());
            if (index >= 0)
                return room->userName(index);
        }
    }
    const QString name = model->name();
    if (!name.isEmpty())
        return name;
    const QUrl url = model->url();
    if (url.isEmpty())
        return QString();
    return url.isLocalFile() ? QFileInfo(url.toLocalFile()).fileName() : url.toString();
}

QStringList CollaborationContext::sendModelList() const
{
    QStringList names;
    for (const Model* model : sendModelCandidates())
        names.append(displayName(model));
    return names;
}

bool CollaborationContext::aiModelExcluded() const
{
    const VizaCore* live = core;
    const Model* ai = live ? live->aiModel() : nullptr;
    const Scene* scene = targetScene();
    return ai && scene && ai->scene() == scene;
}

int CollaborationContext::sendModelIndex() const
{
    Model* selected = selectedSendModel();
    return selected ? int(sendModelCandidates().indexOf(selected)) : -1;
}

int CollaborationContext::sendModelId() const
{
    const Model* selected = selectedSendModel();
    return selected ? int(selected->id()) : -1;
}

void CollaborationContext::setSendModelIndex(int index)
{
    const QList<Model*> candidates = sendModelCandidates();
    const qint64 id = index >= 0 && index < candidates.size() ? qint64(candidates[index]->id()) : -1;
    if (id == chosenSendModelId)
        return;
    chosenSendModelId = id;
    emit sendModelIndexChanged(sendModelIndex());
}

void CollaborationContext::setTargetSceneId(int id)
{
    const qint64 stored = id < 0 ? -1 : id;
    if (stored == targetSceneId)
        return;
    targetSceneId = stored;
    emit sendModelListChanged();
    emit sendModelIndexChanged(sendModelIndex());
}

void CollaborationContext::refreshSendModels()
{
    emit sendModelListChanged();
    emit sendModelIndexChanged(sendModelIndex());
}

// --- Sessions ---

// Some errors are reported from inside the room's servicing (a lost connection): the box waits
// for the event loop, so the room goes on being serviced while it is open.
void CollaborationContext::showError(const char* text)
{
    errorNotice.show({QMessageBox::Warning, QStringLiteral("Error"), tr(text), QMessageBox::Ok}, this);
}

bool CollaborationContext::startCollaboration(const QString& room, const QString& userName, int srcCameraIndex,
                                              int shareModelId)
{
    const QString roomId = room.trimmed();
    try {
        QUrl modelUrl;
        QMatrix4x4 matrix;
        if (shareModelId >= 0) {
            const Scene* scene = targetScene();
            if (!scene) {
                qWarning().noquote() << "Scene not found!!";
                return false;
            }
            const Model* model = scene->findModel(shareModelId);
            if (!model) {
                qWarning().noquote() << "Model not found!!" << shareModelId;
                return false;
            }
            matrix = model->localMatrix();
            modelUrl = model->modelUrl();
        } else {
            qWarning().noquote() << "Invalid model index";
        }
        if (shareModelId < 0 && srcCameraIndex < 0) {
            showError(QT_TR_NOOP("[C901] カメラが選択されていません"));
            return false;
        }
        if (!CollaborationManager::isValidUserName(userName)) {
            showError(QT_TR_NOOP("[C902] ユーザー名が不正です"));
            return false;
        }
        if (!roomId.isEmpty() && !CollaborationManager::isValidRoomId(roomId)) {
            showError(QT_TR_NOOP("[C903] ルームIDが不正です"));
            return false;
        }
        VizaCore* live = core;
        if (Settings* settings = live ? live->settings() : nullptr) {
            settings->setDefaultUserName(userName);
            settings->setSendSourceIndex(srcCameraIndex);
        }
        CollaborationManager* manager = this->manager();
        if (!manager)
            throw std::logic_error("No collaboration manager");
        if (modelUrl.isEmpty()) {
            const int cameras = int(CameraInfoModel::devices().size());
            if (srcCameraIndex < cameras)
                manager->startCameraCollaboration(srcCameraIndex, userName, roomId, QUrl());
            else
                manager->startMobileCollaboration(srcCameraIndex - cameras, userName, roomId, QUrl());
        } else {
            manager->startModelCollaboration(modelUrl, matrix, userName, roomId);
        }
        return true;
    } catch (const std::exception& error) {
        qWarning().noquote() << "Failed to start collaboration!!";
        qWarning().noquote() << error.what();
        showError(QT_TR_NOOP("[C900] 入室に失敗しました"));
        return false;
    }
}

void CollaborationContext::reset()
{
    if (CollaborationManager* room = manager())
        room->reset();
}

void CollaborationContext::finishCollaboration()
{
    if (CollaborationManager* room = manager())
        room->finish(CollaborationManager::FinishReason::UserOperated);
}

void CollaborationContext::displayCollaborationModel(int userNo, bool visible, bool newWindow)
{
    if (auto* users = findChild<CollaborationUserList*>(QString(), Qt::FindDirectChildrenOnly))
        users->refreshRows();
    CollaborationManager* room = manager();
    if (!visible || !room)
        return;
    try {
        room->showUserModel(userNo, newWindow, std::nullopt, -1, -1);
    } catch (const std::exception& error) {
        qWarning().noquote() << "[CollaborationContext] model not shown:" << error.what();
    }
}

bool CollaborationContext::canStart() const
{
    const CollaborationManager* room = manager();
    return room && room->canStart();
}

int CollaborationContext::startSession()
{
    CollaborationManager* room = manager();
    return room ? room->startSession() : -1;
}

void CollaborationContext::updateUserList()
{
    if (auto* users = findChild<CollaborationUserList*>(QString(), Qt::FindDirectChildrenOnly))
        users->syncRows();
    emit localNameChanged();
    emit localNoChanged();
}

bool CollaborationContext::sessionMatches(SessionId session, const char* what) const
{
    const CollaborationManager* room = manager();
    if (!room) {
        qWarning().noquote() << "CollaborationManager is null!!";
        return false;
    }
    if (session != room->sessionId()) {
        qDebug().noquote() << "Session not match:" << what;
        return false;
    }
    return true;
}

void CollaborationContext::onStarted(SessionId session)
{
    if (sessionMatches(session, "onStarted"))
        emit started(session);
}

void CollaborationContext::onStartFailed(SessionId session, CollaborationManager::StartError error)
{
    using Error = CollaborationManager::StartError;
    const QByteArray key = keyOf(error).toLatin1();
    if (!sessionMatches(session, key.constData()))
        return;
    qDebug().noquote() << "start failed" << key;
    switch (error) {
    case Error::PhotonUnknownStartError: emit startFailed(session); break;
    case Error::PhotonStartJoinRoomError: emit startFailedToJoin(session); break;
    case Error::PhotonStartCreateRoomError: emit startFailedToCreate(session); break;
    case Error::PhotonStartRoomError: emit startFailedToRoom(session); break;
    case Error::ServerConnectionError: emit startFailedToNoServer(session); break;
    case Error::MaxRoomUserError: emit startFailedToMaxRoomUser(session); break;
    case Error::MaxServerUserError: emit startFailedToMaxServerUser(session); break;
    case Error::RoomIdAlreadyExistsError: emit startFailedToRoomIdExists(session); break;
    case Error::RoomIdDoesNotExistError: emit startFailedToRoomIdNotExists(session); break;
    default: qWarning().noquote() << "Unknown Error Type!!" << int(error); break;
    }
}

void CollaborationContext::onFinished(SessionId session, CollaborationManager::FinishReason reason)
{
    using Reason = CollaborationManager::FinishReason;
    const QByteArray key = keyOf(reason).toLatin1();
    qDebug().noquote() << "finish collab" << key;
    switch (reason) {
    case Reason::UserOperated: emit disconnected(session); break;
    case Reason::ResetForInvalidState: emit disconnectedForReset(session); break;
    case Reason::DeveloperOperated: emit disconnectedForDeveloper(session); break;
    default:
        if (sessionMatches(session, key.constData()))
            emit disconnectedUnexpectedly(session);
        break;
    }
}

void CollaborationContext::onUpdateFailed(SessionId, CollaborationManager::UpdateError error)
{
    if (error == CollaborationManager::UpdateError::PhotonTimeOutError) {
        showError(QT_TR_NOOP("[C300] ネットワークが不安定のため切断されました。続けるには再接続してください。"));
        return;
    }
    qWarning().noquote() << "Unknown Error Type!!" << int(error);
}

} // namespace Vexalo::Orvena::Viza::Qml
