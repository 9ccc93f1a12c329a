#pragma once
#include <memory>
#include <optional>
#include <vector>

#include <QByteArray>
#include <QList>
#include <QMatrix4x4>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUrl>

#include "core/CoreParts.h"
#include "core/scene/SceneIds.h"
#include "online/collaboration/FrameData.h"

class QNetworkAccessManager;

namespace Vexalo::Orvena::ModelUploader {
class FileApiManager;
class SplitDownloader;
class SplitUploader;
} // namespace Vexalo::Orvena::ModelUploader

namespace Vexalo::Orvena::Photon {
class PhotonServer;
}

namespace Vexalo::Orvena::Viza {

class VizaCore;
class Scene;
class CollaborationSendSource;

// A collaboration session's number: one process-wide sequence from 1, -1 for none.
using SessionId = qint32;

// The hub of a co-streaming session: it owns the room client, the network tick and the current
// send source, keeps one record per other user of the room and turns the room client's signals
// into session signals. Every session signal carries the session number current when it is
// emitted, so that late reports of an earlier session can be told apart.
class CollaborationManager : public CollaborationManagerPort
{
    Q_OBJECT
public:
    enum class StartError {
        PhotonUnknownStartError = 0,
        PhotonStartJoinRoomError = 1,
        PhotonStartCreateRoomError = 2,
        PhotonStartRoomError = 3,
        ServerConnectionError = 4,
        MaxRoomUserError = 5,
        MaxServerUserError = 6,
        RoomIdAlreadyExistsError = 7,
        RoomIdDoesNotExistError = 8,
    };
    Q_ENUM(StartError)
    enum class FinishReason {
        UserOperated = 0,
        AutoFinishForMaxUser = 1,
        ResetForInvalidState = 2,
        DeveloperOperated = 4,
        UnknownFinishReason = 5,
    };
    Q_ENUM(FinishReason)
    enum class UpdateError {
        PhotonTimeOutError = 0,
    };
    Q_ENUM(UpdateError)
    // Why sharing a model or item with the room, or receiving one, failed.
    enum class ModelError {
        PhotonModelError = 0,
        ModelLogicError = 1,
        ModelServerError = 2,
        UnknownError = 3,
    };
    Q_ENUM(ModelError)

    // One item received, or being received, from another user.
    struct ItemDownload
    {
        int itemLinkId = -1;
        QPointer<ModelUploader::SplitDownloader> downloader;
    };

    // What this program knows of one other user of the room.
    struct UserInfo
    {
        int userNo = -1;
        QPointer<ModelUploader::SplitDownloader> modelDownloader;
        float uploadProgress = 0;
        float downloadProgress = 0;
        qint64 receivedParts = 0;
        qint64 totalParts = 0;
        QMatrix4x4 modelMatrix;
        // The user's model was asked for and has not arrived: its frames are dropped meanwhile.
        bool busy = false;
        QList<ItemDownload> receivedItems;
        bool visible = false;
        bool transformLock = false;
    };

    // One item this user offers to the room.
    struct UploaderEntry
    {
        SceneObjectId target;
        QUrl fileUrl;
        QPointer<ModelUploader::SplitUploader> uploader;

        // Packs the item and starts its upload as "item<target id>"; false when the item could
        // not be packed (nothing is uploaded then). Nothing for an entry without a file.
        bool upload(const QString& roomName, int userNo);
    };

    // This user's outgoing model and items.
    struct ShareState
    {
        qint64 sharedModelId = -1;
        QUrl shareModelUrl;
        QByteArray shareModelBytes;
        QPointer<ModelUploader::SplitUploader> modelUploader;
        // Users that asked for the model and have not been sent its links, each once.
        std::vector<int> targetUserNos;
        QList<UploaderEntry> uploaders;

        // Packs the shared model and starts its upload; false when nothing was started.
        bool uploadModel(const QString& roomName, int userNo);
        // Starts the model uploader with the archive for the players waiting; false when it was
        // not started (nobody waits, no uploader, an upload exists, or the uploader refused).
        bool uploadModelData(const QString& roomName, int userNo, const QByteArray& bytes);
        // Forgets what is offered; parts already in the storage are deleted from it.
        void clear(QObject* owner);
        // Asks the storage to delete every part of every uploader, also those still arriving.
        void removeStoredParts();
    };

    // One completed item download of another user.
    struct ReceivedItemArchive
    {
        int itemLinkId = -1;
        QByteArray zip;
    };

    // Where and how one showUserModel call puts the model it fetched.
    struct ShowTarget
    {
        int userNo = -1;
        bool newWindow = false;
        std::optional<QMatrix4x4> placement;
        int drawOrder = -1;
        qint64 sceneId = -1;
    };

    CollaborationManager(QNetworkAccessManager* network, ModelUploader::FileApiManager* files,
                         QObject* parent = nullptr);
    ~CollaborationManager() override;

    // Draws the next number of the process-wide sequence and makes it current.
    SessionId startSession();
    SessionId sessionId() const;
    bool canStart() const;
    bool isCollaborating() const override;
    // Ends the session; `finished` follows once the room client has disconnected.
    void finish(FinishReason reason);
    void reset();
    void forceDisconnect();

    // Session starts with a camera's or a phone's tracking (a model to offer may be given,
    // empty for none) or with a model whose parameters are sent and which is offered. Throw
    // std::invalid_argument for a source not chosen, a model missing (model start) or a model
    // in the program's own resources; what the room client's connect throws passes.
    void startCameraCollaboration(int cameraIndex, const QString& userName, const QString& roomName,
                                  const QUrl& modelUrl);
    void startMobileCollaboration(int phoneIndex, const QString& userName, const QString& roomName,
                                  const QUrl& modelUrl);
    void startModelCollaboration(const QUrl& modelUrl, const QMatrix4x4& matrix, const QString& userName,
                                 const QString& roomName);
    // Install a camera or phone send source; only a manager that belongs to a core has them.
    void selectCamera(int index);
    void selectMobile(int index);

    bool isCameraSource() const;
    bool isMobileSource() const;
    // The send source shares a model's parameters.
    bool isParameterSource() const;
    // The id of the model whose parameters are shared, -1 when none is.
    qint64 parameterSourceModelId() const;
    // Shares another model while a parameter session runs and tells whether the room heard of
    // it. Throws std::invalid_argument for an empty URL and std::runtime_error outside such a
    // session.
    bool startParameterCollaboration(const QUrl& modelUrl);
    // Offers an item on the shared model to the room: links already made go out to everyone,
    // otherwise its upload starts and the links follow.
    void shareFiles(const QUrl& fileUrl, const SceneObjectId& target, const QMatrix4x4& matrix) override;
    // Registers an item for sharing without uploading it; a known target keeps its first entry.
    void addUploader(const QUrl& fileUrl, const SceneObjectId& target, const QMatrix4x4& matrix) override;
    // Forgets an item's uploads and deletes its parts from the storage.
    void unshareItem(const SceneObjectId& target);
    QUrl shareModelUrl() const;
    // A fresh uploader for the shared model, named after the model the send source binds.
    void resetShareUploader();

    // Shows a user's model in a scene (sceneId, or the current scene when it names none) or a
    // new window: from the archive kept when it was fetched before, else by asking the user.
    void showUserModel(int userNo, bool newWindow, const std::optional<QMatrix4x4>& placement = std::nullopt,
                       int drawOrder = -1, qint64 sceneId = -1);
    void requestModel(int userNo);
    bool requestUserItems(int userNo);
    // The load step of one showUserModel call; false when no model was added.
    bool loadReceivedModel(const ShowTarget& target, const QByteArray& zip, const QMatrix4x4& matrix);
    bool hasUserModelData(int userNo) const;
    bool isUserModelDownloading(int userNo) const;
    QByteArray userModelData(int userNo) const;
    QMatrix4x4 userModelMatrix(int userNo) const;
    QList<ReceivedItemArchive> receivedItemArchives(int userNo) const;

    // Sends one frame of the send source to the room while joined or leaving; frameDataSent
    // follows whatever the room client did with it. Invokable: the send sources lie below.
    Q_INVOKABLE bool sendFrameData(const Vexalo::Orvena::Photon::FrameData& frame);

    // The room's other users by list index (shifting as users come and go) and by number.
    int otherUserCount() const;
    int indexOfUser(int userNo) const override;
    int userNo(int index) const;
    // Throws std::runtime_error "Invalid Index" for a negative index; empty past the end.
    QString userName(int index) const override;
    bool isSharingModel(int index) const;
    bool isUserBusy(int index) const;
    bool isUserModelVisible(int index) const;
    bool transformLock(int index) const;
    // 0 until the user's model links arrive, 0.5 then, 1 once every part is in.
    float userProgress(int index) const;
    void setTransformLock(int index, bool locked);

    QString localUserName() const;
    int localUserNo() const;
    // The room joined.
    QString roomId() const;
    QString region() const;
    void setRegion(const QString& region);
    QString networkStateName() const;

    // A user name for a session: 1 to 16 UTF-16 code units (narrower than the room allows).
    static bool isValidUserName(const QString& name);
    // The room id rule of the room client: 12 digits or ASCII letters.
    static bool isValidRoomId(const QString& name);
    // The region codes a room can be in, always the same, in the order offered.
    static QStringList regionList();
    // "Photon:" and "Photon App:" lines with the room client's two version texts.
    static void logVersions();

    void dumpManagerInfo() const;
    void dumpServerInfo() const;
    // The room client of the session (its state, room and users are readable properties); null
    // when there is none.
    QObject* roomClient() const;
    ModelUploader::SplitUploader* shareModelUploader() const;

    // Sets NetworkUpdater::frameInterval.
    void setNetworkFrameInterval(std::chrono::milliseconds interval) override;
    void removeReceivedItem(int userNo, int collaborationLinkId) override;
    // Whether the user's item of that link id has been announced to this user and not forgotten
    // since (the receive sources ask it by name, from below this library).
    Q_INVOKABLE bool hasReceivedItem(int userNo, int collaborationLinkId) const;

signals:
    void roomIdChanged(const QString& roomId);
    void regionChanged(const QString& region);
    void networkStateNameChanged();
    void started(Vexalo::Orvena::Viza::SessionId session, const QString& roomId);
    void startFailed(Vexalo::Orvena::Viza::SessionId session,
                     Vexalo::Orvena::Viza::CollaborationManager::StartError error);
    void finished(Vexalo::Orvena::Viza::SessionId session,
                  Vexalo::Orvena::Viza::CollaborationManager::FinishReason reason);
    void updateFailed(Vexalo::Orvena::Viza::SessionId session,
                      Vexalo::Orvena::Viza::CollaborationManager::UpdateError error);
    void otherUsersChanged();
    void localUserChanged();
    void collaboratingChanged(bool collaborating);
    void frameDataSent(const Vexalo::Orvena::Photon::FrameData& frame);
    void frameDataReceived(int userNo, const Vexalo::Orvena::Photon::FrameData& frame);
    // vexaloModelReceived and itemReceived are the core's port's.
    void modelRequested(int userNo);
    void receiveModelStarted(int userNo);
    void receiveModelProgressChanged(int userNo, int progress);
    void cameraDeviceIdChanged(const QString& deviceId);
    void transformLockChanged(int index, bool locked);
    // This user's model or items could not be shared with the room.
    void uploadFailed(Vexalo::Orvena::Viza::CollaborationManager::ModelError error);
    // A participant's model or item could not be fetched.
    void downloadFailed(int userNo, Vexalo::Orvena::Viza::CollaborationManager::ModelError error);

protected:
    // The common last step of every start: connects with the user name, starts the network tick
    // and keeps the room asked for (empty: a new room under a generated name) and the model
    // offered (empty: none). Throws what the room client's connect throws.
    void startNetwork(const QString& userName, const QString& roomId, const QUrl& modelUrl);

private:
    struct Private;

    void connectSignals();
    void clearSession();
    // At the program's end, while the network is still there: the shared parts are deleted,
    // waiting a short while for the storage's answers.
    void removeSharedPartsBeforeQuit();
    void installSendSource(CollaborationSendSource* source);
    void checkModelUrl(const QUrl& modelUrl) const;
    void shareModelRequested(int playerNo);
    void shareItemsRequested(int playerNo);
    void modelUploaded(const QList<QUrl>& urls);
    void itemUploaded(const SceneObjectId& target, const QList<QUrl>& urls, const QMatrix4x4& matrix);
    void sendModelUrlsToWaiting(const QList<QUrl>& urls);
    void tellWaitingOfFailure();
    void sendItemUrls(const SceneObjectId& target, const QList<QUrl>& urls, const QList<int>& users,
                      const QMatrix4x4& matrix);
    void uploadItem(UploaderEntry& entry);
    void modelChanged(int playerNo);
    Scene* targetScene(qint64 sceneId) const;
    void updateUsers();
    // Drops the record of a user who left when it holds nothing fetched from that user.
    void forgetUser(int userNo);
    void createOrJoin();
    void connectionFailed(int error);
    void roomJoiningFailed(int error);
    void roomError(int error);
    void disconnected();
    void wireModelDownloader(int userNo);
    bool linksAskedFor(const UserInfo* user, int playerNo, bool model);
    void modelUrlsArrived(int playerNo, const QList<QUrl>& urls, const QMatrix4x4& matrix);
    void itemUrlsArrived(int playerNo, int itemLinkId, const QList<QUrl>& urls, const QMatrix4x4& matrix);
    void dispatchFrame(int userNo, const Photon::FrameData& frame);
    static float receiveProgress(const UserInfo& user);
    UserInfo* findUser(int userNo) const;
    UserInfo* userAtIndex(int index) const;

    Private* d;
};

// The collaboration manager as the core makes it: (network manager, file storage client,
// parent the core).
UpperPart<CollaborationManagerPort, CollaborationManager> createCollaborationManager(
    QNetworkAccessManager* network, ModelUploader::FileApiManager* files, VizaCore* core);

} // namespace Vexalo::Orvena::Viza
