#include "qtex/MediaFileDecoder.h"

#include "qtex/GStreamerWorkarounds.h"
#include "qtex/VideoFrameConverter.h"

#include <algorithm>
#include <limits>

#include <QAudioBuffer>
#include <QAudioDecoder>
#include <QDebug>
#include <QFileInfo>
#include <QMediaMetaData>
#include <QMediaPlayer>
#include <QMetaEnum>
#include <QPointer>
#include <QTimer>
#include <QUrl>
#include <QVideoFrame>
#include <QVideoSink>

namespace Vexalo::Orvena::QtEx {
namespace {

// Decoded sound waits at most this long ahead of the video; the audio decoder waits while its
// buffers are not read, so a long track never sits in memory whole.
constexpr std::int64_t kQueueLimitUs = 5'000'000;

std::uint8_t clampByte(int value) { return std::uint8_t(std::clamp(value, 0, 255)); }

template <typename Enum> const char* nameOf(Enum value)
{
    const char* name = QMetaEnum::fromType<Enum>().valueToKey(int(value));
    return name ? name : "";
}

// The decoder's picture of a frame at the size asked for when the frame came.
VideoFrameConverter::Conversion conversionTo(QSize target)
{
    return [target](const QVideoFrame& frame) {
        if (!frame.size().isValid()) {
            qWarning() << "MediaFileDecoder: Received invalid video frame size.";
            return QImage();
        }
        return MediaFileDecoder::convertFrame(frame, target);
    };
}

} // namespace

struct MediaFileDecoder::Impl
{
    explicit Impl(MediaFileDecoder* owner) : q(owner) {}

    // Reads the audio decoder's buffers while the queue is within its limit; the rest waits in
    // the decoder until the release step makes room.
    void readBuffers()
    {
        while (audioDecoder && audioDecoder->bufferAvailable() && queuedDurationUs - releasedUs() < kQueueLimitUs) {
            const QAudioBuffer buffer = audioDecoder->read();
            if (!buffer.isValid() || buffer.byteCount() <= 0)
                continue;
            audioQueue.append(QByteArray(buffer.constData<char>(), buffer.byteCount()));
            queuedDurationUs += buffer.duration();
            if (!audioTimer && queuedDurationUs >= 100000) {
                qDebug() << "Audio buffer ready. Starting audio timer. Queue duration:" << queuedDurationUs
                         << "microseconds";
                startAudioTimer();
            }
        }
    }

    // The sound decoder starts once the player has loaded, when the video sink that it must
    // not pick up is known (see keepVideoSinkOutOfAudioDecoders).
    void startAudioDecoder()
    {
        if (audioDecoder && !audioDecoderStarted) {
            audioDecoderStarted = true;
            keepVideoSinkOutOfAudioDecoders();
            audioDecoder->start();
        }
    }

    std::int64_t releasedUs() const { return audioSentMs * 1000; }

    // The player has no sound output (the sound comes from the audio decoder), so on a file
    // without video nothing takes its only stream and the player stops with an error, before
    // or after it has told that the file loaded. The sound is then read by the audio decoder
    // alone, on its own clock; a file that cannot be read at all fails there.
    void playSoundAlone()
    {
        soundAlone = true;
        audioOnly = true;
        if (audioTimer)
            audioTimer->setInterval(0);
        if (!audioDecoder)
            return; // start() comes
        startAudioDecoder();
        mediaLoaded();
    }

    void mediaLoaded()
    {
        // The player tells of a load again after an error; the file is loaded once.
        if (loaded)
            return;
        loaded = true;
        emit q->videoLoaded();
    }

    // The bytes queued, counted up to `enough`.
    qsizetype queuedBytes(qsizetype enough) const
    {
        qsizetype bytes = 0;
        for (const QByteArray& buffer : audioQueue) {
            bytes += buffer.size();
            if (bytes >= enough)
                break;
        }
        return bytes;
    }

    void decodingFinished()
    {
        qDebug() << "Audio decoding finished. Total duration in queue:" << queuedDurationUs << "microseconds";
        audioDecodeDone = true;
        emit q->audioDecodeFinished();
        if (audioTimer || audioQueue.isEmpty()) {
            if (audioQueue.isEmpty() && !audioPlaybackFinishedSent) {
                audioPlaybackFinishedSent = true;
                emit q->audioPlaybackFinished();
            }
        } else {
            qDebug() << "Audio decoding finished; starting audio timer to drain queue.";
            startAudioTimer();
        }
    }

    void startAudioTimer()
    {
        if (audioTimer)
            return;
        audioTimer = new QTimer(q);
        audioTimer->setInterval(audioOnly ? 0 : 10);
        audioSentMs = audioOnly ? audioClockMs : 0;
        QObject::connect(audioTimer, &QTimer::timeout, q, [this] { releaseStep(); });
        audioTimer->start();
    }

    void releaseStep()
    {
        std::int64_t target = audioOnly ? audioClockMs : videoPositionMs;
        if (audioOnly)
            audioClockMs += 10;
        if (videoEnded)
            target = std::numeric_limits<std::int64_t>::max();
        const int chunkBytes = audioFormat.bytesForDuration(10000);
        while (target >= audioSentMs && !audioQueue.isEmpty()) {
            // Each chunk counts as 10 ms of the sound's clock, so one is released only whole
            // while the decoder is still behind: a short one would put the rest of the sound
            // late against the video. Only the last, after decoding ended, may be shorter.
            if (!audioDecodeDone && queuedBytes(chunkBytes) < chunkBytes)
                break;
            QByteArray chunk;
            int wanted = chunkBytes;
            while (wanted > 0 && !audioQueue.isEmpty()) {
                QByteArray& front = audioQueue.first();
                const int taken = int(std::min<qsizetype>(wanted, front.size()));
                chunk.append(front.constData(), taken);
                front.remove(0, taken);
                if (front.isEmpty())
                    audioQueue.removeFirst();
                wanted -= taken;
            }
            if (!chunk.isEmpty())
                emit q->audioBufferReady(chunk);
            audioSentMs += 10;
            // A format without a byte count for 10 ms would never drain the queue.
            if (chunkBytes <= 0)
                audioQueue.clear();
        }
        readBuffers();
        if (audioDecodeDone && audioQueue.isEmpty()) {
            audioTimer->stop();
            if (!audioPlaybackFinishedSent) {
                audioPlaybackFinishedSent = true;
                emit q->audioPlaybackFinished();
            }
        }
    }

    MediaFileDecoder* q;
    QPointer<QMediaPlayer> player;
    QPointer<QVideoSink> videoSink;
    QPointer<VideoFrameConverter> converter;
    QPointer<QAudioDecoder> audioDecoder;
    QPointer<QTimer> audioTimer;
    double playbackRate = 5.0;
    QSize targetSize{640, 360};
    QAudioFormat audioFormat;
    bool audioEnabled = false;
    bool audioDecoderStarted = false;
    bool audioDecodeDone = false;
    bool audioPlaybackFinishedSent = false;
    bool audioOnly = false;
    bool soundAlone = false;
    bool loaded = false;
    bool videoEnded = false;
    std::int64_t audioClockMs = 0;
    QList<QByteArray> audioQueue;
    std::int64_t queuedDurationUs = 0;
    std::int64_t releasedDurationUs = 0;
    std::int64_t videoPositionMs = 0;
    std::int64_t audioSentMs = 0;
};

MediaFileDecoder::MediaFileDecoder(QObject* parent) : QObject(parent), d(std::make_unique<Impl>(this))
{
    // The player and its sink are the decoder's own, so they stop and go with it.
    d->player = new QMediaPlayer(this);
    d->videoSink = new QVideoSink(this);
    d->player->setVideoOutput(nullptr);
    d->player->setVideoSink(d->videoSink);

    connect(d->player, &QMediaPlayer::mediaStatusChanged, this, [this](QMediaPlayer::MediaStatus status) {
        qDebug() << "MediaFileDecoder: Media status changed:" << status;
        if (status == QMediaPlayer::LoadedMedia) {
            qDebug() << "MediaFileDecoder: Media loaded. Duration (ms):" << d->player->duration();
            qDebug() << " hasAudio:" << d->player->hasAudio();
            d->audioOnly = d->soundAlone || !d->player->hasVideo();
            d->startAudioDecoder();
            if (d->audioTimer && d->audioOnly)
                d->audioTimer->setInterval(0);
            d->mediaLoaded();
        } else if (status == QMediaPlayer::EndOfMedia) {
            qDebug() << "MediaFileDecoder: End of media reached";
            // Sound after the last frame is released too, so the end of the audio comes.
            d->videoEnded = true;
            emit finished();
        }
    });
    connect(d->player, &QMediaPlayer::errorOccurred, this, [this](QMediaPlayer::Error error, const QString& text) {
        if (d->audioEnabled && !(d->loaded && d->player->hasVideo())) {
            qDebug() << "MediaFileDecoder: the player stopped (" << nameOf(error) << text
                     << "); the sound is read alone";
            d->playSoundAlone();
            return;
        }
        qWarning() << "MediaFileDecoder: MediaPlayer error occurred:" << nameOf(error) << text;
        emit errorOccurred(text);
    });
    connect(d->player, &QMediaPlayer::positionChanged, this, [this](qint64 position) {
        d->videoPositionMs = position;
        emit videoPositionChanged(position);
    });
    // Frames are converted away from the main thread (see VideoFrameConverter).
    d->converter = new VideoFrameConverter(d->videoSink, conversionTo(d->targetSize), this);
    connect(d->converter, &VideoFrameConverter::converted, this, [this](const QImage& image) {
        emit videoFrameReady(image);
        d->videoPositionMs = d->player ? d->player->position() : d->videoPositionMs;
        emit videoPositionChanged(d->videoPositionMs);
    });
}

MediaFileDecoder::~MediaFileDecoder()
{
    if (d->audioDecoder)
        d->audioDecoder->stop();
    if (d->player)
        d->player->stop();
}

void MediaFileDecoder::setSource(const QString& path)
{
    if (path.isEmpty()) {
        d->player->setSource(QUrl());
        return;
    }
    if (!QFileInfo::exists(path)) {
        qWarning() << "MediaFileDecoder::setSource: File does not exist:" << path;
        return;
    }
    d->player->setSource(QUrl::fromLocalFile(path));
}

QString MediaFileDecoder::source() const
{
    const QUrl url = d->player->source();
    if (url.isEmpty())
        return {};
    if (!url.isLocalFile()) {
        qWarning() << "MediaFileDecoder::source: Source URL is not a local file:" << url;
        return {};
    }
    return url.toLocalFile();
}

void MediaFileDecoder::setPlaybackRate(double rate) { d->playbackRate = rate; }
double MediaFileDecoder::playbackRate() const { return d->playbackRate; }
void MediaFileDecoder::setTargetSize(int width, int height)
{
    d->targetSize = QSize(width, height);
    d->converter->setConversion(conversionTo(d->targetSize));
}
QSize MediaFileDecoder::targetSize() const { return d->targetSize; }

void MediaFileDecoder::setAudioFormat(const QAudioFormat& format)
{
    d->audioFormat = format;
    d->audioEnabled = true;
}

QAudioFormat MediaFileDecoder::audioFormat() const { return d->audioFormat; }
bool MediaFileDecoder::isAudioEnabled() const { return d->audioEnabled; }

bool MediaFileDecoder::start()
{
    if (d->player->source().isEmpty()) {
        qWarning() << "MediaFileDecoder::start: Source video is not set.";
        return false;
    }
    if (d->audioEnabled && !d->audioDecoder) {
        d->audioDecoder = new QAudioDecoder(this);
        d->audioDecoder->setSource(d->player->source());
        d->audioDecoder->setAudioFormat(d->audioFormat);
        connect(d->audioDecoder, &QAudioDecoder::bufferReady, this, [this] { d->readBuffers(); });
        connect(d->audioDecoder, &QAudioDecoder::finished, this, [this] { d->decodingFinished(); });
        connect(d->audioDecoder, qOverload<QAudioDecoder::Error>(&QAudioDecoder::error), this,
                [this](QAudioDecoder::Error error) {
                    const QString text = d->audioDecoder ? d->audioDecoder->errorString() : QString();
                    qWarning() << "Audio decoder error:" << nameOf(error) << text;
                    // Without the player the sound is all there is: its failure is the file's.
                    if (d->soundAlone)
                        emit errorOccurred(text.isEmpty() ? QStringLiteral("the sound cannot be read") : text);
                });
        const auto status = d->player->mediaStatus();
        if (d->soundAlone)
            d->playSoundAlone();
        else if (status != QMediaPlayer::NoMedia && status != QMediaPlayer::LoadingMedia)
            d->startAudioDecoder();
        qDebug() << "MediaFileDecoder::start: Audio processing enabled with QAudioDecoder";
        qDebug() << "Audio format:" << d->audioFormat;
    }
    d->player->setPlaybackRate(d->playbackRate);
    qDebug() << "MediaFileDecoder::start: Starting playback at rate:" << d->playbackRate;
    d->player->play();
    return true;
}

std::int64_t MediaFileDecoder::duration() const { return d->player->duration(); }
std::int64_t MediaFileDecoder::position() const { return d->player->position(); }
bool MediaFileDecoder::hasAudio() const { return d->player->hasAudio(); }
// Once the player has stopped on an error, no picture comes, whatever streams it had found.
bool MediaFileDecoder::hasVideo() const { return !d->soundAlone && d->player->hasVideo(); }

double MediaFileDecoder::frameRate() const
{
    const QVariant value = d->player->metaData().value(QMediaMetaData::VideoFrameRate);
    bool ok = false;
    const double rate = value.toDouble(&ok);
    if (value.isValid() && ok && rate > 0)
        return rate;
    qWarning() << "MediaFileDecoder::frameRate: Could not retrieve frame rate from metadata";
    return 0.0;
}

QImage MediaFileDecoder::convertFrame(const QVideoFrame& source, QSize target)
{
    QVideoFrame frame(source);
    if (!frame.map(QVideoFrame::ReadOnly)) {
        qWarning() << "MediaFileDecoder: Failed to map video frame";
        return {};
    }
    const int srcW = frame.width(), srcH = frame.height();
    const int tw = target.width(), th = target.height();
    if (tw <= 0 || th <= 0) {
        qWarning() << "MediaFileDecoder: Invalid target size:" << target;
        frame.unmap();
        return {};
    }
    // A frame without pixels has nothing to sample (and no step to divide by).
    if (srcW <= 0 || srcH <= 0) {
        frame.unmap();
        return {};
    }
    const int outW = std::min(tw, srcW), outH = std::min(th, srcH);
    const int stepX = std::max(1, srcW / outW), stepY = std::max(1, srcH / outH);
    const auto format = frame.pixelFormat();
    auto planeHolds = [&](int plane, qint64 lines, qint64 lineBytes) {
        return frame.bits(plane) && frame.bytesPerLine(plane) >= lineBytes &&
               qint64(frame.mappedBytes(plane)) >= qint64(frame.bytesPerLine(plane)) * (lines - 1) + lineBytes;
    };
    QImage image;
    if (format == QVideoFrameFormat::Format_NV12) {
        if (!planeHolds(0, srcH, srcW) || !planeHolds(1, (srcH + 1) / 2, ((srcW + 1) / 2) * 2)) {
            frame.unmap();
            return {};
        }
        image = QImage(outW, outH, QImage::Format_RGB888);
        const uchar* luma = frame.bits(0);
        const uchar* chroma = frame.bits(1);
        const int stride0 = frame.bytesPerLine(0), stride1 = frame.bytesPerLine(1);
        for (int i = 0; i < outH; ++i) {
            const int sy = std::min(i * stepY, srcH - 1);
            uchar* out = image.scanLine(i);
            for (int j = 0; j < outW; ++j) {
                const int sx = std::min(j * stepX, srcW - 1);
                const int y = luma[qint64(sy) * stride0 + sx];
                const uchar* uv = chroma + qint64(sy / 2) * stride1 + (sx / 2) * 2;
                const int u = uv[0], v = uv[1];
                const int c = 298 * y;
                out[j * 3] = clampByte((c + 409 * v - 56992) >> 8);
                out[j * 3 + 1] = clampByte((c - 100 * u - 208 * v + 34784) >> 8);
                out[j * 3 + 2] = clampByte((c + 516 * u - 70688) >> 8);
            }
        }
    } else if (format == QVideoFrameFormat::Format_ARGB8888 || format == QVideoFrameFormat::Format_BGRA8888 ||
               format == QVideoFrameFormat::Format_RGBA8888) {
        if (!planeHolds(0, srcH, qint64(srcW) * 4)) {
            frame.unmap();
            return {};
        }
        const int r = format == QVideoFrameFormat::Format_ARGB8888 ? 1 : format == QVideoFrameFormat::Format_BGRA8888 ? 2 : 0;
        const int g = format == QVideoFrameFormat::Format_ARGB8888 ? 2 : 1;
        const int b = format == QVideoFrameFormat::Format_ARGB8888 ? 3 : format == QVideoFrameFormat::Format_BGRA8888 ? 0 : 2;
        image = QImage(outW, outH, QImage::Format_RGB888);
        const uchar* pixels = frame.bits(0);
        const int stride = frame.bytesPerLine(0);
        for (int i = 0; i < outH; ++i) {
            const uchar* row = pixels + qint64(std::min(i * stepY, srcH - 1)) * stride;
            uchar* out = image.scanLine(i);
            for (int j = 0; j < outW; ++j) {
                const uchar* pixel = row + qint64(std::min(j * stepX, srcW - 1)) * 4;
                out[j * 3] = pixel[r];
                out[j * 3 + 1] = pixel[g];
                out[j * 3 + 2] = pixel[b];
            }
        }
    } else {
        qWarning().nospace() << "MediaFileDecoder: Unsupported pixel format: "
                             << QVideoFrameFormat::pixelFormatToString(format) << ", using toImage() fallback";
        frame.unmap();
        return source.toImage().scaled(outW, outH, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    }
    frame.unmap();
    return image;
}

} // namespace Vexalo::Orvena::QtEx
