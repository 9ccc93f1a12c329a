#include "tracking/audio/MicrophoneInput.h"

#include <QAudioSource>
#include <QBuffer>
#include <QDebug>

namespace Vexalo::Orvena::Audio {

namespace {
constexpr qint64 kChunkMicroseconds = 10000;
constexpr int kBufferChunks = 4;
} // namespace

struct MicrophoneInput::Impl
{
    QAudioDevice device;
    QAudioFormat format;
    QBuffer captureBuffer;
    std::unique_ptr<QAudioSource> source;
};

MicrophoneInput::MicrophoneInput(QObject* parent)
    : QObject(parent)
    , d(std::make_unique<Impl>())
{
    connect(&d->captureBuffer, &QIODevice::readyRead, this, &MicrophoneInput::drain);
}

MicrophoneInput::~MicrophoneInput()
{
    stop();
}

QAudioDevice MicrophoneInput::device() const
{
    return d->device;
}

void MicrophoneInput::setDevice(const QAudioDevice& device)
{
    if (d->device == device)
        return;
    d->device = device;
    emit deviceChanged();
}

QAudioFormat MicrophoneInput::format() const
{
    return d->format;
}

bool MicrophoneInput::start(const QAudioFormat& format)
{
    d->format = format;
    if (d->device.isNull()) {
        qWarning() << "No input device. Lipsync will not start.";
        return false;
    }
    if (!d->captureBuffer.isOpen() && !d->captureBuffer.open(QIODevice::ReadWrite)) {
        qWarning() << "Failed to open audio buffer!";
        return false;
    }
    d->source.reset();
    d->source = std::make_unique<QAudioSource>(d->device, format);
    d->source->setBufferSize(kBufferChunks * format.bytesForDuration(kChunkMicroseconds));
    d->source->start(&d->captureBuffer);
    if (d->source->error() == QAudio::NoError) {
        watchSource();
        return true;
    }
    qWarning() << "Failed to open audio input device:" << d->device.description() << "error:" << d->source->error();
    stop();
    return false;
}

void MicrophoneInput::watchSource()
{
    // A device that goes away mid-capture stops the source with an error; without this the
    // owner would believe it still captures while no sound arrives.
    QAudioSource* source = d->source.get();
    connect(source, &QAudioSource::stateChanged, this, [this, source](QAudio::State state) {
        if (d->source.get() != source || state != QAudio::StoppedState || source->error() == QAudio::NoError)
            return;
        const QAudio::Error error = source->error();
        qWarning() << "Audio input device stopped:" << d->device.description() << "error:" << error;
        // The source is deleted later: this runs inside its own signal.
        d->source.release()->deleteLater();
        d->captureBuffer.close();
        emit errorOccurred(error);
    });
}

void MicrophoneInput::stop()
{
    if (d->source) {
        // Stopping emits stateChanged with no error; the watcher ignores that.
        QObject::disconnect(d->source.get(), nullptr, this, nullptr);
        d->source->stop();
        d->source.reset();
    }
    d->captureBuffer.close();
}

bool MicrophoneInput::isRunning() const
{
    return d->source != nullptr;
}

QAudio::Error MicrophoneInput::error() const
{
    return d->source ? d->source->error() : QAudio::NoError;
}

void MicrophoneInput::drain()
{
    const qint64 n = d->captureBuffer.pos();
    if (n <= 0)
        return;
    d->captureBuffer.seek(0);
    const QByteArray bytes = d->captureBuffer.read(n);
    if (!d->captureBuffer.reset())
        qWarning() << "Failed to reset audio buffer!";
    if (!bytes.isEmpty())
        emit dataReady(bytes);
}

} // namespace Vexalo::Orvena::Audio
