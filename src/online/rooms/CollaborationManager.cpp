#include "online/rooms/CollaborationManager.h"

#include <algorithm>
#include <memory>
#include <stdexcept>

#include <QCoreApplication>
#include <QDebug>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QHash>
#include <QMetaEnum>
#include <QNetworkAccessManager>
#include <QSet>
#include <QTimer>

#include "core/VizaCore.h"
#include "core/model/Model.h"
#include "core/scene/Scene.h"
#include "framework/files/ModelFileFunctions.h"
#include "framework/loading/LoadErrors.h"
#include "online/collaboration/CollaborationCameraSource.h"
#include "online/collaboration/CollaborationMobileSource.h"
#include "online/collaboration/CollaborationParameterSource.h"
#include "online/collaboration/CollaborationReceiveSource.h"
#include "online/collaboration/CollaborationSendSource.h"
#include "online/model_uploader/FileApiManager.h"
#include "online/model_uploader/SplitDownloader.h"
#include "online/model_uploader/SplitUploader.h"
#include "online/rooms/NetworkUpdater.h"
#include "online/rooms/PhotonServer.h"
#include "online/rooms/PhotonVersion.h"
#include "tracking/capture/CameraInfoModel.h"
#include "tracking/mobile/MobileManager.h"

namespace Vexalo::Orvena::Viza {

using Photon::PhotonServer;

namespace {

// How long the program's end waits for the storage to confirm that the shared parts are gone.
constexpr qint64 quitRemovalTimeoutMs = 2000;
// A participant who asks again for the model it was sent the links of is answered again at most
// this often: a receiver whose download failed asks once more, a participant who asks without
// end costs one answer a second.
constexpr qint64 repeatedRequestMs = 1000;

// Never reset, so that no number is handed out twice in one process, by any manager.
SessionId sessionCounter = 0;

const bool registered = [] {
    qRegisterMetaType<SessionId>("SessionId");
    qRegisterMetaType<CollaborationManager::StartError>();
    qRegisterMetaType<CollaborationManager::FinishReason>();
    qRegisterMetaType<CollaborationManager::UpdateError>();
    qRegisterMetaType<CollaborationManager::ModelError>();
    qRegisterMetaType<QList<QUrl>>();
    return true;
}();

template <class Enum>
const char* keyOf(Enum value)
{
    const char* key = QMetaEnum::fromType<Enum>().valueToKey(static_cast<int>(value));
    return key ? key : "";
}

// A reaction to the room client fails alone: what it throws is logged with its name and goes
// no further than the slot.
template <class Reaction>
void guarded(const char* operation, Reaction&& reaction)
{
    try {
        reaction();
    } catch (const std::exception& error) {
        qWarning().noquote() << QStringLiteral("[%1] %2").arg(QLatin1String(operation),
                                                              QString::fromUtf8(error.what()));
    }
}

} // namespace

struct CollaborationManager::Private
{
    QPointer<PhotonServer> photonServer;
    std::unique_ptr<CollaborationSendSource> sendSource;
    QPointer<NetworkUpdater> networkUpdater;
    QPointer<ModelUploader::FileApiManager> fileApiManager;
    QPointer<QNetworkAccessManager> networkAccessManager;
    std::vector<UserInfo> users;
    ShareState share;
    FinishReason finishReason = FinishReason::UnknownFinishReason;
    bool collaborating = false;
    SessionId sessionId = -1;
    QMatrix4x4 sharedModelMatrix;
    QString roomId;
    // The one-shot load of the latest showUserModel of each user still waiting for its model.
    QHash<int, QMetaObject::Connection> pendingShows;
    // Participants whose links this user never asked for, each told of in the log once.
    QSet<int> unaskedSenders;
    // Participants this user asked for their items.
    QSet<int> itemsAskedOf;
    // Participants sent the links of the current model upload, with when; a participant whose
    // repeat waits for its answer is in heldRequests.
    QHash<int, QElapsedTimer> modelAnswered;
    QSet<int> heldRequests;
};

void CollaborationManager::ShareState::clear(QObject* owner)
{
    shareModelUrl.clear();
    shareModelBytes.clear();
    targetUserNos.clear();
    if (ModelUploader::SplitUploader* uploader = modelUploader) {
        qDebug().noquote() << "delete later uploader";
        if (uploader->parent() == owner)
            uploader->setParent(nullptr);
    }
    removeStoredParts();
    uploaders.clear();
}

void CollaborationManager::ShareState::removeStoredParts()
{
    // Finished, failed halfway or still on their way: whatever reached the storage leaves it.
    QList<ModelUploader::SplitUploader*> all{modelUploader};
    for (const UploaderEntry& entry : std::as_const(uploaders))
        all.append(entry.uploader);
    for (ModelUploader::SplitUploader* uploader : std::as_const(all)) {
        if (uploader && uploader->isUploadStarted())
            guarded("removeUploadedData", [uploader] { uploader->removeUploadedData(); });
    }
}

CollaborationManager::CollaborationManager(QNetworkAccessManager* network, ModelUploader::FileApiManager* files,
                                           QObject* parent)
    : CollaborationManagerPort(parent),
      d(new Private)
{
    d->fileApiManager = files;
    d->networkAccessManager = network;
    resetShareUploader();
    auto* server = new PhotonServer(this);
    d->photonServer = server;
    // Download links are kept only below the storage's endpoint, where it hands out its objects:
    // the links come from other participants and this program fetches them.
    if (files)
        server->setAllowedDownloadBase(files->storageUrl());
    d->networkUpdater = new NetworkUpdater(
        [server = QPointer<PhotonServer>(server)] {
            if (server)
                server->update();
        },
        this);
    connectSignals();
    if (QCoreApplication* application = QCoreApplication::instance()) {
        connect(application, &QCoreApplication::aboutToQuit, this,
                [this] { guarded("aboutToQuit", [this] { removeSharedPartsBeforeQuit(); }); });
    }
}

void CollaborationManager::removeSharedPartsBeforeQuit()
{
    d->share.removeStoredParts();
    // Parts still on their way are removed as they arrive, so their uploads are waited for too.
    const auto pending = [this] {
        const ModelUploader::FileApiManager* files = d->fileApiManager;
        return files && (files->outstandingRemoves() > 0 || files->outstandingUploads() > 0);
    };
    QElapsedTimer clock;
    clock.start();
    while (pending() && clock.elapsed() < quitRemovalTimeoutMs)
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 50);
    const ModelUploader::FileApiManager* files = d->fileApiManager;
    if (files && files->outstandingRemoves() > 0)
        qWarning().noquote() << "[Collaboration] storage did not answer every removal before the end:"
                             << files->outstandingRemoves();
}

CollaborationManager::~CollaborationManager()
{
    // The room client says goodbye while it goes; none of that reaches a manager that is going.
    if (PhotonServer* server = d->photonServer)
        server->disconnect(this);
    if (ModelUploader::SplitUploader* uploader = d->share.modelUploader; uploader && !uploader->parent())
        delete uploader;
    delete d;
    d = nullptr;
}

void CollaborationManager::connectSignals()
{
    PhotonServer* server = d->photonServer;
    connect(server, &PhotonServer::stateChanged, this, [this] { emit networkStateNameChanged(); });
    connect(server, &PhotonServer::localUserChanged, this, [this] { emit localUserChanged(); });
    connect(server, &PhotonServer::otherUsersChanged, this,
            [this] { guarded("otherUsersChanged", [this] { updateUsers(); }); });
    connect(server, &PhotonServer::serverConnected, this,
            [this] { guarded("serverConnected", [this] { createOrJoin(); }); });
    connect(server, &PhotonServer::serverConnectionFailed, this, [this](PhotonServer::ServerConnectionError error) {
        guarded("serverConnectionFailed", [&] { connectionFailed(error); });
    });
    connect(server, &PhotonServer::roomJoined, this, [this] {
        guarded("roomJoined", [this] {
            d->collaborating = true;
            emit collaboratingChanged(true);
            emit started(d->sessionId, d->photonServer ? d->photonServer->roomName() : QString());
        });
    });
    connect(server, &PhotonServer::roomJoiningFailed, this,
            [this](PhotonServer::RoomError error) { guarded("roomJoiningFailed", [&] { roomJoiningFailed(error); }); });
    connect(server, &PhotonServer::errorOccurred, this,
            [this](PhotonServer::UpdateError error) { guarded("errorOccurred", [&] { roomError(error); }); });
    connect(server, &PhotonServer::frameDataReceived, this, &CollaborationManager::frameDataReceived);
    connect(server, &PhotonServer::shareModelUrlRequested, this,
            [this](int playerNo) { guarded("shareModelUrlRequested", [&] { shareModelRequested(playerNo); }); });
    connect(server, &PhotonServer::shareItemUrlsRequested, this,
            [this](int playerNo) { guarded("shareItemUrlsRequested", [&] { shareItemsRequested(playerNo); }); });
    connect(server, &PhotonServer::modelChangedNotified, this,
            [this](int playerNo) { guarded("modelChangedNotified", [&] { modelChanged(playerNo); }); });
    connect(server, &PhotonServer::modelUrlReceived, this,
            [this](int playerNo, int, const QList<QUrl>& urls, const QMatrix4x4& matrix) {
                guarded("modelUrlReceived", [&] { modelUrlsArrived(playerNo, urls, matrix); });
            });
    connect(server, &PhotonServer::itemUrlReceived, this,
            [this](int playerNo, int itemLinkId, const QList<QUrl>& urls, const QMatrix4x4& matrix) {
                guarded("itemUrlReceived", [&] { itemUrlsArrived(playerNo, itemLinkId, urls, matrix); });
            });
    connect(this, &CollaborationManager::frameDataReceived, this, [this](int userNo, const Photon::FrameData& frame) {
        guarded("frameDataReceived", [&] { dispatchFrame(userNo, frame); });
    });
    connect(server, &PhotonServer::otherUserLeft, this, [this](int playerNo) {
        guarded("otherUserLeft", [&] {
            CollaborationReceiveSource::disableUser(playerNo);
            forgetUser(playerNo);
        });
    });
    connect(server, &PhotonServer::roomLeft, this, [this] {
        guarded("roomLeft", [this] {
            if (PhotonServer* s = d->photonServer)
                s->disconnectFromServer();
            clearSession();
        });
    });
    connect(server, &PhotonServer::roomLeavingFailed, this, [this] {
        guarded("roomLeavingFailed", [this] {
            qWarning().noquote() << "Failed to leave room";
            if (PhotonServer* s = d->photonServer)
                s->disconnectFromServer();
            clearSession();
        });
    });
    connect(server, &PhotonServer::serverDisconnected, this,
            [this] { guarded("serverDisconnected", [this] { disconnected(); }); });
    connect(server, &PhotonServer::regionChanged, this, &CollaborationManager::regionChanged);
    // Items of this user that leave a scene leave the room as well.
    if (auto* core = qobject_cast<VizaCore*>(parent())) {
        connect(core, &VizaCore::itemRemoved, this,
                [this](const ItemId& item) { guarded("itemRemoved", [&] { unshareItem(item); }); });
    }
}

// --- Sessions ---

SessionId CollaborationManager::startSession()
{
    d->sessionId = ++sessionCounter;
    return d->sessionId;
}

SessionId CollaborationManager::sessionId() const
{
    return d->sessionId;
}

bool CollaborationManager::canStart() const
{
    const PhotonServer* server = d->photonServer;
    return server && (server->state() == PhotonServer::Initialized || server->state() == PhotonServer::Disconnected);
}

bool CollaborationManager::isCollaborating() const
{
    return d->collaborating;
}

void CollaborationManager::startNetwork(const QString& userName, const QString& roomId, const QUrl& modelUrl)
{
    PhotonServer* server = d->photonServer;
    if (!server)
        throw std::logic_error("Invalid State");
    server->connectToServer(userName);
    qDebug().noquote() << "Start collaboration network timer";
    if (NetworkUpdater* updater = d->networkUpdater)
        updater->start();
    d->roomId = roomId;
    d->share.shareModelUrl = modelUrl;
}

void CollaborationManager::createOrJoin()
{
    PhotonServer* server = d->photonServer;
    if (!server)
        return;
    if (server->state() != PhotonServer::Connected) {
        qCritical().noquote() << "Unexpected State" << keyOf(server->state());
        return;
    }
    const bool sharesModel = !d->share.shareModelUrl.isEmpty();
    if (d->roomId.isEmpty()) {
        try {
            server->createRandomRoom(sharesModel);
        } catch (const std::exception& error) {
            qWarning().noquote() << "Failed to start with new room!!";
            qWarning().noquote() << error.what();
            reset();
            emit startFailed(d->sessionId, StartError::PhotonStartCreateRoomError);
        }
        return;
    }
    try {
        server->joinRoom(d->roomId, sharesModel);
    } catch (const std::exception& error) {
        qWarning().noquote() << "Failed to start!!";
        qWarning().noquote() << error.what();
        reset();
        emit startFailed(d->sessionId, StartError::PhotonStartJoinRoomError);
    }
}

void CollaborationManager::connectionFailed(int error)
{
    reset();
    const auto value = static_cast<PhotonServer::ServerConnectionError>(error);
    qWarning().noquote() << "Failed to start connection!!" << keyOf(value);
    StartError mapped = StartError::PhotonUnknownStartError;
    if (value == PhotonServer::PhotonConnectionError)
        mapped = StartError::ServerConnectionError;
    else if (value == PhotonServer::PhotonMaxCcuError)
        mapped = StartError::MaxServerUserError;
    emit startFailed(d->sessionId, mapped);
}

void CollaborationManager::roomJoiningFailed(int error)
{
    qWarning().noquote() << "Failed to start room!!";
    reset();
    StartError mapped = StartError::PhotonStartRoomError;
    if (error == PhotonServer::PhotonGameIdAlreadyExists)
        mapped = StartError::RoomIdAlreadyExistsError;
    else if (error == PhotonServer::PhotonGameIdDoesNotExist)
        mapped = StartError::RoomIdDoesNotExistError;
    emit startFailed(d->sessionId, mapped);
}

void CollaborationManager::roomError(int error)
{
    const auto value = static_cast<PhotonServer::UpdateError>(error);
    if (value == PhotonServer::MaxUserError) {
        // The room client is already on its way out of the full room; the finish follows.
        emit startFailed(d->sessionId, StartError::MaxRoomUserError);
        d->finishReason = FinishReason::AutoFinishForMaxUser;
    } else if (value == PhotonServer::PhotonTimeoutError) {
        emit updateFailed(d->sessionId, UpdateError::PhotonTimeOutError);
        // The room client has lost the room and reports nothing more: the session ends here,
        // with its list of the room's users and the parts it stored.
        const PhotonServer* server = d->photonServer;
        if (server && server->state() == PhotonServer::Disconnected)
            disconnected();
    } else {
        qWarning().noquote() << "Unknown Error" << keyOf(value);
    }
}

void CollaborationManager::finish(FinishReason reason)
{
    d->finishReason = reason;
    PhotonServer* server = d->photonServer;
    const PhotonServer::State state = server ? server->state() : PhotonServer::Unknown;
    if ((reason == FinishReason::UserOperated || reason == FinishReason::AutoFinishForMaxUser) &&
        state != PhotonServer::Joined)
        qWarning().noquote() << "Unexpected State!!" << keyOf(state) << keyOf(reason);
    if (server) {
        if (state == PhotonServer::Joined) {
            try {
                server->leaveRoom();
            } catch (const std::exception& error) {
                qWarning().noquote() << "Failed to leave room!!!";
                qWarning().noquote() << error.what();
                server->forceDisconnect();
            }
        } else {
            server->forceDisconnect();
        }
    }
    d->sendSource.reset();
    d->collaborating = false;
    CollaborationReceiveSource::disableAll();
    emit collaboratingChanged(false);
}

void CollaborationManager::reset()
{
    qDebug().noquote() << "reset";
    finish(FinishReason::ResetForInvalidState);
}

void CollaborationManager::forceDisconnect()
{
    if (PhotonServer* server = d->photonServer)
        server->forceDisconnect();
}

void CollaborationManager::disconnected()
{
    clearSession();
    if (NetworkUpdater* updater = d->networkUpdater)
        updater->stop();
    emit finished(d->sessionId, d->finishReason);
    d->finishReason = FinishReason::UnknownFinishReason;
    d->collaborating = false;
    CollaborationReceiveSource::disableAll();
    emit collaboratingChanged(false);
}

void CollaborationManager::clearSession()
{
    d->roomId.clear();
    for (const QMetaObject::Connection& pending : std::as_const(d->pendingShows))
        QObject::disconnect(pending);
    d->pendingShows.clear();
    d->unaskedSenders.clear();
    d->itemsAskedOf.clear();
    d->modelAnswered.clear();
    d->heldRequests.clear();
    for (UserInfo& user : d->users) {
        if (ModelUploader::SplitDownloader* downloader = user.modelDownloader)
            downloader->clear();
    }
    d->users.clear();
    d->collaborating = false;
    d->share.clear(this);
}

void CollaborationManager::resetShareUploader()
{
    if (ModelUploader::SplitUploader* old = d->share.modelUploader)
        old->deleteLater();
    auto* uploader = new ModelUploader::SplitUploader(d->networkAccessManager, d->fileApiManager, this);
    d->share.modelUploader = uploader;
    // Another upload: whoever asks is answered with its links.
    d->modelAnswered.clear();
    const auto* source = qobject_cast<const CollaborationParameterSource*>(d->sendSource.get());
    d->share.sharedModelId = source ? source->modelId() : -1;
    connect(uploader, &ModelUploader::SplitUploader::uploadFailed, this, [this] {
        emit uploadFailed(ModelError::ModelServerError);
        // The players waiting for it would wait for good, their rows busy: a list without
        // links tells them the transfer failed, so they may ask again.
        tellWaitingOfFailure();
        // A failed upload is never complete: the next request starts over with a fresh uploader.
        resetShareUploader();
    });
    connect(uploader, &ModelUploader::SplitUploader::uploaded, this,
            [this](const QList<QUrl>& urls) { guarded("uploaded", [&] { modelUploaded(urls); }); });
}

// --- Users of the room ---

void CollaborationManager::updateUsers()
{
    PhotonServer* server = d->photonServer;
    for (int i = 0; server && i < server->otherUserCount(); ++i) {
        const int no = server->playerNoAt(i);
        if (findUser(no))
            continue;
        UserInfo user;
        user.userNo = no;
        user.modelDownloader = new ModelUploader::SplitDownloader(d->networkAccessManager, d->fileApiManager, this);
        d->users.push_back(user);
        wireModelDownloader(no);
    }
    emit otherUsersChanged();
}

void CollaborationManager::forgetUser(int userNo)
{
    d->modelAnswered.remove(userNo);
    d->unaskedSenders.remove(userNo);
    // Numbers are never given again in a room, so the record of a user who left serves only what
    // was fetched from that user; one that holds nothing goes, or a room whose members come and
    // go would make a record for each visit.
    const auto at = std::find_if(d->users.begin(), d->users.end(),
                                 [userNo](const UserInfo& user) { return user.userNo == userNo; });
    if (at == d->users.end() || at->busy || at->visible || !at->receivedItems.isEmpty() ||
        d->pendingShows.contains(userNo) || d->itemsAskedOf.contains(userNo))
        return;
    if (ModelUploader::SplitDownloader* downloader = at->modelDownloader) {
        if (downloader->isDownloading() || downloader->isDownloaded())
            return;
        downloader->deleteLater();
    }
    d->users.erase(at);
}

void CollaborationManager::wireModelDownloader(int no)
{
    UserInfo* user = findUser(no);
    if (!user) {
        qWarning().noquote() << "No UserInfo!!" << no;
        return;
    }
    ModelUploader::SplitDownloader* downloader = user->modelDownloader;
    connect(downloader, &ModelUploader::SplitDownloader::downloadProgressed, this, [this, no](qlonglong parts) {
        UserInfo* user = findUser(no);
        if (!user)
            return;
        user->receivedParts = parts;
        emit receiveModelProgressChanged(no, static_cast<int>(receiveProgress(*user)));
    });
    connect(downloader, &ModelUploader::SplitDownloader::downloaded, this, [this, no](const QByteArray& bytes) {
        UserInfo* user = findUser(no);
        if (!user)
            return;
        qDebug().noquote() << "model received" << no;
        user->busy = false;
        emit vexaloModelReceived(no, bytes, user->modelMatrix);
    });
    connect(downloader, &ModelUploader::SplitDownloader::downloadFailed, this, [this, no] {
        // The model will not come: its frames flow again and the user may ask once more.
        if (UserInfo* user = findUser(no))
            user->busy = false;
        emit downloadFailed(no, ModelError::ModelServerError);
    });
}

bool CollaborationManager::linksAskedFor(const UserInfo* user, int playerNo, bool model)
{
    // Links nobody here asked for are fetched for nobody: any participant can send them, and
    // neither a download nor a failure notice of them is this user's business.
    // A model is asked for until it arrives or fails; items come with a model that was asked
    // for, or after asking for them.
    if (user && (model ? user->busy : user->visible || d->itemsAskedOf.contains(playerNo)))
        return true;
    if (!d->unaskedSenders.contains(playerNo)) {
        d->unaskedSenders.insert(playerNo);
        qWarning().noquote() << QStringLiteral("[Collaboration] %1 links of participant %2 not asked for: ignored")
                                    .arg(model ? QLatin1String("Model") : QLatin1String("Item"))
                                    .arg(playerNo);
    }
    return false;
}

void CollaborationManager::modelUrlsArrived(int playerNo, const QList<QUrl>& urls, const QMatrix4x4& matrix)
{
    UserInfo* user = findUser(playerNo);
    if (!linksAskedFor(user, playerNo, true))
        return;
    user->modelMatrix = matrix;
    user->uploadProgress = 1.0f;
    emit receiveModelStarted(playerNo);
    // The reaction above may have ended the session.
    user = findUser(playerNo);
    if (!user)
        return;
    user->receivedParts = 0;
    user->totalParts = urls.size();
    ModelUploader::SplitDownloader* downloader = user->modelDownloader;
    bool started = false;
    // A list the downloader fails at once (too many links) is reported by it, once.
    bool reported = false;
    const QMetaObject::Connection watch = downloader
                                              ? connect(downloader, &ModelUploader::SplitDownloader::downloadFailed,
                                                        this, [&reported] { reported = true; })
                                              : QMetaObject::Connection();
    try {
        started = downloader && downloader->download(urls);
    } catch (const std::exception& error) {
        // An empty or foreign list from the peer is a refused transfer, not an error of ours.
        qWarning().noquote() << error.what();
    }
    QObject::disconnect(watch);
    if (!started && !reported) {
        qWarning().noquote() << "Failed to download";
        if (UserInfo* still = findUser(playerNo))
            still->busy = false;
        emit downloadFailed(playerNo, ModelError::ModelLogicError);
    }
}

void CollaborationManager::itemUrlsArrived(int playerNo, int itemLinkId, const QList<QUrl>& urls,
                                           const QMatrix4x4& matrix)
{
    qDebug() << "item url received" << urls;
    UserInfo* user = findUser(playerNo);
    if (!linksAskedFor(user, playerNo, false))
        return;
    for (const ItemDownload& item : std::as_const(user->receivedItems)) {
        if (item.itemLinkId == itemLinkId) {
            qDebug().noquote() << "item has already downloaded.";
            return;
        }
    }
    auto* downloader = new ModelUploader::SplitDownloader(d->networkAccessManager, d->fileApiManager, this);
    user->receivedItems.append({itemLinkId, downloader});
    connect(downloader, &ModelUploader::SplitDownloader::downloaded, this,
            [this, playerNo, itemLinkId, matrix](const QByteArray& bytes) {
                qDebug().noquote() << "item received" << playerNo;
                emit itemReceived(playerNo, itemLinkId, bytes, matrix);
            });
    bool started = false;
    try {
        started = downloader->download(urls);
    } catch (const std::exception& error) {
        qWarning().noquote() << error.what();
    }
    if (!started) {
        qWarning().noquote() << "Failed to download item";
        emit downloadFailed(playerNo, ModelError::ModelLogicError);
    }
}

void CollaborationManager::dispatchFrame(int userNo, const Photon::FrameData& frame)
{
    const UserInfo* user = findUser(userNo);
    if (user && user->busy)
        return;
    const PhotonServer* server = d->photonServer;
    const bool listed = server && server->indexOfPlayer(userNo) >= 0;
    if (!user || !listed)
        qWarning().noquote() << "No User Info!!!" << userNo;
    CollaborationReceiveSource::dispatchFrameData(userNo, frame, user && listed && user->transformLock);
}

void CollaborationManager::unshareItem(const SceneObjectId& target)
{
    d->share.uploaders.removeIf([this, &target](const UploaderEntry& entry) {
        if (!(entry.target == target))
            return false;
        ModelUploader::SplitUploader* uploader = entry.uploader;
        if (uploader && uploader->isUploaded()) {
            uploader->removeUploadedData();
        } else if (uploader && uploader->isUploading()) {
            // Still on its way: the item is gone, so its links go to nobody when the upload
            // ends, and the parts it stored leave the storage then.
            disconnect(uploader, &ModelUploader::SplitUploader::uploaded, this, nullptr);
            connect(uploader, &ModelUploader::SplitUploader::uploaded, uploader,
                    [uploader] { uploader->removeUploadedData(); });
        }
        return true;
    });
}

void CollaborationManager::removeReceivedItem(int userNo, int collaborationLinkId)
{
    UserInfo* user = findUser(userNo);
    if (!user)
        return;
    user->receivedItems.removeIf([collaborationLinkId](const ItemDownload& item) {
        if (item.itemLinkId != collaborationLinkId)
            return false;
        if (item.downloader)
            item.downloader->deleteLater();
        return true;
    });
}

bool CollaborationManager::hasReceivedItem(int userNo, int collaborationLinkId) const
{
    const UserInfo* user = findUser(userNo);
    return user && std::any_of(user->receivedItems.cbegin(), user->receivedItems.cend(),
                               [collaborationLinkId](const ItemDownload& item) {
                                   return item.itemLinkId == collaborationLinkId;
                               });
}

CollaborationManager::UserInfo* CollaborationManager::findUser(int userNo) const
{
    for (UserInfo& user : d->users) {
        if (user.userNo == userNo)
            return &user;
    }
    return nullptr;
}

CollaborationManager::UserInfo* CollaborationManager::userAtIndex(int index) const
{
    const int no = userNo(index);
    UserInfo* user = findUser(no);
    if (!user)
        qWarning().noquote() << "No User Info!!!" << no;
    return user;
}

float CollaborationManager::receiveProgress(const UserInfo& user)
{
    if (user.totalParts < 1)
        return user.uploadProgress * 0.5f;
    if (user.receivedParts > user.totalParts)
        return 1.0f;
    return (static_cast<float>(user.receivedParts) / static_cast<float>(user.totalParts) + user.uploadProgress) * 0.5f;
}

int CollaborationManager::otherUserCount() const
{
    const PhotonServer* server = d->photonServer;
    return server ? server->otherUserCount() : 0;
}

int CollaborationManager::indexOfUser(int userNo) const
{
    const PhotonServer* server = d->photonServer;
    return server ? server->indexOfPlayer(userNo) : -1;
}

int CollaborationManager::userNo(int index) const
{
    const PhotonServer* server = d->photonServer;
    return server ? server->playerNoAt(index) : -1;
}

QString CollaborationManager::userName(int index) const
{
    if (index < 0)
        throw std::runtime_error("Invalid Index");
    const PhotonServer* server = d->photonServer;
    return server ? server->userNameAt(index) : QString();
}

bool CollaborationManager::isSharingModel(int index) const
{
    const PhotonServer* server = d->photonServer;
    return server && server->sharesModelAt(index);
}

bool CollaborationManager::isUserBusy(int index) const
{
    const UserInfo* user = userAtIndex(index);
    return user && user->busy;
}

bool CollaborationManager::isUserModelVisible(int index) const
{
    const UserInfo* user = userAtIndex(index);
    return user && user->visible;
}

bool CollaborationManager::transformLock(int index) const
{
    const UserInfo* user = userAtIndex(index);
    return user && user->transformLock;
}

float CollaborationManager::userProgress(int index) const
{
    const UserInfo* user = userAtIndex(index);
    return user ? receiveProgress(*user) : 0.0f;
}

void CollaborationManager::setTransformLock(int index, bool locked)
{
    UserInfo* user = userAtIndex(index);
    if (!user || user->transformLock == locked)
        return;
    user->transformLock = locked;
    emit transformLockChanged(index, locked);
}

QString CollaborationManager::localUserName() const
{
    const PhotonServer* server = d->photonServer;
    return server ? server->localUserName() : QString();
}

int CollaborationManager::localUserNo() const
{
    const PhotonServer* server = d->photonServer;
    return server ? server->localPlayerNo() : -1;
}

QString CollaborationManager::roomId() const
{
    const PhotonServer* server = d->photonServer;
    return server ? server->roomName() : QString();
}

QString CollaborationManager::region() const
{
    const PhotonServer* server = d->photonServer;
    return server ? server->region() : QString();
}

void CollaborationManager::setRegion(const QString& region)
{
    if (PhotonServer* server = d->photonServer)
        server->setRegion(region);
}

QString CollaborationManager::networkStateName() const
{
    const PhotonServer* server = d->photonServer;
    return server ? QString::fromLatin1(keyOf(server->state())) : QString();
}

// --- Sending ---

bool CollaborationManager::isParameterSource() const
{
    return d->sendSource && d->sendSource->type() == CollaborationSendSource::Parameter;
}

qint64 CollaborationManager::parameterSourceModelId() const
{
    return d->share.sharedModelId;
}

bool CollaborationManager::startParameterCollaboration(const QUrl& modelUrl)
{
    if (modelUrl.isEmpty())
        throw std::invalid_argument("Collaboration model not selected");
    if (!d->collaborating || !isParameterSource())
        throw std::runtime_error("invalid state");
    d->share.clear(this);
    installSendSource(new CollaborationParameterSource(this, qobject_cast<VizaCore*>(parent()), modelUrl, this));
    d->share.shareModelUrl = modelUrl;
    resetShareUploader();
    PhotonServer* server = d->photonServer;
    return server && server->notifyModelChanged();
}

bool CollaborationManager::sendFrameData(const Photon::FrameData& frame)
{
    PhotonServer* server = d->photonServer;
    if (!server || (server->state() != PhotonServer::Joined && server->state() != PhotonServer::Leaving))
        return false;
    const bool sent = server->sendFrameData(frame);
    emit frameDataSent(frame);
    return sent;
}

// --- Starting with a send source ---

void CollaborationManager::checkModelUrl(const QUrl& modelUrl) const
{
    // The program's built-in resources are no files the others could be sent.
    if (modelUrl.toString().startsWith(QLatin1String("file::/")))
        throw std::invalid_argument("Invalid local file url!");
}

void CollaborationManager::startCameraCollaboration(int cameraIndex, const QString& userName, const QString& roomName,
                                                    const QUrl& modelUrl)
{
    if (cameraIndex < 0)
        throw std::invalid_argument("Collaboration camera not selected");
    checkModelUrl(modelUrl);
    selectCamera(cameraIndex);
    resetShareUploader();
    startNetwork(userName, roomName, modelUrl);
}

void CollaborationManager::startMobileCollaboration(int phoneIndex, const QString& userName, const QString& roomName,
                                                    const QUrl& modelUrl)
{
    if (phoneIndex < 0)
        throw std::invalid_argument("Collaboration camera not selected");
    checkModelUrl(modelUrl);
    selectMobile(phoneIndex);
    resetShareUploader();
    startNetwork(userName, roomName, modelUrl);
}

void CollaborationManager::startModelCollaboration(const QUrl& modelUrl, const QMatrix4x4& matrix,
                                                   const QString& userName, const QString& roomName)
{
    if (modelUrl.isEmpty())
        throw std::invalid_argument("Collaboration model not selected");
    checkModelUrl(modelUrl);
    qDebug() << "Model Parameter Collab" << matrix;
    auto* source = new CollaborationParameterSource(this, qobject_cast<VizaCore*>(parent()), modelUrl, this);
    d->sharedModelMatrix = matrix;
    installSendSource(source);
    resetShareUploader();
    startNetwork(userName, roomName, modelUrl);
}

void CollaborationManager::installSendSource(CollaborationSendSource* source)
{
    d->sendSource.reset(source);
}

void CollaborationManager::selectCamera(int index)
{
    auto* core = qobject_cast<VizaCore*>(parent());
    if (!core) {
        qWarning().noquote() << "Invalid Parent!";
        return;
    }
    auto* source = new CollaborationCameraSource(this, core->settings(), this);
    source->setAnalyzer(core->faceMesh());
    source->setCameraId(CameraInfoModel::devices().value(index).id);
    installSendSource(source);
}

void CollaborationManager::selectMobile(int index)
{
    auto* core = qobject_cast<VizaCore*>(parent());
    if (!core) {
        qWarning().noquote() << "Invalid Parent!";
        return;
    }
    qDebug().noquote() << "Mobile Collaboration" << index;
    MobileManager* mobile = core->mobileManager();
    const QString deviceId = mobile ? mobile->devices().value(index).address : QString();
    if (deviceId.isEmpty()) {
        qWarning().noquote() << "Failed to set mobile id" << index;
        return;
    }
    auto* source = new CollaborationMobileSource(this, mobile, this);
    source->setAddress(deviceId);
    installSendSource(source);
}

bool CollaborationManager::isCameraSource() const
{
    return d->sendSource && d->sendSource->type() == CollaborationSendSource::Camera;
}

bool CollaborationManager::isMobileSource() const
{
    return d->sendSource && d->sendSource->type() == CollaborationSendSource::Mobile;
}

// --- Sharing the model and its items ---

QUrl CollaborationManager::shareModelUrl() const
{
    return d->share.shareModelUrl;
}

bool CollaborationManager::ShareState::uploadModel(const QString& roomName, int userNo)
{
    if (shareModelUrl.isEmpty()) {
        qWarning().noquote() << "Model path is empty!";
        return false;
    }
    const QFileInfo file(shareModelUrl.toLocalFile());
    if (!file.exists()) {
        qWarning() << "Model path is not exists!" << shareModelUrl;
        return false;
    }
    QByteArray archive;
    try {
        archive = Framework::collectModelFiles(file);
    } catch (const std::exception& error) {
        // A model file that cannot be read is no archive either.
        qWarning().noquote() << error.what();
    }
    if (archive.isEmpty()) {
        qWarning() << "Model zip error!" << shareModelUrl;
        return false;
    }
    return uploadModelData(roomName, userNo, archive);
}

bool CollaborationManager::ShareState::uploadModelData(const QString& roomName, int userNo, const QByteArray& bytes)
{
    if (targetUserNos.empty()) {
        qWarning().noquote() << "Target is empty!!";
        return false;
    }
    ModelUploader::SplitUploader* uploader = modelUploader;
    if (!uploader) {
        qDebug().noquote() << "uploader is empty!!";
        return false;
    }
    if (uploader->isUploaded() || uploader->isUploading()) {
        qWarning().noquote() << "Duplicate upload!";
        return false;
    }
    return uploader->upload(roomName, userNo, bytes, QStringLiteral("model%1").arg(sharedModelId));
}

bool CollaborationManager::UploaderEntry::upload(const QString& roomName, int userNo)
{
    if (fileUrl.isEmpty())
        return true;
    QByteArray archive;
    try {
        archive = Framework::collectModelFiles(QFileInfo(fileUrl.toLocalFile()));
    } catch (const std::exception& error) {
        qWarning().noquote() << error.what();
    }
    if (archive.isEmpty()) {
        qWarning() << "Item zip error!" << fileUrl;
        return false;
    }
    if (ModelUploader::SplitUploader* itemUploader = uploader)
        itemUploader->upload(roomName, userNo, archive, QStringLiteral("item%1").arg(target.id));
    return true;
}

void CollaborationManager::shareModelRequested(int playerNo)
{
    ModelUploader::SplitUploader* uploader = d->share.modelUploader;
    if (uploader && uploader->isUploaded() && d->modelAnswered.contains(playerNo)) {
        // Asked again for the links it was sent: answered again once the second since is over,
        // however often it asks meanwhile.
        const qint64 since = d->modelAnswered.value(playerNo).elapsed();
        if (since < repeatedRequestMs) {
            if (!d->heldRequests.contains(playerNo)) {
                d->heldRequests.insert(playerNo);
                QTimer::singleShot(repeatedRequestMs - since, this, [this, playerNo] {
                    guarded("shareModelUrlRequested", [&] {
                        if (d->heldRequests.remove(playerNo) && indexOfUser(playerNo) >= 0)
                            shareModelRequested(playerNo);
                    });
                });
            }
            return;
        }
    }
    // One answer reaches everyone waiting: a player waits once, however often it asks.
    if (std::find(d->share.targetUserNos.begin(), d->share.targetUserNos.end(), playerNo) ==
        d->share.targetUserNos.end())
        d->share.targetUserNos.push_back(playerNo);
    if (uploader && uploader->isUploaded()) {
        qWarning().noquote() << "model is not empty.";
        sendModelUrlsToWaiting(uploader->downloadUrls());
        return;
    }
    if (uploader && uploader->isUploading()) {
        qWarning().noquote() << "Uploading...";
        return;
    }
    PhotonServer* server = d->photonServer;
    bool started = false;
    try {
        started = server && d->share.uploadModel(server->roomName(), server->localPlayerNo());
    } catch (const std::exception& error) {
        qWarning().noquote() << error.what();
    }
    if (!started)
        emit uploadFailed(ModelError::ModelLogicError);
}

void CollaborationManager::modelUploaded(const QList<QUrl>& urls)
{
    qDebug().noquote() << "Upload Completed";
    if (d->share.targetUserNos.empty()) {
        qWarning().noquote() << "Invalid Upload. No Request";
        emit uploadFailed(ModelError::UnknownError);
        return;
    }
    sendModelUrlsToWaiting(urls);
}

void CollaborationManager::sendModelUrlsToWaiting(const QList<QUrl>& urls)
{
    PhotonServer* server = d->photonServer;
    const QList<int> users(d->share.targetUserNos.begin(), d->share.targetUserNos.end());
    if (server && server->sendModelUrls(-1, urls, users, d->sharedModelMatrix)) {
        d->share.targetUserNos.clear();
        for (int user : users)
            d->modelAnswered[user].start();
        return;
    }
    qWarning().noquote() << "Failed to send urls";
    emit uploadFailed(ModelError::PhotonModelError);
}

void CollaborationManager::tellWaitingOfFailure()
{
    PhotonServer* server = d->photonServer;
    const QList<int> users(d->share.targetUserNos.begin(), d->share.targetUserNos.end());
    d->share.targetUserNos.clear();
    if (!users.isEmpty() && !(server && server->sendModelUrls(-1, {}, users, d->sharedModelMatrix)))
        qWarning().noquote() << "Failed to send urls";
}

void CollaborationManager::sendItemUrls(const SceneObjectId& target, const QList<QUrl>& urls, const QList<int>& users,
                                        const QMatrix4x4& matrix)
{
    PhotonServer* server = d->photonServer;
    const int linkId = static_cast<int>(static_cast<quint32>(target.id & 0xffffffffu));
    const bool sent = server && (users.isEmpty() ? server->sendItemUrls(linkId, urls, matrix)
                                                 : server->sendItemUrls(linkId, urls, users, matrix));
    if (!sent) {
        qWarning().noquote() << "Failed to send urls";
        emit uploadFailed(ModelError::PhotonModelError);
    }
}

void CollaborationManager::addUploader(const QUrl& fileUrl, const SceneObjectId& target, const QMatrix4x4& matrix)
{
    for (const UploaderEntry& entry : std::as_const(d->share.uploaders)) {
        if (entry.target == target)
            return;
    }
    auto* uploader = new ModelUploader::SplitUploader(d->networkAccessManager, d->fileApiManager, this);
    d->share.uploaders.append({target, fileUrl, uploader});
    connect(uploader, &ModelUploader::SplitUploader::uploaded, this, [this, target, matrix](const QList<QUrl>& urls) {
        guarded("itemUploaded", [&] { itemUploaded(target, urls, matrix); });
    });
}

void CollaborationManager::itemUploaded(const SceneObjectId& target, const QList<QUrl>& urls, const QMatrix4x4& matrix)
{
    qDebug().noquote() << "Completed to upload item.";
    if (otherUserCount() < 1)
        return;
    sendItemUrls(target, urls, {}, matrix);
}

void CollaborationManager::uploadItem(UploaderEntry& entry)
{
    PhotonServer* server = d->photonServer;
    bool packed = false;
    try {
        packed = server && entry.upload(server->roomName(), server->localPlayerNo());
    } catch (const std::exception& error) {
        qWarning().noquote() << error.what();
    }
    if (!packed)
        emit uploadFailed(ModelError::ModelLogicError);
}

void CollaborationManager::shareFiles(const QUrl& fileUrl, const SceneObjectId& target, const QMatrix4x4& matrix)
{
    addUploader(fileUrl, target, matrix);
    for (UploaderEntry& entry : d->share.uploaders) {
        if (!(entry.target == target))
            continue;
        ModelUploader::SplitUploader* uploader = entry.uploader;
        if (uploader && uploader->isUploaded()) {
            if (otherUserCount() > 0)
                sendItemUrls(target, uploader->downloadUrls(), {}, matrix);
        } else if (uploader && uploader->isUploading()) {
            qWarning().noquote() << "Uploading...";
        } else {
            uploadItem(entry);
        }
        return;
    }
}

void CollaborationManager::shareItemsRequested(int playerNo)
{
    if (otherUserCount() < 1)
        return;
    // Uploads started here may answer at once; walk a copy of the list as it is now.
    const QList<UploaderEntry> entries = d->share.uploaders;
    for (const UploaderEntry& entry : entries) {
        ModelUploader::SplitUploader* uploader = entry.uploader;
        if (uploader && uploader->isUploaded()) {
            sendItemUrls(entry.target, uploader->downloadUrls(), {playerNo}, QMatrix4x4());
        } else if (!uploader || !uploader->isUploading()) {
            for (UploaderEntry& held : d->share.uploaders) {
                if (held.target == entry.target) {
                    uploadItem(held);
                    break;
                }
            }
        }
    }
}

// --- Showing the models of others ---

Scene* CollaborationManager::targetScene(qint64 sceneId) const
{
    auto* core = qobject_cast<VizaCore*>(parent());
    if (!core)
        return nullptr;
    if (sceneId >= 0 && sceneId <= 9999) {
        if (Scene* scene = core->scene(sceneId))
            return scene;
    }
    return core->currentScene();
}

void CollaborationManager::showUserModel(int userNo, bool newWindow, const std::optional<QMatrix4x4>& placement,
                                         int drawOrder, qint64 sceneId)
{
    auto* core = qobject_cast<VizaCore*>(parent());
    if (!core)
        return;
    Scene* scene = targetScene(sceneId);
    if (!newWindow && scene && scene->models().size() > 7) {
        qWarning().noquote() << "Failed to add model!! Too many models!!" << scene->models().size();
        return;
    }
    const UserInfo* user = findUser(userNo);
    if (!user)
        return;
    if (isUserModelDownloading(userNo)) {
        qWarning().noquote() << "Model is downloading!";
        return;
    }
    const ShowTarget target{userNo, newWindow, placement, drawOrder, sceneId};
    if (hasUserModelData(userNo)) {
        try {
            loadReceivedModel(target, userModelData(userNo), userModelMatrix(userNo));
        } catch (const std::exception& error) {
            qWarning().noquote() << error.what();
            emit core->collaborationSceneFailed();
        }
        return;
    }
    // A request whose model never came (its transfer failed) gives way to this one: the model
    // that arrives is shown once.
    QObject::disconnect(d->pendingShows.take(userNo));
    d->pendingShows[userNo] = connect(this, &CollaborationManager::vexaloModelReceived, this,
                                      [this, target](int from, const QByteArray& zip, const QMatrix4x4& matrix) {
                                          if (from != target.userNo)
                                              return;
                                          QObject::disconnect(d->pendingShows.take(from));
                                          try {
                                              if (loadReceivedModel(target, zip, matrix))
                                                  requestUserItems(target.userNo);
                                          } catch (const std::exception& error) {
                                              qWarning().noquote() << error.what();
                                              if (auto* core = qobject_cast<VizaCore*>(parent()))
                                                  emit core->collaborationSceneFailed();
                                          }
                                      });
    requestModel(userNo);
}

bool CollaborationManager::loadReceivedModel(const ShowTarget& target, const QByteArray& zip, const QMatrix4x4& matrix)
{
    auto* core = qobject_cast<VizaCore*>(parent());
    if (!core)
        return false;
    Model* model = nullptr;
    Scene* scene = nullptr;
    if (target.newWindow) {
        std::tie(model, scene) = core->addCollaborationScene(zip, target.userNo, matrix);
        if (!model)
            return false;
    } else {
        scene = targetScene(target.sceneId);
        if (!scene)
            return false;
        Scene::ModelResult added = scene->addCollaborationModel(zip, target.userNo, matrix);
        model = added ? *added : nullptr;
        if (!model) {
            const QString why =
                added ? QStringLiteral("null model")
                      : QString::fromStdString(Vexalo::Morvex::Framework::Ex::formatLoadErrors(added.error()));
            qWarning().noquote() << "Failed to load received collaboration model!!" << why;
            emit core->collaborationSceneFailed();
            return false;
        }
    }
    if (target.placement) {
        setTransformLock(indexOfUser(model->collaborationUserNo()), true);
        model->applyPlacement(*target.placement);
    }
    if (target.drawOrder != -1 && target.drawOrder != model->drawOrder()) {
        model->setDrawOrder(target.drawOrder);
        if (auto* owner = qobject_cast<Scene*>(model->scene()))
            emit owner->objectOrderChanged();
    }
    if (auto* owner = qobject_cast<Scene*>(model->scene())) {
        for (const ReceivedItemArchive& item : receivedItemArchives(target.userNo)) {
            Scene::ItemResult added = owner->addCollaborationItem(item.zip, item.itemLinkId, model);
            if (!added) {
                qWarning().noquote() << "Failed to add item from zip!!"
                                     << QString::fromStdString(
                                            Vexalo::Morvex::Framework::Ex::formatLoadErrors(added.error()));
            }
        }
    }
    return true;
}

void CollaborationManager::requestModel(int userNo)
{
    if (PhotonServer* server = d->photonServer)
        server->requestModelUrls(userNo);
    if (UserInfo* user = findUser(userNo)) {
        user->busy = true;
        user->visible = true;
    } else {
        qWarning().noquote() << "No User Info!!!" << userNo;
    }
    emit modelRequested(userNo);
}

bool CollaborationManager::requestUserItems(int userNo)
{
    d->itemsAskedOf.insert(userNo);
    PhotonServer* server = d->photonServer;
    return server && server->requestItemUrls(userNo);
}

void CollaborationManager::modelChanged(int playerNo)
{
    if (hasUserModelData(playerNo) || isUserModelDownloading(playerNo))
        requestModel(playerNo);
}

bool CollaborationManager::hasUserModelData(int userNo) const
{
    const UserInfo* user = findUser(userNo);
    const ModelUploader::SplitDownloader* downloader = user ? user->modelDownloader.data() : nullptr;
    return downloader && downloader->isDownloaded();
}

bool CollaborationManager::isUserModelDownloading(int userNo) const
{
    const UserInfo* user = findUser(userNo);
    const ModelUploader::SplitDownloader* downloader = user ? user->modelDownloader.data() : nullptr;
    return downloader && downloader->isDownloading();
}

QByteArray CollaborationManager::userModelData(int userNo) const
{
    const UserInfo* user = findUser(userNo);
    const ModelUploader::SplitDownloader* downloader = user ? user->modelDownloader.data() : nullptr;
    return downloader ? downloader->downloadedData() : QByteArray();
}

QMatrix4x4 CollaborationManager::userModelMatrix(int userNo) const
{
    const UserInfo* user = findUser(userNo);
    return user ? user->modelMatrix : QMatrix4x4();
}

QList<CollaborationManager::ReceivedItemArchive> CollaborationManager::receivedItemArchives(int userNo) const
{
    QList<ReceivedItemArchive> archives;
    const UserInfo* user = findUser(userNo);
    if (!user)
        return archives;
    for (const ItemDownload& item : user->receivedItems) {
        const ModelUploader::SplitDownloader* downloader = item.downloader;
        if (downloader && downloader->isDownloaded())
            archives.append({item.itemLinkId, downloader->downloadedData()});
    }
    return archives;
}

// --- Checks and diagnostics ---

bool CollaborationManager::isValidUserName(const QString& name)
{
    return !name.isEmpty() && name.size() <= 16;
}

bool CollaborationManager::isValidRoomId(const QString& name)
{
    return PhotonServer::isValidRoomName(name);
}

QStringList CollaborationManager::regionList()
{
    return {QStringLiteral("eu"),   QStringLiteral("us"), QStringLiteral("usw"), QStringLiteral("cae"),
            QStringLiteral("asia"), QStringLiteral("jp"), QStringLiteral("au"),  QStringLiteral("sa"),
            QStringLiteral("in"),   QStringLiteral("ru"), QStringLiteral("rue"), QStringLiteral("kr"),
            QStringLiteral("za"),   QStringLiteral("tr"), QStringLiteral("uae"), QStringLiteral("ussc"),
            QStringLiteral("hk")};
}

void CollaborationManager::logVersions()
{
    qDebug().noquote() << "Photon:" << Photon::photonClientVersion();
    qDebug().noquote() << "Photon App:" << Photon::photonAppVersion();
}

void CollaborationManager::dumpManagerInfo() const
{
    qDebug() << "--- CollaborationManager Info ---";
    qDebug() << "Sync Info";
    qDebug() << "Send source" << static_cast<QObject*>(d->sendSource.get());
    qDebug() << "Connecting" << d->collaborating;
    qDebug() << "Additional User Info";
    for (const UserInfo& user : d->users) {
        qDebug() << "  ---";
        qDebug() << "  User No" << user.userNo;
        qDebug() << "  busy" << user.busy;
        qDebug() << "  download progress" << user.downloadProgress;
        qDebug() << "  upload progress" << user.uploadProgress;
        qDebug() << "  visible" << user.visible;
        qDebug() << "  transformLock" << user.transformLock;
    }
    const ModelUploader::SplitUploader* uploader = d->share.modelUploader;
    qDebug() << "Uploader Info";
    qDebug() << "  ShareModel" << !d->share.shareModelUrl.isEmpty();
    qDebug() << "  Share Model URL" << d->share.shareModelUrl;
    qDebug() << "  Share Model Bytes Size" << d->share.shareModelBytes.size();
    qDebug() << "  Uploading" << (uploader && uploader->isUploading());
    qDebug() << "  Upload Completed" << (uploader && uploader->isUploaded());
    qDebug() << "  Target User No List" << d->share.targetUserNos;
    qDebug() << "--- --- ---";
}

void CollaborationManager::dumpServerInfo() const
{
    if (const PhotonServer* server = d->photonServer) {
        server->dumpInfo();
        server->dumpInternalInfo();
    }
}

QObject* CollaborationManager::roomClient() const
{
    return d->photonServer.data();
}

ModelUploader::SplitUploader* CollaborationManager::shareModelUploader() const
{
    return d->share.modelUploader;
}

void CollaborationManager::setNetworkFrameInterval(std::chrono::milliseconds interval)
{
    NetworkUpdater::frameInterval = interval;
}

UpperPart<CollaborationManagerPort, CollaborationManager> createCollaborationManager(
    QNetworkAccessManager* network, ModelUploader::FileApiManager* files, VizaCore* core)
{
    return upperPart<CollaborationManagerPort>(new CollaborationManager(network, files, core));
}

} // namespace Vexalo::Orvena::Viza
