#pragma once
#include <QHostAddress>
#include <QList>
#include <QNetworkAddressEntry>

namespace Vexalo::Orvena::Mobile {

// True for an address in one of the IPv4 private-use ranges (10/8, 172.16/12, 192.168/16) or
// an IPv6 unique-local address (fc00::/7); an IPv4-mapped IPv6 address counts as its IPv4 form.
bool isPrivateUse(const QHostAddress& address);

// Whether a datagram's sender is on this machine's own network: loopback, link-local,
// private-use, or inside the subnet of one of the given interface entries. The receivers
// listen on every interface, so this is what keeps hosts farther away from driving the models.
bool isLocalPeer(const QHostAddress& address, const QList<QNetworkAddressEntry>& interfaces);
// The same against the machine's interfaces as they are now.
bool isLocalPeer(const QHostAddress& address);

} // namespace Vexalo::Orvena::Mobile
