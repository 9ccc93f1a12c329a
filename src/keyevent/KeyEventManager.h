#pragma once
#include <memory>

#include <QList>
#include <QObject>

namespace Vexalo::Orvena::KeyEvent {

class DefaultKeyEventHandler;
namespace Windows {
class NativeKeyEventHandler;
}

// Owns the two key-event handlers, the watched key codes and the poll of the desktop's key
// state, which runs between start and stop while there are keys to watch: after each key or
// button change the desktop announces, or every 16 ms where it announces none.
class KeyEventManager : public QObject
{
    Q_OBJECT
public:
    explicit KeyEventManager(QObject* parent = nullptr);
    ~KeyEventManager() override;

    DefaultKeyEventHandler* defaultHandler() const;
    Windows::NativeKeyEventHandler* nativeHandler() const;

    void setWatchedKeys(const QList<int>& keys);
    // Whether the desktop's keys are being read: started, with keys to watch.
    bool isPolling() const;
    bool start();
    void stop();
    // Whether each poll follows an announcement of the desktop (a key or button change on its
    // connection) rather than a clock.
    bool pollsOnAnnouncements() const;
    // How often the desktop's key state is read on a clock while started, in milliseconds; 0 when
    // stopped or when polls follow the desktop's announcements.
    int pollIntervalMs() const;
    // Whether the desktop's key state can be read at all (an X display is there).
    bool nativeEventPermission() const;
    // Polling runs: the native handler is enabled and the key state is readable.
    bool nativeEventActualEnabled() const;

signals:
    void nativeEventPermissionChanged(bool permitted);
    void nativeEventActualEnabledChanged(bool enabled);

private:
    void updatePermission();

    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace Vexalo::Orvena::KeyEvent
