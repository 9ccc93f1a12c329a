#include "core/settings/LocalAddresses.h"

#include <QNetworkInterface>

namespace Vexalo::Orvena::Viza {

QStringList localIpv4Addresses(bool includeLoopback)
{
    QList<LocalInterface> interfaces;
    for (const QNetworkInterface& system : QNetworkInterface::allInterfaces()) {
        LocalInterface& entry = interfaces.emplaceBack();
        entry.up = system.flags().testFlag(QNetworkInterface::IsUp);
        entry.loopback = system.flags().testFlag(QNetworkInterface::IsLoopBack);
        for (const QNetworkAddressEntry& address : system.addressEntries())
            entry.addresses.append(address.ip());
    }
    return localIpv4Addresses(interfaces, includeLoopback);
}

QStringList localIpv4Addresses(const QList<LocalInterface>& interfaces, bool includeLoopback)
{
    QStringList reachable;
    QStringList loopback;
    for (const LocalInterface& interface : interfaces) {
        if (!interface.up)
            continue;
        for (const QHostAddress& address : interface.addresses) {
            if (address.protocol() != QAbstractSocket::IPv4Protocol)
                continue;
            QStringList& list = interface.loopback || address.isLoopback() ? loopback : reachable;
            const QString text = address.toString();
            if (!list.contains(text))
                list.append(text);
        }
    }
    if (includeLoopback)
        reachable += loopback;
    return reachable;
}

} // namespace Vexalo::Orvena::Viza
