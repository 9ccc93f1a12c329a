// The room server against what one participant can send: a room's players, with their
// properties, always fit the welcome a newcomer gets, which is one message of the kit.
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

    Client client;
    QList<int> errors;
    QList<int> joined;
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

} // namespace
