#pragma once
#include <memory>

#include <QByteArray>
#include <QList>
#include <QMatrix4x4>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>

#include "core/CoreParts.h"

class QNetworkAccessManager;

namespace Vexalo::Orvena::ModelUploader {
class FileApiManager;
}

namespace Vexalo::Orvena::Viza {

class VizaCore;

// The hub of a co-streaming session. Outside a room it receives nothing; this build joins none.
// What it receives (vexaloModelReceived, itemReceived) it announces through the core's port.
class CollaborationManager : public CollaborationManagerPort
{
    Q_OBJECT
public:
    // Why sharing a model or item with the room, or receiving one, failed.
    enum class ModelError {
        PhotonModelError = 0,
        ModelLogicError = 1,
        ModelServerError = 2,
        UnknownError = 3,
    };
    Q_ENUM(ModelError)

    CollaborationManager(QNetworkAccessManager* network, ModelUploader::FileApiManager* files,
                         QObject* parent = nullptr);
    ~CollaborationManager() override;

    // The other participants of the room, in the room's player order.
    struct OtherUser
    {
        QString name;
        int userNo = -1;
        // The participant shows this user's model instead of one of their own.
        bool sharesModel = false;
    };

    int otherUserCount() const;
    QString userName(int index) const;
    int userNo(int index) const;
    bool sharesModel(int index) const;
    // What the room reports when someone joins, leaves or changes; outside a room, nobody.
    void setOtherUsers(const QList<OtherUser>& users);

    // A user name for a session: 1 to 16 UTF-16 code units (narrower than the room allows).
    static bool isValidUserName(const QString& name);
    // The room id rule of the room client: 12 digits or ASCII letters.
    static bool isValidRoomId(const QString& name);
    // The region codes a room can be in, always the same, in the order offered.
    static QStringList regionList();
    // "Photon:" and "Photon App:" lines with the room client's two version texts.
    static void logVersions();

    // True while this user takes part in a room; this build joins none.
    bool isCollaborating() const;
    // The send source shares a model's parameters (no send source outside a room).
    bool isParameterSource() const;
    // The id of the model whose parameters are shared, -1 when none is.
    qint64 parameterSourceModelId() const;
    // Shares another model while a parameter session runs and tells whether the room heard of
    // it. Throws std::invalid_argument for an empty URL and std::runtime_error outside such a
    // session.
    bool startParameterCollaboration(const QUrl& modelUrl);

    // Sets NetworkUpdater::frameInterval.
    void setNetworkFrameInterval(std::chrono::milliseconds interval) override;
    // Outside a room no participant shares items, so there is nothing to forget.
    void removeReceivedItem(int userNo, int collaborationLinkId) override;

signals:
    void otherUsersChanged();
    // This user's model or items could not be shared with the room.
    void uploadFailed(Vexalo::Orvena::Viza::CollaborationManager::ModelError error);
    // A participant's model or item could not be fetched.
    void downloadFailed(int userNo, Vexalo::Orvena::Viza::CollaborationManager::ModelError error);

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

// The collaboration manager as the core makes it: (network manager, file storage client,
// parent the core).
UpperPart<CollaborationManagerPort, CollaborationManager> createCollaborationManager(
    QNetworkAccessManager* network, ModelUploader::FileApiManager* files, VizaCore* core);

} // namespace Vexalo::Orvena::Viza
