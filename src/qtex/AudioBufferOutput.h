#pragma once

#include <QAudioBuffer>
#include <QAudioFormat>
#include <QMediaPlayer>
#include <QObject>
#include <QPointer>
#include <QQueue>

class QAudioDecoder;

namespace Vexalo::Orvena::QtEx {

// The decoded sound of what a media player plays, as buffers in a chosen format, released as
// the player's position reaches them. Qt 6.4 has no QAudioBuffer output for a player
// (QAudioBufferOutput came later), so this decodes the player's source a second time with a
// QAudioDecoder and paces the buffers by the player's position. It lives as the player's child.
class AudioBufferOutput : public QObject
{
    Q_OBJECT
public:
    AudioBufferOutput(const QAudioFormat& format, QMediaPlayer* player);
    ~AudioBufferOutput() override;

    QAudioFormat format() const { return m_format; }

signals:
    void audioBufferReceived(const QAudioBuffer& buffer);

private:
    void restart();
    void startWhenLoaded(QMediaPlayer::MediaStatus status);
    void startDecoder();
    void readAvailable();
    void release(qint64 positionMs);

    QAudioFormat m_format;
    QPointer<QMediaPlayer> m_player;
    QPointer<QAudioDecoder> m_decoder;
    QQueue<QAudioBuffer> m_queue;
    bool m_ended = false;
    qint64 m_lastPositionMs = 0;
};

} // namespace Vexalo::Orvena::QtEx
