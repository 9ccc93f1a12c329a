#pragma once
#include <QList>
#include <QMediaFormat>
#include <QMediaRecorder>
#include <QObject>
#include <QPointer>
#include <QSize>
#include <QUrl>

#include <memory>

#include "output/media/Encoder.h"

class QAudioSource;

namespace Vexalo::Orvena::Viza::Media {

class CaptureSession;

// Records what its capture session's inputs give into a file, with the members of a media
// recorder that the program's recorder uses. The file is written by an encoder of the
// platform's media libraries; tests give one of their own.
class MediaRecorder : public QObject
{
    Q_OBJECT
public:
    explicit MediaRecorder(QObject* parent = nullptr);
    ~MediaRecorder() override;

    QMediaFormat mediaFormat() const;
    void setMediaFormat(const QMediaFormat& format);
    QMediaRecorder::Quality quality() const;
    void setQuality(QMediaRecorder::Quality quality);
    QMediaRecorder::EncodingMode encodingMode() const;
    void setEncodingMode(QMediaRecorder::EncodingMode mode);
    QSize videoResolution() const;
    void setVideoResolution(const QSize& size);
    qreal videoFrameRate() const;
    void setVideoFrameRate(qreal rate);
    int videoBitRate() const;
    void setVideoBitRate(int bitRate);
    int audioBitRate() const;
    void setAudioBitRate(int bitRate);
    int audioSampleRate() const;
    void setAudioSampleRate(int rate);
    int audioChannelCount() const;
    void setAudioChannelCount(int count);
    QUrl outputLocation() const;
    void setOutputLocation(const QUrl& location);
    // The file being or last written: the output location with the container's extension.
    QUrl actualLocation() const;

    void record();
    void stop();
    QMediaRecorder::RecorderState recorderState() const;
    QMediaRecorder::Error error() const;
    QString errorString() const;
    // Milliseconds of video written.
    qint64 duration() const;

    // Whether files of that format can be written here, and what can.
    static bool isFormatSupported(const QMediaFormat& format);
    static QList<QMediaFormat::FileFormat> supportedFileFormats();
    static QList<QMediaFormat::AudioCodec> supportedAudioCodecs(QMediaFormat::FileFormat format);
    static QList<QMediaFormat::VideoCodec> supportedVideoCodecs(QMediaFormat::FileFormat format);

    // Where files are written; by default the platform's media libraries.
    static void setEncoderFactoryForTesting(EncoderFactory factory);

    // Set by the capture session the recorder is attached to.
    void setCaptureSession(CaptureSession* session);

signals:
    void recorderStateChanged(QMediaRecorder::RecorderState state);
    void errorOccurred(QMediaRecorder::Error error, const QString& errorString);

private:
    void setState(QMediaRecorder::RecorderState state);
    void fail(QMediaRecorder::Error error, const QString& text);
    void startAudio(EncoderSettings& settings);
    void stopAudio();
    void endEncoder();

    QMediaFormat format;
    QMediaRecorder::Quality recordQuality = QMediaRecorder::NormalQuality;
    QMediaRecorder::EncodingMode mode = QMediaRecorder::ConstantQualityEncoding;
    QSize resolution;
    qreal frameRate = 0;
    int videoRate = 0;
    int audioRate = 0;
    int sampleRate = -1;
    int channelCount = -1;
    QUrl location;
    QUrl actual;
    QMediaRecorder::RecorderState state = QMediaRecorder::StoppedState;
    QMediaRecorder::Error lastError = QMediaRecorder::NoError;
    QString lastErrorString;
    qint64 lastDuration = 0;
    QPointer<CaptureSession> session;
    std::unique_ptr<Encoder> encoder;
    std::unique_ptr<QAudioSource> audioSource;
};

} // namespace Vexalo::Orvena::Viza::Media
