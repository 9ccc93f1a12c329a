#pragma once
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include "output/media/Encoder.h"

namespace Vexalo::Orvena::Viza::Media {

// Writes MPEG-4 files with FFmpeg's libraries: H.264 through libx264, MP3 through libmp3lame,
// pictures turned into YUV 4:2:0 by libswscale (scaled to the video size when they differ) and
// sound resampled by libswresample. Everything runs on the encoder's own thread; a picture
// handed over is turned into YUV as soon as the thread takes it, so few full pictures wait.
class FfmpegEncoder : public Encoder
{
    Q_OBJECT
public:
    FfmpegEncoder();
    ~FfmpegEncoder() override;

    void start(const EncoderSettings& settings) override;
    bool offerFrame(const VideoFrame& frame) override;
    void offerAudio(const QByteArray& samples) override;
    void finish() override;
    qint64 durationMs() const override;

    // What the libraries here can write.
    static bool canWriteMpeg4();
    static bool canEncodeH264();
    static bool canEncodeMp3();

    // Pictures waiting for their turn to YUV, and converted ones waiting for the encoder: a
    // second of video, which a stop still encodes well within the recorder's recovery time. A
    // longer backlog waits in the recorder's pool.
    static constexpr int kPendingPictures = 2;
    static constexpr int kConvertedPictures = 30;

private:
    struct State;
    void run(EncoderSettings settings);

    std::unique_ptr<State> state;
    std::thread thread;
};

} // namespace Vexalo::Orvena::Viza::Media
