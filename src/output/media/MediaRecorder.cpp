#include "output/media/MediaRecorder.h"

#include <QAudioDevice>
#include <QAudioInput>
#include <QAudioSource>
#include <QFileInfo>

#include "output/media/CaptureSession.h"
#include "output/media/FfmpegEncoder.h"
#include "output/media/VideoFrameInput.h"

namespace Vexalo::Orvena::Viza::Media {

namespace {

EncoderFactory& encoderFactory()
{
    static EncoderFactory factory;
    return factory;
}

std::unique_ptr<Encoder> makeEncoder()
{
    if (encoderFactory())
        return encoderFactory()();
    return std::make_unique<FfmpegEncoder>();
}

} // namespace

void MediaRecorder::setEncoderFactoryForTesting(EncoderFactory factory)
{
    encoderFactory() = std::move(factory);
}

MediaRecorder::MediaRecorder(QObject* parent)
    : QObject(parent)
{}

MediaRecorder::~MediaRecorder()
{
    stopAudio();
    endEncoder();
}

QMediaFormat MediaRecorder::mediaFormat() const
{
    return format;
}
void MediaRecorder::setMediaFormat(const QMediaFormat& value)
{
    format = value;
}
QMediaRecorder::Quality MediaRecorder::quality() const
{
    return recordQuality;
}
void MediaRecorder::setQuality(QMediaRecorder::Quality value)
{
    recordQuality = value;
}
QMediaRecorder::EncodingMode MediaRecorder::encodingMode() const
{
    return mode;
}
void MediaRecorder::setEncodingMode(QMediaRecorder::EncodingMode value)
{
    mode = value;
}
QSize MediaRecorder::videoResolution() const
{
    return resolution;
}
void MediaRecorder::setVideoResolution(const QSize& value)
{
    resolution = value;
}
qreal MediaRecorder::videoFrameRate() const
{
    return frameRate;
}
void MediaRecorder::setVideoFrameRate(qreal value)
{
    frameRate = value;
}
int MediaRecorder::videoBitRate() const
{
    return videoRate;
}
void MediaRecorder::setVideoBitRate(int value)
{
    videoRate = value;
}
int MediaRecorder::audioBitRate() const
{
    return audioRate;
}
void MediaRecorder::setAudioBitRate(int value)
{
    audioRate = value;
}
int MediaRecorder::audioSampleRate() const
{
    return sampleRate;
}
void MediaRecorder::setAudioSampleRate(int value)
{
    sampleRate = value;
}
int MediaRecorder::audioChannelCount() const
{
    return channelCount;
}
void MediaRecorder::setAudioChannelCount(int value)
{
    channelCount = value;
}
QUrl MediaRecorder::outputLocation() const
{
    return location;
}
void MediaRecorder::setOutputLocation(const QUrl& value)
{
    location = value;
}
QUrl MediaRecorder::actualLocation() const
{
    return actual;
}
QMediaRecorder::RecorderState MediaRecorder::recorderState() const
{
    return state;
}
QMediaRecorder::Error MediaRecorder::error() const
{
    return lastError;
}
QString MediaRecorder::errorString() const
{
    return lastErrorString;
}

qint64 MediaRecorder::duration() const
{
    return encoder ? encoder->durationMs() : lastDuration;
}

void MediaRecorder::setCaptureSession(CaptureSession* value)
{
    session = value;
}

bool MediaRecorder::isFormatSupported(const QMediaFormat& format)
{
    if (!supportedFileFormats().contains(format.fileFormat()))
        return false;
    const auto video = supportedVideoCodecs(format.fileFormat());
    const auto audio = supportedAudioCodecs(format.fileFormat());
    return (format.videoCodec() == QMediaFormat::VideoCodec::Unspecified || video.contains(format.videoCodec())) &&
           (format.audioCodec() == QMediaFormat::AudioCodec::Unspecified || audio.contains(format.audioCodec()));
}

QList<QMediaFormat::FileFormat> MediaRecorder::supportedFileFormats()
{
    if (FfmpegEncoder::canWriteMpeg4())
        return {QMediaFormat::MPEG4};
    return {};
}

QList<QMediaFormat::AudioCodec> MediaRecorder::supportedAudioCodecs(QMediaFormat::FileFormat fileFormat)
{
    if (fileFormat == QMediaFormat::MPEG4 && FfmpegEncoder::canWriteMpeg4() && FfmpegEncoder::canEncodeMp3())
        return {QMediaFormat::AudioCodec::MP3};
    return {};
}

QList<QMediaFormat::VideoCodec> MediaRecorder::supportedVideoCodecs(QMediaFormat::FileFormat fileFormat)
{
    if (fileFormat == QMediaFormat::MPEG4 && FfmpegEncoder::canWriteMpeg4() && FfmpegEncoder::canEncodeH264())
        return {QMediaFormat::VideoCodec::H264};
    return {};
}

void MediaRecorder::setState(QMediaRecorder::RecorderState next)
{
    if (state == next)
        return;
    state = next;
    emit recorderStateChanged(next);
}

void MediaRecorder::fail(QMediaRecorder::Error error, const QString& text)
{
    lastError = error;
    lastErrorString = text;
    stopAudio();
    endEncoder();
    emit errorOccurred(error, text);
    setState(QMediaRecorder::StoppedState);
}

void MediaRecorder::endEncoder()
{
    if (!encoder)
        return;
    if (session && session->videoFrameInput())
        session->videoFrameInput()->setEncoder(nullptr);
    lastDuration = encoder->durationMs();
    encoder->disconnect(this);
    encoder.reset();
}

void MediaRecorder::record()
{
    if (state != QMediaRecorder::StoppedState)
        return;
    lastError = QMediaRecorder::NoError;
    lastErrorString.clear();
    lastDuration = 0;
    if (!isFormatSupported(format)) {
        fail(QMediaRecorder::FormatError, QStringLiteral("The media format cannot be written here."));
        return;
    }
    QString path = location.isLocalFile() ? location.toLocalFile() : location.toString();
    if (QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".mp4");
    actual = QUrl::fromLocalFile(path);

    EncoderSettings settings;
    settings.path = path;
    settings.videoSize = resolution;
    settings.frameRate = frameRate > 0 ? frameRate : 30;
    settings.videoBitRate = videoRate;
    settings.quality = recordQuality;
    settings.encodingMode = mode;
    encoder = makeEncoder();
    // A report that arrives after its encoder went belongs to no recording.
    Encoder* current = encoder.get();
    connect(current, &Encoder::failed, this, [this, current](const QString& text) {
        if (encoder.get() == current)
            fail(QMediaRecorder::ResourceError, text);
    });
    connect(current, &Encoder::finished, this, [this, current] {
        if (encoder.get() != current)
            return;
        endEncoder();
        setState(QMediaRecorder::StoppedState);
    });
    startAudio(settings);
    if (session && session->videoFrameInput())
        session->videoFrameInput()->setEncoder(encoder.get());
    setState(QMediaRecorder::RecordingState);
    encoder->start(settings);
}

void MediaRecorder::startAudio(EncoderSettings& settings)
{
    QAudioInput* input = session ? session->audioInput() : nullptr;
    if (!input || input->device().isNull())
        return;
    QAudioFormat wanted;
    wanted.setSampleRate(sampleRate > 0 ? sampleRate : input->device().maximumSampleRate());
    wanted.setChannelCount(channelCount > 0 ? channelCount : std::min(2, input->device().maximumChannelCount()));
    wanted.setSampleFormat(QAudioFormat::Int16);
    settings.audio = true;
    settings.audioBitRate = audioRate > 0 ? audioRate : 128000;
    settings.audioSampleRate = wanted.sampleRate();
    settings.audioChannelCount = wanted.channelCount();
    audioSource = std::make_unique<QAudioSource>(input->device(), wanted);
    QIODevice* stream = audioSource->start();
    if (!stream) {
        audioSource.reset();
        return;
    }
    connect(stream, &QIODevice::readyRead, this, [this, stream] {
        const QByteArray samples = stream->readAll();
        if (encoder && !samples.isEmpty())
            encoder->offerAudio(samples);
    });
}

void MediaRecorder::stopAudio()
{
    if (!audioSource)
        return;
    audioSource->stop();
    audioSource.reset();
}

void MediaRecorder::stop()
{
    if (state != QMediaRecorder::RecordingState || !encoder)
        return;
    stopAudio();
    if (session && session->videoFrameInput())
        session->videoFrameInput()->setEncoder(nullptr);
    encoder->finish();
}

} // namespace Vexalo::Orvena::Viza::Media
