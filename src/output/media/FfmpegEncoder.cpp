#include "output/media/FfmpegEncoder.h"

#include <QDebug>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/error.h>
#include <libavutil/imgutils.h>
#include <libavutil/log.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstring>
#include <optional>

namespace Vexalo::Orvena::Viza::Media {

namespace {

QString errorText(int code)
{
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return QString::fromUtf8(text);
}

// The constant rate factor of libx264 for each quality, lower is better.
int rateFactor(QMediaRecorder::Quality quality)
{
    switch (quality) {
    case QMediaRecorder::VeryLowQuality:
        return 32;
    case QMediaRecorder::LowQuality:
        return 28;
    case QMediaRecorder::NormalQuality:
        return 23;
    case QMediaRecorder::HighQuality:
        return 20;
    case QMediaRecorder::VeryHighQuality:
        return 17;
    }
    return 23;
}

struct FrameDeleter
{
    void operator()(AVFrame* frame) const { av_frame_free(&frame); }
};
using FramePtr = std::unique_ptr<AVFrame, FrameDeleter>;

// A converted picture and the frame of the video it shows until (exclusive).
struct Converted
{
    FramePtr yuv;
    int64_t endFrame = 0;
};

// The rate frames are written at: a rate the time base can hold, whatever the settings say.
AVRational videoRate(qreal fps)
{
    const qreal rate = std::isfinite(fps) ? std::clamp<qreal>(fps, 1, 1000) : 30;
    return av_d2q(rate, 1000);
}

} // namespace

// What the encoder's thread shares with the caller's.
struct FfmpegEncoder::State
{
    std::mutex lock;
    std::condition_variable wake;
    std::deque<VideoFrame> pending;
    std::deque<Converted> converted;
    // Frames of the converted pictures not yet handed to the encoder.
    int64_t backlogFrames = 0;
    QByteArray audio;
    bool finishing = false;
    bool stopping = false;
    bool failed = false;
    bool wantReady = false;
    // Past this, what still waits is dropped and the file is closed (the encoder is going).
    std::optional<std::chrono::steady_clock::time_point> discardAfter;
    std::atomic<qint64> durationMs{0};
};

bool FfmpegEncoder::canWriteMpeg4()
{
    return av_guess_format("mp4", nullptr, nullptr) != nullptr;
}

bool FfmpegEncoder::canEncodeH264()
{
    const AVOutputFormat* mp4 = av_guess_format("mp4", nullptr, nullptr);
    return mp4 && avcodec_find_encoder_by_name("libx264") &&
           avformat_query_codec(mp4, AV_CODEC_ID_H264, FF_COMPLIANCE_NORMAL) == 1;
}

bool FfmpegEncoder::canEncodeMp3()
{
    const AVOutputFormat* mp4 = av_guess_format("mp4", nullptr, nullptr);
    return mp4 && avcodec_find_encoder_by_name("libmp3lame") &&
           avformat_query_codec(mp4, AV_CODEC_ID_MP3, FF_COMPLIANCE_NORMAL) == 1;
}

FfmpegEncoder::FfmpegEncoder()
    : state(std::make_unique<State>())
{
    // The libraries' own progress lines would fill the log at every recording.
    static std::once_flag quiet;
    std::call_once(quiet, [] { av_log_set_level(AV_LOG_ERROR); });
}

FfmpegEncoder::~FfmpegEncoder()
{
    {
        const std::lock_guard guard(state->lock);
        // A file not finished yet is finished first, so it is never left without its index; what
        // the encoder has not taken within the recovery time is dropped.
        state->finishing = true;
        state->discardAfter = std::chrono::steady_clock::now() + std::chrono::milliseconds(5000);
    }
    state->wake.notify_all();
    if (thread.joinable())
        thread.join();
}

void FfmpegEncoder::start(const EncoderSettings& settings)
{
    if (thread.joinable())
        return;
    thread = std::thread([this, settings] { run(settings); });
}

bool FfmpegEncoder::offerFrame(const VideoFrame& frame)
{
    {
        const std::lock_guard guard(state->lock);
        if (state->finishing || state->failed || int(state->pending.size()) >= kPendingPictures ||
            state->backlogFrames >= kConvertedFrames) {
            state->wantReady = true;
            return false;
        }
        state->pending.push_back(frame);
    }
    state->wake.notify_all();
    return true;
}

void FfmpegEncoder::offerAudio(const QByteArray& samples)
{
    {
        const std::lock_guard guard(state->lock);
        if (state->finishing || state->failed)
            return;
        state->audio.append(samples);
    }
    state->wake.notify_all();
}

void FfmpegEncoder::finish()
{
    {
        const std::lock_guard guard(state->lock);
        state->finishing = true;
    }
    state->wake.notify_all();
}

qint64 FfmpegEncoder::durationMs() const
{
    return state->durationMs;
}

void FfmpegEncoder::run(EncoderSettings settings)
{
    AVFormatContext* file = nullptr;
    AVCodecContext* video = nullptr;
    AVCodecContext* audio = nullptr;
    AVStream* videoStream = nullptr;
    AVStream* audioStream = nullptr;
    SwsContext* scaler = nullptr;
    SwrContext* resampler = nullptr;
    AVPacket* packet = av_packet_alloc();
    FramePtr audioFrame;
    QString failure;
    // The video's frames: how many the converted pictures cover, and how many are encoded.
    int64_t queuedFrames = 0;
    int64_t encodedFrames = 0;
    Converted current;
    // The sound: taken from the microphone and not yet resampled, resampled so far, and encoded.
    QByteArray heldAudio;
    int64_t audioFed = 0;
    int64_t audioSamples = 0;
    int audioFrameSize = 0;
    bool headerWritten = false;
    const QByteArray path = settings.path.toUtf8();
    const AVRational frameRate = videoRate(settings.frameRate);
    const AVRational frameTime = av_inv_q(frameRate);
    constexpr AVRational microseconds{1, 1'000'000};

    const auto check = [&](int result, const char* what) {
        if (result < 0 && failure.isEmpty())
            failure = QStringLiteral("%1: %2").arg(QString::fromLatin1(what), errorText(result));
        return result >= 0;
    };
    // Hands every packet the encoder has ready to the file.
    const auto drain = [&](AVCodecContext* codec, AVStream* stream) {
        for (;;) {
            const int result = avcodec_receive_packet(codec, packet);
            if (result == AVERROR(EAGAIN) || result == AVERROR_EOF)
                return true;
            if (!check(result, "Encoding failed"))
                return false;
            // Each video frame lasts one frame time; the file's last frame would otherwise get a
            // length of the muxer's guess.
            if (codec == video && packet->duration <= 0)
                packet->duration = 1;
            av_packet_rescale_ts(packet, codec->time_base, stream->time_base);
            packet->stream_index = stream->index;
            if (!check(av_interleaved_write_frame(file, packet), "Writing the file failed"))
                return false;
        }
    };
    // Sends one frame of sound of COUNT samples: what the resampler holds, then silence.
    const auto sendAudioFrame = [&](int count) {
        audioFrame->nb_samples = audioFrameSize;
        if (!check(av_frame_make_writable(audioFrame.get()), "Audio frame"))
            return false;
        const int got = std::max(0, swr_convert(resampler, audioFrame->data, count, nullptr, 0));
        if (got < count)
            av_samples_set_silence(audioFrame->data, got, count - got, settings.audioChannelCount,
                                   AVSampleFormat(audioFrame->format));
        audioFrame->nb_samples = count;
        audioFrame->pts = audioSamples;
        audioSamples += count;
        return check(avcodec_send_frame(audio, audioFrame.get()), "Audio encoding failed") &&
               drain(audio, audioStream);
    };
    // Encodes the sound the video has reached. Sample n of the microphone belongs at n / rate
    // from the start, as frame k of the video at k / frame rate. At the end the sound is cut or
    // filled with silence to the video's length, so both end together.
    const auto encodeAudio = [&](bool last) {
        const int bytesPerFrame = 2 * settings.audioChannelCount;
        const AVRational sampleTime{1, settings.audioSampleRate};
        const int64_t videoEnd = av_rescale_q(queuedFrames, frameTime, sampleTime);
        const int64_t held = heldAudio.size() / bytesPerFrame;
        int64_t feed = std::min(held, std::max<int64_t>(0, videoEnd - audioFed));
        if (!last)
            feed = std::max(feed, held - int64_t(settings.audioSampleRate) * kAudioLeadMs / 1000);
        if (feed > 0) {
            const auto* input = reinterpret_cast<const uint8_t*>(heldAudio.constData());
            if (!check(swr_convert(resampler, nullptr, 0, &input, int(feed)), "Resampling failed"))
                return false;
            heldAudio.remove(0, qsizetype(feed * bytesPerFrame));
            audioFed += feed;
        }
        // Whole frames while the sound stays within the video (or has run too far ahead of it);
        // the last one may be shorter.
        const int64_t limit = last ? videoEnd : std::max(videoEnd, audioFed);
        while (swr_get_out_samples(resampler, 0) >= audioFrameSize && audioSamples + audioFrameSize <= limit)
            if (!sendAudioFrame(audioFrameSize))
                return false;
        while (last && audioSamples < videoEnd)
            if (!sendAudioFrame(int(std::min<int64_t>(audioFrameSize, videoEnd - audioSamples))))
                return false;
        return true;
    };

    bool ok = check(avformat_alloc_output_context2(&file, nullptr, "mp4", path.constData()), "No MPEG-4 writer");
    if (ok) {
        const AVCodec* codec = avcodec_find_encoder_by_name("libx264");
        videoStream = codec ? avformat_new_stream(file, nullptr) : nullptr;
        video = codec ? avcodec_alloc_context3(codec) : nullptr;
        ok = video && videoStream;
        if (!ok)
            failure = QStringLiteral("No H.264 encoder");
        if (ok) {
            video->width = settings.videoSize.width() & ~1;
            video->height = settings.videoSize.height() & ~1;
            video->pix_fmt = AV_PIX_FMT_YUV420P;
            // One tick a frame: frame k shows at k / frame rate.
            video->time_base = frameTime;
            video->framerate = frameRate;
            if (settings.encodingMode == QMediaRecorder::ConstantBitRateEncoding ||
                settings.encodingMode == QMediaRecorder::AverageBitRateEncoding)
                video->bit_rate = settings.videoBitRate;
            else
                av_opt_set_int(video->priv_data, "crf", rateFactor(settings.quality), 0);
            av_opt_set(video->priv_data, "preset", "veryfast", 0);
            if (file->oformat->flags & AVFMT_GLOBALHEADER)
                video->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
            ok = video->width > 0 && video->height > 0 &&
                 check(avcodec_open2(video, codec, nullptr), "H.264 encoder") &&
                 check(avcodec_parameters_from_context(videoStream->codecpar, video), "H.264 stream");
            if (ok) {
                videoStream->time_base = video->time_base;
                videoStream->avg_frame_rate = frameRate;
            } else if (failure.isEmpty())
                failure = QStringLiteral("The video size %1 x %2 cannot be encoded")
                              .arg(settings.videoSize.width())
                              .arg(settings.videoSize.height());
        }
    }
    if (ok && settings.audio) {
        const AVCodec* codec = avcodec_find_encoder_by_name("libmp3lame");
        audioStream = codec ? avformat_new_stream(file, nullptr) : nullptr;
        audio = codec ? avcodec_alloc_context3(codec) : nullptr;
        ok = audio && audioStream;
        if (!ok)
            failure = QStringLiteral("No MP3 encoder");
        if (ok) {
            audio->sample_fmt = codec->sample_fmts ? codec->sample_fmts[0] : AV_SAMPLE_FMT_S16P;
            audio->sample_rate = settings.audioSampleRate;
            av_channel_layout_default(&audio->ch_layout, settings.audioChannelCount);
            audio->bit_rate = settings.audioBitRate;
            audio->time_base = {1, settings.audioSampleRate};
            if (file->oformat->flags & AVFMT_GLOBALHEADER)
                audio->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
            ok = check(avcodec_open2(audio, codec, nullptr), "MP3 encoder") &&
                 check(avcodec_parameters_from_context(audioStream->codecpar, audio), "MP3 stream");
        }
        if (ok) {
            audioStream->time_base = audio->time_base;
            AVChannelLayout inputLayout;
            av_channel_layout_default(&inputLayout, settings.audioChannelCount);
            ok = check(swr_alloc_set_opts2(&resampler, &audio->ch_layout, audio->sample_fmt, audio->sample_rate,
                                           &inputLayout, AV_SAMPLE_FMT_S16, settings.audioSampleRate, 0, nullptr),
                       "Resampler") &&
                 check(swr_init(resampler), "Resampler");
            audioFrame.reset(av_frame_alloc());
            audioFrame->format = audio->sample_fmt;
            audioFrame->sample_rate = audio->sample_rate;
            av_channel_layout_copy(&audioFrame->ch_layout, &audio->ch_layout);
            audioFrameSize = audio->frame_size > 0 ? audio->frame_size : 1152;
            audioFrame->nb_samples = audioFrameSize;
            ok = ok && check(av_frame_get_buffer(audioFrame.get(), 0), "Audio frame");
        }
    }
    if (ok)
        ok = check(avio_open(&file->pb, path.constData(), AVIO_FLAG_WRITE),
                   QStringLiteral("Could not open %1").arg(settings.path).toUtf8().constData());
    if (ok)
        headerWritten = ok = check(avformat_write_header(file, nullptr), "Writing the file's header failed");

    while (ok) {
        VideoFrame picture;
        bool encodeFrame = false;
        QByteArray samples;
        bool done = false;
        bool announce = false;
        {
            std::unique_lock guard(state->lock);
            state->wake.wait(guard, [&] {
                return state->finishing || !state->pending.empty() || !state->converted.empty() ||
                       encodedFrames < current.endFrame || !state->audio.isEmpty();
            });
            if (state->discardAfter && std::chrono::steady_clock::now() > *state->discardAfter) {
                state->pending.clear();
                state->converted.clear();
                state->backlogFrames = 0;
                current.endFrame = encodedFrames;
            }
            if (!state->pending.empty()) {
                picture = std::move(state->pending.front());
                state->pending.pop_front();
            } else {
                if (encodedFrames >= current.endFrame && !state->converted.empty()) {
                    current = std::move(state->converted.front());
                    state->converted.pop_front();
                }
                encodeFrame = encodedFrames < current.endFrame;
                if (encodeFrame)
                    --state->backlogFrames;
            }
            samples = std::exchange(state->audio, QByteArray());
            done = state->finishing && state->pending.empty() && state->converted.empty() && !picture.isValid() &&
                   !encodeFrame;
            announce = state->wantReady && (picture.isValid() || encodeFrame);
            if (announce)
                state->wantReady = false;
        }
        if (announce)
            emit readyForFrame();
        if (audio)
            heldAudio.append(samples);
        if (picture.isValid()) {
            // The frames this picture shows: from where the video has got to, up to the first
            // frame at or after its end. One that ends before the next frame's time shows in none.
            const int64_t endFrame = av_rescale_q_rnd(picture.endTime(), microseconds, frameTime, AV_ROUND_UP);
            if (endFrame <= queuedFrames)
                continue;
            // Turned into YUV at once: the full picture goes, the smaller one waits its turn.
            FramePtr yuv(av_frame_alloc());
            yuv->format = video->pix_fmt;
            yuv->width = video->width;
            yuv->height = video->height;
            ok = check(av_frame_get_buffer(yuv.get(), 0), "Video frame");
            QImage image = picture.image();
            // A window's grab comes red first and is scaled as it is; other pictures as 32-bit
            // ones, which keep blue, green, red, alpha in memory on this byte order.
            const QImage::Format format = image.format();
            const bool redFirst = format == QImage::Format_RGBA8888_Premultiplied ||
                                  format == QImage::Format_RGBA8888 || format == QImage::Format_RGBX8888;
            if (ok && !redFirst && format != QImage::Format_ARGB32_Premultiplied && format != QImage::Format_ARGB32 &&
                format != QImage::Format_RGB32)
                image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
            if (ok) {
                scaler = sws_getCachedContext(scaler, image.width(), image.height(),
                                              redFirst ? AV_PIX_FMT_RGBA : AV_PIX_FMT_BGRA, video->width, video->height,
                                              video->pix_fmt, SWS_BILINEAR, nullptr, nullptr, nullptr);
                const uint8_t* planes[1] = {image.constBits()};
                const int strides[1] = {int(image.bytesPerLine())};
                if (scaler)
                    sws_scale(scaler, planes, strides, 0, image.height(), yuv->data, yuv->linesize);
                const int64_t frames = endFrame - queuedFrames;
                queuedFrames = endFrame;
                state->durationMs = av_rescale_q(queuedFrames, frameTime, {1, 1000});
                const std::lock_guard guard(state->lock);
                state->converted.push_back({std::move(yuv), endFrame});
                state->backlogFrames += frames;
            }
            continue;
        }
        if (ok && audio && !heldAudio.isEmpty())
            ok = encodeAudio(false);
        if (ok && encodeFrame) {
            // The same picture again for each frame it lasts; the encoder keeps its own reference
            // to what it was sent.
            current.yuv->pts = encodedFrames++;
            ok = check(avcodec_send_frame(video, current.yuv.get()), "Video encoding failed") &&
                 drain(video, videoStream);
            if (encodedFrames >= current.endFrame)
                current.yuv.reset();
        }
        if (done)
            break;
    }
    if (ok && audio)
        ok = encodeAudio(true) && check(avcodec_send_frame(audio, nullptr), "Audio encoding failed") &&
             drain(audio, audioStream);
    if (ok)
        ok = check(avcodec_send_frame(video, nullptr), "Video encoding failed") && drain(video, videoStream);
    if (headerWritten)
        ok = check(av_write_trailer(file), "Writing the file's index failed") && ok;
    if (file && file->pb)
        avio_closep(&file->pb);
    avcodec_free_context(&video);
    avcodec_free_context(&audio);
    avformat_free_context(file);
    sws_freeContext(scaler);
    swr_free(&resampler);
    av_packet_free(&packet);
    {
        const std::lock_guard guard(state->lock);
        state->failed = !ok;
        state->pending.clear();
        state->converted.clear();
        state->backlogFrames = 0;
    }
    if (ok)
        emit finished();
    else
        emit failed(failure);
}

} // namespace Vexalo::Orvena::Viza::Media
