#include "tracking/audio/Speaker.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>

#include <QAudioSink>
#include <QDebug>
#include <QElapsedTimer>
#include <QMediaDevices>
#include <QThread>
#include <QTimer>

#include "tracking/audio/AudioStreamDevice.h"
#include "tracking/audio/WavReader.h"

namespace Vexalo::Orvena::Audio {

void SpeakerPlayback::queued(qint64 begin, qint64 end, qint64 slack)
{
    m_begin = begin;
    m_end = end;
    m_slack = slack;
    m_started = false;
    m_awaiting = true;
}

void SpeakerPlayback::stopped()
{
    m_awaiting = false;
}

SpeakerPlayback::Effect SpeakerPlayback::update(QAudio::State state, QAudio::Error error, qint64 taken, qint64 played,
                                                bool overdue)
{
    Effect effect;
    if (!m_awaiting)
        return effect;
    if (state == QAudio::StoppedState) {
        // The sink ended on its own (a failure, or a device that went): the utterance ends here,
        // announced as started only if it was.
        effect.error = error != QAudio::NoError;
        effect.finished = true;
        m_awaiting = false;
        return effect;
    }
    const bool done = taken >= m_end && (played + m_slack >= m_end || overdue);
    if (!m_started && (played > m_begin || done)) {
        m_started = true;
        effect.started = true;
    }
    if (done) {
        effect.finished = true;
        m_awaiting = false;
    }
    return effect;
}

SpeakerSink::~SpeakerSink() = default;

namespace {

// How long a sink may go without taking or playing anything of its utterance before the play
// is taken as stalled.
constexpr int stallGraceMs = 5000;
// How often the sink's progress is read while an utterance plays: within a display frame.
constexpr int progressIntervalMs = 10;
// The played time a sink reports trails the sound by a little; within this the sound is out.
constexpr qint64 playedSlackUs = 10000;
// How long past the time its last bytes take to play a sink may report less than all of them.
constexpr int drainGraceMs = 500;

// Qt's sink feeds itself from the timers of the thread it lives on. On the GUI thread a long
// frame (a window drawn by the software renderer on a loaded machine) let its buffer run dry
// again and again, and the voice stuttered; on a thread of its own, which does nothing else, it
// is fed on time. Every call waits for the thread, so the sink's state reads as on one thread.
class QtSpeakerSink final : public SpeakerSink
{
public:
    QtSpeakerSink(const QAudioDevice& device, const QAudioFormat& format)
    {
        thread.setObjectName(QStringLiteral("Speaker"));
        anchor.moveToThread(&thread);
        thread.start();
        onThread([&] {
            sink = new QAudioSink(device, format);
            // Told from the sink's thread; the speaker, on its own thread, gets it queued.
            QObject::connect(sink, &QAudioSink::stateChanged, sink,
                             [this](QAudio::State state) { emit stateChanged(state); }, Qt::DirectConnection);
        });
    }
    ~QtSpeakerSink() override
    {
        onThread([&] {
            delete sink;
            sink = nullptr;
        });
        thread.quit();
        thread.wait();
    }
    void start(QIODevice* source) override
    {
        onThread([&] { sink->start(source); });
    }
    void stop() override
    {
        onThread([&] { sink->stop(); });
    }
    QAudio::State state() const override
    {
        QAudio::State state = QAudio::StoppedState;
        onThread([&] { state = sink->state(); });
        return state;
    }
    QAudio::Error error() const override
    {
        QAudio::Error error = QAudio::NoError;
        onThread([&] { error = sink->error(); });
        return error;
    }
    qint64 processedUSecs() const override
    {
        qint64 us = 0;
        onThread([&] { us = sink->processedUSecs(); });
        return us;
    }
    void setVolume(float volume) override
    {
        onThread([&] { sink->setVolume(volume); });
    }

private:
    template <typename F>
    void onThread(F&& f) const
    {
        QMetaObject::invokeMethod(&anchor, std::forward<F>(f), Qt::BlockingQueuedConnection);
    }

    QThread thread;
    // Lives on the sink's thread, so that calls can be run there.
    mutable QObject anchor;
    QAudioSink* sink = nullptr;
};

} // namespace

struct Speaker::Impl
{
    SpeakerSink* sink = nullptr;
    SinkFactory factory;
    // A sink whose device goes away mid-play can stay active for ever without playing: the
    // utterance is then ended by this timer, so whoever waits for it goes on.
    QTimer* watchdog = nullptr;
    QTimer* progress = nullptr;
    AudioStreamDevice* stream = nullptr;
    std::optional<QAudioFormat> sinkFormat;
    SpeakerPlayback playback;
    qint32 wavSize = 0;
    qint64 soundMs = 0;
    QAudioDevice device;
    QByteArray sinkDeviceId;
    double volume = 1.0;
    qint64 lastTaken = -1;
    qint64 lastPlayed = -1;
    QElapsedTimer drainClock;
    qint64 drainLimitMs = 0;

    void createSink(Speaker* owner, const QAudioDevice& output, const QAudioFormat& format)
    {
        sinkFormat = format;
        sinkDeviceId = output.id();
        stream = new AudioStreamDevice();
        stream->open(QIODevice::ReadOnly);
        sink = factory ? factory(output, format) : new QtSpeakerSink(output, format);
        QObject::connect(sink, &SpeakerSink::stateChanged, owner, &Speaker::onSinkStateChanged);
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

    qint64 playedBytes() const
    {
        return sinkFormat ? sinkFormat->bytesForDuration(sink->processedUSecs()) : 0;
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
        d->progress->stop();
        d->playback.stopped();
        d->releaseSink();
        emit finished();
    });
    d->progress = new QTimer(this);
    d->progress->setInterval(progressIntervalMs);
    connect(d->progress, &QTimer::timeout, this, [this] {
        if (d->sink)
            checkProgress(d->sink->state());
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
    d->soundMs = format.durationForBytes(qint32(std::min<qsizetype>(pcm.size(), INT32_MAX))) / 1000;

    if (d->sink) {
        const bool sameFormat = d->sinkFormat && d->sinkFormat->sampleRate() == format.sampleRate()
                                && d->sinkFormat->channelCount() == format.channelCount()
                                && d->sinkFormat->sampleFormat() == format.sampleFormat();
        if (!sameFormat || d->sinkDeviceId != output.id() || d->sink->state() == QAudio::StoppedState) {
            qDebug().noquote() << "Speaker: sink 再作成（フォーマット/デバイス変更 または 停止済み）";
            d->releaseSink();
        }
    }
    const bool created = !d->sink;
    if (created)
        d->createSink(this, output, format);
    // The utterance is the span of the stream's bytes that comes next: what the sink took
    // before is behind it, whether it was played yet or not.
    const qint64 begin = d->stream->taken();
    d->playback.queued(begin, begin + pcm.size(), format.bytesForDuration(playedSlackUs));
    d->lastTaken = d->lastPlayed = -1;
    d->drainClock.invalidate();
    d->stream->setData(pcm);
    if (created)
        d->sink->start(d->stream);
    d->watchdog->start(stallGraceMs);
    d->progress->start();
    return true;
}

void Speaker::stop()
{
    d->watchdog->stop();
    d->progress->stop();
    d->playback.stopped();
    if (d->stream)
        d->stream->clear();
    if (d->sink)
        d->sink->stop();
}

void Speaker::setSinkFactory(SinkFactory factory)
{
    d->factory = std::move(factory);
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
    return d->playback.awaiting();
}

qint64 Speaker::playedUSecs() const
{
    if (!d->sink || !d->sinkFormat)
        return 0;
    // What the sink played before the utterance's first byte belongs to the ones before it.
    const qint64 length = d->playback.end() - d->playback.begin();
    const qint64 played = std::clamp<qint64>(d->playedBytes() - d->playback.begin(), 0, length);
    return d->sinkFormat->durationForBytes(qint32(std::min<qint64>(played, INT32_MAX)));
}

void Speaker::onSinkStateChanged(QAudio::State state)
{
    checkProgress(state);
}

void Speaker::checkProgress(QAudio::State state)
{
    if (!d->sink || !d->playback.awaiting())
        return;
    const QAudio::Error error = d->sink->error();
    const qint64 taken = d->stream->taken();
    const qint64 played = d->playedBytes();
    if (taken != d->lastTaken || played != d->lastPlayed) {
        // Still moving: a sink fed late by a busy thread is not stalled.
        d->lastTaken = taken;
        d->lastPlayed = played;
        d->watchdog->start(stallGraceMs);
    }
    bool overdue = false;
    if (taken >= d->playback.end()) {
        if (!d->drainClock.isValid()) {
            d->drainClock.start();
            const qint64 left = std::max<qint64>(0, d->playback.end() - played);
            d->drainLimitMs = d->sinkFormat->durationForBytes(qint32(std::min<qint64>(left, INT32_MAX))) / 1000
                              + drainGraceMs;
        }
        overdue = d->drainClock.elapsed() > d->drainLimitMs;
    }
    const SpeakerPlayback::Effect effect = d->playback.update(state, error, taken, played, overdue);
    if (effect.started) {
        // With the sound's length: a run's log then tells how much was to be heard.
        qInfo().noquote()
            << QStringLiteral("Speaker: 再生開始 wav.size=%1 length=%2ms").arg(d->wavSize).arg(d->soundMs);
        emit started();
    }
    if (effect.error) {
        qWarning().noquote()
            << QStringLiteral("Speaker: 再生エラー wav.size=%1 QAudioSink error=%2").arg(d->wavSize).arg(int(error));
        d->releaseSink();
    }
    if (effect.finished) {
        d->watchdog->stop();
        d->progress->stop();
        if (!effect.error)
            qInfo().noquote() << QStringLiteral("Speaker: 再生終了 wav.size=%1").arg(d->wavSize);
        emit finished();
    }
}

} // namespace Vexalo::Orvena::Audio
