#include <functional>
#include <memory>
#include <mutex>
#include <stdexcept>

#include <QElapsedTimer>
#include <QLoggingCategory>
#include <QTest>
#include <gtest/gtest.h>

#include "online/rooms/PhotonCode.h"
#include "online/rooms/PhotonServer.h"
#include "online/rooms/RoomService.h"
#include "roomkit/LoadBalancing.h"
#include "support/RoomServer.h"

// Texts in failures as texts.
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace {

using ExitGames::Common::nByte;
using Vexalo::Orvena::Photon::FrameData;
using Vexalo::Orvena::Photon::PhotonCode;
using Vexalo::Orvena::Photon::PhotonServer;
using Vexalo::Orvena::Photon::roomService;

// The lines logged while it lives, in order, with the room client's debug lines switched on.
class LogLines
{
public:
    LogLines()
    {
        QLoggingCategory::setFilterRules(QStringLiteral("orvena.photon.debug=true"));
        std::lock_guard lock(mutex());
        all().clear();
        previous = qInstallMessageHandler(&LogLines::handle);
    }
    ~LogLines()
    {
        qInstallMessageHandler(previous);
        QLoggingCategory::setFilterRules(QString());
    }
    QStringList lines() const
    {
        std::lock_guard lock(mutex());
        return all();
    }
    bool has(const QString& line) const { return lines().contains(line); }
    void clear()
    {
        std::lock_guard lock(mutex());
        all().clear();
    }

private:
    static std::mutex& mutex()
    {
        static std::mutex m;
        return m;
    }
    static QStringList& all()
    {
        static QStringList l;
        return l;
    }
    static void handle(QtMsgType, const QMessageLogContext&, const QString& text)
    {
        std::lock_guard lock(mutex());
        all().append(text);
    }
    QtMessageHandler previous;
};

// A room client with the seen it emits written down in order.
struct Peer
{
    explicit Peer(const QString& name = {})
        : name(name)
    {
        auto note = [this](const QString& text) { seen << text; };
        QObject::connect(&server, &PhotonServer::stateChanged, [note](PhotonServer::State s) {
            note(QStringLiteral("stateChanged(%1)")
                     .arg(QString::fromLatin1(QMetaEnum::fromType<PhotonServer::State>().valueToKey(s))));
        });
        QObject::connect(&server, &PhotonServer::regionChanged,
                         [note](const QString& r) { note("regionChanged(" + r + ")"); });
        QObject::connect(&server, &PhotonServer::otherUsersChanged,
                         [note] { note(QStringLiteral("otherUsersChanged")); });
        QObject::connect(&server, &PhotonServer::localUserChanged,
                         [note] { note(QStringLiteral("localUserChanged")); });
        QObject::connect(&server, &PhotonServer::serverConnected, [note] { note(QStringLiteral("serverConnected")); });
        QObject::connect(&server, &PhotonServer::serverConnectionFailed, [note](PhotonServer::ServerConnectionError e) {
            note(QStringLiteral("serverConnectionFailed(%1)").arg(int(e)));
        });
        QObject::connect(&server, &PhotonServer::roomJoined, [note] { note(QStringLiteral("roomJoined")); });
        QObject::connect(&server, &PhotonServer::roomJoiningFailed, [note](PhotonServer::RoomError e) {
            note(QStringLiteral("roomJoiningFailed(%1)").arg(int(e)));
        });
        QObject::connect(&server, &PhotonServer::roomLeft, [note] { note(QStringLiteral("roomLeft")); });
        QObject::connect(&server, &PhotonServer::serverDisconnected,
                         [note] { note(QStringLiteral("serverDisconnected")); });
        QObject::connect(&server, &PhotonServer::errorOccurred, [note](PhotonServer::UpdateError e) {
            note(QStringLiteral("errorOccurred(%1)").arg(int(e)));
        });
        QObject::connect(&server, &PhotonServer::otherUserJoined,
                         [note](int no) { note(QStringLiteral("otherUserJoined(%1)").arg(no)); });
        QObject::connect(&server, &PhotonServer::otherUserLeft,
                         [note](int no) { note(QStringLiteral("otherUserLeft(%1)").arg(no)); });
        QObject::connect(&server, &PhotonServer::modelChangedNotified,
                         [note](int no) { note(QStringLiteral("modelChangedNotified(%1)").arg(no)); });
        QObject::connect(&server, &PhotonServer::frameDataReceived, [note](int no, const FrameData& frame) {
            note(QStringLiteral("frameDataReceived(%1,%2)").arg(no).arg(frame.floatValues.size()));
        });
        QObject::connect(&server, &PhotonServer::itemUrlReceived,
                         [note](int no, int link, const QList<QUrl>& urls, const QMatrix4x4&) {
                             QStringList texts;
                             for (const QUrl& url : urls)
                                 texts << url.toString();
                             note(QStringLiteral("itemUrlReceived(%1,%2,%3)").arg(no).arg(link).arg(texts.join(u' ')));
                         });
    }
    QString name;
    // Before the client: its destructor still signals.
    QStringList seen;
    PhotonServer server;
};

std::string what(const std::function<void()>& call)
{
    try {
        call();
    } catch (const std::exception& e) {
        return std::string(typeid(e).name()) + ":" + e.what();
    }
    return {};
}

std::string invalidArgument(const char* text)
{
    return std::string(typeid(std::invalid_argument).name()) + ":" + text;
}
std::string logicError(const char* text)
{
    return std::string(typeid(std::logic_error).name()) + ":" + text;
}

// Services every client until `done` holds.
bool pump(const std::vector<Peer*>& peers, const std::function<bool()>& done, int ms = 15000)
{
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > ms)
            return false;
        for (Peer* peer : peers)
            peer->server.update();
        QTest::qWait(5);
    }
    return true;
}
bool pumpAll(const std::vector<std::unique_ptr<Peer>>& peers, const std::function<bool()>& done)
{
    std::vector<Peer*> all;
    for (const auto& peer : peers)
        all.push_back(peer.get());
    return pump(all, done);
}

class RoomClient : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(RoomServer::shared().isRunning());
        roomService().nameServer = RoomServer::shared().address();
    }
    static bool connect(Peer& peer)
    {
        peer.server.connectToServer(peer.name);
        return pump({&peer}, [&] { return peer.server.state() != PhotonServer::Connecting; }) &&
               peer.server.state() == PhotonServer::Connected;
    }
    static bool enter(Peer& peer, const QString& room, bool create, bool share = false)
    {
        if (create)
            peer.server.createRoom(room, share);
        else
            peer.server.joinRoom(room, share);
        return pump({&peer}, [&] { return peer.server.state() != PhotonServer::Joining; }) &&
               peer.server.state() == PhotonServer::Joined;
    }
};

TEST_F(RoomClient, NamesAreCheckedBeforeTheState)
{
    Peer peer(QStringLiteral("checks"));
    struct Case
    {
        int length;
        bool valid;
    };
    for (const Case c : {Case{0, false}, Case{1, true}, Case{100, true}, Case{101, false}})
        EXPECT_EQ(PhotonServer::isValidUserName(QString(c.length, QLatin1Char('n'))), c.valid) << c.length;

    ASSERT_TRUE(connect(peer));
    // A bad name in the wrong state still reports the name.
    for (int length : {0, 101})
        EXPECT_EQ(what([&] { peer.server.connectToServer(QString(length, QLatin1Char('n'))); }),
                  invalidArgument("Invalid UserName"))
            << length;
    EXPECT_EQ(what([&] { peer.server.connectToServer(QString(100, QLatin1Char('n'))); }), logicError("Invalid State"));
    peer.server.disconnectFromServer();
    ASSERT_TRUE(pump({&peer}, [&] { return peer.server.state() == PhotonServer::Disconnected; }));
    EXPECT_EQ(what([&] { peer.server.connectToServer(QString(100, QLatin1Char('n'))); }), "");
    EXPECT_EQ(peer.server.state(), PhotonServer::Connecting);
}

TEST_F(RoomClient, RoomIdsAreTwelveCharactersOfTheAlphabet)
{
    struct Case
    {
        const char* id;
        bool valid;
    };
    for (const Case c : {Case{"abcdefghijk", false}, Case{"aZ3456789xyQ", true}, Case{"abcdefghijklm", false},
                         Case{"abcdef-hijkl", false}, Case{"ABCDEFGHIJKL", true}, Case{"abcdefghijk\u00e9", false}})
        EXPECT_EQ(PhotonServer::isValidRoomName(QString::fromUtf8(c.id)), c.valid) << c.id;
    for (int i = 0; i < 200; ++i)
        ASSERT_TRUE(PhotonServer::isValidRoomName(PhotonServer::generateRoomName()));

    Peer peer(QStringLiteral("ids"));
    // The id is checked before the state, and nothing changes.
    EXPECT_EQ(what([&] { peer.server.createRoom(QStringLiteral("short"), false); }),
              invalidArgument("Invalid RoomName"));
    EXPECT_EQ(what([&] { peer.server.joinRoom(QStringLiteral("abcdef-hijkl"), false); }),
              invalidArgument("Invalid RoomName"));
    EXPECT_EQ(what([&] { peer.server.createRoom(QStringLiteral("aZ3456789xyQ"), false); }),
              logicError("Invalid State"));
    EXPECT_EQ(what([&] { peer.server.leaveRoom(); }), logicError("Invalid State"));
    EXPECT_EQ(peer.server.state(), PhotonServer::Initialized);
}

TEST_F(RoomClient, ASessionRunsThroughItsStatesAndLeftAllowsOnlyJoin)
{
    Peer host(QStringLiteral("host"));
    Peer guest(QStringLiteral("guest"));
    ASSERT_TRUE(connect(host));
    ASSERT_TRUE(connect(guest));
    EXPECT_EQ(host.server.cluster(), QStringLiteral("default"));
    const QString room = PhotonServer::generateRoomName();
    ASSERT_TRUE(enter(host, room, true, true));
    EXPECT_EQ(host.server.roomName(), room);
    EXPECT_EQ(host.server.localPlayerNo(), 1);
    ASSERT_TRUE(enter(guest, room, false));
    ASSERT_TRUE(
        pump({&host, &guest}, [&] { return host.server.otherUserCount() == 1 && guest.server.otherUserCount() == 1; }));
    EXPECT_EQ(guest.server.localPlayerNo(), 2);
    EXPECT_EQ(host.server.playerNoAt(0), 2);
    EXPECT_EQ(host.server.userNameAt(0), QStringLiteral("guest"));
    EXPECT_FALSE(host.server.sharesModelAt(0));
    EXPECT_EQ(guest.server.userNameAt(0), QStringLiteral("host"));
    EXPECT_TRUE(guest.server.sharesModelAt(0));
    EXPECT_EQ(guest.server.indexOfPlayer(1), 0);
    EXPECT_EQ(guest.server.indexOfPlayer(2), -1);
    for (int index : {-1, 1}) {
        EXPECT_EQ(host.server.playerNoAt(index), -1);
        EXPECT_EQ(host.server.userNameAt(index), QString());
        EXPECT_FALSE(host.server.sharesModelAt(index));
    }

    guest.seen.clear();
    guest.server.leaveRoom();
    EXPECT_EQ(guest.server.state(), PhotonServer::Leaving);
    EXPECT_TRUE(guest.server.isInRoom());
    ASSERT_TRUE(pump({&host, &guest},
                     [&] { return guest.server.state() == PhotonServer::Left && host.server.otherUserCount() == 0; }));
    EXPECT_EQ(guest.seen,
              (QStringList{"stateChanged(Leaving)", "otherUsersChanged", "stateChanged(Left)", "roomLeft"}));
    EXPECT_TRUE(host.seen.contains("otherUserLeft(2)"));
    EXPECT_EQ(what([&] { guest.server.createRoom(PhotonServer::generateRoomName(), false); }),
              logicError("Invalid State"));
    ASSERT_TRUE(enter(guest, room, false));
    // A new number in the room, the same name: the client takes the new number as its own.
    EXPECT_EQ(guest.server.localPlayerNo(), 3);

    guest.seen.clear();
    guest.server.disconnectFromServer();
    EXPECT_EQ(guest.server.localPlayerNo(), -1);
    ASSERT_TRUE(pump({&guest}, [&] { return guest.server.state() == PhotonServer::Disconnected; }));
    EXPECT_EQ(guest.seen, (QStringList{"stateChanged(Disconnecting)", "otherUsersChanged", "stateChanged(Disconnected)",
                                       "serverDisconnected"}));
    EXPECT_FALSE(guest.server.isConnected());
}

TEST_F(RoomClient, TheServiceAnswersAreMappedToTheRoomErrors)
{
    Peer first(QStringLiteral("first"));
    Peer second(QStringLiteral("second"));
    ASSERT_TRUE(connect(first));
    ASSERT_TRUE(connect(second));
    const QString room = PhotonServer::generateRoomName();
    ASSERT_TRUE(enter(first, room, true));

    second.seen.clear();
    EXPECT_FALSE(enter(second, room, true));
    EXPECT_EQ(second.server.state(), PhotonServer::Connected);
    EXPECT_EQ(second.seen.mid(1),
              (QStringList{"stateChanged(Connected)",
                           QStringLiteral("roomJoiningFailed(%1)").arg(PhotonServer::PhotonGameIdAlreadyExists)}));
    second.seen.clear();
    EXPECT_FALSE(enter(second, PhotonServer::generateRoomName(), false));
    EXPECT_EQ(second.seen.last(), QStringLiteral("roomJoiningFailed(%1)").arg(PhotonServer::PhotonGameIdDoesNotExist));
    EXPECT_EQ(second.server.state(), PhotonServer::Connected);
}

TEST_F(RoomClient, RefusedConnectionsEndTheAttemptWithTheirError)
{
    struct Case
    {
        const char* refuse;
        PhotonServer::ServerConnectionError error;
    };
    for (const Case c :
         {Case{"1023", PhotonServer::PhotonConnectionError}, Case{"32757", PhotonServer::PhotonMaxCcuError},
          Case{"1042", PhotonServer::PhotonUnknownConnectionError}}) {
        RoomServer own({QStringLiteral("--refuse"), QString::fromLatin1(c.refuse)});
        ASSERT_TRUE(own.isRunning());
        roomService().nameServer = own.address();
        Peer peer(QStringLiteral("refused"));
        peer.server.connectToServer(peer.name);
        ASSERT_TRUE(pump({&peer}, [&] { return peer.server.state() != PhotonServer::Connecting; })) << c.refuse;
        EXPECT_EQ(peer.seen, (QStringList{"stateChanged(Connecting)", "stateChanged(Disconnected)",
                                          QStringLiteral("serverConnectionFailed(%1)").arg(c.error)}))
            << c.refuse;
    }
    // Nobody listening at all.
    roomService().nameServer = QStringLiteral("127.0.0.1:1");
    Peer peer(QStringLiteral("nobody"));
    peer.server.connectToServer(peer.name);
    ASSERT_TRUE(pump({&peer}, [&] { return peer.server.state() != PhotonServer::Connecting; }));
    EXPECT_EQ(peer.seen.last(), QStringLiteral("serverConnectionFailed(%1)").arg(PhotonServer::PhotonConnectionError));
}

TEST_F(RoomClient, AConnectAnswerWithAnErrorIsReportedAsAFailedConnection)
{
    // A region the name server does not serve: the connect answer carries the error.
    LogLines log;
    Peer peer(QStringLiteral("nowhere"));
    peer.server.setRegion(QStringLiteral("mars"));
    peer.seen.clear();
    peer.server.connectToServer(peer.name);
    ASSERT_TRUE(pump({&peer}, [&] { return peer.server.state() != PhotonServer::Connecting; }));
    EXPECT_EQ(
        peer.seen,
        (QStringList{"stateChanged(Connecting)", "stateChanged(Disconnected)",
                     QStringLiteral("serverConnectionFailed(%1)").arg(PhotonServer::PhotonUnknownConnectionError)}));
    EXPECT_TRUE(log.has(QStringLiteral("connect error:Invalid region mars")));
}

TEST_F(RoomClient, TheRegionIsSignalledOnlyWhenItChanges)
{
    Peer peer(QStringLiteral("regions"));
    EXPECT_EQ(peer.server.region(), QStringLiteral("jp"));
    peer.server.setRegion(QStringLiteral("jp"));
    peer.server.setRegion(QStringLiteral("eu"));
    peer.server.setRegion(QStringLiteral("eu"));
    EXPECT_EQ(peer.seen, QStringList{"regionChanged(eu)"});
    // The chosen region is the one connected to.
    ASSERT_TRUE(connect(peer));
    EXPECT_EQ(peer.server.region(), QStringLiteral("eu"));
    EXPECT_EQ(peer.seen.count("regionChanged(eu)"), 1);
}

TEST_F(RoomClient, ADroppedClientInARoomReportsATimeout)
{
    const QString name = QStringLiteral("dropped") + PhotonServer::generateRoomName();
    Peer peer(name);
    ASSERT_TRUE(connect(peer));
    ASSERT_TRUE(enter(peer, PhotonServer::generateRoomName(), true));
    peer.seen.clear();
    ASSERT_TRUE(RoomServer::shared().drop(name));
    ASSERT_TRUE(pump(
        {&peer}, [&] { return peer.server.state() != PhotonServer::Joined; }, 20000));
    EXPECT_EQ(peer.seen, (QStringList{"stateChanged(Disconnected)",
                                      QStringLiteral("errorOccurred(%1)").arg(PhotonServer::PhotonTimeoutError)}));
}

TEST_F(RoomClient, TheNinthPlayerLeavesByItselfAndTheOthersSeeItComeAndGo)
{
    std::vector<std::unique_ptr<Peer>> peers;
    const QString room = PhotonServer::generateRoomName();
    for (int i = 0; i < 9; ++i) {
        peers.push_back(std::make_unique<Peer>(QStringLiteral("player%1").arg(i + 1)));
        ASSERT_TRUE(connect(*peers.back()));
    }
    for (int i = 0; i < 8; ++i) {
        Peer& peer = *peers[i];
        if (i == 0)
            peer.server.createRoom(room, false);
        else
            peer.server.joinRoom(room, false);
        ASSERT_TRUE(pumpAll(peers, [&] { return peer.server.state() == PhotonServer::Joined; })) << i;
    }
    ASSERT_TRUE(pumpAll(peers, [&] { return peers[0]->server.otherUserCount() == 7; }));
    for (auto& peer : peers)
        peer->seen.clear();

    Peer& ninth = *peers[8];
    ninth.server.joinRoom(room, false);
    ASSERT_TRUE(pumpAll(peers, [&] {
        return ninth.server.state() == PhotonServer::Disconnected && peers[0]->seen.contains("otherUserLeft(9)");
    }));
    QStringList expected{"stateChanged(Joining)", "stateChanged(Joined)", "roomJoined", "localUserChanged"};
    for (int i = 0; i < 8; ++i)
        expected << "otherUsersChanged";
    expected << "stateChanged(Disconnecting)" << QStringLiteral("errorOccurred(%1)").arg(PhotonServer::MaxUserError)
             << "otherUserJoined(9)";
    ASSERT_GE(ninth.seen.size(), expected.size());
    EXPECT_EQ(ninth.seen.mid(0, expected.size()), expected);
    EXPECT_EQ(ninth.server.localPlayerNo(), -1);
    for (int i = 0; i < 8; ++i) {
        ASSERT_TRUE(pumpAll(peers, [&] { return peers[i]->seen.contains("otherUserLeft(9)"); })) << i;
        EXPECT_EQ(peers[i]->seen.indexOf("otherUserJoined(9)"), 1) << i;
        EXPECT_EQ(peers[i]->server.otherUserCount(), 7) << i;
        EXPECT_EQ(peers[i]->server.state(), PhotonServer::Joined) << i;
    }
}

TEST_F(RoomClient, AJoinEventOfAListedPlayerAddsNoRecord)
{
    Peer a(QStringLiteral("a")), b(QStringLiteral("b")), c(QStringLiteral("c"));
    for (Peer* p : {&a, &b, &c})
        ASSERT_TRUE(connect(*p));
    const QString room = PhotonServer::generateRoomName();
    ASSERT_TRUE(enter(a, room, true));
    ASSERT_TRUE(enter(b, room, false));
    ASSERT_TRUE(pump({&a, &b}, [&] { return a.server.otherUserCount() == 1; }));
    a.seen.clear();
    // The third's join event lists the second again.
    ASSERT_TRUE(enter(c, room, false));
    ASSERT_TRUE(pump({&a, &b, &c}, [&] { return a.seen.contains("otherUserJoined(3)"); }));
    EXPECT_EQ(a.seen, (QStringList{"otherUsersChanged", "otherUserJoined(3)"}));
    EXPECT_EQ(a.server.otherUserCount(), 2);
}

TEST_F(RoomClient, AForcedDisconnectKeepsTheNameAndAReconnectStillFindsItself)
{
    LogLines log;
    Peer peer(QStringLiteral("again"));
    Peer other(QStringLiteral("other"));
    ASSERT_TRUE(connect(peer));
    ASSERT_TRUE(connect(other));
    const QString room = PhotonServer::generateRoomName();
    ASSERT_TRUE(enter(other, room, true));
    ASSERT_TRUE(enter(peer, room, false));
    ASSERT_TRUE(pump({&peer, &other}, [&] { return peer.server.localPlayerNo() == 2; }));
    peer.server.forceDisconnect();
    ASSERT_TRUE(pump({&peer, &other}, [&] {
        return peer.server.state() == PhotonServer::Disconnected && other.server.otherUserCount() == 0;
    }));
    EXPECT_TRUE(log.has(QStringLiteral("Force Disconnect Server!")));
    EXPECT_EQ(peer.server.localUserName(), QStringLiteral("again"));

    log.clear();
    peer.seen.clear();
    ASSERT_TRUE(connect(peer));
    ASSERT_TRUE(enter(peer, room, false));
    ASSERT_TRUE(pump({&peer, &other}, [&] { return peer.seen.contains("otherUserJoined(3)"); }));
    // Same name, new number: the client is itself again, so its own join is recognised.
    EXPECT_EQ(peer.server.localPlayerNo(), 3);
    EXPECT_TRUE(peer.seen.contains("localUserChanged"));
    EXPECT_TRUE(log.has(QStringLiteral("self join event")));
}

TEST_F(RoomClient, DestroyingAClientInARoomLeavesIt)
{
    Peer other(QStringLiteral("stays"));
    ASSERT_TRUE(connect(other));
    const QString room = PhotonServer::generateRoomName();
    ASSERT_TRUE(enter(other, room, true));
    LogLines log;
    {
        Peer going(QStringLiteral("goes"));
        ASSERT_TRUE(connect(going));
        ASSERT_TRUE(enter(going, room, false));
        ASSERT_TRUE(pump({&going, &other}, [&] { return other.server.otherUserCount() == 1; }));
    }
    const QStringList lines = log.lines();
    const auto forced = lines.indexOf(QStringLiteral("Force disconnected!!"));
    ASSERT_GE(forced, 0);
    EXPECT_GT(lines.indexOf(QStringLiteral("Force Disconnect Server!")), forced);
    EXPECT_TRUE(log.has(QStringLiteral("leave room")));
    ASSERT_TRUE(pump({&other}, [&] { return other.server.otherUserCount() == 0; }));
    EXPECT_TRUE(other.seen.contains("otherUserLeft(2)"));
}

// A raw kit client in a room, for events that our own client never sends.
struct RawPeer : ExitGames::LoadBalancing::Listener
{
    RawPeer()
        : client(*this, roomService().applicationId, QStringLiteral("1.5"),
                 ExitGames::LoadBalancing::ClientConstructOptions(0, false, 1, false, 1))
    {}
    void onAvailableRegions(const std::vector<QString>& regions, const std::vector<QString>&) override
    {
        client.selectRegion(regions.front());
    }
    void connectReturn(int code, const QString&, const QString&, const QString&) override { connected = code == 0; }
    void joinRoomReturn(int, const ExitGames::Common::Hashtable&, const ExitGames::Common::Hashtable&, int code,
                        const QString&) override
    {
        joined = code == 0;
    }
    ExitGames::LoadBalancing::Client client;
    bool connected = false;
    bool joined = false;
};

TEST_F(RoomClient, EventsReachTheirReceiversAndOddOnesAreIgnored)
{
    Peer host(QStringLiteral("host")), guest(QStringLiteral("guest")), third(QStringLiteral("third"));
    for (Peer* p : {&host, &guest, &third})
        ASSERT_TRUE(connect(*p));
    const QUrl storage(QStringLiteral("https://storage.example.test/files/"));
    for (Peer* p : {&host, &guest, &third})
        p->server.setAllowedDownloadBase(storage);
    const QString room = PhotonServer::generateRoomName();
    ASSERT_TRUE(enter(host, room, true));
    FrameData frame;
    frame.floatChanges = QBitArray(3, true);
    frame.floatValues = {1, 2, 3};
    // Nobody to send to yet.
    EXPECT_FALSE(host.server.sendFrameData(frame));
    EXPECT_FALSE(
        host.server.sendItemUrls(1, {QUrl(QStringLiteral("https://storage.example.test/files/a"))}, QMatrix4x4()));
    EXPECT_TRUE(host.server.notifyModelChanged());
    ASSERT_TRUE(enter(guest, room, false));
    ASSERT_TRUE(enter(third, room, false));
    ASSERT_TRUE(pump({&host, &guest, &third}, [&] { return host.server.otherUserCount() == 2; }));
    EXPECT_FALSE(host.server.sendModelUrls(-1, {QUrl(QStringLiteral("https://storage.example.test/files/m"))}, {},
                                           QMatrix4x4()));

    // Item links go to every other player, whatever request list comes with them; a list with
    // a link to another address is refused whole by the receivers.
    ASSERT_TRUE(host.server.sendItemUrls(4, {QUrl(QStringLiteral("https://storage.example.test/files/a"))}, {2},
                                         QMatrix4x4()));
    ASSERT_TRUE(host.server.sendItemUrls(
        5,
        {QUrl(QStringLiteral("https://storage.example.test/files/a")), QUrl(QStringLiteral("http://127.0.0.1:6379/"))},
        {2}, QMatrix4x4()));
    ASSERT_TRUE(host.server.sendFrameData(frame));
    const QString item = QStringLiteral("itemUrlReceived(1,4,https://storage.example.test/files/a)");
    const QString refused = QStringLiteral("itemUrlReceived(1,5,)");
    ASSERT_TRUE(pump({&host, &guest, &third}, [&] {
        return guest.seen.contains(item) && third.seen.contains(item) && guest.seen.contains(refused) &&
               third.seen.contains(refused) && guest.seen.contains("frameDataReceived(1,3)") &&
               third.seen.contains("frameDataReceived(1,3)");
    }));

    // A notify whose type is not "model changed", then a good one, from a kit client of its own.
    RawPeer raw;
    raw.client.connect(ExitGames::LoadBalancing::ConnectOptions({}, QStringLiteral("raw"), roomService().nameServer));
    ASSERT_TRUE(pump({&host}, [&] {
        raw.client.service();
        return raw.connected;
    }));
    raw.client.opJoinRoom(room);
    ASSERT_TRUE(pump({&host, &guest, &third}, [&] {
        raw.client.service();
        return raw.joined && host.server.otherUserCount() == 3;
    }));
    for (nByte type : {nByte(2), nByte(1)}) {
        ExitGames::Common::Hashtable notify;
        notify.put(nByte(0), type);
        ASSERT_TRUE(raw.client.opRaiseEvent(true, ExitGames::Common::tableObject(notify), 1));
    }
    ASSERT_TRUE(pump({&host, &guest, &third}, [&] {
        raw.client.service();
        return host.seen.contains("modelChangedNotified(4)");
    }));
    EXPECT_EQ(host.seen.count("modelChangedNotified(4)"), 1);
}

TEST_F(RoomClient, APeerWithATooLongNameIsListedWithAWarning)
{
    LogLines log;
    Peer host(QStringLiteral("host"));
    ASSERT_TRUE(connect(host));
    const QString room = PhotonServer::generateRoomName();
    ASSERT_TRUE(enter(host, room, true));
    // Another program's client, which does not keep to our limit of 100.
    RawPeer raw;
    const QString name(101, QLatin1Char('x'));
    raw.client.connect(ExitGames::LoadBalancing::ConnectOptions({}, name, roomService().nameServer));
    ASSERT_TRUE(pump({&host}, [&] {
        raw.client.service();
        return raw.connected;
    }));
    raw.client.opJoinRoom(room);
    ASSERT_TRUE(pump({&host}, [&] {
        raw.client.service();
        return host.server.otherUserCount() == 1;
    }));
    EXPECT_EQ(host.server.userNameAt(0), name);
    EXPECT_TRUE(log.has(QStringLiteral("Invalid user! Too long name. length:101")));
    // Without a "shareModel" property: listed as not sharing, with its warning.
    EXPECT_FALSE(host.server.sharesModelAt(0));
    EXPECT_TRUE(log.has(QStringLiteral("Invalid property:shared model")));
}

TEST(RoomCodes, CodesPrintAsNumberAndName)
{
    EXPECT_EQ(PhotonCode::codeText(PhotonCode::PeerStates(15)), QStringLiteral("15:Joined"));
    EXPECT_EQ(PhotonCode::codeText(PhotonCode::StatusCode(1040)), QStringLiteral("1040:TimeoutDisconnect"));
    EXPECT_EQ(PhotonCode::codeText(PhotonCode::StatusCode(1028)), QStringLiteral("1028:"));
    EXPECT_EQ(PhotonCode::codeText(PhotonCode::OperationCode(253)), QStringLiteral("253:RaiseEvent"));
}

TEST(RoomCodes, TheDumpOfADisconnectedClientShowsNoRoomAndNoLocalPlayer)
{
    PhotonServer server;
    LogLines log;
    server.dumpInfo();
    EXPECT_EQ(log.lines(),
              (QStringList{"--- Photon Info ---", "5.0.11.0", "state Vexalo::Orvena::Photon::PhotonServer::Initialized",
                           "local user", "  no: -1  name:   share: false", "last local user",
                           "  no: -1  name:   share: false", "other users", "cluster ", "region jp", "--- --- ---"}));
    log.clear();
    server.dumpInternalInfo();
    const QStringList lines = log.lines();
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_EQ(lines.first(), QStringLiteral("--- Photon Internal Info ---"));
    EXPECT_TRUE(lines.contains(QStringLiteral("State 1:PeerCreated")));
    EXPECT_TRUE(lines.contains(QStringLiteral("Current Room Info")));
    EXPECT_EQ(lines.last(), QStringLiteral("--- --- ---"));
}

} // namespace
