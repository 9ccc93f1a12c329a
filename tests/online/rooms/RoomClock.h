#pragma once
#include <functional>
#include <initializer_list>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTest>
#include <QTimerEvent>

#include "online/rooms/CollaborationManager.h"
#include "online/rooms/NetworkUpdater.h"
#include "online/rooms/PhotonServer.h"

// The network tick under the test's control: the updater's own period is an hour, and each
// tick hands the updater one event of its running timer.
class Clock
{
public:
    Clock() { Vexalo::Orvena::Viza::NetworkUpdater::frameInterval = std::chrono::hours(1); }
    ~Clock() { Vexalo::Orvena::Viza::NetworkUpdater::frameInterval = std::chrono::milliseconds(33); }

    void tick(Vexalo::Orvena::Viza::CollaborationManager& manager)
    {
        auto* updater = manager.findChild<Vexalo::Orvena::Viza::NetworkUpdater*>();
        if (updater && updater->activeTimerId() != 0) {
            QTimerEvent event(updater->activeTimerId());
            QCoreApplication::sendEvent(updater, &event);
        }
    }
    // Ticks the managers and services the plain room clients until `done` holds.
    bool until(const std::function<bool()>& done,
               std::initializer_list<Vexalo::Orvena::Viza::CollaborationManager*> managers,
               std::initializer_list<Vexalo::Orvena::Photon::PhotonServer*> clients = {}, int ms = 20000)
    {
        QElapsedTimer elapsed;
        elapsed.start();
        while (!done()) {
            if (elapsed.elapsed() > ms)
                return false;
            for (Vexalo::Orvena::Viza::CollaborationManager* manager : managers)
                tick(*manager);
            for (Vexalo::Orvena::Photon::PhotonServer* client : clients)
                client->update();
            QTest::qWait(5);
        }
        return true;
    }
};
