#pragma once
#include <memory>
#include <vector>

#include <QString>

#include "roomkit/Common.h"

// The room kit: a client of the room service (a name-server step, then rooms with numbered
// players, their properties and custom events). It speaks the service's own protocol over HTTP
// and a WebSocket; callers see only the operations and callbacks below. Every callback runs
// inside service(), on the thread that calls it.
namespace ExitGames::LoadBalancing {

using Common::Hashtable;
using Common::nByte;
using Common::Object;

// The peer states of the kit (getState()).
namespace PeerState {
enum : int {
    Uninitialized = 0,
    PeerCreated = 1,
    ConnectingToNameserver = 2,
    ConnectedToNameserver = 3,
    Connecting = 5,
    Authenticated = 8,
    Joining = 14,
    Joined = 15,
    Leaving = 16,
    Disconnecting = 22,
    Disconnected = 23,
};
}

// Status codes reported through connectionErrorReturn.
namespace StatusCode {
enum : int { ExceptionOnConnect = 1023, TimeoutDisconnect = 1040 };
}

// Error codes of the service's answers.
namespace ErrorCode {
enum : int {
    Ok = 0,
    InvalidOperation = -2,
    InvalidAuthentication = 32767,
    GameIdAlreadyExists = 32766,
    GameDoesNotExist = 32758,
    MaxCcuReached = 32757,
    InvalidRegion = 32756,
    GameFull = 32765,
    // Some of what this client sent went past the room's bound for one sender.
    SendLimit = 32740,
};
}

struct ClientConstructOptions
{
    ClientConstructOptions(int connectionProtocol = 0, bool autoLobbyStats = false, int regionSelectionMode = 0,
                           bool useAlternativePorts = false, int serializationProtocol = 1)
        : connectionProtocol(connectionProtocol),
          autoLobbyStats(autoLobbyStats),
          regionSelectionMode(regionSelectionMode),
          useAlternativePorts(useAlternativePorts),
          serializationProtocol(serializationProtocol)
    {}
    int connectionProtocol;
    bool autoLobbyStats;
    // 1: the application picks the region itself (selectRegion from onAvailableRegions).
    int regionSelectionMode;
    bool useAlternativePorts;
    int serializationProtocol;
};

class AuthenticationValues
{};

class ConnectOptions
{
public:
    ConnectOptions(const AuthenticationValues& authenticationValues = {}, const QString& username = {},
                   const QString& serverAddress = {}, nByte serverType = 0, bool tryUseDatagramEncryption = false)
        : auth(authenticationValues),
          user(username),
          address(serverAddress),
          type(serverType),
          datagramEncryption(tryUseDatagramEncryption)
    {}
    ConnectOptions& setUsername(const QString& name)
    {
        user = name;
        return *this;
    }
    ConnectOptions& setAuthenticationValues(const AuthenticationValues& values)
    {
        auth = values;
        return *this;
    }
    const QString& getUsername() const { return user; }
    // The name server: "host:port" or an http:// address.
    const QString& getServerAddress() const { return address; }
    nByte getServerType() const { return type; }
    bool getTryUseDatagramEncryption() const { return datagramEncryption; }

private:
    AuthenticationValues auth;
    QString user;
    QString address;
    nByte type;
    bool datagramEncryption;
};

struct RoomOptions
{
    bool isVisible = true;
    bool isOpen = true;
    // 0: no limit at the service.
    nByte maxPlayers = 0;
    Hashtable customRoomProperties;
    std::vector<QString> propsListedInLobby;
    QString lobbyName;
    nByte lobbyType = 0;
    int playerTtl = 0;
    int emptyRoomTtl = 0;
    bool suppressRoomEvents = false;
    const std::vector<QString>* plugins = nullptr;
    bool publishUserID = false;
    nByte directMode = 0;
};

class WebFlags
{
public:
    explicit WebFlags(nByte flags = 0)
        : flags(flags)
    {}
    nByte getFlags() const { return flags; }

private:
    nByte flags;
};

class RaiseEventOptions
{
public:
    RaiseEventOptions(nByte channelID = 0, nByte eventCaching = 0, const int* targetPlayers = nullptr,
                      short numTargetPlayers = 0, nByte receiverGroup = 0, nByte interestGroup = 0,
                      const WebFlags& webFlags = WebFlags(), int cacheSliceIndex = 0, bool encrypt = false)
        : channelID(channelID),
          eventCaching(eventCaching),
          receiverGroup(receiverGroup),
          interestGroup(interestGroup),
          webFlags(webFlags),
          cacheSliceIndex(cacheSliceIndex),
          encrypt(encrypt)
    {
        setTargetPlayers(targetPlayers, numTargetPlayers);
    }
    RaiseEventOptions& setTargetPlayers(const int* players, short count)
    {
        targets.assign(players, players + (players && count > 0 ? count : 0));
        return *this;
    }
    // Empty: every other player of the room.
    const std::vector<int>& getTargetPlayers() const { return targets; }
    nByte getChannelID() const { return channelID; }
    nByte getReceiverGroup() const { return receiverGroup; }

private:
    nByte channelID;
    nByte eventCaching;
    nByte receiverGroup;
    nByte interestGroup;
    WebFlags webFlags;
    int cacheSliceIndex;
    bool encrypt;
    std::vector<int> targets;
};

class Player
{
public:
    Player() = default;
    Player(int number, const QString& name, const Hashtable& properties)
        : number(number),
          name(name),
          properties(properties)
    {}
    int getNumber() const { return number; }
    const QString& getName() const { return name; }
    const QString& getUserID() const { return userId; }
    const Hashtable& getCustomProperties() const { return properties; }
    bool getIsInactive() const { return false; }
    bool getIsMasterClient() const { return masterClient; }
    QString toString() const;

protected:
    friend class Client;
    int number = -1;
    QString name;
    QString userId;
    Hashtable properties;
    bool masterClient = false;
};

class MutablePlayer : public Player
{
public:
    // Merges properties into the local player's; inside a room the others hear of them.
    void mergeCustomProperties(const Hashtable& properties, const WebFlags& webFlags = WebFlags());

private:
    friend class Client;
    class Client* client = nullptr;
};

class Room
{
public:
    const QString& getName() const { return name; }
    bool getIsOpen() const { return true; }
    nByte getMaxPlayers() const { return 0; }
    nByte getDirectMode() const { return 0; }
    int getPlayerCount() const { return static_cast<int>(players.size()); }
    const Hashtable& getCustomProperties() const { return properties; }

protected:
    friend class Client;
    QString name;
    Hashtable properties;
    std::vector<Player> players;
};

class MutableRoom : public Room
{
public:
    // The players in the room, the local one included, by number.
    const std::vector<Player>& getPlayers() const { return players; }
};

// The callbacks of the kit, each with nothing to do unless overridden.
class Listener
{
public:
    virtual ~Listener() = default;
    virtual void debugReturn(int debugLevel, const QString& message);
    virtual void connectionErrorReturn(int errorCode);
    virtual void clientErrorReturn(int errorCode);
    virtual void warningReturn(int warningCode);
    virtual void serverErrorReturn(int errorCode);
    virtual void joinRoomEventAction(int playerNr, const std::vector<int>& playerNrs, const Player& player);
    virtual void leaveRoomEventAction(int playerNr, bool isInactive);
    virtual void customEventAction(int playerNr, nByte eventCode, const Object& eventContent);
    virtual void connectReturn(int errorCode, const QString& errorString, const QString& region,
                               const QString& cluster);
    virtual void disconnectReturn();
    virtual void createRoomReturn(int localPlayerNr, const Hashtable& roomProperties, const Hashtable& playerProperties,
                                  int errorCode, const QString& errorString);
    virtual void joinOrCreateRoomReturn(int localPlayerNr, const Hashtable& roomProperties,
                                        const Hashtable& playerProperties, int errorCode, const QString& errorString);
    virtual void joinRoomReturn(int localPlayerNr, const Hashtable& roomProperties, const Hashtable& playerProperties,
                                int errorCode, const QString& errorString);
    virtual void joinRandomRoomReturn(int localPlayerNr, const Hashtable& roomProperties,
                                      const Hashtable& playerProperties, int errorCode, const QString& errorString);
    virtual void leaveRoomReturn(int errorCode, const QString& errorString);
    virtual void onAvailableRegions(const std::vector<QString>& availableRegions,
                                    const std::vector<QString>& availableRegionServers);
    virtual void onPlayerPropertiesChange(int playerNr, const Hashtable& changes);
};

class Client
{
public:
    Client(Listener& listener, const QString& applicationID, const QString& appVersion,
           const ClientConstructOptions& options = ClientConstructOptions());
    ~Client();
    Client(const Client&) = delete;
    Client& operator=(const Client&) = delete;

    static QString getVersion();

    // False when the request was not sent (a connection runs already, or no server address).
    bool connect(const ConnectOptions& options = ConnectOptions());
    void disconnect();
    // Sends what is queued and delivers the callbacks of what has arrived.
    void service(bool dispatchIncomingCommands = true);
    bool selectRegion(const QString& selectedRegion);
    bool opCreateRoom(const QString& gameID, const RoomOptions& options = RoomOptions(),
                      const std::vector<QString>& expectedUsers = {});
    bool opJoinRoom(const QString& gameID, bool rejoin = false, int cacheSliceIndex = 0,
                    const std::vector<QString>& expectedUsers = {});
    bool opLeaveRoom(bool willComeBack = false, bool sendAuthCookie = false);
    // False when the event was not queued: outside a room, or larger than a message may be.
    bool opRaiseEvent(bool reliable, const Object& parameters, nByte eventCode,
                      const RaiseEventOptions& options = RaiseEventOptions());

    int getState() const;
    MutablePlayer& getLocalPlayer();
    const MutableRoom& getCurrentlyJoinedRoom() const;
    const std::vector<Room>& getRoomList() const;

    // What the diagnostics print.
    const QString& getUserID() const;
    int getPeerID() const;
    int getPeerCount() const;
    bool getIsInLobby() const;
    bool getIsInRoom() const;
    bool getIsInGameRoom() const;
    QString getMasterserverAddress() const;
    bool getAutoJoinLobby() const;
    int getChannelCountUserChannels() const;
    bool getIsEncryptionAvailable() const;
    int getCountGamesRunning() const;
    int getCountPlayersIngame() const;
    int getCountPlayersOnline() const;
    QString vitalStatsToString() const;

private:
    friend class MutablePlayer;
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace ExitGames::LoadBalancing
