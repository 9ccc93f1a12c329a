#include "online/rooms/NetworkUpdater.h"

#include <QDebug>
#include <QTimerEvent>

namespace Vexalo::Orvena::Viza {

std::chrono::milliseconds NetworkUpdater::frameInterval{33};

NetworkUpdater::NetworkUpdater(std::function<void()> callback, QObject* parent)
    : QObject(parent),
      callback(std::move(callback))
{
}

NetworkUpdater::~NetworkUpdater() = default;

void NetworkUpdater::start()
{
    if (timerId != 0)
        qWarning().noquote() << "Invalid timer start.";
    timerId = startTimer(frameInterval, Qt::CoarseTimer);
}

void NetworkUpdater::stop()
{
    if (timerId == 0)
        return;
    qDebug().noquote() << "Stop collaboration network timer";
    killTimer(timerId);
    timerId = 0;
}

void NetworkUpdater::timerEvent(QTimerEvent* event)
{
    // A timer this object no longer counts as its own (an earlier start's) ticks nothing.
    if (event->timerId() != timerId)
        return;
    callback();
}

} // namespace Vexalo::Orvena::Viza
