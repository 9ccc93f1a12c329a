#include "qtex/AudioBufferOutput.h"

#include "qtex/GStreamerWorkarounds.h"

#include <QAudioDecoder>
#include <QMediaPlayer>

namespace Vexalo::Orvena::QtEx {
namespace {

// The decoder runs at most this far ahead of the player; the decoder waits while buffers
// are not read, so a long track never sits in memory whole.
constexpr qint64 kReadAheadUs = 2'000'000;
// Buffers up to this far past the position go out with it, so analysis is never late.
constexpr qint64 kLeadUs = 20'000;

} // namespace

AudioBufferOutput::AudioBufferOutput(const QAudioFormat& format, QMediaPlayer* player)
    : QObject(player), m_format(format), m_player(player)
{
    connect(player, &QMediaPlayer::positionChanged, this, [this](qint64 position) {
        if (position < m_lastPositionMs)
            restart();
        m_lastPositionMs = position;
        release(position);
    });
    connect(player, &QMediaPlayer::mediaStatusChanged, this, [this](QMediaPlayer::MediaStatus status) {
        if (status == QMediaPlayer::EndOfMedia) {
            m_ended = true;
            readAvailable();
        }
    });
    connect(player, &QMediaPlayer::sourceChanged, this, &AudioBufferOutput::restart);
    restart();
}

AudioBufferOutput::~AudioBufferOutput()
{
    if (m_decoder)
        m_decoder->stop();
}

void AudioBufferOutput::restart()
{
    if (m_decoder) {
        m_decoder->stop();
        delete m_decoder;
    }
    m_queue.clear();
    m_ended = false;
    m_lastPositionMs = m_player ? m_player->position() : 0;
    if (!m_player || m_player->source().isEmpty())
        return;
    // The sound decoder starts once the player has loaded, when the video sink that it must
    // not pick up is known (see keepVideoSinkOutOfAudioDecoders).
    const auto status = m_player->mediaStatus();
    if (status == QMediaPlayer::NoMedia || status == QMediaPlayer::LoadingMedia) {
        connect(m_player, &QMediaPlayer::mediaStatusChanged, this, &AudioBufferOutput::startWhenLoaded,
                Qt::UniqueConnection);
        return;
    }
    startDecoder();
}

void AudioBufferOutput::startWhenLoaded(QMediaPlayer::MediaStatus status)
{
    if (status == QMediaPlayer::NoMedia || status == QMediaPlayer::LoadingMedia || m_decoder)
        return;
    disconnect(m_player, &QMediaPlayer::mediaStatusChanged, this, &AudioBufferOutput::startWhenLoaded);
    startDecoder();
}

void AudioBufferOutput::startDecoder()
{
    keepVideoSinkOutOfAudioDecoders();
    m_decoder = new QAudioDecoder(this);
    m_decoder->setAudioFormat(m_format);
    m_decoder->setSource(m_player->source());
    connect(m_decoder, &QAudioDecoder::bufferReady, this, &AudioBufferOutput::readAvailable);
    m_decoder->start();
}

void AudioBufferOutput::readAvailable()
{
    if (!m_decoder)
        return;
    const qint64 positionUs = m_lastPositionMs * 1000;
    while (m_decoder->bufferAvailable()) {
        const qint64 queuedEnd = m_queue.isEmpty() ? 0 : m_queue.last().startTime() + m_queue.last().duration();
        if (!m_ended && !m_queue.isEmpty() && queuedEnd - positionUs > kReadAheadUs)
            break;
        const QAudioBuffer buffer = m_decoder->read();
        if (buffer.isValid())
            m_queue.enqueue(buffer);
    }
    release(m_lastPositionMs);
}

void AudioBufferOutput::release(qint64 positionMs)
{
    // After the end of the media everything left goes out, as the player has played it all.
    const qint64 limit = positionMs * 1000 + kLeadUs;
    bool released = false;
    while (!m_queue.isEmpty() && (m_ended || m_queue.head().startTime() <= limit)) {
        emit audioBufferReceived(m_queue.dequeue());
        released = true;
    }
    // Room again: read what the decoder kept waiting.
    if (released && m_decoder && m_decoder->bufferAvailable())
        QMetaObject::invokeMethod(this, &AudioBufferOutput::readAvailable, Qt::QueuedConnection);
}

} // namespace Vexalo::Orvena::QtEx
