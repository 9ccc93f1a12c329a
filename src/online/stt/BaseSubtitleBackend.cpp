#include "online/stt/BaseSubtitleBackend.h"

#include <QTimer>

namespace Vexalo::Orvena::Viza {

BaseSubtitleBackend::BaseSubtitleBackend(QObject* parent)
    : QObject(parent),
      throttle(new QTimer(this))
{
    throttle->setObjectName(QStringLiteral("subtitleThrottle"));
    throttle->setSingleShot(true);
    throttle->setInterval(throttleMs);
    connect(throttle, &QTimer::timeout, this, &BaseSubtitleBackend::flush);
}

BaseSubtitleBackend::~BaseSubtitleBackend() = default;

void BaseSubtitleBackend::setText(const QString& text)
{
    pendingText = text;
    scheduleFlush();
}

void BaseSubtitleBackend::start()
{
    active = true;
    onStarted();
    scheduleFlush();
}

void BaseSubtitleBackend::stop()
{
    active = false;
    throttle->stop();
    onStopped();
    lastWrittenText.clear();
}

bool BaseSubtitleBackend::isActive() const
{
    return active;
}

void BaseSubtitleBackend::scheduleFlush()
{
    if (!active || pendingText == lastWrittenText)
        return;
    if (pendingText.isEmpty()) {
        // Clearing the caption is never delayed.
        throttle->stop();
        flush();
        return;
    }
    // A running timer is left alone: a stream of changes goes out 200 ms after its first.
    if (!throttle->isActive())
        throttle->start();
}

void BaseSubtitleBackend::flush()
{
    if (pendingText == lastWrittenText)
        return;
    const QString text = pendingText;
    if (writeText(text))
        lastWrittenText = text;
}

void BaseSubtitleBackend::onStarted()
{}

void BaseSubtitleBackend::onStopped()
{}

} // namespace Vexalo::Orvena::Viza
