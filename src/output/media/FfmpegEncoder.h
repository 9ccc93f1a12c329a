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
//
// The video has the settings' frame rate whatever the pictures' rate: each frame shows the
// picture whose time covers the frame's time, so a picture that lasts long is repeated and one
// overtaken before the next frame is left out. The video lasts until the last picture's end; the
// sound is held to the same length, with silence where the microphone gave too little.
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

    // Pictures waiting for their turn to YUV, and frames of converted ones waiting for the
    // encoder: a second of video at 30 frames a second, which a stop still encodes well within
    // the recorder's recovery time. A longer backlog waits in the recorder's pool.
    static constexpr int kPendingPictures = 2;
    static constexpr int kConvertedFrames = 30;
    // Sound that runs ahead of the video waits for it, so that sound taken after the last picture
    // can be left out; beyond this much it is encoded anyway.
    static constexpr int kAudioLeadMs = 10'000;

private:
    struct State;
    void run(EncoderSettings settings);

    std::unique_ptr<State> state;
    std::thread thread;
};

} // namespace Vexalo::Orvena::Viza::Media
