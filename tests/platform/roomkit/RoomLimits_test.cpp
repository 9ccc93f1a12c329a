// The room server against what one participant can send: a room's players, with their
// properties, always fit the welcome a newcomer gets, which is one message of the kit, and a
// newcomer who would not fit is told the room is full; what one sender has relayed to the others
// is bounded each second, the sender told once, and the kit bounds it too where a server does
// not; and what the server writes of it: a line per relayed event only when asked for, and a
// burst of refusals bounded.
#include <functional>

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTest>
#include <gtest/gtest.h>

#include "roomkit/LoadBalancing.h"
#include "roomkit/Wire.h"
#include "support/CaptureLog.h"
#include "support/RoomServer.h"

namespace {

using namespace ExitGames::LoadBalancing;
using ExitGames::Common::Hashtable;
namespace Wire = ExitGames::Common::Wire;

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
    void serverErrorReturn(int code) override { told << code; }
    void joinRoomReturn(int, const Hashtable&, const Hashtable&, int code, const QString&) override
    {
        joinAnswers << code;
    }
    void onPlayerPropertiesChange(int, const Hashtable&) override { ++propertyChanges; }
    void joinRoomEventAction(int nr, const std::vector<int>&, const Player&) override { joined << nr; }
    void leaveRoomEventAction(int nr, bool) override { left << nr; }
    void customEventAction(int sender, nByte code, const Object&) override
    {
        events << code;
        ++eventsFrom[sender];
    }
    // The properties this member holds of player `number`.
    Hashtable propertiesOf(int number) const
    {
        for (const Player& player : client.getCurrentlyJoinedRoom().getPlayers()) {
            if (player.getNumber() == number)
                return player.getCustomProperties();
        }
        return {};
    }

    Client client;
    QList<int> errors;
    QList<int> told;
    QList<int> joinAnswers;
    QList<int> joined;
    QList<int> left;
    QList<int> events;
    QHash<int, int> eventsFrom;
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

bool enter(Member& member, const QString& name, const QString& address, const QString& room, bool create,
           const std::vector<Member*>& others = {})
{
    ConnectOptions options(AuthenticationValues(), QString(), address, 0, false);
    options.setUsername(name);
    std::vector<Member*> all = others;
    all.push_back(&member);
    if (!member.client.connect(options) ||
        !pump(all, [&] { return member.client.getState() == PeerState::Authenticated; }))
        return false;
    if (!(create ? member.client.opCreateRoom(room) : member.client.opJoinRoom(room)))
        return false;
    return pump(all, [&] { return member.client.getState() != PeerState::Joining; }) &&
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
    // Two changes fit the room; the two after them would not and never reach B. The kit reads
    // only the latest change of a player that waits for delivery: B holds both rounds' keys.
    const auto heldByB = [&] { return b.propertiesOf(1).getSize(); };
    ASSERT_TRUE(pump({&a, &b}, [&] {
        int refused = 0;
        for (const QJsonObject& line : server.events())
            refused += line.value(QStringLiteral("event")).toString() == QLatin1String("refused");
        return heldByB() == 4000 && refused == 2;
    })) << heldByB();
    // An event A raises after the changes reaches B after all that was relayed of them.
    ASSERT_TRUE(a.client.opRaiseEvent(true, nByte(5), 5));
    ASSERT_TRUE(pump({&a, &b}, [&] { return b.events.contains(5) && a.told.size() >= 2; }));
    EXPECT_EQ(heldByB(), 4000);
    EXPECT_FALSE(b.propertiesOf(1).contains(QStringLiteral("r2k0000")));
    EXPECT_LE(b.propertyChanges, 2);
    // Told of each refusal in the room (the kit reports a few a connection).
    EXPECT_EQ(a.told, (QList<int>{ErrorCode::InvalidOperation, ErrorCode::InvalidOperation}));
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

// The players' entries stay below the kit's largest message less a welcome's head (its room
// name at the longest) and one newcomer at its largest, a name of 65,535 bytes with 64 KiB of
// properties in base64: a room filled to there takes that newcomer, and tells a further one
// that it is full before it joins, so that nobody is dropped.
TEST(RoomLimits, ANewcomerWhoseWelcomeWouldNotFitIsToldTheRoomIsFullAndEverybodyStays)
{
    constexpr qsizetype welcomeHead = 4 + 1 + 255 + 2;
    constexpr qsizetype largestNewcomer = 10 + 0xffff + 64 * 1024 / 4 * 3;
    constexpr qsizetype playersBound = Wire::MaxMessageSize - welcomeHead - largestNewcomer;
    // An entry is 10 bytes and the name before the table; a table {"blob": text} takes 9 bytes
    // before a text below 64 KiB, 11 before a longer one.
    const auto blob = [](qsizetype length) {
        Hashtable table;
        table.put(QStringLiteral("blob"), QString(length, QLatin1Char('p')));
        return table;
    };
    RoomServer server({QStringLiteral("--log-events")});
    ASSERT_TRUE(server.isRunning());
    const QString room = roomId();
    Member a, b, c, d;
    ASSERT_TRUE(enter(a, QStringLiteral("Aki"), server.address(), room, true));
    // A's entry 16 bytes short of the bound.
    a.client.getLocalPlayer().mergeCustomProperties(blob(playersBound - 16 - 10 - 3 - 11));
    ASSERT_TRUE(server.waitForEvent(QStringLiteral("properties"), QStringLiteral("actor"), 1, 20000));

    // A newcomer near the largest (its name as long as the name server's step takes): it fits,
    // leaving some 5,900 bytes.
    b.client.getLocalPlayer().mergeCustomProperties(blob(49000));
    ASSERT_TRUE(enter(b, QString(60000, QLatin1Char('b')), server.address(), room, false, {&a}));
    // One whose entry is some 1,100 bytes more than what is left: refused as the room being full,
    // in the answer to its join.
    c.client.getLocalPlayer().mergeCustomProperties(blob(7000));
    EXPECT_FALSE(enter(c, QStringLiteral("Cai"), server.address(), room, false, {&a, &b}));
    EXPECT_EQ(c.joinAnswers, QList<int>{ErrorCode::GameFull});
    EXPECT_EQ(c.client.getState(), PeerState::Authenticated);
    // One some 900 bytes short of what is left still joins.
    d.client.getLocalPlayer().mergeCustomProperties(blob(5000));
    ASSERT_TRUE(enter(d, QStringLiteral("Dai"), server.address(), room, false, {&a, &b}));
    const int dNo = d.client.getLocalPlayer().getNumber();
    ASSERT_TRUE(pump({&a, &b, &d}, [&] { return a.joined.contains(dNo) && b.joined.contains(dNo); }));

    // Nobody was dropped: the members stay, and the full one never joined.
    for (Member* member : {&a, &b, &d}) {
        EXPECT_EQ(member->client.getState(), PeerState::Joined);
        EXPECT_TRUE(member->errors.isEmpty());
        EXPECT_TRUE(member->left.isEmpty());
        for (int joined : std::as_const(member->joined))
            EXPECT_TRUE(joined == 1 || joined == 2 || joined == dNo) << joined;
    }
    EXPECT_EQ(d.client.getCurrentlyJoinedRoom().getPlayers().size(), 3u);
}

// What one sender has relayed to the others is bounded by the room server, the sender told
// once; where a server relays everything, the kit bounds it before decoding. Another sender's
// events pass whole either way.
TEST(RoomLimits, EventsPastASendersBoundAreNotRelayedTheSenderIsToldOnceAndOthersPassWhole)
{
    struct Case
    {
        const char* name;
        QStringList switches;
        double perSecond;
        double burst;
        QList<int> told;
        // Lines of the kits of B and H, who receive the flood in this process: one each.
        int warnings;
    };
    const Case cases[] = {
        {"the server's bound", {}, 150, 300, {ErrorCode::SendLimit}, 0},
        {"a server that relays everything: the kit's bound", {QStringLiteral("--no-limits")}, 600, 1200, {}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RoomServer server(c.switches);
        ASSERT_TRUE(server.isRunning());
        const QString room = roomId();
        Member a, b, h;
        ASSERT_TRUE(enter(a, QStringLiteral("Aki"), server.address(), room, true));
        ASSERT_TRUE(enter(b, QStringLiteral("Bea"), server.address(), room, false, {&a}));
        ASSERT_TRUE(enter(h, QStringLiteral("Hal"), server.address(), room, false, {&a, &b}));
        CaptureLog log;

        QElapsedTimer clock;
        clock.start();
        constexpr int flood = 20000;
        for (int i = 0; i < flood; ++i)
            a.client.opRaiseEvent(false, nByte(1), 1);
        constexpr int honest = 50;
        for (int i = 0; i < honest; ++i)
            ASSERT_TRUE(h.client.opRaiseEvent(true, nByte(2), 2));
        // A change of A's properties after the flood, which has a budget of its own: it reaches B
        // after everything the server relayed of the flood.
        Hashtable marker;
        marker.put(QStringLiteral("done"), true);
        a.client.getLocalPlayer().mergeCustomProperties(marker);
        ASSERT_TRUE(pump(
            {&a, &b, &h},
            [&] { return b.propertiesOf(1).contains(QStringLiteral("done")) && b.eventsFrom.value(3) == honest; },
            120000));
        const double seconds = static_cast<double>(clock.elapsed()) / 1000.0;
        const int passed = b.eventsFrom.value(1);
        EXPECT_LE(passed, c.burst + c.perSecond * seconds + 1) << passed << " in " << seconds << " s";
        EXPECT_GE(passed, c.burst / 2) << "the bound lets a burst through";
        EXPECT_EQ(b.eventsFrom.value(3), honest);

        // An event B raises to A after all that: what the server sent A before it has arrived.
        const int onlyA = 1;
        ASSERT_TRUE(b.client.opRaiseEvent(true, nByte(9), 9, RaiseEventOptions().setTargetPlayers(&onlyA, 1)));
        ASSERT_TRUE(pump({&a, &b, &h}, [&] { return a.eventsFrom.value(2) > 0; }));
        EXPECT_EQ(a.told, c.told);
        EXPECT_EQ(log.count(QtWarningMsg, "[roomkit] player 1 sends more than a room carries"), c.warnings);
        for (Member* member : {&a, &b, &h})
            EXPECT_EQ(member->client.getState(), PeerState::Joined);
    }
}

// A sender's property changes past its bound are held, not dropped: the others receive its
// latest properties once the budget allows, in fewer relays than changes.
TEST(RoomLimits, PropertyChangesPastASendersBoundAreHeldAndTheLatestReachesTheOthers)
{
    constexpr double bytesPerSecond = 256 * 1024;
    constexpr double bytesBurst = 2.0 * Wire::MaxMessageSize;
    RoomServer server({QStringLiteral("--log-events")});
    ASSERT_TRUE(server.isRunning());
    const QString room = roomId();
    Member a, b;
    ASSERT_TRUE(enter(a, QStringLiteral("Aki"), server.address(), room, true));
    ASSERT_TRUE(enter(b, QStringLiteral("Bea"), server.address(), room, false, {&a}));

    // Twenty changes of 200 KB as fast as A sends them, 4 MB in all.
    QElapsedTimer clock;
    clock.start();
    constexpr int changes = 20;
    for (int round = 0; round < changes; ++round) {
        Hashtable change;
        change.put(QStringLiteral("blob"), QString(200000, QChar(u'a' + round)));
        change.put(QStringLiteral("round"), std::int32_t(round));
        a.client.getLocalPlayer().mergeCustomProperties(change);
    }
    ASSERT_TRUE(pump(
        {&a, &b},
        [&] { return b.propertiesOf(1).get<std::int32_t>(QStringLiteral("round")) == std::optional(changes - 1); },
        60000));
    const double seconds = static_cast<double>(clock.elapsed()) / 1000.0;
    EXPECT_EQ(b.propertiesOf(1).get<QString>(QStringLiteral("blob")), QString(200000, QChar(u'a' + changes - 1)));

    int relays = 0;
    double relayed = 0;
    for (const QJsonObject& line : server.events()) {
        if (line.value(QStringLiteral("event")).toString() == QLatin1String("properties")) {
            ++relays;
            relayed += line.value(QStringLiteral("bytes")).toDouble();
        }
    }
    EXPECT_LT(relays, changes) << "the held changes ride along with the latest";
    EXPECT_LE(relayed, bytesBurst + bytesPerSecond * seconds + 210000) << relayed << " bytes in " << seconds << " s";
    EXPECT_LE(b.propertyChanges, relays);

    const int onlyA = 1;
    ASSERT_TRUE(b.client.opRaiseEvent(true, nByte(9), 9, RaiseEventOptions().setTargetPlayers(&onlyA, 1)));
    ASSERT_TRUE(pump({&a, &b}, [&] { return a.eventsFrom.value(2) > 0; }));
    EXPECT_EQ(a.told, QList<int>{ErrorCode::SendLimit});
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
