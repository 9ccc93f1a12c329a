#include "core/settings/LocalAddresses.h"

#include <array>
#include <utility>

#include <QNetworkInterface>

namespace Vexalo::Orvena::Viza {

namespace {

// The private-use ranges of IPv4 (10/8, 172.16/12, 192.168/16): what a phone on the same home
// or studio network reaches the machine at.
bool isPrivateIpv4(const QHostAddress& address)
{
    static const std::array<std::pair<QHostAddress, int>, 3> ranges = {{
        {QHostAddress(QStringLiteral("10.0.0.0")), 8},
        {QHostAddress(QStringLiteral("172.16.0.0")), 12},
        {QHostAddress(QStringLiteral("192.168.0.0")), 16},
    }};
    for (const auto& [network, prefix] : ranges) {
        if (address.isInSubnet(network, prefix))
            return true;
    }
    return false;
}

} // namespace

QStringList localIpv4Addresses(bool includeLoopback)
{
    return localIpv4Addresses(QNetworkInterface::allAddresses(), includeLoopback);
}

QStringList localIpv4Addresses(const QList<QHostAddress>& addresses, bool includeLoopback)
{
    const QHostAddress loopback(QHostAddress::LocalHost);
    QStringList result;
    for (const QHostAddress& address : addresses) {
        if (address.protocol() != QAbstractSocket::IPv4Protocol)
            continue;
        const bool keep = address.isEqual(loopback) ? includeLoopback : isPrivateIpv4(address);
        if (keep)
            result.append(address.toString());
    }
    return result;
}

} // namespace Vexalo::Orvena::Viza
