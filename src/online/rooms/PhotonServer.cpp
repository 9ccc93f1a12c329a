#include "online/rooms/PhotonServer.h"

#include <stdexcept>

#include <QDebug>
#include <QMetaEnum>
#include <QRandomGenerator64>

#include "app/logging/LoggingCategories.h"
#include "online/rooms/PhotonCode.h"
#include "online/rooms/PhotonListener.h"
#include "online/rooms/PhotonVersion.h"
#include "online/rooms/RoomService.h"

namespace Vexalo::Orvena::Photon {

using Viza::lcPhoton;
using Viza::lcPhotonVerbose;
namespace LB = ExitGames::LoadBalancing;
namespace Common = ExitGames::Common;

namespace {

const QString roomNameAlphabet = QStringLiteral("0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ");
constexpr int maxRoomPlayers = 8;
constexpr int maxListedNameLength = 100;

const bool registered = [] {
    qRegisterMetaType<FrameData>("Photon::FrameData");
    qRegisterMetaType<PhotonServer::State>();
    qRegisterMetaType<PhotonServer::ServerConnectionError>();
    qRegisterMetaType<PhotonServer::RoomError>();
    qRegisterMetaType<PhotonServer::UpdateError>();
    return true;
}();

QString peerStateText(int peerState)
{
    return PhotonCode::codeText(static_cast<PhotonCode::PeerStates>(peerState));
}

} // namespace

// --- Listener ---

Listener::Listener(PhotonServer* owner)
    : server(owner),
      client(*this, roomService().applicationId, photonAppVersion(), LB::ClientConstructOptions(0, false, 1, false, 1))
{}

Listener::~Listener() = default;

void Listener::setState(PhotonServer::State newState)
{
    if (state == newState)
        return;
    state = newState;
    if (PhotonServer* s = server)
        emit s->stateChanged(newState);
}

void Listener::setCluster(const QString& newCluster)
{
    if (cluster == newCluster)
        return;
    cluster = newCluster;
    if (PhotonServer* s = server)
        emit s->clusterChanged(newCluster);
}

void Listener::setRegion(const QString& newRegion)
{
    if (region == newRegion)
        return;
    region = newRegion;
    if (PhotonServer* s = server)
        emit s->regionChanged(newRegion);
}

void Listener::clearOtherUsers()
{
    otherUsers.clear();
    if (PhotonServer* s = server)
        emit s->otherUsersChanged();
}

void Listener::addOtherUser(const PlayerRecord& record)
{
    for (const PlayerRecord& listed : std::as_const(otherUsers)) {
        if (listed.playerNo == record.playerNo)
            return;
    }
    if (record.userName.size() > maxListedNameLength)
        qCWarning(lcPhoton).noquote()
            << QStringLiteral("Invalid user! Too long name. length:%1").arg(record.userName.size());
    otherUsers.append(record);
    if (PhotonServer* s = server)
        emit s->otherUsersChanged();
}

void Listener::setLocalPlayerProperties(bool sharesModel)
{
    Common::Hashtable version;
    version.put(QStringLiteral("version"), std::int32_t(1));
    client.getLocalPlayer().mergeCustomProperties(version);
    Common::Hashtable share;
    share.put(QStringLiteral("shareModel"), sharesModel);
    client.getLocalPlayer().mergeCustomProperties(share);
}

void Listener::debugReturn(int, const QString& message)
{
    qCDebug(lcPhoton).noquote() << message;
}

void Listener::connectionErrorReturn(int errorCode)
{
    qCWarning(lcPhoton).noquote() << "received connection error" << errorCode << "(state =" << state << ")";
    PhotonServer* s = server;
    if (state == PhotonServer::Connecting) {
        setState(PhotonServer::Disconnected);
        PhotonServer::ServerConnectionError error = PhotonServer::PhotonUnknownConnectionError;
        if (errorCode == PhotonCode::ExceptionOnConnect)
            error = PhotonServer::PhotonConnectionError;
        else if (errorCode == PhotonComplexCode::MaxCcuReached)
            error = PhotonServer::PhotonMaxCcuError;
        if (s)
            emit s->serverConnectionFailed(error);
    } else if (state == PhotonServer::Joined) {
        setState(PhotonServer::Disconnected);
        if (errorCode == PhotonCode::TimeoutDisconnect && s)
            emit s->errorOccurred(PhotonServer::PhotonTimeoutError);
    } else {
        qWarning().noquote() << "Unknown Timing Error" << state;
    }
}

void Listener::clientErrorReturn(int errorCode)
{
    qCWarning(lcPhoton).noquote() << QStringLiteral("received error %1 from client").arg(errorCode);
}

void Listener::warningReturn(int warningCode)
{
    qCWarning(lcPhoton).noquote() << QStringLiteral("received warning %1 from client").arg(warningCode);
}

void Listener::serverErrorReturn(int errorCode)
{
    qCWarning(lcPhoton).noquote() << QStringLiteral("received error %1 from server").arg(errorCode);
    if (PhotonServer* s = server)
        emit s->serverErrorReceived(errorCode);
}

void Listener::joinRoomEventAction(int playerNr, const std::vector<int>& playerNrs, const LB::Player& player)
{
    qCInfo(lcPhoton).noquote() << QStringLiteral("%1 (no=%2) has joined the game. room players=%3")
                                      .arg(player.getName())
                                      .arg(playerNr)
                                      .arg(playerNrs.size());
    PhotonServer* s = server;
    LB::MutablePlayer& local = client.getLocalPlayer();
    // After a forced disconnect, or a join from Left, the kit gives the same name with a new
    // number: either differing means the local player is new.
    if (localUser.playerNo != local.getNumber() || localUser.userName != local.getName()) {
        localUser.playerNo = local.getNumber();
        localUser.userName = local.getName();
        lastLocalUser = localUser;
        if (s)
            emit s->localUserChanged();
    }
    for (const LB::Player& other : client.getCurrentlyJoinedRoom().getPlayers()) {
        if (other.getNumber() == local.getNumber())
            continue;
        bool shares = false;
        if (const auto value = other.getCustomProperties().get<bool>(QStringLiteral("shareModel")))
            shares = *value;
        else
            qWarning().noquote() << "Invalid property:shared model";
        addOtherUser({other.getNumber(), other.getName(), shares});
    }
    if (playerNr == localUser.playerNo) {
        qCDebug(lcPhoton).noquote() << "self join event";
        if (playerNrs.size() > maxRoomPlayers) {
            qDebug().noquote() << "Max User!!!";
            if (s)
                s->disconnectFromServer();
            qCWarning(lcPhoton).noquote() << QStringLiteral("Failed to join room! count:%1").arg(playerNrs.size());
            if (s)
                emit s->errorOccurred(PhotonServer::MaxUserError);
        }
    }
    if (s)
        emit s->otherUserJoined(playerNr);
}

void Listener::leaveRoomEventAction(int playerNr, bool isInactive)
{
    qCInfo(lcPhoton).noquote() << "player" << playerNr << "has left the game (inactive =" << isInactive << ")";
    if (playerNr == localUser.playerNo)
        qCDebug(lcPhoton).noquote() << "self leave event";
    PhotonServer* s = server;
    const auto removed = otherUsers.removeIf([playerNr](const PlayerRecord& r) { return r.playerNo == playerNr; });
    if (removed > 0 && s)
        emit s->otherUsersChanged();
    if (s)
        emit s->otherUserLeft(playerNr);
}

void Listener::connectReturn(int errorCode, const QString& errorString, const QString& answeredRegion,
                             const QString& answeredCluster)
{
    if (errorCode != 0) {
        qCWarning(lcPhoton).noquote() << QStringLiteral("connect error:") + errorString;
        const bool wasConnecting = state == PhotonServer::Connecting;
        setState(PhotonServer::Disconnected);
        // An answer that refuses the connection ends the attempt as any failure does, so that
        // the owner does not wait for good.
        if (PhotonServer* s = server; s && wasConnecting)
            emit s->serverConnectionFailed(PhotonServer::PhotonUnknownConnectionError);
        return;
    }
    setCluster(answeredCluster);
    setRegion(answeredRegion);
    qCInfo(lcPhoton).noquote() << QStringLiteral("connected to cluster ") + cluster + QStringLiteral(" region:") +
                                      region;
    setState(PhotonServer::Connected);
    if (PhotonServer* s = server)
        emit s->serverConnected();
}

void Listener::disconnectReturn()
{
    qCInfo(lcPhoton).noquote() << "disconnected";
    setCluster(QString());
    clearOtherUsers();
    setState(PhotonServer::Disconnected);
    PhotonServer* s = server;
    if (s)
        emit s->currentlyJoinedRoomNameChanged(QString());
    if (s)
        emit s->serverDisconnected();
}

void Listener::createRoomReturn(int, const Common::Hashtable&, const Common::Hashtable&, int errorCode,
                                const QString& errorString)
{
    if (errorCode != 0)
        qCWarning(lcPhoton).noquote() << QStringLiteral("opCreateRoom() failed: ") + errorString;
    else
        qCInfo(lcPhoton).noquote() << QStringLiteral("... room ") + client.getCurrentlyJoinedRoom().getName() +
                                          QStringLiteral(" has been created");
    roomResult(errorCode);
}

void Listener::joinOrCreateRoomReturn(int, const Common::Hashtable&, const Common::Hashtable&, int, const QString&)
{
    qWarning().noquote() << "No Impl";
}

void Listener::joinRoomReturn(int, const Common::Hashtable&, const Common::Hashtable&, int errorCode,
                              const QString& errorString)
{
    if (errorCode != 0)
        qCWarning(lcPhoton).noquote() << QStringLiteral("opJoinRoom() failed: %1 %2").arg(errorCode).arg(errorString);
    else
        qCInfo(lcPhoton).noquote() << QStringLiteral("... room ") + client.getCurrentlyJoinedRoom().getName() +
                                          QStringLiteral(" has been successfully joined");
    roomResult(errorCode);
}

void Listener::joinRandomRoomReturn(int, const Common::Hashtable&, const Common::Hashtable&, int, const QString&)
{
    qWarning().noquote() << "No Impl";
}

void Listener::roomResult(int errorCode)
{
    PhotonServer* s = server;
    if (errorCode != 0) {
        setState(PhotonServer::Connected);
        PhotonServer::RoomError error = PhotonServer::PhotonRoomError;
        if (errorCode == PhotonComplexCode::GameIdAlreadyExists)
            error = PhotonServer::PhotonGameIdAlreadyExists;
        else if (errorCode == PhotonComplexCode::GameDoesNotExist)
            error = PhotonServer::PhotonGameIdDoesNotExist;
        if (s)
            emit s->roomJoiningFailed(error);
        return;
    }
    setState(PhotonServer::Joined);
    if (s)
        emit s->currentlyJoinedRoomNameChanged(s->roomName());
    if (s)
        emit s->roomJoined();
}

void Listener::leaveRoomReturn(int errorCode, const QString& errorString)
{
    PhotonServer* s = server;
    if (errorCode != 0) {
        qCWarning(lcPhoton).noquote() << QStringLiteral("opLeaveRoom() failed: ") + errorString;
        setState(PhotonServer::Disconnecting);
        if (s)
            emit s->roomLeavingFailed(PhotonServer::PhotonRoomError);
        return;
    }
    clearOtherUsers();
    setState(PhotonServer::Left);
    qCInfo(lcPhoton).noquote() << "room has been successfully left";
    if (s)
        emit s->currentlyJoinedRoomNameChanged(QString());
    if (s)
        emit s->roomLeft();
}

void Listener::onAvailableRegions(const std::vector<QString>& availableRegions,
                                  const std::vector<QString>& availableRegionServers)
{
    if (region.isEmpty())
        setRegion(QStringLiteral("jp"));
    client.selectRegion(region);
    qCDebug(lcPhoton).noquote() << QStringLiteral("availableRegions ") + QString::number(availableRegions.size());
    for (const QString& code : availableRegions)
        qCDebug(lcPhoton).noquote() << code;
    qCDebug(lcPhoton).noquote() << QStringLiteral("availableRegionServers ") +
                                       QString::number(availableRegionServers.size());
    for (const QString& address : availableRegionServers)
        qCDebug(lcPhoton).noquote() << address;
}

// --- PhotonServer ---

PhotonServer::PhotonServer(QObject* parent)
    : QObject(parent),
      listener(new Listener(this))
{}

PhotonServer::~PhotonServer()
{
    if (isInRoom()) {
        qWarning().noquote() << "Force disconnected!!";
        forceDisconnect();
    }
    // Nothing the kit still delivers reaches this object any more.
    listener->server = nullptr;
    delete listener;
}

bool PhotonServer::isValidUserName(const QString& userName)
{
    return !userName.isEmpty() && userName.size() <= maxListedNameLength;
}

bool PhotonServer::isValidRoomName(const QString& roomName)
{
    if (roomName.size() != 12)
        return false;
    for (QChar c : roomName) {
        if (!roomNameAlphabet.contains(c))
            return false;
    }
    return true;
}

QString PhotonServer::generateRoomName()
{
    QString name;
    name.reserve(12);
    for (int i = 0; i < 12; ++i)
        name += roomNameAlphabet[static_cast<qsizetype>(QRandomGenerator64::global()->bounded(62))];
    return name;
}

void PhotonServer::connectToServer(const QString& userName)
{
    if (!isValidUserName(userName))
        throw std::invalid_argument("Invalid UserName");
    if (listener->state != Initialized && listener->state != Disconnected)
        throw std::logic_error("Invalid State");
    qCDebug(lcPhoton).noquote() << "connect";
    listener->refusalsWarned.clear();
    LB::ConnectOptions options(LB::AuthenticationValues(), QString(), roomService().nameServer, 0, false);
    options.setUsername(userName);
    options.setAuthenticationValues(LB::AuthenticationValues());
    if (!listener->client.connect(options))
        throw std::runtime_error("Photon Internal Error(connect)");
    listener->setState(Connecting);
}

void PhotonServer::createRoom(const QString& roomName, bool sharesModel)
{
    if (!isValidRoomName(roomName))
        throw std::invalid_argument("Invalid RoomName");
    if (listener->state != Connected)
        throw std::logic_error("Invalid State");
    listener->setLocalPlayerProperties(sharesModel);
    qCDebug(lcPhoton).noquote() << "create room";
    LB::RoomOptions options;
    if (!listener->client.opCreateRoom(roomName, options, {}))
        throw std::runtime_error("Photon Internal Error(opCreateRoom)");
    listener->setState(Joining);
}

void PhotonServer::createRandomRoom(bool sharesModel)
{
    createRoom(generateRoomName(), sharesModel);
}

void PhotonServer::joinRoom(const QString& roomName, bool sharesModel)
{
    if (!isValidRoomName(roomName))
        throw std::invalid_argument("Invalid RoomName");
    if (listener->state != Connected && listener->state != Left)
        throw std::logic_error("Invalid State");
    listener->setLocalPlayerProperties(sharesModel);
    qCDebug(lcPhoton).noquote() << "join room";
    if (!listener->client.opJoinRoom(roomName, false, 0, {}))
        throw std::runtime_error("Photon Internal Error(opJoinRoom)");
    listener->setState(Joining);
}

void PhotonServer::leaveRoom()
{
    if (listener->state != Joined)
        throw std::logic_error("Invalid State");
    qCDebug(lcPhoton).noquote() << "leave room";
    if (!listener->client.opLeaveRoom(false, false))
        throw std::runtime_error("Photon Internal Error(opLeaveRoom)");
    listener->setState(Leaving);
}

void PhotonServer::disconnectFromServer()
{
    listener->localUser = PlayerRecord();
    listener->setState(Disconnecting);
    qCDebug(lcPhoton).noquote() << "disconnect";
    listener->client.disconnect();
}

void PhotonServer::forceDisconnect()
{
    qWarning().noquote() << "Force Disconnect Server!";
    if (listener->state == Joined) {
        qCDebug(lcPhoton).noquote() << "leave room";
        if (!listener->client.opLeaveRoom(false, false))
            qWarning().noquote() << "Photon Internal Error!! (opLeaveRoom)";
        update();
    }
    if (listener->client.getState() == LB::PeerState::Disconnected) {
        qWarning().noquote() << "Already disconnected!!";
        listener->setCluster(QString());
        listener->clearOtherUsers();
        listener->setState(Disconnected);
        emit currentlyJoinedRoomNameChanged(QString());
        emit serverDisconnected();
        return;
    }
    qCDebug(lcPhoton).noquote() << "State" << peerStateText(listener->client.getState());
    listener->client.disconnect();
    update();
}

void PhotonServer::update()
{
    listener->client.service(true);
    emit updated();
}

void PhotonServer::setRegion(const QString& region)
{
    listener->setRegion(region);
}

PhotonServer::State PhotonServer::state() const
{
    return listener->state;
}

bool PhotonServer::isConnected() const
{
    return listener->state >= Connected && listener->state <= Disconnecting;
}

bool PhotonServer::isInRoom() const
{
    return listener->state == Joined || listener->state == Leaving;
}

QString PhotonServer::region() const
{
    return listener->region;
}

QString PhotonServer::cluster() const
{
    return listener->cluster;
}

QString PhotonServer::roomName() const
{
    return listener->client.getCurrentlyJoinedRoom().getName();
}

int PhotonServer::otherUserCount() const
{
    return static_cast<int>(listener->otherUsers.size());
}

int PhotonServer::playerNoAt(int index) const
{
    return index >= 0 && index < listener->otherUsers.size() ? listener->otherUsers[index].playerNo : -1;
}

QString PhotonServer::userNameAt(int index) const
{
    return index >= 0 && index < listener->otherUsers.size() ? listener->otherUsers[index].userName : QString();
}

bool PhotonServer::sharesModelAt(int index) const
{
    return index >= 0 && index < listener->otherUsers.size() && listener->otherUsers[index].sharesModel;
}

int PhotonServer::indexOfPlayer(int playerNo) const
{
    for (qsizetype i = 0; i < listener->otherUsers.size(); ++i) {
        if (listener->otherUsers[i].playerNo == playerNo)
            return static_cast<int>(i);
    }
    return -1;
}

int PhotonServer::localPlayerNo() const
{
    return listener->localUser.playerNo;
}

QString PhotonServer::localUserName() const
{
    return listener->localUser.userName;
}

QString PhotonServer::stateText() const
{
    return QString::fromLatin1(QMetaEnum::fromType<State>().valueToKey(listener->state));
}

QString PhotonServer::version() const
{
    return LB::Client::getVersion();
}

QString PhotonServer::appVersion() const
{
    return photonAppVersion();
}

namespace {

void dumpPlayer(const PlayerRecord& record)
{
    qDebug().noquote() << "  no:" << record.playerNo << " name:" << record.userName << " share:" << record.sharesModel;
}

void dumpProperties(const Common::Hashtable& properties)
{
    for (const auto& [key, value] : properties.getEntries())
        qDebug().noquote() << "  Prop key:" << Common::toString(key) << "value:" << Common::toString(value);
}

void dumpRoom(const LB::Room& room)
{
    qDebug().noquote() << "  Open" << room.getIsOpen();
    qDebug().noquote() << "  Name" << room.getName();
    qDebug().noquote() << "  Type" << 0;
    qDebug().noquote() << "  Direct Mode" << room.getDirectMode();
    qDebug().noquote() << "  Max Players" << room.getMaxPlayers();
    qDebug().noquote() << "  Player Count" << room.getPlayerCount();
}

} // namespace

void PhotonServer::dumpInfo() const
{
    qDebug().noquote() << "--- Photon Info ---";
    qDebug().noquote() << version();
    qDebug() << "state" << listener->state;
    if (isConnected())
        qDebug().noquote() << "userName(Photon)" << listener->client.getLocalPlayer().getName();
    if (isInRoom())
        qDebug().noquote() << "roomName(Photon)" << listener->client.getCurrentlyJoinedRoom().getName();
    qDebug().noquote() << "local user";
    dumpPlayer(listener->localUser);
    qDebug().noquote() << "last local user";
    dumpPlayer(listener->lastLocalUser);
    qDebug().noquote() << "other users";
    for (const PlayerRecord& record : std::as_const(listener->otherUsers))
        dumpPlayer(record);
    qDebug().noquote() << "cluster" << listener->cluster;
    qDebug().noquote() << "region" << listener->region;
    qDebug().noquote() << "--- --- ---";
}

void PhotonServer::dumpInternalInfo() const
{
    LB::Client& kit = listener->client;
    qDebug().noquote() << "--- Photon Internal Info ---";
    qDebug().noquote() << version();
    qDebug().noquote() << "User ID" << kit.getUserID();
    qDebug().noquote() << "Peer ID" << kit.getPeerID();
    qDebug().noquote() << "Peer Count" << kit.getPeerCount();
    qDebug().noquote() << "In Lobby" << kit.getIsInLobby();
    qDebug().noquote() << "In Room" << kit.getIsInRoom();
    qDebug().noquote() << "In Game Room" << kit.getIsInGameRoom();
    qDebug().noquote() << "State" << peerStateText(kit.getState());
    qDebug().noquote() << "Master server Address" << kit.getMasterserverAddress();
    qDebug().noquote() << "Auto Join Lobby" << kit.getAutoJoinLobby();
    qDebug().noquote() << "ChannelCountUserChannels" << kit.getChannelCountUserChannels();
    qDebug().noquote() << "Encryption Available" << kit.getIsEncryptionAvailable();
    qDebug().noquote() << "getCountGamesRunning" << kit.getCountGamesRunning();
    qDebug().noquote() << "getCountPlayersIngame" << kit.getCountPlayersIngame();
    qDebug().noquote() << "getCountPlayersOnline" << kit.getCountPlayersOnline();
    qDebug().noquote() << "Peer ID" << kit.getPeerID();
    qDebug().noquote() << "Room Info";
    for (const LB::Room& room : kit.getRoomList()) {
        qDebug().noquote() << "  ---";
        dumpRoom(room);
    }
    qDebug().noquote() << "Current Room Info";
    const LB::MutableRoom& current = kit.getCurrentlyJoinedRoom();
    dumpRoom(current);
    dumpProperties(current.getCustomProperties());
    const LB::MutablePlayer& local = kit.getLocalPlayer();
    qDebug().noquote() << "Local Player Info";
    qDebug().noquote() << "  Name" << local.getName();
    qDebug().noquote() << "  Str" << local.toString();
    qDebug().noquote() << "  User ID" << local.getUserID();
    qDebug().noquote() << "  Number" << local.getNumber();
    qDebug().noquote() << "  Inactive" << local.getIsInactive();
    qDebug().noquote() << "  Master Client" << local.getIsMasterClient();
    dumpProperties(local.getCustomProperties());
    qDebug().noquote() << "Vital stats" << kit.vitalStatsToString();
    qDebug().noquote() << "--- --- ---";
}

// --- Room events ---

bool Listener::raise(bool reliable, const Common::Hashtable& content, EventCode code, const std::vector<int>& targets)
{
    LB::RaiseEventOptions options(0, 0, nullptr, 0, 0, 0, LB::WebFlags(), 0, false);
    options.setTargetPlayers(targets.data(), static_cast<short>(targets.size()));
    return client.opRaiseEvent(reliable, Common::tableObject(content), static_cast<Common::nByte>(code), options);
}

bool Listener::refused(WriteRefusal refusal)
{
    if (refusal == WriteRefusal::None || refusalsWarned.contains(refusal))
        return false;
    refusalsWarned.insert(refusal);
    static const char* const texts[] = {"", "a mask of more than 32767 slots", "more than 32767 links",
                                        "a link id outside 16 bits", "an unknown download type"};
    qWarning().noquote() << "Room event not sent!! It holds" << texts[static_cast<int>(refusal)];
    return false;
}

void Listener::customEventAction(int playerNr, Common::nByte eventCode, const Common::Object& eventContent)
{
    PhotonServer* s = server;
    if (!s)
        return;
    const Common::Hashtable table = Common::tableOf(eventContent);
    switch (static_cast<EventCode>(eventCode)) {
    case EventCode::FrameData:
        if (const auto frame = readFrameData(table))
            emit s->frameDataReceived(playerNr, *frame);
        return;
    case EventCode::Notify:
        if (table.get<Common::nByte>(static_cast<Common::nByte>(NotifyKey::Type)) == Common::nByte(1)) {
            qCDebug(lcPhoton).noquote() << QStringLiteral("receive model changed notification from %1").arg(playerNr);
            emit s->modelChangedNotified(playerNr);
        }
        return;
    case EventCode::Request: {
        const auto type = table.get<Common::nByte>(static_cast<Common::nByte>(RequestKey::Type));
        if (type == static_cast<Common::nByte>(RequestType::Model)) {
            qCDebug(lcPhoton).noquote() << QStringLiteral("receive model request from %1").arg(playerNr);
            emit s->shareModelUrlRequested(playerNr);
        } else if (type == static_cast<Common::nByte>(RequestType::Item)) {
            qCDebug(lcPhoton).noquote() << QStringLiteral("receive item request from %1").arg(playerNr);
            emit s->shareItemUrlsRequested(playerNr);
        }
        return;
    }
    case EventCode::Download: {
        const DownloadEventData data = readDownloadEvent(table, downloadBase);
        const QMatrix4x4 matrix(data.matrix.data());
        if (data.type == DownloadType::Model) {
            qCDebug(lcPhoton).noquote() << "Receive model urls.";
            emit s->modelUrlReceived(playerNr, data.linkId, data.urls, matrix);
        } else if (data.type == DownloadType::Item) {
            qCDebug(lcPhoton).noquote() << "Receive item urls.";
            emit s->itemUrlReceived(playerNr, data.linkId, data.urls, matrix);
        }
        return;
    }
    case EventCode::Test:
        if (const Common::Object* value = table.getValue(Common::nByte(0))) {
            qint64 number = 0;
            if (const auto* l = std::get_if<std::int64_t>(value))
                number = *l;
            qCDebug(lcPhoton).noquote() << QStringLiteral("test data: ") + QString::number(number);
        }
        return;
    }
}

bool PhotonServer::sendFrameData(const FrameData& frame)
{
    if (listener->state != Joined || listener->otherUsers.isEmpty())
        return false;
    WriteRefusal refusal = WriteRefusal::None;
    const auto table = writeFrameData(frame, &refusal);
    if (!table)
        return listener->refused(refusal);
    qCDebug(lcPhotonVerbose).noquote() << "Send model and items parameter event. Size:" << table->getSize();
    return listener->raise(false, *table, EventCode::FrameData);
}

bool PhotonServer::notifyModelChanged()
{
    if (listener->state != Joined)
        return false;
    Common::Hashtable table;
    table.put(static_cast<Common::nByte>(NotifyKey::Type), Common::nByte(1));
    qCDebug(lcPhotonVerbose).noquote() << "Send notify event.";
    return listener->raise(true, table, EventCode::Notify);
}

namespace {

bool request(Listener& listener, int playerNo, RequestType type)
{
    if (listener.state != PhotonServer::Joined)
        return false;
    Common::Hashtable table;
    table.put(static_cast<Common::nByte>(RequestKey::Type), static_cast<Common::nByte>(type));
    qCDebug(lcPhotonVerbose).noquote() << "Send request event. Player no:" << playerNo;
    return listener.raise(true, table, EventCode::Request, {playerNo});
}

DownloadEventData downloadData(DownloadType type, int linkId, const QList<QUrl>& urls, const QMatrix4x4& matrix)
{
    DownloadEventData data;
    data.type = type;
    data.linkId = linkId;
    data.urls = urls;
    matrix.copyDataTo(data.matrix.data());
    return data;
}

} // namespace

bool PhotonServer::requestModelUrls(int playerNo)
{
    return request(*listener, playerNo, RequestType::Model);
}

bool PhotonServer::requestItemUrls(int playerNo)
{
    return request(*listener, playerNo, RequestType::Item);
}

bool PhotonServer::sendItemUrls(int linkId, const QList<QUrl>& urls, const QMatrix4x4& matrix)
{
    if (listener->state != Joined || listener->otherUsers.isEmpty())
        return false;
    WriteRefusal refusal = WriteRefusal::None;
    const auto table = writeDownloadEvent(downloadData(DownloadType::Item, linkId, urls, matrix), &refusal);
    if (!table)
        return listener->refused(refusal);
    qCDebug(lcPhoton) << "Send download item event. Urls:" << urls;
    return listener->raise(true, *table, EventCode::Download);
}

bool PhotonServer::sendItemUrls(int linkId, const QList<QUrl>& urls, const QList<int>&, const QMatrix4x4& matrix)
{
    // Item links always go to every other player.
    return sendItemUrls(linkId, urls, matrix);
}

bool PhotonServer::sendModelUrls(int linkId, const QList<QUrl>& urls, const QList<int>& requestUsers,
                                 const QMatrix4x4& matrix)
{
    if (requestUsers.isEmpty() || listener->state != Joined || listener->otherUsers.isEmpty())
        return false;
    WriteRefusal refusal = WriteRefusal::None;
    const auto table = writeDownloadEvent(downloadData(DownloadType::Model, linkId, urls, matrix), &refusal);
    if (!table)
        return listener->refused(refusal);
    qCDebug(lcPhoton) << "Send download model event. Request users:" << requestUsers << " Urls:" << urls;
    return listener->raise(true, *table, EventCode::Download,
                           std::vector<int>(requestUsers.begin(), requestUsers.end()));
}

void PhotonServer::setAllowedDownloadBase(const QUrl& base)
{
    listener->downloadBase = base;
}

} // namespace Vexalo::Orvena::Photon
