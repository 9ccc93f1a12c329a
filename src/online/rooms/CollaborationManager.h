#pragma once
#include <memory>

#include <QByteArray>
#include <QMatrix4x4>
#include <QObject>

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

    // Sets NetworkUpdater::frameInterval.
    void setNetworkFrameInterval(std::chrono::milliseconds interval) override;
    // Outside a room no participant shares items, so there is nothing to forget.
    void removeReceivedItem(int userNo, int collaborationLinkId) override;

signals:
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
