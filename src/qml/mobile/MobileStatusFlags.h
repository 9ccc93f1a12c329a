#pragma once
#include "tracking/mobile/MobileManager.h"

namespace Vexalo::Orvena::Viza::Qml {

// What the phone screens show for one link's status: whether it runs, and which one status
// line applies (none for an error on the Wi-Fi page, which has no error line).
struct MobileStatusFlags
{
    bool running = false;
    bool disconnected = false;
    bool waiting = false;
    bool connected = false;
    bool missing = false;
    bool undetected = false;
    bool error = false;

    bool operator==(const MobileStatusFlags&) const = default;
};

constexpr MobileStatusFlags mobileStatusFlags(MobileManager::Status status)
{
    return {status != MobileManager::NotRun,    status == MobileManager::NotRun,
            status == MobileManager::Running,   status == MobileManager::Received,
            status == MobileManager::Missing,   status == MobileManager::NoReceiving,
            status == MobileManager::Error};
}

} // namespace Vexalo::Orvena::Viza::Qml
