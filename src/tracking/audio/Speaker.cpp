#include "tracking/audio/Speaker.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include <QAudioSink>
#include <QDebug>
#include <QMediaDevices>
#include <QTimer>

#include "tracking/audio/AudioStreamDevice.h"
#include "tracking/audio/WavReader.h"

namespace Vexalo::Orvena::Audio {

void SpeakerPlayback::queued(bool sinkActive)
{
    m_pending = true;
    m_awaiting = true;
    // A sink that already runs reports no new active state: the sound counts as started only
    // when it does.
    if (!sinkActive)
        m_started = false;
}

void SpeakerPlayback::stopped()
{
    m_pending = false;
    m_awaiting = false;
}

SpeakerPlayback::Effect SpeakerPlayback::onState(QAudio::State state, QAudio::Error error)
{
    Effect effect;
    switch (state) {
    case QAudio::ActiveState:
        m_pending = false;
        effect.started = m_awaiting && !m_started;
        if (m_awaiting)
            m_started = true;
        break;
    case QAudio::IdleState:
        m_pending = false;
        // An idle sink that never became active still ends the utterance, and a second idle
        // after one play ends nothing more.
        effect.finished = m_awaiting;
        m_awaiting = false;
        break;
    case QAudio::StoppedState:
        m_pending = false;
        effect.error = error != QAudio::NoError;
        effect.finished = m_awaiting;
        m_awaiting = false;
        break;
    case QAudio::SuspendedState:
        break;
    }
    return effect;
}

// How long a sink may run past its utterance's length before the play is taken as stalled.
constexpr int stallGraceMs = 5000;

struct Speaker::Impl
{
    QAudioSink* sink = nullptr;
    // A sink whose device goes away mid-play can stay active for ever without playing: the
    // utterance is then ended by this timer, so whoever waits for it goes on.
    QTimer* watchdog = nullptr;
    AudioStreamDevice* stream = nullptr;
    std::optional<QAudioFormat> sinkFormat;
    SpeakerPlayback playback;
    qint32 wavSize = 0;
    QAudioDevice device;
    QByteArray sinkDeviceId;
    double volume = 1.0;

    void createSink(Speaker* owner, const QAudioDevice& output, const QAudioFormat& format)
    {
        sinkFormat = format;
        sinkDeviceId = output.id();
        stream = new AudioStreamDevice();
        stream->open(QIODevice::ReadOnly);
        sink = new QAudioSink(output, format);
        QObject::connect(sink, &QAudioSink::stateChanged, owner, &Speaker::onSinkStateChanged);
        sink->setVolume(float(volume));
    }

    void releaseSink()
    {
        if (sink) {
            QObject::disconnect(sink, nullptr, nullptr, nullptr);
            sink->stop();
            sink->deleteLater();
            sink = nullptr;
        }
        if (stream) {
            stream->close();
            stream->deleteLater();
            stream = nullptr;
        }
        sinkFormat.reset();
        sinkDeviceId.clear();
    }

    QAudioDevice output() const { return device.isNull() ? QMediaDevices::defaultAudioOutput() : device; }
};

Speaker::Speaker(QObject* parent)
    : QObject(parent)
    , d(std::make_unique<Impl>())
{
    d->watchdog = new QTimer(this);
    d->watchdog->setSingleShot(true);
    connect(d->watchdog, &QTimer::timeout, this, [this] {
        if (!d->playback.awaiting())
            return;
        qWarning().noquote() << QStringLiteral("Speaker: 再生エラー wav.size=%1 出力が進まないため停止").arg(d->wavSize);
        if (d->sink)
            d->sink->stop();
        // A sink that reports nothing on stop still ends the utterance here, once.
        if (d->playback.awaiting())
            onSinkStateChanged(QAudio::StoppedState);
        d->releaseSink();
    });
}

Speaker::~Speaker()
{
    stop();
    d->releaseSink();
}

bool Speaker::adaptFormat(const Supports& supports, QAudioFormat& format, QByteArray& pcm)
{
    if (supports(format))
        return true;
    if (format.sampleRate() != 24000 || format.channelCount() != 1 || format.sampleFormat() != QAudioFormat::Int16)
        return false;
    QAudioFormat candidate = format;
    candidate.setSampleRate(48000);
    if (supports(candidate)) {
        pcm = upsample2x(pcm);
        format = candidate;
        return true;
    }
    candidate.setChannelCount(2);
    candidate.setChannelConfig(QAudioFormat::ChannelConfigUnknown);
    if (supports(candidate)) {
        pcm = monoToStereo(upsample2x(pcm));
        format = candidate;
        return true;
    }
    candidate.setSampleRate(24000);
    if (supports(candidate)) {
        pcm = monoToStereo(pcm);
        format = candidate;
        return true;
    }
    return false;
}

bool Speaker::play(const QByteArray& wav)
{
    if (wav.isEmpty()) {
        qWarning().noquote() << "Speaker: 空の WAV をスキップ";
        return false;
    }
    QAudioFormat format;
    QByteArray pcm;
    if (!readWav(wav, format, pcm)) {
        qWarning().noquote() << "Speaker: WAV 解析失敗";
        return false;
    }
    const QAudioDevice output = d->output();
    if (output.isNull()) {
        qWarning().noquote() << "Speaker: 音声出力デバイスなし";
        return false;
    }
    if (!adaptFormat([&output](const QAudioFormat& f) { return output.isFormatSupported(f); }, format, pcm)) {
        qWarning().noquote() << QStringLiteral("Speaker: フォーマット非対応 sampleRate=%1 channels=%2")
                                    .arg(format.sampleRate())
                                    .arg(format.channelCount());
        return false;
    }
    d->wavSize = qint32(wav.size());

    if (d->sink) {
        const bool sameFormat = d->sinkFormat && d->sinkFormat->sampleRate() == format.sampleRate()
                                && d->sinkFormat->channelCount() == format.channelCount()
                                && d->sinkFormat->sampleFormat() == format.sampleFormat();
        // A warm-up sink that still runs on its empty stream would take the sound without a new
        // active state, so its start would go unannounced: such a sink is made anew too.
        const bool warmingUp = d->sink->state() == QAudio::ActiveState && !d->playback.awaiting();
        if (!sameFormat || d->sinkDeviceId != output.id() || d->sink->state() == QAudio::StoppedState || warmingUp) {
            qDebug().noquote() << "Speaker: sink 再作成（フォーマット/デバイス変更 または 停止済み）";
            d->releaseSink();
        }
    }
    const bool created = !d->sink;
    if (created)
        d->createSink(this, output, format);
    d->playback.queued(!created && d->sink->state() == QAudio::ActiveState);
    d->stream->setData(pcm);
    if (created)
        d->sink->start(d->stream);
    d->watchdog->start(int(format.durationForBytes(qint32(pcm.size())) / 1000) + stallGraceMs);
    return true;
}

void Speaker::stop()
{
    d->watchdog->stop();
    d->playback.stopped();
    if (d->stream)
        d->stream->clear();
    if (d->sink)
        d->sink->stop();
}

void Speaker::warmup()
{
    if (d->sink)
        return;
    const QAudioDevice output = d->output();
    if (output.isNull())
        return;
    QAudioFormat format;
    format.setSampleRate(24000);
    format.setChannelCount(1);
    format.setSampleFormat(QAudioFormat::Int16);
    QByteArray empty;
    if (!adaptFormat([&output](const QAudioFormat& f) { return output.isFormatSupported(f); }, format, empty)) {
        qDebug().noquote() << "Speaker: warmup スキップ（フォーマット非対応）";
        return;
    }
    d->createSink(this, output, format);
    d->sink->start(d->stream);
    qDebug().noquote() << QStringLiteral("Speaker: warmup 完了 format=%1Hz %2ch").arg(format.sampleRate()).arg(format.channelCount());
}

void Speaker::setVolume(double volume)
{
    // A value that is no number would pass the clamp unchanged.
    if (std::isnan(volume))
        return;
    d->volume = std::clamp(volume, 0.0, 1.0);
    if (d->sink)
        d->sink->setVolume(float(d->volume));
}

double Speaker::volume() const
{
    return d->volume;
}

QAudioDevice Speaker::device() const
{
    return d->device;
}

void Speaker::setDevice(const QAudioDevice& device)
{
    if (device == d->device)
        return;
    d->device = device;
    emit deviceChanged();
}

bool Speaker::isPlaying() const
{
    return d->sink && d->sink->state() == QAudio::ActiveState;
}

bool Speaker::isBusy() const
{
    // Busy with a sound accepted and not yet ended; a warm-up sink running on nothing is not.
    return d->playback.awaiting() || d->playback.pending();
}

void Speaker::onSinkStateChanged(QAudio::State state)
{
    const QAudio::Error error = d->sink ? d->sink->error() : QAudio::NoError;
    const SpeakerPlayback::Effect effect = d->playback.onState(state, error);
    if (effect.started) {
        qDebug().noquote() << QStringLiteral("Speaker: 再生開始 wav.size=%1").arg(d->wavSize);
        emit started();
    }
    if (effect.error) {
        qWarning().noquote()
            << QStringLiteral("Speaker: 再生エラー wav.size=%1 QAudioSink error=%2").arg(d->wavSize).arg(int(error));
        d->releaseSink();
    }
    if (effect.finished) {
        d->watchdog->stop();
        if (state == QAudio::IdleState)
            qDebug().noquote() << QStringLiteral("Speaker: 再生終了 wav.size=%1").arg(d->wavSize);
        emit finished();
    }
}

} // namespace Vexalo::Orvena::Audio
