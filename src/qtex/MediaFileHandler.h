#pragma once

#include <memory>

#include <QAudioFormat>
#include <QByteArray>
#include <QImage>
#include <QObject>
#include <QString>

namespace Vexalo::Orvena::QtEx {

// Plays one local video file in real time, with its sound on the default audio output, and
// passes on its frames, on request its decoded sound, and its loaded, end and error events.
// Handlers opened on the same path share one player, so several users follow one playback.
class MediaFileHandler : public QObject
{
    Q_OBJECT
public:
    MediaFileHandler(const QString& path, QObject* parent = nullptr);
    ~MediaFileHandler() override;

    void play();
    void pause();
    void stop();
    void restart();

    void setSource(const QString& path);
    QString source() const;
    void setMuted(bool muted);
    bool isMuted() const;
    void setAudioFormat(const QAudioFormat& format);

    bool isLoaded() const;
    bool isValid() const;
    bool hasAudio() const;
    bool hasVideo() const;
    qint64 duration() const;

signals:
    void loaded();
    void updated(QImage image);
    void audioBufferReceived(QByteArray buffer);
    void errorOccurred(QString message);
    void finished();

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace Vexalo::Orvena::QtEx
