#include "tracking/mobile/mocopi/SenderCheck.h"

#include <QDebug>

#include "tracking/mobile/LocalPeer.h"

namespace Vexalo::Orvena::Mocopi {

namespace {
constexpr std::chrono::minutes LogInterval{1};
// Interfaces and their subnets can change while the program runs.
constexpr std::chrono::seconds VerdictLife{30};
// Bounds the tables against a flood of made-up sender addresses.
constexpr qsizetype MaxRemembered = 256;
} // namespace

bool SenderCheck::allows(const QHostAddress& address)
{
    const Clock::time_point now = Clock::now();
    auto it = m_verdicts.find(address);
    if (it == m_verdicts.end() || now - it->checked > VerdictLife) {
        if (it == m_verdicts.end() && m_verdicts.size() >= MaxRemembered)
            m_verdicts.clear();
        it = m_verdicts.insert(address, {Mobile::isLocalPeer(address), now});
    }
    if (it->allowed)
        return true;
    if (shouldLog(address, now))
        qWarning() << "MocopiReceiver: ignoring a sender outside the local networks:" << address.toString();
    return false;
}

void SenderCheck::refuseExtraSender(const QHostAddress& address, int kept)
{
    if (shouldLog(address, Clock::now()))
        qWarning() << "MocopiReceiver: refusing another sender, already" << kept << "kept:" << address.toString();
}

void SenderCheck::reset()
{
    m_verdicts.clear();
    m_lastLogged.clear();
}

bool SenderCheck::shouldLog(const QHostAddress& address, Clock::time_point now)
{
    const auto it = m_lastLogged.constFind(address);
    if (it != m_lastLogged.cend() && now - it.value() < LogInterval)
        return false;
    if (m_lastLogged.size() >= MaxRemembered)
        m_lastLogged.clear();
    m_lastLogged.insert(address, now);
    return true;
}

} // namespace Vexalo::Orvena::Mocopi
