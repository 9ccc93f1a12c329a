#include "qtex/MediaFileHandler.h"

#include <map>

#include <QAudioOutput>
#include <QDebug>
#include <QFileInfo>
#include <QMediaMetaData>
#include <QMediaPlayer>
#include <QPointer>
#include <QUrl>
#include <QVideoFrame>
#include <QVideoSink>

#include "qtex/AudioBufferOutput.h"
#include "qtex/VideoFrameConverter.h"

namespace Vexalo::Orvena::QtEx {
namespace {

// One player per path as given (no normalisation), shared by the handlers opened on it.
std::map<QString, std::weak_ptr<QMediaPlayer>>& playerCache()
{
    static std::map<QString, std::weak_ptr<QMediaPlayer>> cache;
    return cache;
}

AudioBufferOutput* audioBufferOutputOf(QMediaPlayer* player)
{
    return player->findChild<AudioBufferOutput*>(QString(), Qt::FindDirectChildrenOnly);
}

// The picture of a frame. A frame whose fourth byte is padding (videos in RGB) is opaque,
// but the GPU conversion a display brings hands that byte on as alpha, which is zero, and
// the picture came out fully transparent: such a picture keeps its colours and is made
// opaque.
QImage frameImage(const QVideoFrame& frame)
{
    QImage image = frame.toImage();
    switch (frame.pixelFormat()) {
    case QVideoFrameFormat::Format_XRGB8888:
    case QVideoFrameFormat::Format_BGRX8888:
    case QVideoFrameFormat::Format_XBGR8888:
    case QVideoFrameFormat::Format_RGBX8888:
        break;
    default:
        return image;
    }
    QImage::Format opaque = QImage::Format_Invalid;
    switch (image.format()) {
    case QImage::Format_ARGB32:
    case QImage::Format_ARGB32_Premultiplied:
        opaque = QImage::Format_RGB32;
        break;
    case QImage::Format_RGBA8888:
    case QImage::Format_RGBA8888_Premultiplied:
        opaque = QImage::Format_RGBX8888;
        break;
    default:
        return image;
    }
    // The colours were never multiplied by that zero, so they stay as they are. Alpha is the
    // top of a 32-bit word in the first layout and the fourth byte in the second.
    for (int y = 0; y < image.height(); ++y) {
        uchar* line = image.scanLine(y);
        if (opaque == QImage::Format_RGB32) {
            auto* pixel = reinterpret_cast<quint32*>(line);
            for (int x = 0; x < image.width(); ++x)
                pixel[x] |= 0xff000000u;
        } else {
            for (int x = 0; x < image.width(); ++x)
                line[4 * x + 3] = 0xff;
        }
    }
    image.reinterpretAsFormat(opaque);
    return image;
}

VideoFrameConverter* converterOf(QMediaPlayer* player)
{
    return player->findChild<VideoFrameConverter*>(QString(), Qt::FindDirectChildrenOnly);
}

} // namespace

struct MediaFileHandler::Impl
{
    std::shared_ptr<QMediaPlayer> player;
    QPointer<AudioBufferOutput> audioBufferOutput;
    QAudioFormat audioFormat;
};

MediaFileHandler::MediaFileHandler(const QString& path, QObject* parent)
    : QObject(parent), d(std::make_unique<Impl>())
{
    auto& cache = playerCache();
    if (auto found = cache.find(path); found != cache.end())
        d->player = found->second.lock();
    if (!d->player) {
        d->player = std::make_shared<QMediaPlayer>();
        auto* sink = new QVideoSink(d->player.get());
        auto* output = new QAudioOutput(d->player.get());
        // The outputs go in before the source. A sound output joined to a file that is
        // already loading is linked whether or not the file has sound, and in a video without
        // sound it then waits for sound that never comes: the video never left its first
        // frame, and even that came only if this thread took it up within a fraction of a
        // second, which a loaded machine missed. A source set afterwards links each output
        // only to a stream the file has.
        d->player->setVideoSink(sink);
        d->player->setAudioOutput(output);
        // Made after the sink, so it goes after the sink when the player does.
        new VideoFrameConverter(sink, frameImage, d->player.get());
        d->player->setSource(QUrl::fromLocalFile(path));
        cache[path] = d->player;
    }
    QMediaPlayer* player = d->player.get();
    connect(player, &QMediaPlayer::mediaStatusChanged, this, [this](QMediaPlayer::MediaStatus status) {
        qDebug() << "mediaStatusChanged" << status;
        QMediaPlayer* player = d->player.get();
        if (status == QMediaPlayer::LoadedMedia) {
            qDebug() << "LoadedMedia!";
            qDebug() << "mediaStatus" << player->mediaStatus();
            qDebug() << "isSeekable" << player->isSeekable();
            qDebug() << "position" << player->position();
            qDebug() << "duration" << player->duration();
            qDebug() << "activeAudioTrack" << player->activeAudioTrack();
            qDebug() << "hasAudio" << player->hasAudio();
            qDebug() << "audioOutput" << player->audioOutput();
            qDebug() << "audioBufferOutput" << audioBufferOutputOf(player);
            const auto tracks = player->audioTracks();
            qDebug() << "audioTracks.length()" << tracks.size();
            for (const QMediaMetaData& track : tracks) {
                for (QMediaMetaData::Key key : track.keys())
                    qDebug() << "audio track metaData" << QMediaMetaData::metaDataKeyToString(key) << track.value(key);
            }
            emit loaded();
        } else if (status == QMediaPlayer::EndOfMedia) {
            emit finished();
        }
    });
    if (VideoFrameConverter* converter = converterOf(player))
        connect(converter, &VideoFrameConverter::converted, this, &MediaFileHandler::updated);
    connect(player, &QMediaPlayer::errorOccurred, this,
            [this](QMediaPlayer::Error, const QString& text) { emit errorOccurred(text); });
    if (player->error() != QMediaPlayer::NoError) {
        qWarning() << "MediaFileHandler: failed to load video:" << path;
        qWarning() << player->errorString();
    }
    qDebug() << "MediaFileHandler: constructor called for video:" << path;
}

MediaFileHandler::~MediaFileHandler()
{
    qDebug() << "MediaFileHandler: destructor called";
    d->player->stop();
}

void MediaFileHandler::play()
{
    qDebug() << "play video";
    d->player->play();
}

void MediaFileHandler::pause()
{
    qDebug() << "pause video";
    d->player->pause();
}

void MediaFileHandler::stop()
{
    qDebug() << "stop video";
    d->player->stop();
}

void MediaFileHandler::restart()
{
    qDebug() << "restart video";
    d->player->setPosition(0);
    d->player->play();
}

void MediaFileHandler::setSource(const QString& path)
{
    if (path.isEmpty()) {
        d->player->setSource(QUrl());
        return;
    }
    if (!QFileInfo::exists(path)) {
        qWarning() << "MediaFileHandler::setSource: File does not exist:" << path;
        return;
    }
    d->player->setSource(QUrl::fromLocalFile(path));
}

QString MediaFileHandler::source() const { return d->player->source().toLocalFile(); }

void MediaFileHandler::setMuted(bool muted)
{
    if (QAudioOutput* output = d->player->audioOutput())
        output->setMuted(muted);
}

bool MediaFileHandler::isMuted() const
{
    QAudioOutput* output = d->player->audioOutput();
    return output && output->isMuted();
}

void MediaFileHandler::setAudioFormat(const QAudioFormat& format)
{
    d->audioFormat = format;
    QMediaPlayer* player = d->player.get();
    if (AudioBufferOutput* old = audioBufferOutputOf(player)) {
        qDebug() << "remove old audioBufferOutput" << format;
        delete old;
    }
    d->audioBufferOutput = new AudioBufferOutput(format, player);
    connect(d->audioBufferOutput, &AudioBufferOutput::audioBufferReceived, this, [this](const QAudioBuffer& buffer) {
        if (buffer.byteCount() > 0)
            emit audioBufferReceived(QByteArray(buffer.constData<char>(), buffer.byteCount()));
    });
}

bool MediaFileHandler::isLoaded() const { return d->player->mediaStatus() == QMediaPlayer::LoadedMedia; }
bool MediaFileHandler::isValid() const { return d->player->error() == QMediaPlayer::NoError; }
bool MediaFileHandler::hasAudio() const { return d->player->hasAudio(); }
bool MediaFileHandler::hasVideo() const { return d->player->hasVideo(); }
qint64 MediaFileHandler::duration() const { return d->player->duration(); }

} // namespace Vexalo::Orvena::QtEx
