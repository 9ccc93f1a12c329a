#pragma once
#include <QHostAddress>
#include <QList>
#include <QStringList>

namespace Vexalo::Orvena::Viza {

// The machine's IPv4 addresses a phone or a motion-capture sender on the same network can
// reach: private-use addresses, and 127.0.0.1 when asked for, as text in the system's order.
QStringList localIpv4Addresses(bool includeLoopback);

// The same choice over a given list of addresses.
QStringList localIpv4Addresses(const QList<QHostAddress>& addresses, bool includeLoopback);

} // namespace Vexalo::Orvena::Viza
