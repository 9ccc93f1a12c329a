#pragma once
#include <QHostAddress>
#include <QList>
#include <QStringList>

namespace Vexalo::Orvena::Viza {

// One network interface as the system lists it: whether it is up, whether it is the loopback
// interface, and its addresses.
struct LocalInterface
{
    bool up = false;
    bool loopback = false;
    QList<QHostAddress> addresses;
};

// The IPv4 addresses a phone or a motion-capture sender can be told to send to: every one of an
// interface that is up, as text, in the system's order, once each; loopback addresses last and
// only when asked for.
QStringList localIpv4Addresses(bool includeLoopback);

// The same choice over a given list of interfaces.
QStringList localIpv4Addresses(const QList<LocalInterface>& interfaces, bool includeLoopback);

} // namespace Vexalo::Orvena::Viza
