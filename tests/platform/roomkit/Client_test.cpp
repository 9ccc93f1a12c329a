#include <functional>
#include <memory>

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>
#include <QUrlQuery>
#include <gtest/gtest.h>

#include "LoopbackHttp.h"
#include "online/http/HttpRequest.h"
#include "roomkit/LoadBalancing.h"
#include "support/CaptureLog.h"
#include "support/HostileHttpServer.h"
#include "support/ResidentMemory.h"
#include "support/RoomServer.h"

namespace {

using namespace ExitGames::LoadBalancing;
using ExitGames::Common::Hashtable;
using ExitGames::Common::nByte;
using ExitGames::Common::Object;

const QString appId = QStringLiteral("0f6c1e2a-93b4-4d7e-a1c5-6e2f8b9d0a31");

// A room id of its own for each use: a tag, then random characters up to twelve.
QString roomId(const char* tag)
{
    static const QString alphabet = QStringLiteral("0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ");
    QString id = QString::fromLatin1(tag);
    while (id.size() < 12)
        id += alphabet[static_cast<qsizetype>(QRandomGenerator::global()->bounded(62))];
    return id;
}

// A listener that writes down every callback, and whether it ran inside service().
struct Recorder : Listener
{
    QStringList calls;
    bool inService = false;
    bool outsideService = false;
    std::vector<QString> regions;
    QString region;
    QString cluster;
    int errorCode = 0;
    QString errorText;
    int localNumber = -1;
    std::vector<int> joinedNumbers;
    std::vector<int> lastPlayerNrs;
    std::vector<int> leftNumbers;
    std::vector<std::pair<int, int>> events; // sender, code
    std::vector<Object> eventContents;
    std::function<void()> onRegions;

    void note(const QString& call)
    {
        calls << call;
        if (!inService)
            outsideService = true;
    }
    void connectionErrorReturn(int code) override
    {
        errorCode = code;
        note(QStringLiteral("connectionError %1").arg(code));
    }
    void onAvailableRegions(const std::vector<QString>& list, const std::vector<QString>&) override
    {
        regions = list;
        note(QStringLiteral("regions"));
        if (onRegions)
            onRegions();
    }
    void connectReturn(int code, const QString&, const QString& r, const QString& c) override
    {
        errorCode = code;
        region = r;
        cluster = c;
        note(QStringLiteral("connect %1").arg(code));
    }
    void disconnectReturn() override { note(QStringLiteral("disconnect")); }
    void createRoomReturn(int local, const Hashtable&, const Hashtable&, int code, const QString& text) override
    {
        errorCode = code;
        errorText = text;
        localNumber = local;
        note(QStringLiteral("create %1").arg(code));
    }
    void joinRoomReturn(int local, const Hashtable&, const Hashtable&, int code, const QString&) override
    {
        errorCode = code;
        localNumber = local;
        note(QStringLiteral("join %1").arg(code));
    }
    void leaveRoomReturn(int code, const QString&) override { note(QStringLiteral("leave %1").arg(code)); }
    void joinRoomEventAction(int nr, const std::vector<int>& nrs, const Player& player) override
    {
        joinedNumbers.push_back(nr);
        lastPlayerNrs = nrs;
        note(QStringLiteral("joinEvent %1 %2").arg(nr).arg(player.getName()));
    }
    void leaveRoomEventAction(int nr, bool) override
    {
        leftNumbers.push_back(nr);
        note(QStringLiteral("leaveEvent %1").arg(nr));
    }
    void customEventAction(int sender, nByte code, const Object& content) override
    {
        events.emplace_back(sender, code);
        eventContents.push_back(content);
        note(QStringLiteral("event %1 %2").arg(sender).arg(code));
    }
};

// One kit client with its recorder.
struct Peer
{
    explicit Peer(const QString& id = appId, const QString& version = QStringLiteral("1.5"))
        : client(recorder, id, version, ClientConstructOptions(0, false, 1, false, 1))
    {
        recorder.onRegions = [this] { client.selectRegion(wantedRegion); };
    }
    void service()
    {
        recorder.inService = true;
        client.service();
        recorder.inService = false;
    }
    Recorder recorder;
    Client client;
    QString wantedRegion = QStringLiteral("jp");
};

// Runs the event loop and services every peer until the condition holds.
bool pump(std::initializer_list<Peer*> peers, const std::function<bool()>& condition, int ms = 10000)
{
    QElapsedTimer clock;
    clock.start();
    while (!condition() && clock.elapsed() < ms) {
        QTest::qWait(5);
        for (Peer* peer : peers)
            peer->service();
    }
    return condition();
}

bool connectPeer(Peer& peer, const QString& name, const QString& address)
{
    ConnectOptions options(AuthenticationValues(), QString(), address, 0, false);
    options.setUsername(name);
    if (!peer.client.connect(options))
        return false;
    return pump(
        {&peer}, [&] { return peer.client.getState() == PeerState::Authenticated; }, 5000);
}

bool enter(Peer& peer, const QString& room, bool create)
{
    peer.recorder.calls.clear();
    const bool sent = create ? peer.client.opCreateRoom(room) : peer.client.opJoinRoom(room);
    if (!sent)
        return false;
    return pump(
               {&peer}, [&] { return peer.client.getState() != PeerState::Joining; }, 5000) &&
           peer.client.getState() == PeerState::Joined;
}

class RoomKit : public testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(RoomServer::shared().isRunning()); }
    QString address() const { return RoomServer::shared().address(); }
};

TEST_F(RoomKit, TheNameServerOffersRegionsAndTheChosenOneAnswersWithItsCluster)
{
    Peer peer;
    peer.wantedRegion = QStringLiteral("eu");
    ASSERT_TRUE(connectPeer(peer, QStringLiteral("Aki"), address()));
    EXPECT_EQ(peer.recorder.calls, QStringList({"regions", "connect 0"}));
    EXPECT_EQ(peer.recorder.regions, (std::vector<QString>{"jp", "asia", "eu", "us"}));
    EXPECT_EQ(peer.recorder.region, QStringLiteral("eu"));
    EXPECT_EQ(peer.recorder.cluster, QStringLiteral("default"));
    EXPECT_FALSE(peer.recorder.outsideService);
    // A second connect while connected is not sent.
    EXPECT_FALSE(peer.client.connect(ConnectOptions(AuthenticationValues(), QStringLiteral("Aki"), address())));
}

TEST_F(RoomKit, RefusedConnectionsAnswerWithTheirCodes)
{
    struct Case
    {
        const char* name;
        QString app;
        QString region;
        int connectCode;
    };
    const std::vector<Case> cases{
        {"a region the server does not serve", appId, QStringLiteral("xx"), ErrorCode::InvalidRegion},
        {"an application id that is no GUID", QStringLiteral("not-a-guid"), QStringLiteral("jp"),
         ErrorCode::InvalidAuthentication},
    };
    for (const Case& c : cases) {
        Peer peer(c.app);
        peer.wantedRegion = c.region;
        ConnectOptions options(AuthenticationValues(), QStringLiteral("Aki"), address());
        ASSERT_TRUE(peer.client.connect(options)) << c.name;
        ASSERT_TRUE(pump({&peer}, [&] { return peer.client.getState() == PeerState::Disconnected; })) << c.name;
        EXPECT_EQ(peer.recorder.calls.last(), QStringLiteral("connect %1").arg(c.connectCode)) << c.name;
    }

    // Nobody listening: the connection itself fails.
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
    const QString nowhere = QStringLiteral("127.0.0.1:%1").arg(closed.serverPort());
    closed.close();
    Peer lonely;
    ASSERT_TRUE(lonely.client.connect(ConnectOptions(AuthenticationValues(), QStringLiteral("Aki"), nowhere)));
    ASSERT_TRUE(pump({&lonely}, [&] { return lonely.client.getState() == PeerState::Disconnected; }));
    EXPECT_EQ(lonely.recorder.calls, QStringList({"connectionError 1023"}));
    EXPECT_FALSE(Client(lonely.recorder, appId, "1.5").connect(ConnectOptions(AuthenticationValues(), "A", "")));
}

TEST_F(RoomKit, RoomsAreCreatedAndJoinedByIdWithNumbersFromOne)
{
    Peer a, b, c;
    ASSERT_TRUE(connectPeer(a, QStringLiteral("Aki"), address()));
    ASSERT_TRUE(connectPeer(b, QStringLiteral("Bea"), address()));
    ASSERT_TRUE(connectPeer(c, QStringLiteral("Cho"), address()));
    const QString room = roomId("num");

    ASSERT_TRUE(enter(a, room, true));
    EXPECT_EQ(a.recorder.calls.first(), QStringLiteral("create 0"));
    EXPECT_EQ(a.recorder.localNumber, 1);
    EXPECT_EQ(a.client.getCurrentlyJoinedRoom().getName(), room);
    ASSERT_TRUE(pump({&a}, [&] { return !a.recorder.joinedNumbers.empty(); }));
    EXPECT_EQ(a.recorder.joinedNumbers, std::vector<int>{1});

    ASSERT_TRUE(enter(b, room, false));
    EXPECT_EQ(b.recorder.localNumber, 2);
    ASSERT_TRUE(enter(c, room, false));
    EXPECT_EQ(c.recorder.localNumber, 3);
    ASSERT_TRUE(pump({&a, &b, &c},
                     [&] { return a.recorder.joinedNumbers.size() == 3 && c.recorder.joinedNumbers.size() == 1; }));
    // Everybody hears of each join, the joiner included, with every number in the room.
    EXPECT_EQ(a.recorder.joinedNumbers, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(c.recorder.joinedNumbers, std::vector<int>{3});
    EXPECT_EQ(c.recorder.lastPlayerNrs, (std::vector<int>{1, 2, 3}));
    const auto& players = c.client.getCurrentlyJoinedRoom().getPlayers();
    ASSERT_EQ(players.size(), 3u);
    EXPECT_EQ(players[0].getName(), QStringLiteral("Aki"));
    EXPECT_EQ(players[1].getName(), QStringLiteral("Bea"));

    // The numbers are not given again after a leave.
    b.recorder.calls.clear();
    ASSERT_TRUE(b.client.opLeaveRoom());
    ASSERT_TRUE(pump({&a, &b, &c}, [&] {
        return b.client.getState() == PeerState::Authenticated && !a.recorder.leftNumbers.empty();
    }));
    EXPECT_EQ(b.recorder.calls, QStringList({"leave 0"}));
    EXPECT_EQ(a.recorder.leftNumbers, std::vector<int>{2});
    EXPECT_EQ(a.client.getCurrentlyJoinedRoom().getPlayerCount(), 2);
    ASSERT_TRUE(enter(b, room, false));
    EXPECT_EQ(b.recorder.localNumber, 4);
    EXPECT_FALSE(a.recorder.outsideService);
}

TEST_F(RoomKit, AnExistingIdCannotBeCreatedAndAMissingOneCannotBeJoined)
{
    Peer a, b;
    ASSERT_TRUE(connectPeer(a, QStringLiteral("Aki"), address()));
    ASSERT_TRUE(connectPeer(b, QStringLiteral("Bea"), address()));
    const QString room = roomId("dup");
    ASSERT_TRUE(enter(a, room, true));

    EXPECT_FALSE(enter(b, room, true));
    EXPECT_EQ(b.recorder.calls, QStringList({"create 32766"}));
    EXPECT_EQ(b.client.getState(), PeerState::Authenticated);
    EXPECT_FALSE(enter(b, roomId("nob"), false));
    EXPECT_EQ(b.recorder.calls, QStringList({"join 32758"}));

    // Rooms belong to one application and version: the same id elsewhere is another room.
    Peer other(QStringLiteral("7d1e0c55-2b3a-4c9f-8e71-0a6b5c4d3e21"));
    ASSERT_TRUE(connectPeer(other, QStringLiteral("Oto"), address()));
    EXPECT_FALSE(enter(other, room, false));
    EXPECT_EQ(other.recorder.calls, QStringList({"join 32758"}));
    EXPECT_TRUE(enter(other, room, true));
    Peer newer(appId, QStringLiteral("1.6"));
    ASSERT_TRUE(connectPeer(newer, QStringLiteral("Neo"), address()));
    EXPECT_FALSE(enter(newer, room, false));
}

TEST_F(RoomKit, PlayerPropertiesReachTheOthers)
{
    Peer a, b;
    ASSERT_TRUE(connectPeer(a, QStringLiteral("Aki"), address()));
    ASSERT_TRUE(connectPeer(b, QStringLiteral("Bea"), address()));
    Hashtable shares;
    shares.put(QStringLiteral("shareModel"), true);
    a.client.getLocalPlayer().mergeCustomProperties(shares);
    const QString room = roomId("prp");
    ASSERT_TRUE(enter(a, room, true));
    ASSERT_TRUE(enter(b, room, false));
    ASSERT_TRUE(pump({&b}, [&] { return b.client.getCurrentlyJoinedRoom().getPlayerCount() == 2; }));
    EXPECT_EQ(
        b.client.getCurrentlyJoinedRoom().getPlayers()[0].getCustomProperties().get<bool>(QStringLiteral("shareModel")),
        std::optional<bool>(true));

    // A change inside the room reaches the others too.
    Hashtable stops;
    stops.put(QStringLiteral("shareModel"), false);
    a.client.getLocalPlayer().mergeCustomProperties(stops);
    ASSERT_TRUE(pump({&a, &b}, [&] {
        return b.client.getCurrentlyJoinedRoom().getPlayers()[0].getCustomProperties().get<bool>(
                   QStringLiteral("shareModel")) == std::optional<bool>(false);
    }));
}

TEST_F(RoomKit, EventsGoToTheOthersOrToTheTargetsReliableOrNot)
{
    Peer a, b, c;
    ASSERT_TRUE(connectPeer(a, QStringLiteral("Aki"), address()));
    ASSERT_TRUE(connectPeer(b, QStringLiteral("Bea"), address()));
    ASSERT_TRUE(connectPeer(c, QStringLiteral("Cho"), address()));
    const QString room = roomId("evt");
    ASSERT_TRUE(enter(a, room, true));
    ASSERT_TRUE(enter(b, room, false));
    ASSERT_TRUE(enter(c, room, false));
    ASSERT_TRUE(pump({&a, &b, &c}, [&] { return a.recorder.joinedNumbers.size() == 3; }));

    Hashtable frame;
    frame.put(nByte(8), std::vector<float>(78, 0.25f));
    ASSERT_TRUE(a.client.opRaiseEvent(false, ExitGames::Common::tableObject(frame), 0));
    ASSERT_TRUE(a.client.opRaiseEvent(true, ExitGames::Common::tableObject(frame), 1));
    const int onlyC = 3;
    ASSERT_TRUE(a.client.opRaiseEvent(true, nByte(7), 2, RaiseEventOptions().setTargetPlayers(&onlyC, 1)));
    ASSERT_TRUE(pump({&a, &b, &c}, [&] { return c.recorder.events.size() == 3 && b.recorder.events.size() == 2; }));
    // What must not arrive would come before a later message on the same way: Aki's marker to
    // all proves Bea was not sent the event meant for Cho, and Cho's marker, sent once Aki's
    // had come, proves Aki was not sent its own events.
    ASSERT_TRUE(a.client.opRaiseEvent(true, nByte(0), 9));
    ASSERT_TRUE(pump({&a, &b, &c}, [&] { return c.recorder.events.size() == 4 && b.recorder.events.size() == 3; }));
    ASSERT_TRUE(c.client.opRaiseEvent(true, nByte(0), 10));
    ASSERT_TRUE(pump({&a, &b, &c}, [&] { return !a.recorder.events.empty() && b.recorder.events.size() == 4; }));
    EXPECT_EQ(b.recorder.events, (std::vector<std::pair<int, int>>{{1, 0}, {1, 1}, {1, 9}, {3, 10}}));
    EXPECT_EQ(c.recorder.events, (std::vector<std::pair<int, int>>{{1, 0}, {1, 1}, {1, 2}, {1, 9}}));
    EXPECT_EQ(a.recorder.events, (std::vector<std::pair<int, int>>{{3, 10}}));
    EXPECT_EQ(ExitGames::Common::tableOf(b.recorder.eventContents[0]), frame);
    EXPECT_EQ(std::get<nByte>(c.recorder.eventContents[2]), 7);

    // Nothing larger than a message may be is sent; outside a room nothing is.
    EXPECT_FALSE(a.client.opRaiseEvent(true, QByteArray(2 * 1024 * 1024, 'x'), 1));
    Peer outside;
    EXPECT_FALSE(outside.client.opRaiseEvent(true, nByte(1), 1));
}

TEST_F(RoomKit, CallbacksWaitForService)
{
    Peer a;
    ASSERT_TRUE(connectPeer(a, QStringLiteral("Aki"), address()));
    a.recorder.calls.clear();
    ASSERT_TRUE(a.client.opCreateRoom(roomId("svc")));
    // The answer arrives meanwhile (the handshake, the welcome and the join, as the kit counts
    // what it received), but nothing is delivered outside service().
    const auto received = [&] {
        static const QRegularExpression count(QStringLiteral("received (\\d+)"));
        return count.match(a.client.vitalStatsToString()).captured(1).toInt();
    };
    QElapsedTimer clock;
    clock.start();
    while (received() < 3 && clock.elapsed() < 10000)
        QTest::qWait(5);
    ASSERT_EQ(received(), 3);
    EXPECT_TRUE(a.recorder.calls.isEmpty());
    EXPECT_EQ(a.client.getState(), PeerState::Joining);
    a.service();
    EXPECT_EQ(a.recorder.calls.value(0), QStringLiteral("create 0"));
    EXPECT_EQ(a.client.getState(), PeerState::Joined);
    EXPECT_FALSE(a.recorder.outsideService);

    // A disconnect drops what arrived before it, and answers in the next service().
    a.client.disconnect();
    EXPECT_EQ(a.client.getState(), PeerState::Disconnecting);
    a.recorder.calls.clear();
    a.service();
    EXPECT_EQ(a.recorder.calls, QStringList({"disconnect"}));
    EXPECT_EQ(a.client.getState(), PeerState::Disconnected);
}

// A room service of the test's own on loopback: the connect steps answered as the real one
// answers them, the matchmaking call with the seat the test sets (or a body without end), and
// every other request (the room's socket) written down and refused.
class FakeRoomService
{
public:
    FakeRoomService()
    {
        server.listen(QHostAddress::LocalHost, 0);
        serveHttpRequests(&server, &context, [this](QTcpSocket* socket, const HttpRequest& request) {
            answer(socket, request);
        });
    }
    QString address() const { return QStringLiteral("127.0.0.1:%1").arg(server.serverPort()); }

    QJsonObject seat;
    bool endlessSeat = false;
    QStringList roomRequests;

private:
    void answer(QTcpSocket* socket, const HttpRequest& request)
    {
        const QString path = request.url.path();
        if (path == QLatin1String("/viza/nameserver"))
            return respondHttp(socket, 200, R"({"regions":["jp"],"servers":[""]})");
        if (path == QLatin1String("/viza/region"))
            return respondHttp(socket, 200, R"({"region":"jp","cluster":"default"})");
        if (!path.startsWith(QLatin1String("/matchmake/"))) {
            roomRequests << request.url.toString(QUrl::RemoveScheme | QUrl::RemoveAuthority);
            return respondHttp(socket, 404, {});
        }
        if (!endlessSeat)
            return respondHttp(socket, 200, QJsonDocument(seat).toJson(QJsonDocument::Compact));
        // A seat whose text never ends, at a steady pace, for longer than any test waits.
        socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nConnection: close\r\n\r\n"
                      "{\"sessionId\":\"");
        auto* pace = new QTimer(socket);
        QObject::connect(pace, &QTimer::timeout, socket, [socket, pace, sent = 0]() mutable {
            if (socket->bytesToWrite() < 256 * 1024)
                socket->write(QByteArray(16 * 1024, 'a'));
            if (++sent > 6000)
                pace->stop();
        });
        pace->start(10);
    }

    QObject context;
    QTcpServer server;
};

// Creates a room at the fake service; true once the kit answered the create.
bool createAt(Peer& peer, const FakeRoomService& service)
{
    if (!connectPeer(peer, QStringLiteral("Aki"), service.address()))
        return false;
    peer.recorder.calls.clear();
    if (!peer.client.opCreateRoom(QStringLiteral("room1")))
        return false;
    return pump({&peer}, [&] { return !peer.recorder.calls.isEmpty(); }, 20000);
}

TEST(RoomKitSeats, ASeatIsUsedOnlyWhenItsIdsAndAddressArePlainPathParts)
{
    FakeRoomService service;
    const QString here = service.address();
    struct Case
    {
        const char* name;
        QString sessionId;
        QString roomId;
        QString processId;
        QString publicAddress;
        QString refusal;
    };
    const QString seatError = QStringLiteral("malformed seat reservation");
    const QString addressError = QStringLiteral("malformed room address");
    const Case cases[] = {
        {"a climbing session", "../x", "r1", "p1", "", seatError},
        {"a session with a query", "s1&roomId=x", "r1", "p1", "", seatError},
        {"a room id with a path and a query", "s1", "a/b?c", "p1", "", seatError},
        {"a climbing room id", "s1", "../x", "p1", "", seatError},
        {"a climbing process", "s1", "r1", "../x", "", seatError},
        {"a process with a slash", "s1", "r1", "a/b", "", seatError},
        {"an empty room id", "s1", "", "p1", "", seatError},
        {"a session id of 129 characters", QString(129, 'a'), "r1", "p1", "", seatError},
        {"an address with a path", "s1", "r1", "p1", here + "/evil", addressError},
        {"a host with a path", "s1", "r1", "p1", "host:1234/evil", addressError},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        service.roomRequests.clear();
        QJsonObject room{{"roomId", c.roomId}, {"processId", c.processId}};
        if (!c.publicAddress.isEmpty())
            room.insert("publicAddress", c.publicAddress);
        service.seat = {{"sessionId", c.sessionId}, {"room", room}};
        Peer peer;
        ASSERT_TRUE(createAt(peer, service));
        EXPECT_NE(peer.recorder.errorCode, 0);
        EXPECT_EQ(peer.recorder.calls, QStringList({QStringLiteral("create %1").arg(peer.recorder.errorCode)}));
        EXPECT_EQ(peer.recorder.errorText, c.refusal);
        EXPECT_EQ(peer.client.getState(), PeerState::Authenticated);
        // A good seat after it: the only socket asked for is that one's, which the kit opens
        // after any socket of the refused seat.
        service.seat = {{"sessionId", "s1"}, {"room", QJsonObject{{"roomId", "marker"}, {"processId", "p1"}}}};
        ASSERT_TRUE(peer.client.opCreateRoom(QStringLiteral("room1")));
        ASSERT_TRUE(pump({&peer}, [&] { return !service.roomRequests.isEmpty(); }));
        EXPECT_EQ(service.roomRequests, QStringList{QStringLiteral("/p1/marker?sessionId=s1")});
    }

    // A good seat, here and at the address of the process holding the room: the room's socket
    // is asked for at exactly that path.
    for (const QString& publicAddress : {QString(), here}) {
        SCOPED_TRACE(publicAddress.toStdString());
        service.roomRequests.clear();
        QJsonObject room{{"roomId", "r-1_A"}, {"processId", "p_2-B"}};
        if (!publicAddress.isEmpty())
            room.insert("publicAddress", publicAddress);
        service.seat = {{"sessionId", "s-3_C"}, {"room", room}};
        Peer peer;
        ASSERT_TRUE(connectPeer(peer, QStringLiteral("Aki"), here));
        ASSERT_TRUE(peer.client.opCreateRoom(QStringLiteral("room1")));
        ASSERT_TRUE(pump({&peer}, [&] { return !service.roomRequests.isEmpty(); }));
        EXPECT_EQ(service.roomRequests.first(), QStringLiteral("/p_2-B/r-1_A?sessionId=s-3_C"));
    }
}

TEST(RoomKitSeats, AnAnswerPastTheSizeLimitIsCutOff)
{
    FakeRoomService service;
    service.endlessSeat = true;
    Peer peer;
    ASSERT_TRUE(createAt(peer, service));
    EXPECT_NE(peer.recorder.errorCode, 0);
    EXPECT_EQ(peer.recorder.errorText, QStringLiteral("no answer from the room service"));
    EXPECT_EQ(peer.client.getState(), PeerState::Authenticated);
}

TEST(RoomKitSeats, AHostileRoomServiceFailsTheConnectWithinItsBound)
{
    namespace Http = Vexalo::Orvena::Viza::Http;
    using std::chrono::milliseconds;
    using Answer = HostileHttpServer::Answer;
    Http::setLimits(Http::Kind::Json, {64 * 1024, milliseconds(1500), milliseconds(1000), 0});
    struct Reset
    {
        ~Reset() { Http::resetLimits(); }
    } reset;
    struct Case
    {
        const char* what;
        Answer answer;
        const char* why;
    } cases[] = {
        {"a body without end", Answer::Flood, "larger than the limit of 65536 bytes"},
        {"a byte every 200 ms", Answer::Drip, "not done within its deadline of 1500 ms"},
        {"a length of 50 GB", Answer::DeclaresHuge, "declares 50000000000 bytes"},
        {"headers, then silence", Answer::HeadersThenSilence, "nothing came for 1000 ms"},
        {"no answer at all", Answer::Silence, "nothing came for 1000 ms"},
        {"a 500 without end", Answer::ErrorFlood, "larger than the limit of 65536 bytes"},
        {"a redirect to another host", Answer::RedirectElsewhere, "was refused"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HostileHttpServer server(c.answer);
        ASSERT_TRUE(server.isListening());
        Peer peer;
        CaptureLog log;
        const long long before = viza_test::residentBytes();
        QElapsedTimer clock;
        clock.start();
        ConnectOptions options(AuthenticationValues(), QStringLiteral("Aki"),
                               QStringLiteral("127.0.0.1:%1").arg(server.port()));
        ASSERT_TRUE(peer.client.connect(options));
        ASSERT_TRUE(pump(
            {&peer}, [&] { return !peer.recorder.calls.isEmpty(); }, 20000));
        EXPECT_LT(clock.elapsed(), 15000);
        EXPECT_EQ(peer.recorder.calls,
                  QStringList({QStringLiteral("connectionError %1").arg(StatusCode::ExceptionOnConnect)}));
        EXPECT_EQ(peer.client.getState(), PeerState::Disconnected);
        EXPECT_TRUE(log.has(QtWarningMsg, c.why)) << (log.texts().empty() ? std::string() : log.texts().back());
        EXPECT_LT(viza_test::residentBytes() - before, qint64(64) << 20) << "the process grew while the body came in";
    }
}

TEST(RoomKitSwitches, FaultSwitchesOfTheServer)
{
    RoomServer server({QStringLiteral("--refuse"), QStringLiteral("32757")});
    ASSERT_TRUE(server.isRunning());
    Peer refused;
    ASSERT_TRUE(
        refused.client.connect(ConnectOptions(AuthenticationValues(), QStringLiteral("Aki"), server.address())));
    ASSERT_TRUE(pump({&refused}, [&] { return refused.client.getState() == PeerState::Disconnected; }));
    EXPECT_EQ(refused.recorder.calls, QStringList({"connectionError 32757"}));

    ASSERT_TRUE(server.set(QStringLiteral("refuse"), QStringLiteral("0")));
    ASSERT_TRUE(server.set(QStringLiteral("dropUnreliable"), QStringLiteral("1")));
    Peer a, b;
    ASSERT_TRUE(connectPeer(a, QStringLiteral("Aki"), server.address()));
    ASSERT_TRUE(connectPeer(b, QStringLiteral("Bea"), server.address()));
    const QString room = roomId("sw");
    ASSERT_TRUE(enter(a, room, true));
    ASSERT_TRUE(enter(b, room, false));
    ASSERT_TRUE(a.client.opRaiseEvent(false, nByte(1), 0));
    ASSERT_TRUE(a.client.opRaiseEvent(true, nByte(2), 1));
    ASSERT_TRUE(pump({&a, &b}, [&] { return !b.recorder.events.empty(); }));
    // The server says it kept the unreliable event back; a later reliable one from the same
    // sender then proves it did not reach Bea late.
    EXPECT_TRUE(server.waitForEvent(QStringLiteral("raise"), QStringLiteral("relayed"), false));
    ASSERT_TRUE(a.client.opRaiseEvent(true, nByte(3), 9));
    ASSERT_TRUE(pump({&a, &b}, [&] { return b.recorder.events.size() >= 2; }));
    EXPECT_EQ(b.recorder.events, (std::vector<std::pair<int, int>>{{1, 1}, {1, 9}}));

    // A dropped client hears nothing more and reports a time-out; the others see it leave.
    b.recorder.calls.clear();
    ASSERT_TRUE(server.drop(QStringLiteral("Bea")));
    ASSERT_TRUE(pump(
        {&a, &b}, [&] { return b.client.getState() == PeerState::Disconnected && !a.recorder.leftNumbers.empty(); }));
    EXPECT_EQ(b.recorder.calls, QStringList({"connectionError 1040"}));
    EXPECT_EQ(a.recorder.leftNumbers, std::vector<int>{2});
}

} // namespace
