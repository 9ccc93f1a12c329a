#pragma once
#include "output/media/VideoFrame.h"
#include <QByteArray>
#include <QMediaRecorder>
#include <QObject>
#include <QSize>
#include <QString>

#include <functional>
#include <memory>

namespace Vexalo::Orvena::Viza::Media {

// What one recording is written with: an MPEG-4 file of H.264 video and, with audio, MP3.
struct EncoderSettings
{
    QString path;
    QSize videoSize;
    qreal frameRate = 30;
    int videoBitRate = 0;
    QMediaRecorder::Quality quality = QMediaRecorder::NormalQuality;
    QMediaRecorder::EncodingMode encodingMode = QMediaRecorder::ConstantQualityEncoding;
    bool audio = false;
    int audioBitRate = 0;
    int audioSampleRate = 0;
    int audioChannelCount = 0;
};

// Writes one file from pushed pictures and sound, on a thread of its own: the caller only hands
// things over and never waits for the encoding.
class Encoder : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    // Opens the file and begins; a failure comes as failed().
    virtual void start(const EncoderSettings& settings) = 0;
    // Takes a picture whose start and end times (microseconds from the start) say how long it
    // shows: pictures follow one another, each showing from where the one before ended until
    // its end time, and the video lasts until the last one's end. False while the queue is full
    // (readyForFrame() tells when it has room again).
    virtual bool offerFrame(const VideoFrame& frame) = 0;
    // Interleaved 16-bit samples at the settings' rate and channel count, the first taken at
    // the start.
    virtual void offerAudio(const QByteArray& samples) = 0;
    // Ends the file after what was taken; finished() follows once it is complete.
    virtual void finish() = 0;
    // How long the written video lasts so far.
    virtual qint64 durationMs() const = 0;

signals:
    void readyForFrame();
    void failed(const QString& text);
    void finished();
};

using EncoderFactory = std::function<std::unique_ptr<Encoder>()>;

} // namespace Vexalo::Orvena::Viza::Media
