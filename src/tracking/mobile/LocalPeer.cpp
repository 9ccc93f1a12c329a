#include "tracking/mobile/LocalPeer.h"

#include <QNetworkInterface>

namespace Vexalo::Orvena::Mobile {

namespace {

QHostAddress normalised(const QHostAddress& address)
{
    bool ok = false;
    const quint32 v4 = address.toIPv4Address(&ok);
    return ok ? QHostAddress(v4) : address;
}

} // namespace

bool isPrivateUse(const QHostAddress& address)
{
    const QHostAddress a = normalised(address);
    if (a.protocol() == QAbstractSocket::IPv4Protocol) {
        const quint32 v4 = a.toIPv4Address();
        return (v4 >> 24) == 10 || (v4 >> 20) == ((172u << 4) | 1u) || (v4 >> 16) == ((192u << 8) | 168u);
    }
    if (a.protocol() == QAbstractSocket::IPv6Protocol)
        return (a.toIPv6Address()[0] & 0xfe) == 0xfc;
    return false;
}

bool isLocalPeer(const QHostAddress& address, const QList<QNetworkAddressEntry>& interfaces)
{
    const QHostAddress a = normalised(address);
    if (a.isNull())
        return false;
    if (a.isLoopback() || a.isLinkLocal() || isPrivateUse(a))
        return true;
    for (const QNetworkAddressEntry& entry : interfaces) {
        const QHostAddress ip = normalised(entry.ip());
        // An entry without a prefix would make every address of its family local.
        if (ip.isNull() || entry.prefixLength() <= 0 || ip.protocol() != a.protocol())
            continue;
        if (a.isInSubnet(ip, entry.prefixLength()))
            return true;
    }
    return false;
}

bool isLocalPeer(const QHostAddress& address)
{
    QList<QNetworkAddressEntry> entries;
    for (const QNetworkInterface& interface : QNetworkInterface::allInterfaces())
        if (interface.flags().testFlag(QNetworkInterface::IsUp))
            entries.append(interface.addressEntries());
    return isLocalPeer(address, entries);
}

} // namespace Vexalo::Orvena::Mobile
