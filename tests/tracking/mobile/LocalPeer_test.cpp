#include <gtest/gtest.h>

#include "tracking/mobile/LocalPeer.h"

using namespace Vexalo::Orvena;

namespace {

QNetworkAddressEntry entry(const char* ip, int prefix)
{
    QNetworkAddressEntry e;
    e.setIp(QHostAddress(QString::fromLatin1(ip)));
    e.setPrefixLength(prefix);
    return e;
}

struct PeerCase
{
    const char* address;
    bool local;
};

} // namespace

TEST(LocalPeer, AddressesOfThisNetworkAreLocalAndRoutedOnesAreNot)
{
    // The machine sits on a public /24 and on a routed IPv6 /64.
    const QList<QNetworkAddressEntry> interfaces{entry("203.0.113.10", 24), entry("2001:db8:1::5", 64)};
    const PeerCase cases[] = {
        {"127.0.0.1", true},
        {"127.0.0.2", true},
        {"::1", true},
        {"::ffff:127.0.0.1", true},
        {"169.254.3.4", true},
        {"fe80::1", true},
        {"10.1.2.3", true},
        {"172.16.0.1", true},
        {"172.31.255.254", true},
        {"172.15.255.255", false},
        {"172.32.0.0", false},
        {"192.168.10.7", true},
        {"::ffff:192.168.1.2", true},
        {"192.169.0.1", false},
        {"fc00::1", true},
        {"fdab::9", true},
        {"fe00::1", false},
        {"203.0.113.77", true},
        {"::ffff:203.0.113.200", true},
        {"203.0.114.1", false},
        {"2001:db8:1::99", true},
        {"2001:db8:2::1", false},
        {"8.8.8.8", false},
        {"255.255.255.255", false},
    };
    for (const PeerCase& c : cases)
        EXPECT_EQ(Mobile::isLocalPeer(QHostAddress(QString::fromLatin1(c.address)), interfaces), c.local)
            << c.address;
    EXPECT_FALSE(Mobile::isLocalPeer(QHostAddress(), interfaces));
}

TEST(LocalPeer, AnEntryWithoutAPrefixMakesNothingLocal)
{
    EXPECT_FALSE(Mobile::isLocalPeer(QHostAddress("8.8.8.8"), {entry("8.8.4.4", 0)}));
    EXPECT_FALSE(Mobile::isLocalPeer(QHostAddress("8.8.8.8"), {}));
}

TEST(LocalPeer, PrivateUseRanges)
{
    EXPECT_TRUE(Mobile::isPrivateUse(QHostAddress("10.0.0.0")));
    EXPECT_TRUE(Mobile::isPrivateUse(QHostAddress("10.255.255.255")));
    EXPECT_FALSE(Mobile::isPrivateUse(QHostAddress("11.0.0.0")));
    EXPECT_FALSE(Mobile::isPrivateUse(QHostAddress("127.0.0.1")));
    EXPECT_FALSE(Mobile::isPrivateUse(QHostAddress("2001:db8::1")));
}

TEST(LocalPeer, TheMachinesOwnAddressesAreLocal)
{
    EXPECT_TRUE(Mobile::isLocalPeer(QHostAddress::LocalHost));
    EXPECT_TRUE(Mobile::isLocalPeer(QHostAddress::LocalHostIPv6));
}
