#pragma once
#include <QList>
#include <QPointer>
#include <QString>

#include <QSet>
#include <QUrl>

#include "online/rooms/PhotonEvents.h"
#include "online/rooms/PhotonServer.h"
#include "roomkit/LoadBalancing.h"

namespace Vexalo::Orvena::Photon {

// A player of the room as the room client lists it.
struct PlayerRecord
{
    int playerNo = -1;
    QString userName;
    // The player's "shareModel" property; never set for the local player.
    bool sharesModel = false;
};

// The kit's listener: owns the kit client and all of the room client's state, and turns each
// callback into the room client's state changes and signals.
class Listener : public ExitGames::LoadBalancing::Listener
{
public:
    explicit Listener(PhotonServer* server);
    ~Listener() override;

    void setState(PhotonServer::State newState);
    void setCluster(const QString& newCluster);
    void setRegion(const QString& newRegion);
    void clearOtherUsers();
    void addOtherUser(const PlayerRecord& record);
    void setLocalPlayerProperties(bool sharesModel);

    void debugReturn(int debugLevel, const QString& message) override;
    void connectionErrorReturn(int errorCode) override;
    void clientErrorReturn(int errorCode) override;
    void warningReturn(int warningCode) override;
    void serverErrorReturn(int errorCode) override;
    void joinRoomEventAction(int playerNr, const std::vector<int>& playerNrs,
                             const ExitGames::LoadBalancing::Player& player) override;
    void leaveRoomEventAction(int playerNr, bool isInactive) override;
    void customEventAction(int playerNr, ExitGames::Common::nByte eventCode,
                           const ExitGames::Common::Object& eventContent) override;
    void connectReturn(int errorCode, const QString& errorString, const QString& region,
                       const QString& cluster) override;
    void disconnectReturn() override;
    void createRoomReturn(int localPlayerNr, const ExitGames::Common::Hashtable& roomProperties,
                          const ExitGames::Common::Hashtable& playerProperties, int errorCode,
                          const QString& errorString) override;
    void joinOrCreateRoomReturn(int localPlayerNr, const ExitGames::Common::Hashtable& roomProperties,
                                const ExitGames::Common::Hashtable& playerProperties, int errorCode,
                                const QString& errorString) override;
    void joinRoomReturn(int localPlayerNr, const ExitGames::Common::Hashtable& roomProperties,
                        const ExitGames::Common::Hashtable& playerProperties, int errorCode,
                        const QString& errorString) override;
    void joinRandomRoomReturn(int localPlayerNr, const ExitGames::Common::Hashtable& roomProperties,
                              const ExitGames::Common::Hashtable& playerProperties, int errorCode,
                              const QString& errorString) override;
    void leaveRoomReturn(int errorCode, const QString& errorString) override;
    void onAvailableRegions(const std::vector<QString>& availableRegions,
                            const std::vector<QString>& availableRegionServers) override;

    QPointer<PhotonServer> server;
    ExitGames::LoadBalancing::Client client;
    PhotonServer::State state = PhotonServer::Initialized;
    QList<PlayerRecord> otherUsers;
    PlayerRecord localUser;
    PlayerRecord lastLocalUser;
    QString cluster;
    QString region = QStringLiteral("jp");
    // Download links are kept only under this address (the storage service's).
    QUrl downloadBase;
    // The kinds of record refused since the last connect, each warned of once.
    QSet<WriteRefusal> refusalsWarned;

    bool raise(bool reliable, const ExitGames::Common::Hashtable& content, EventCode code,
               const std::vector<int>& targets = {});
    bool refused(WriteRefusal refusal);

private:
    void roomResult(int errorCode);
};

} // namespace Vexalo::Orvena::Photon
