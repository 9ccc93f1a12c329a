#pragma once
#include <QMetaObject>
#include <QTimer>

// The backends' waits (the caption throttle, the reconnection delay) run on named timers; tests
// read their interval and let the time pass at once instead of waiting for it.
inline QTimer* namedTimer(QObject* owner, const char* name)
{
    return owner->findChild<QTimer*>(QString::fromLatin1(name));
}

inline void elapse(QTimer* timer)
{
    timer->stop();
    QMetaObject::invokeMethod(timer, "timeout");
}
