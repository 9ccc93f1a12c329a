#include "tracking/audio/BufferAudioInput.h"

#include <QDebug>
#include <QPointer>
#include <QTimer>

#include <utility>

namespace Vexalo::Orvena::Audio {

namespace {
constexpr int kPacingMSecs = 10;
constexpr qint64 kChunkMicroseconds = 10000;
// Backlog in chunks above which everything pending leaves in one block.
constexpr qsizetype kCatchUpChunks = 20;
} // namespace

struct BufferAudioInput::Impl
{
    QAudioFormat format;
    QByteArray pending;
    QPointer<QTimer> pacingTimer;
};

BufferAudioInput::BufferAudioInput(QObject* parent)
    : QObject(parent)
    , d(std::make_unique<Impl>())
{
}

BufferAudioInput::~BufferAudioInput()
{
    stop();
}

bool BufferAudioInput::start(const QAudioFormat& format)
{
    if (format.sampleRate() <= 0 || format.channelCount() <= 0 || format.sampleFormat() == QAudioFormat::Unknown) {
        qWarning() << "BufferAudioInput::start called with invalid format:" << format;
        return false;
    }
    if (d->pacingTimer && d->pacingTimer->isActive()) {
        qWarning() << "BufferAudioInput::start called while already running.";
        return false;
    }
    d->format = format;
    d->pending.clear();
    auto* timer = new QTimer(this);
    timer->setInterval(kPacingMSecs);
    timer->setSingleShot(false);
    d->pacingTimer = timer;
    connect(timer, &QTimer::timeout, this, &BufferAudioInput::pace);
    timer->start();
    return true;
}

void BufferAudioInput::stop()
{
    if (d->pacingTimer) {
        d->pacingTimer->stop();
        delete d->pacingTimer.data();
        d->pacingTimer = nullptr;
    }
    d->pending.clear();
}

bool BufferAudioInput::isRunning() const
{
    return d->pacingTimer && d->pacingTimer->isActive();
}

QAudioFormat BufferAudioInput::format() const
{
    return d->format;
}

qsizetype BufferAudioInput::pendingBytes() const
{
    return d->pending.size();
}

void BufferAudioInput::feed(const QByteArray& data)
{
    if (data.isEmpty() || !isRunning())
        return;
    d->pending.append(data);
}

void BufferAudioInput::pace()
{
    const qsizetype chunk = d->format.bytesForDuration(kChunkMicroseconds);
    QByteArray taken;
    if (chunk <= 0 || d->pending.size() < chunk)
        return;
    if (d->pending.size() > kCatchUpChunks * chunk) {
        taken = std::exchange(d->pending, QByteArray());
    } else {
        taken = d->pending.first(chunk);
        d->pending.remove(0, chunk);
    }
    if (!taken.isEmpty())
        emit dataReady(taken);
}

} // namespace Vexalo::Orvena::Audio
