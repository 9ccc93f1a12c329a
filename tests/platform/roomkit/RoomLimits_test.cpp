// The room server against what one participant can send: a room's players, with their
// properties, always fit the welcome a newcomer gets, which is one message of the kit; and what
// the server writes of it: a line per relayed event only when asked for, and a burst of refusals
// bounded.
#include <functional>

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QTest>
#include <gtest/gtest.h>

#include "roomkit/LoadBalancing.h"
#include "roomkit/Wire.h"
#include "support/RoomServer.h"

namespace {

using namespace ExitGames::LoadBalancing;
using ExitGames::Common::Hashtable;

const QString appId = QStringLiteral("0f6c1e2a-93b4-4d7e-a1c5-6e2f8b9d0a31");

struct Member : Listener
{
    Member()
        : client(*this, appId, QStringLiteral("1.5"), ClientConstructOptions(0, false, 1, false, 1))
    {}
    void onAvailableRegions(const std::vector<QString>& regions, const std::vector<QString>&) override
    {
        client.selectRegion(regions.front());
    }
    void connectionErrorReturn(int code) override { errors << code; }
    void onPlayerPropertiesChange(int, const Hashtable&) override { ++propertyChanges; }
    void joinRoomEventAction(int nr, const std::vector<int>&, const Player&) override { joined << nr; }
    void customEventAction(int, nByte code, const Object&) override { events << code; }

    Client client;
    QList<int> errors;
    QList<int> joined;
    QList<int> events;
    int propertyChanges = 0;
};

bool pump(const std::vector<Member*>& members, const std::function<bool()>& condition, int ms = 20000)
{
    QElapsedTimer clock;
    clock.start();
    while (!condition() && clock.elapsed() < ms) {
        QTest::qWait(5);
        for (Member* member : members)
            member->client.service();
    }
    return condition();
}

bool enter(Member& member, const QString& name, const QString& address, const QString& room, bool create)
{
    ConnectOptions options(AuthenticationValues(), QString(), address, 0, false);
    options.setUsername(name);
    if (!member.client.connect(options) ||
        !pump({&member}, [&] { return member.client.getState() == PeerState::Authenticated; }))
        return false;
    if (!(create ? member.client.opCreateRoom(room) : member.client.opJoinRoom(room)))
        return false;
    return pump({&member}, [&] { return member.client.getState() != PeerState::Joining; }) &&
           member.client.getState() == PeerState::Joined;
}

QString roomId()
{
    static const QString alphabet = QStringLiteral("0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ");
    QString id = QStringLiteral("lim");
    while (id.size() < 12)
        id += alphabet[static_cast<qsizetype>(QRandomGenerator::global()->bounded(62))];
    return id;
}

// 2,000 new keys of about 210 bytes each: some 419 KB, well inside one message.
Hashtable bulkyChange(int round)
{
    Hashtable change;
    for (int k = 0; k < 2000; ++k)
        change.put(QStringLiteral("r%1k%2").arg(round).arg(k, 4, 10, QLatin1Char('0')), QString(200, QLatin1Char('x')));
    return change;
}

TEST(RoomLimits, PropertiesThatWouldOutgrowTheWelcomeAreRefusedAndEverybodyStays)
{
    RoomServer server;
    ASSERT_TRUE(server.isRunning());
    const QString room = roomId();
    Member a, b;
    ASSERT_TRUE(enter(a, QStringLiteral("Aki"), server.address(), room, true));
    ASSERT_TRUE(enter(b, QStringLiteral("Bea"), server.address(), room, false));

    for (int round = 0; round < 4; ++round)
        a.client.getLocalPlayer().mergeCustomProperties(bulkyChange(round));
    // Two changes fit the room; the two after them would not and never reach B.
    ASSERT_TRUE(pump({&a, &b}, [&] {
        int refused = 0;
        for (const QJsonObject& line : server.events())
            refused += line.value(QStringLiteral("event")).toString() == QLatin1String("refused");
        return b.propertyChanges == 2 && refused == 2;
    })) << b.propertyChanges;
    QTest::qWait(300);
    for (Member* member : {&a, &b})
        member->client.service();
    EXPECT_EQ(b.propertyChanges, 2);
    EXPECT_TRUE(a.errors.isEmpty());
    EXPECT_TRUE(b.errors.isEmpty());
    EXPECT_EQ(a.client.getState(), PeerState::Joined);
    EXPECT_EQ(b.client.getState(), PeerState::Joined);

    // A newcomer's welcome carries both members and everything they kept.
    Member c;
    ASSERT_TRUE(enter(c, QStringLiteral("Cai"), server.address(), room, false));
    ASSERT_TRUE(pump({&a, &b, &c}, [&] { return a.joined.contains(3) && b.joined.contains(3); }));
    qsizetype listed = 0;
    for (const Player& player : c.client.getCurrentlyJoinedRoom().getPlayers())
        listed += player.getCustomProperties().getSize();
    EXPECT_EQ(listed, 4000);
    // What the server refuses was not sent: nobody was dropped for a message too large.
    for (Member* member : {&a, &b, &c})
        EXPECT_TRUE(member->errors.isEmpty());
}

int countOf(RoomServer& server, const QString& event)
{
    int count = 0;
    for (const QJsonObject& line : server.events())
        count += line.value(QStringLiteral("event")).toString() == event;
    return count;
}

TEST(RoomLog, RelayedEventsAndPropertyChangesAreWrittenOnlyWithLogEvents)
{
    for (const bool logEvents : {false, true}) {
        SCOPED_TRACE(logEvents ? "with --log-events" : "without --log-events");
        RoomServer server(logEvents ? QStringList{QStringLiteral("--log-events")} : QStringList{});
        ASSERT_TRUE(server.isRunning());
        const QString room = roomId();
        Member a, b;
        ASSERT_TRUE(enter(a, QStringLiteral("Aki"), server.address(), room, true));
        ASSERT_TRUE(enter(b, QStringLiteral("Bea"), server.address(), room, false));

        Hashtable change;
        change.put(QStringLiteral("mood"), QStringLiteral("calm"));
        a.client.getLocalPlayer().mergeCustomProperties(change);
        ASSERT_TRUE(a.client.opRaiseEvent(true, nByte(1), 1));
        ASSERT_TRUE(a.client.opRaiseEvent(false, nByte(2), 2));
        ASSERT_TRUE(pump({&a, &b}, [&] { return b.events.size() == 2 && b.propertyChanges == 1; }));
        // The server writes B's leave after everything A sent before it.
        b.client.disconnect();
        ASSERT_TRUE(pump({&a, &b}, [&] { return countOf(server, QStringLiteral("leave")) == 1; }));

        EXPECT_EQ(countOf(server, QStringLiteral("join")), 2);
        EXPECT_EQ(countOf(server, QStringLiteral("raise")), logEvents ? 2 : 0);
        EXPECT_EQ(countOf(server, QStringLiteral("properties")), logEvents ? 1 : 0);
    }
}

TEST(RoomLog, ABurstOfRefusalsWritesAtMostTwentyLinesARoomInTenSecondsAndCountsTheRest)
{
    constexpr int bound = 20;
    constexpr qint64 window = 10000;
    RoomServer server;
    ASSERT_TRUE(server.isRunning());
    const QString room = roomId();
    Member a, b;
    ASSERT_TRUE(enter(a, QStringLiteral("Aki"), server.address(), room, true));
    ASSERT_TRUE(enter(b, QStringLiteral("Bea"), server.address(), room, false));
    const auto refusals = [&server] {
        int lines = 0;
        int skipped = 0;
        for (const QJsonObject& line : server.events()) {
            if (line.value(QStringLiteral("event")).toString() != QLatin1String("refused"))
                continue;
            if (line.contains(QStringLiteral("skipped")))
                skipped += line.value(QStringLiteral("skipped")).toInt();
            else
                ++lines;
        }
        return std::pair{lines, skipped};
    };
    // Each alone would make the room's players too large for a newcomer's welcome, though it
    // fits one message.
    int sent = 0;
    const auto refusedChange = [&] {
        Hashtable change;
        change.put(QStringLiteral("big"), QString(960000, QChar(u'a' + sent++ % 26)));
        a.client.getLocalPlayer().mergeCustomProperties(change);
    };

    QElapsedTimer clock;
    clock.start();
    constexpr int burst = bound + 15;
    for (int i = 0; i < burst; ++i)
        refusedChange();
    // Read by the server after the burst, so everything before it was refused by then.
    ASSERT_TRUE(a.client.opRaiseEvent(true, nByte(9), 9));
    ASSERT_TRUE(pump(
        {&a, &b}, [&] { return b.events.size() == 1; }, 60000));
    const qint64 took = clock.elapsed();
    EXPECT_EQ(b.propertyChanges, 0);
    const auto [lines, skipped] = refusals();
    if (took < window) {
        EXPECT_EQ(lines, bound);
        EXPECT_EQ(skipped, 0) << "counted refusals are written when the window is over";
    } else {
        // A machine too loaded to send the burst within one window: a window's bound each.
        EXPECT_LE(lines, bound * (took / window + 1));
    }

    // The first refusal after the window writes how many went unwritten, and its own line.
    if (took < window) {
        while (clock.elapsed() < took + window + 500)
            pump(
                {&a, &b}, [] { return false; }, 200);
        refusedChange();
        // The two lines are two writes of the server's, and the count can be read before the
        // refusal's own line.
        const std::pair expected{bound + 1, burst - bound};
        pump(
            {&a, &b}, [&] { return refusals() == expected; }, 30000);
        EXPECT_EQ(refusals(), expected);
    }
    EXPECT_TRUE(a.errors.isEmpty());
    EXPECT_EQ(a.client.getState(), PeerState::Joined);
}

} // namespace
