#pragma once

#include <cstdint>
#include <memory>

#include <QAudioFormat>
#include <QByteArray>
#include <QImage>
#include <QObject>
#include <QSize>
#include <QString>

class QVideoFrame;

namespace Vexalo::Orvena::QtEx {

// Decodes one local media file faster than real time for analysis: small RGB images of the
// video frames and, when asked for, its sound in 10 ms chunks released in step with the video.
class MediaFileDecoder : public QObject
{
    Q_OBJECT
public:
    explicit MediaFileDecoder(QObject* parent = nullptr);
    ~MediaFileDecoder() override;

    void setSource(const QString& path);
    QString source() const;
    void setPlaybackRate(double rate);
    double playbackRate() const;
    void setTargetSize(int width, int height);
    QSize targetSize() const;
    void setAudioFormat(const QAudioFormat& format);
    QAudioFormat audioFormat() const;
    bool isAudioEnabled() const;

    bool start();

    std::int64_t duration() const;
    std::int64_t position() const;
    bool hasAudio() const;
    bool hasVideo() const;
    double frameRate() const;

    // Samples a mapped frame into an image no larger than `target`; a null image when it
    // cannot be read.
    static QImage convertFrame(const QVideoFrame& frame, QSize target);

signals:
    void videoLoaded();
    void videoPositionChanged(std::int64_t position);
    void videoFrameReady(QImage image);
    void audioBufferReady(QByteArray buffer);
    void audioDecodeFinished();
    void audioPlaybackFinished();
    void errorOccurred(QString message);
    void finished();

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace Vexalo::Orvena::QtEx
