#pragma once
#include <chrono>

#include <QHash>
#include <QHostAddress>

namespace Vexalo::Orvena::Mocopi {

// Which senders the receiver hears: the socket listens on every interface, so only peers on
// this machine or its own networks may become devices. A verdict is kept for a while, so a
// stream of frames asks the network interfaces once, not per datagram. Refusals are logged at
// most once a minute per address, so a stream of refused packets cannot flood the log.
class SenderCheck
{
public:
    bool allows(const QHostAddress& address);
    // A further sender while the receiver keeps its most devices.
    void refuseExtraSender(const QHostAddress& address, int kept);
    void reset();

private:
    using Clock = std::chrono::steady_clock;
    struct Verdict
    {
        bool allowed = false;
        Clock::time_point checked;
    };

    bool shouldLog(const QHostAddress& address, Clock::time_point now);

    QHash<QHostAddress, Verdict> m_verdicts;
    QHash<QHostAddress, Clock::time_point> m_lastLogged;
};

} // namespace Vexalo::Orvena::Mocopi
