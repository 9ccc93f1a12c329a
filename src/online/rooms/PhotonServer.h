#pragma once
#include <memory>

#include <QList>
#include <QMatrix4x4>
#include <QObject>
#include <QString>
#include <QUrl>

#include "online/collaboration/FrameData.h"

namespace Vexalo::Orvena::Photon {

class Listener;

// The program's door to the room service: one kit client behind a small state machine, the list
// of the other players in the room and Qt signals. The owner connects with a user name, creates
// a room under a generated twelve-character id or joins one by id, leaves, disconnects, and
// drives the kit by calling update() on every network tick; every kit callback, and so every
// signal below but updated(), is delivered inside update() (or forceDisconnect()).
//
// Refused calls throw: std::invalid_argument for a bad name or id, std::logic_error in the
// wrong state, std::runtime_error when the kit does not send the request.
class PhotonServer : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString version READ version CONSTANT)
    Q_PROPERTY(QString appVersion READ appVersion CONSTANT)
    Q_PROPERTY(QString stateText READ stateText NOTIFY stateChanged)
    Q_PROPERTY(QString region READ region NOTIFY regionChanged)
    Q_PROPERTY(QString cluster READ cluster NOTIFY clusterChanged)
    Q_PROPERTY(QString roomName READ roomName NOTIFY currentlyJoinedRoomNameChanged)
    Q_PROPERTY(int otherUserCount READ otherUserCount NOTIFY otherUsersChanged)
    Q_PROPERTY(int localPlayerNo READ localPlayerNo NOTIFY localUserChanged)
    Q_PROPERTY(QString localUserName READ localUserName NOTIFY localUserChanged)
public:
    enum State {
        Initialized = 0,
        Connecting = 1,
        Connected = 2,
        Joining = 3,
        Joined = 4,
        Leaving = 5,
        Left = 6,
        Disconnecting = 7,
        Disconnected = 8,
        Unknown = 9,
    };
    Q_ENUM(State)
    enum ServerConnectionError {
        PhotonConnectionError = 0,
        PhotonMaxCcuError = 1,
        PhotonUnknownConnectionError = 2,
    };
    Q_ENUM(ServerConnectionError)
    enum RoomError {
        PhotonRoomError = 0,
        PhotonGameIdAlreadyExists = 1,
        PhotonGameIdDoesNotExist = 2,
    };
    Q_ENUM(RoomError)
    enum UpdateError {
        MaxUserError = 0,
        PhotonTimeoutError = 1,
    };
    Q_ENUM(UpdateError)

    explicit PhotonServer(QObject* parent = nullptr);
    ~PhotonServer() override;

    // 1 to 100 UTF-16 code units.
    static bool isValidUserName(const QString& userName);
    // Exactly 12 characters of 0-9, a-z and A-Z.
    static bool isValidRoomName(const QString& roomName);
    // 12 characters drawn uniformly from the room-id alphabet.
    static QString generateRoomName();

    void connectToServer(const QString& userName);
    void createRoom(const QString& roomName, bool sharesModel);
    void createRandomRoom(bool sharesModel);
    void joinRoom(const QString& roomName, bool sharesModel);
    void leaveRoom();
    void disconnectFromServer();
    // Leaves and disconnects at once; the state follows from what the kit delivers meanwhile.
    void forceDisconnect();
    // One step of the kit, then updated().
    void update();
    void setRegion(const QString& region);
    // Download links that other players send are kept only under this address.
    void setAllowedDownloadBase(const QUrl& base);

    // Room events (frames, notices, requests and download links).
    bool sendFrameData(const FrameData& frame);
    bool notifyModelChanged();
    bool requestModelUrls(int playerNo);
    bool requestItemUrls(int playerNo);
    bool sendItemUrls(int linkId, const QList<QUrl>& urls, const QMatrix4x4& matrix);
    bool sendItemUrls(int linkId, const QList<QUrl>& urls, const QList<int>& requestUsers, const QMatrix4x4& matrix);
    bool sendModelUrls(int linkId, const QList<QUrl>& urls, const QList<int>& requestUsers, const QMatrix4x4& matrix);

    State state() const;
    bool isConnected() const;
    bool isInRoom() const;
    QString region() const;
    QString cluster() const;
    QString roomName() const;
    int otherUserCount() const;
    int playerNoAt(int index) const;
    QString userNameAt(int index) const;
    bool sharesModelAt(int index) const;
    int indexOfPlayer(int playerNo) const;
    int localPlayerNo() const;
    QString localUserName() const;
    QString stateText() const;
    QString version() const;
    QString appVersion() const;

    // The room client's state and the kit's own, as debug lines of the default category.
    void dumpInfo() const;
    void dumpInternalInfo() const;

signals:
    void updated();
    void stateChanged(Vexalo::Orvena::Photon::PhotonServer::State state);
    void regionChanged(const QString& region);
    void clusterChanged(const QString& cluster);
    void currentlyJoinedRoomNameChanged(const QString& roomName);
    void otherUsersChanged();
    void localUserChanged();
    void serverConnected();
    void serverConnectionFailed(Vexalo::Orvena::Photon::PhotonServer::ServerConnectionError error);
    void roomJoined();
    void roomJoiningFailed(Vexalo::Orvena::Photon::PhotonServer::RoomError error);
    void roomLeft();
    void roomLeavingFailed(Vexalo::Orvena::Photon::PhotonServer::RoomError error);
    void serverDisconnected();
    void errorOccurred(Vexalo::Orvena::Photon::PhotonServer::UpdateError error);
    void otherUserJoined(int playerNo);
    void otherUserLeft(int playerNo);
    void frameDataReceived(int playerNo, const Vexalo::Orvena::Photon::FrameData& frame);
    void modelUrlReceived(int playerNo, int modelLinkId, const QList<QUrl>& downloadUrls, const QMatrix4x4& matrix);
    void itemUrlReceived(int playerNo, int itemLinkId, const QList<QUrl>& downloadUrls, const QMatrix4x4& matrix);
    void shareModelUrlRequested(int playerNo);
    void shareItemUrlsRequested(int playerNo);
    void modelChangedNotified(int playerNo);
    // The room server refused something this client sent (it says so once, not per message).
    void serverErrorReceived(int errorCode);

private:
    friend class Listener;
    Listener* listener;
};

} // namespace Vexalo::Orvena::Photon
