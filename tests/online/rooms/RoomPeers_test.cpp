#include <csignal>
#include <memory>

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTcpServer>
#include <QTest>
#include <gtest/gtest.h>

#include "PeerProcess.h"
#include "online/rooms/PhotonServer.h"
#include "support/RoomServer.h"

namespace {

using Vexalo::Orvena::Photon::PhotonServer;

QString createdRoom(PeerProcess& peer)
{
    for (int i = 0; i < 400; ++i) {
        for (const QJsonObject& line : peer.lines()) {
            if (line.contains(QStringLiteral("room")) && !line.contains(QStringLiteral("signal")))
                return line.value(QStringLiteral("room")).toString();
        }
        QTest::qWait(25);
    }
    return {};
}

QString sharedServer()
{
    return RoomServer::shared().address();
}

TEST(RoomPeers, TwoPeersMeetInARoomUnderAGeneratedId)
{
    ASSERT_TRUE(RoomServer::shared().isRunning());
    PeerProcess first(sharedServer(), QStringLiteral("Aki"), {QStringLiteral("connect"), QStringLiteral("create")},
                      true);
    const QString room = createdRoom(first);
    ASSERT_TRUE(PhotonServer::isValidRoomName(room)) << room.toStdString();
    ASSERT_TRUE(first.waitFor({{"step", "create"}, {"ok", true}}));

    PeerProcess second(sharedServer(), QStringLiteral("Ren"),
                       {QStringLiteral("connect"), QStringLiteral("join ") + room});
    ASSERT_TRUE(second.waitFor({{"step", QStringLiteral("join ") + room}, {"ok", true}}));
    const auto seen = first.waitFor(signal(
        "otherUsersChanged", {{"users", QJsonArray{QJsonObject{{"no", 2}, {"name", "Ren"}, {"shareModel", false}}}}}));
    EXPECT_TRUE(seen.has_value());
    EXPECT_TRUE(first.waitFor(signal("otherUserJoined", {{"no", 2}})));
    EXPECT_TRUE(second.waitFor(signal(
        "otherUsersChanged", {{"users", QJsonArray{QJsonObject{{"no", 1}, {"name", "Aki"}, {"shareModel", true}}}}})));
    EXPECT_TRUE(second.waitFor(signal("roomJoined", {{"room", room}})));

    // Events pass between them.
    second.send(QStringLiteral("frame"));
    second.send(QStringLiteral("notify"));
    const auto frame = first.waitFor(signal("frameDataReceived", {{"no", 2}}));
    ASSERT_TRUE(frame.has_value());
    EXPECT_EQ(frame->value(QStringLiteral("floats")).toArray().size(), 78);
    EXPECT_TRUE(first.waitFor(signal("modelChangedNotified", {{"no", 2}})));

    // A third asks for a room that is not there.
    PeerProcess third(sharedServer(), QStringLiteral("Sora"),
                      {QStringLiteral("connect"), QStringLiteral("join ") + PhotonServer::generateRoomName(),
                       QStringLiteral("quit")});
    EXPECT_TRUE(third.waitFor(signal("roomJoiningFailed", {{"error", "PhotonGameIdDoesNotExist"}})));

    // The second leaves; the first sees it go.
    second.send(QStringLiteral("leave"));
    second.send(QStringLiteral("disconnect"));
    second.closeInput();
    EXPECT_TRUE(first.waitFor(signal("otherUserLeft", {{"no", 2}})));
    EXPECT_TRUE(second.waitForExit());
    EXPECT_EQ(second.exitCode(), 0);
}

TEST(RoomPeers, NinePeersTheNinthLeavesByItself)
{
    ASSERT_TRUE(RoomServer::shared().isRunning());
    std::vector<std::unique_ptr<PeerProcess>> peers;
    peers.push_back(std::make_unique<PeerProcess>(sharedServer(), QStringLiteral("p1"),
                                                  QStringList{QStringLiteral("connect"), QStringLiteral("create")}));
    const QString room = createdRoom(*peers[0]);
    ASSERT_TRUE(peers[0]->waitFor({{"step", "create"}, {"ok", true}}));
    for (int i = 2; i <= 8; ++i) {
        peers.push_back(
            std::make_unique<PeerProcess>(sharedServer(), QStringLiteral("p%1").arg(i),
                                          QStringList{QStringLiteral("connect"), QStringLiteral("join ") + room}));
        ASSERT_TRUE(peers.back()->waitFor({{"step", QStringLiteral("join ") + room}, {"ok", true}})) << i;
    }
    PeerProcess ninth(sharedServer(), QStringLiteral("p9"),
                      {QStringLiteral("connect"), QStringLiteral("join ") + room});
    EXPECT_TRUE(ninth.waitFor(signal("errorOccurred", {{"error", "MaxUserError"}})));
    EXPECT_TRUE(ninth.waitFor(signal("serverDisconnected")));
    for (auto& peer : peers) {
        EXPECT_TRUE(peer->waitFor(signal("otherUserJoined", {{"no", 9}})));
        EXPECT_TRUE(peer->waitFor(signal("otherUserLeft", {{"no", 9}})));
    }
}

TEST(RoomPeers, AKilledPeerIsSeenLeavingAndADroppedOneTimesOut)
{
    ASSERT_TRUE(RoomServer::shared().isRunning());
    const QString dropName = QStringLiteral("drop") + PhotonServer::generateRoomName();
    PeerProcess first(sharedServer(), dropName, {QStringLiteral("connect"), QStringLiteral("create")});
    const QString room = createdRoom(first);
    ASSERT_TRUE(first.waitFor({{"step", "create"}, {"ok", true}}));
    auto killed = std::make_unique<PeerProcess>(sharedServer(), QStringLiteral("killed"),
                                                QStringList{QStringLiteral("connect"), QStringLiteral("join ") + room});
    ASSERT_TRUE(killed->waitFor({{"step", QStringLiteral("join ") + room}, {"ok", true}}));
    ASSERT_TRUE(first.waitFor(signal("otherUserJoined", {{"no", 2}})));
    ::kill(static_cast<pid_t>(killed->pid()), SIGKILL);
    EXPECT_TRUE(first.waitFor(signal("otherUserLeft", {{"no", 2}})));
    killed.reset();

    ASSERT_TRUE(RoomServer::shared().drop(dropName));
    EXPECT_TRUE(first.waitFor(signal("stateChanged", {{"state", "Disconnected"}})));
    EXPECT_TRUE(first.waitFor(signal("errorOccurred", {{"error", "PhotonTimeoutError"}})));
}

TEST(RoomPeers, TwoManagersMeetExchangeFramesAndEndTheirSessionsWithTheirReasons)
{
    ASSERT_TRUE(RoomServer::shared().isRunning());
    PeerProcess first(sharedServer(), QStringLiteral("Aki"), {QStringLiteral("start")}, false, PeerProcess::Manager);
    const auto started = first.waitFor(signal("manager.started"));
    ASSERT_TRUE(started.has_value());
    const QString room = started->value(QStringLiteral("room")).toString();
    ASSERT_TRUE(PhotonServer::isValidRoomName(room)) << room.toStdString();

    const QString secondName = QStringLiteral("drop") + PhotonServer::generateRoomName();
    PeerProcess second(sharedServer(), secondName, {QStringLiteral("start ") + room}, false, PeerProcess::Manager);
    ASSERT_TRUE(second.waitFor(signal("manager.started", {{"room", room}})));
    ASSERT_TRUE(first.waitFor(
        signal("manager.otherUsersChanged", {{"users", QJsonArray{QJsonObject{{"no", 2}, {"name", secondName}}}}})));
    ASSERT_TRUE(second.waitFor(
        signal("manager.otherUsersChanged", {{"users", QJsonArray{QJsonObject{{"no", 1}, {"name", "Aki"}}}}})));

    second.send(QStringLiteral("frame"));
    second.send(QStringLiteral("notify"));
    EXPECT_TRUE(second.waitFor(signal("manager.frameDataSent")));
    EXPECT_TRUE(first.waitFor(signal("manager.frameDataReceived", {{"no", 2}, {"type", 1}, {"floats", 78}})));
    EXPECT_TRUE(first.waitFor(signal("modelChangedNotified", {{"no", 2}})));

    // The first leaves: its session ends as the user asked; the second disables that user.
    first.send(QStringLiteral("finish"));
    EXPECT_TRUE(first.waitFor(signal("manager.finished", {{"session", 1}, {"reason", "UserOperated"}})));
    EXPECT_TRUE(second.waitFor(signal("enabledChanged", {{"no", 1}, {"enabled", false}})));
    first.closeInput();
    EXPECT_TRUE(first.waitForExit());

    // The network under the second goes: its session reports the time-out.
    ASSERT_TRUE(RoomServer::shared().drop(secondName));
    EXPECT_TRUE(
        second.waitFor(signal("manager.updateFailed", {{"session", 1}, {"error", "PhotonTimeOutError"}}), 40000));
}

// The lines of the peer that hold every field of `match`.
int countOf(PeerProcess& peer, const QJsonObject& match)
{
    int count = 0;
    for (const QJsonObject& line : peer.lines()) {
        bool all = true;
        for (auto it = match.begin(); it != match.end() && all; ++it)
            all = line.value(it.key()) == it.value();
        count += all;
    }
    return count;
}

bool untilCount(PeerProcess& peer, const QJsonObject& match, int count, int ms = 60000)
{
    QElapsedTimer clock;
    clock.start();
    while (countOf(peer, match) < count && clock.elapsed() < ms)
        QTest::qWait(20);
    return countOf(peer, match) >= count;
}

// A participant that floods the room with frames and one that comes and goes, beside two honest
// ones: each honest one gets every frame of the other's, as in a quiet room, and of the flood
// only what the room relays of one sender; the flooder is told once.
TEST(RoomPeers, AFloodingAndAChurningPeerCostTheHonestOnesABoundedShareAndTheFlooderIsTold)
{
    constexpr double eventsPerSecond = 150;
    constexpr double eventsBurst = 300;
    ASSERT_TRUE(RoomServer::shared().isRunning());
    PeerProcess a(sharedServer(), QStringLiteral("Aki"), {QStringLiteral("connect"), QStringLiteral("create")});
    const QString room = createdRoom(a);
    ASSERT_TRUE(a.waitFor({{"step", "create"}, {"ok", true}}));
    PeerProcess b(sharedServer(), QStringLiteral("Bea"), {QStringLiteral("connect"), QStringLiteral("join ") + room});
    ASSERT_TRUE(b.waitFor({{"step", QStringLiteral("join ") + room}, {"ok", true}}));
    ASSERT_TRUE(a.waitFor(signal("otherUserJoined", {{"no", 2}})));
    const QString tick = QStringLiteral("repeat 60 33 frame");
    const QJsonObject ticked{{"step", tick}, {"ok", true}};

    // The quiet room: A's frames at a program's tick, then a notice after them.
    a.send(tick);
    a.send(QStringLiteral("notify"));
    ASSERT_TRUE(b.waitFor(signal("modelChangedNotified", {{"no", 1}})));
    EXPECT_EQ(countOf(b, signal("frameDataReceived", {{"no", 1}})), 60);

    // The flood (some 4,000 frames a second) and the churn, while A goes on as before.
    QElapsedTimer clock;
    clock.start();
    PeerProcess f(sharedServer(), QStringLiteral("Flo"),
                  {QStringLiteral("connect"), QStringLiteral("join ") + room,
                   QStringLiteral("repeat 1500 1 frame;frame;frame;frame")});
    ASSERT_TRUE(f.waitFor({{"step", QStringLiteral("join ") + room}, {"ok", true}}));
    PeerProcess c(sharedServer(), QStringLiteral("Cid"),
                  {QStringLiteral("connect"), QStringLiteral("repeat 8 0 join ") + room + QStringLiteral(";leave")});
    a.send(tick);
    ASSERT_TRUE(untilCount(a, ticked, 2));
    ASSERT_TRUE(f.waitFor({{"step", "repeat 1500 1 frame;frame;frame;frame"}, {"ok", true}}, 120000));
    ASSERT_TRUE(c.waitFor(
        {{"step", QStringLiteral("repeat 8 0 join ") + room + QStringLiteral(";leave")}, {"ok", true}}, 120000));
    // Notices after all that: B has everything the room relayed before A's, F everything the
    // server sent it before B's.
    a.send(QStringLiteral("notify"));
    b.send(QStringLiteral("notify"));
    ASSERT_TRUE(untilCount(b, signal("modelChangedNotified", {{"no", 1}}), 2));
    ASSERT_TRUE(f.waitFor(signal("modelChangedNotified", {{"no", 2}})));
    const double seconds = static_cast<double>(clock.elapsed()) / 1000.0;

    EXPECT_EQ(countOf(b, signal("frameDataReceived", {{"no", 1}})), 120) << "the flood took from A's frames";
    const int flooded = countOf(b, signal("frameDataReceived", {{"no", 3}}));
    EXPECT_LE(flooded, eventsBurst + eventsPerSecond * seconds + 1) << flooded << " frames in " << seconds << " s";
    EXPECT_GT(flooded, 0);
    EXPECT_EQ(countOf(b, signal("otherUserJoined")), 1 + 1 + 8) << "its own join, F's and C's eight";
    EXPECT_EQ(countOf(f, signal("serverErrorReceived")), 1);
    EXPECT_TRUE(f.waitFor(signal("serverErrorReceived", {{"code", 32740}}), 0));
    for (PeerProcess* honest : {&a, &b})
        EXPECT_EQ(countOf(*honest, signal("stateChanged", {{"state", "Disconnected"}})), 0);
}

int freePort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

TEST(RoomPeers, TwoServerProcessesOverRedisServeOneSetOfRooms)
{
    const int redisPort = freePort();
    QProcess redis;
    redis.setProgram(QStringLiteral("redis-server"));
    redis.setArguments({QStringLiteral("--port"), QString::number(redisPort), QStringLiteral("--bind"),
                        QStringLiteral("127.0.0.1"), QStringLiteral("--save"), QString(),
                        QStringLiteral("--appendonly"), QStringLiteral("no")});
    redis.setProcessChannelMode(QProcess::MergedChannels);
    redis.start();
    ASSERT_TRUE(redis.waitForStarted(5000));
    QElapsedTimer clock;
    clock.start();
    QByteArray redisOut;
    while (!redisOut.contains("Ready to accept connections") && clock.elapsed() < 10000) {
        redis.waitForReadyRead(100);
        redisOut += redis.readAll();
    }
    ASSERT_TRUE(redisOut.contains("Ready to accept connections")) << redisOut.toStdString();

    const QString url = QStringLiteral("redis://127.0.0.1:%1").arg(redisPort);
    auto one = std::make_unique<RoomServer>(QStringList{QStringLiteral("--redis"), url});
    auto other = std::make_unique<RoomServer>(QStringList{QStringLiteral("--redis"), url});
    RoomServer& two = *other;
    ASSERT_TRUE(one->isRunning());
    ASSERT_TRUE(two.isRunning());
    ASSERT_NE(one->port(), two.port());

    PeerProcess first(one->address(), QStringLiteral("East"), {QStringLiteral("connect"), QStringLiteral("create")});
    const QString room = createdRoom(first);
    ASSERT_TRUE(first.waitFor({{"step", "create"}, {"ok", true}}));
    PeerProcess second(two.address(), QStringLiteral("West"),
                       {QStringLiteral("connect"), QStringLiteral("join ") + room});
    ASSERT_TRUE(second.waitFor({{"step", QStringLiteral("join ") + room}, {"ok", true}}));
    EXPECT_TRUE(first.waitFor(
        signal("otherUsersChanged",
               {{"users", QJsonArray{QJsonObject{{"no", 2}, {"name", "West"}, {"shareModel", false}}}}})));
    EXPECT_TRUE(second.waitFor(
        signal("otherUsersChanged",
               {{"users", QJsonArray{QJsonObject{{"no", 1}, {"name", "East"}, {"shareModel", false}}}}})));
    // The id is taken on both.
    PeerProcess third(two.address(), QStringLiteral("Late"),
                      {QStringLiteral("connect"), QStringLiteral("create ") + room, QStringLiteral("quit")});
    EXPECT_TRUE(third.waitFor(signal("roomJoiningFailed", {{"error", "PhotonGameIdAlreadyExists"}})));

    // The process holding the room goes without a word, its listing left behind: a join through
    // the other process hears that the room does not exist.
    const auto hosts = [&room](RoomServer& server) {
        for (const QJsonObject& line : server.events()) {
            if (line.value(QStringLiteral("event")) == QStringLiteral("create") &&
                line.value(QStringLiteral("room")) == room)
                return true;
        }
        return false;
    };
    QElapsedTimer logged;
    logged.start();
    while (!hosts(*one) && !hosts(*other) && logged.elapsed() < 20000)
        QTest::qWait(50);
    std::unique_ptr<RoomServer>& host = hosts(*one) ? one : other;
    std::unique_ptr<RoomServer>& survivor = hosts(*one) ? other : one;
    ASSERT_TRUE(hosts(*host));
    host.reset();
    PeerProcess late(survivor->address(), QStringLiteral("Gone"),
                     {QStringLiteral("connect"), QStringLiteral("join ") + room, QStringLiteral("quit")});
    EXPECT_TRUE(late.waitFor(signal("roomJoiningFailed", {{"error", "PhotonGameIdDoesNotExist"}}), 60000));

    redis.terminate();
    redis.waitForFinished(5000);
}

} // namespace
