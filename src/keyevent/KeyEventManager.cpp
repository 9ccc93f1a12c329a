#include "keyevent/KeyEventManager.h"

#include <QAbstractEventDispatcher>
#include <QPointer>
#include <QSet>
#include <QSocketNotifier>
#include <QTimer>

#include "keyevent/DefaultKeyEventHandler.h"
#include "keyevent/windows/NativeKeyEventHandler.h"

namespace Vexalo::Orvena::KeyEvent {

struct KeyEventManager::Impl
{
    KeyEventManager* q = nullptr;
    QPointer<DefaultKeyEventHandler> defaultHandler;
    QPointer<Windows::NativeKeyEventHandler> nativeHandler;
    QTimer pollTimer;
    // Where the desktop announces its key changes, a poll follows each announcement instead of
    // the clock: an idle desktop then costs nothing.
    std::unique_ptr<QSocketNotifier> announcements;
    QMetaObject::Connection idleCheck;
    QMetaObject::Connection awakeCheck;
    QSet<int> watchedKeys;
    bool permitted = false;
    bool started = false;
    bool pollQueued = false;

    void poll()
    {
        if (nativeHandler)
            nativeHandler->poll(QSet<int>(watchedKeys));
    }

    void queuePoll()
    {
        if (pollQueued)
            return;
        pollQueued = true;
        QMetaObject::invokeMethod(
            q,
            [this] {
                pollQueued = false;
                if (announcements)
                    poll();
            },
            Qt::QueuedConnection);
    }

    void stopAnnouncements()
    {
        announcements.reset();
        QObject::disconnect(idleCheck);
        QObject::disconnect(awakeCheck);
    }

    // The poll runs between start and stop while there is a key to watch: without one it
    // would read the desktop's keys for nothing.
    void updatePolling()
    {
        const bool wanted = started && !watchedKeys.isEmpty() && nativeHandler && nativeHandler->enabled();
        const int descriptor = wanted ? Windows::NativeKeyEventHandler::eventDescriptor() : -1;
        if (descriptor < 0) {
            stopAnnouncements();
            if (wanted && !pollTimer.isActive())
                pollTimer.start(16);
            else if (!wanted)
                pollTimer.stop();
            return;
        }
        pollTimer.stop();
        if (announcements && announcements->socket() == descriptor)
            return;
        stopAnnouncements();
        announcements = std::make_unique<QSocketNotifier>(descriptor, QSocketNotifier::Read);
        QObject::connect(announcements.get(), &QSocketNotifier::activated, q, [this] { poll(); });
        // Any query of the desktop (a conversion for the window's keys too) may take
        // announcements off the descriptor, which then stays quiet about them: they are
        // looked for at each turn of the event loop, before it sleeps or when it is driven
        // without sleeping. The look asks the desktop nothing.
        if (QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance(q->thread())) {
            const auto look = [this] {
                if (!pollQueued && Windows::NativeKeyEventHandler::hasUntakenEvents())
                    queuePoll();
            };
            idleCheck = QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, q, look);
            awakeCheck = QObject::connect(dispatcher, &QAbstractEventDispatcher::awake, q, look);
        }
        // Keys already held when watching begins count at once, as with the clock's first poll.
        queuePoll();
    }
};

KeyEventManager::KeyEventManager(QObject* parent)
    : QObject(parent)
    , d(std::make_unique<Impl>())
{
    d->q = this;
    d->defaultHandler = new DefaultKeyEventHandler(this);
    d->defaultHandler->setEnabled(true);
    d->nativeHandler = new Windows::NativeKeyEventHandler(this);
    d->permitted = Windows::NativeKeyEventHandler::available();
    connect(&d->pollTimer, &QTimer::timeout, this, [this] { d->poll(); });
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
    return d->pollTimer.isActive() || d->announcements;
}

bool KeyEventManager::pollsOnAnnouncements() const
{
    return d->announcements != nullptr;
}

bool KeyEventManager::start()
{
    updatePermission();
    d->started = true;
    // Enabled first: the handler starts listening to the desktop, whose announcements then
    // drive the poll where it makes them.
    if (d->nativeHandler)
        d->nativeHandler->setEnabled(true);
    d->updatePolling();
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
