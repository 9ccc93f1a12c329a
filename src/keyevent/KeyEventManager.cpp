#include "keyevent/KeyEventManager.h"

#include <QPointer>
#include <QSet>
#include <QTimer>

#include "keyevent/DefaultKeyEventHandler.h"
#include "keyevent/windows/NativeKeyEventHandler.h"

namespace Vexalo::Orvena::KeyEvent {

struct KeyEventManager::Impl
{
    QPointer<DefaultKeyEventHandler> defaultHandler;
    QPointer<Windows::NativeKeyEventHandler> nativeHandler;
    QTimer pollTimer;
    QSet<int> watchedKeys;
    bool permitted = false;
    bool started = false;

    // The poll runs between start and stop while there is a key to watch: without one it
    // would read the desktop's keys sixty times a second for nothing.
    void updatePolling()
    {
        const bool wanted = started && !watchedKeys.isEmpty();
        if (wanted && !pollTimer.isActive())
            pollTimer.start(16);
        else if (!wanted)
            pollTimer.stop();
    }
};

KeyEventManager::KeyEventManager(QObject* parent)
    : QObject(parent)
    , d(std::make_unique<Impl>())
{
    d->defaultHandler = new DefaultKeyEventHandler(this);
    d->defaultHandler->setEnabled(true);
    d->nativeHandler = new Windows::NativeKeyEventHandler(this);
    d->permitted = Windows::NativeKeyEventHandler::available();
    connect(&d->pollTimer, &QTimer::timeout, this, [this] {
        if (d->nativeHandler)
            d->nativeHandler->poll(QSet<int>(d->watchedKeys));
    });
}

KeyEventManager::~KeyEventManager() = default;

DefaultKeyEventHandler* KeyEventManager::defaultHandler() const
{
    return d->defaultHandler;
}

Windows::NativeKeyEventHandler* KeyEventManager::nativeHandler() const
{
    return d->nativeHandler;
}

void KeyEventManager::setWatchedKeys(const QList<int>& keys)
{
    d->watchedKeys = QSet<int>(keys.begin(), keys.end());
    d->updatePolling();
}

bool KeyEventManager::isPolling() const
{
    return d->pollTimer.isActive();
}

bool KeyEventManager::start()
{
    updatePermission();
    d->started = true;
    d->updatePolling();
    if (d->nativeHandler)
        d->nativeHandler->setEnabled(true);
    return true;
}

int KeyEventManager::pollIntervalMs() const
{
    return d->pollTimer.isActive() ? d->pollTimer.interval() : 0;
}

void KeyEventManager::stop()
{
    if (d->nativeHandler)
        d->nativeHandler->setEnabled(false);
    // A stopped poll would still wake the program sixty times a second for nothing.
    d->started = false;
    d->updatePolling();
    emit nativeEventActualEnabledChanged(false);
}

bool KeyEventManager::nativeEventPermission() const
{
    return d->permitted;
}

bool KeyEventManager::nativeEventActualEnabled() const
{
    return d->nativeHandler && d->nativeHandler->enabled() && d->permitted;
}

void KeyEventManager::updatePermission()
{
    const bool now = Windows::NativeKeyEventHandler::available();
    if (now == d->permitted)
        return;
    d->permitted = now;
    emit nativeEventPermissionChanged(now);
}

} // namespace Vexalo::Orvena::KeyEvent
