// The encoder's sound against its video: whatever the microphone gave, the two end together.
#include "output/media/FfmpegEncoder.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>

#include "output/MediaProbe.h"

using Vexalo::Orvena::Viza::Media::EncoderSettings;
using Vexalo::Orvena::Viza::Media::FfmpegEncoder;
using Vexalo::Orvena::Viza::Media::VideoFrame;

namespace {

QByteArray tone(int rate, int channels, qint64 fromSample, qint64 samples)
{
    QByteArray bytes(qsizetype(samples * channels * 2), Qt::Uninitialized);
    auto* out = reinterpret_cast<qint16*>(bytes.data());
    for (qint64 i = 0; i < samples; ++i)
        for (int c = 0; c < channels; ++c)
            *out++ = qint16(8000 * std::sin(2 * M_PI * 440.0 * double(fromSample + i) / rate));
    return bytes;
}

struct SoundCase
{
    const char* name;
    int rate;
    int channels;
    // How much sound the microphone gives over the two seconds of pictures.
    double soundSeconds;
};

TEST(FfmpegEncoder, TheSoundLastsAsLongAsTheVideoWhateverTheMicrophoneGave)
{
    const SoundCase cases[] = {
        {"no sound at all", 48000, 2, 0.0},
        {"too little, as from a microphone that lost some", 48000, 2, 0.5},
        {"as much as the pictures", 48000, 2, 2.0},
        {"more, taken while the stop drained the pictures", 44100, 1, 3.0},
    };
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    int n = 0;
    for (const SoundCase& c : cases) {
        SCOPED_TRACE(c.name);
        EncoderSettings settings;
        settings.path = folder.filePath(QStringLiteral("sound-%1.mp4").arg(n++));
        settings.videoSize = QSize(160, 120);
        settings.frameRate = 30;
        settings.audio = true;
        settings.audioBitRate = 128000;
        settings.audioSampleRate = c.rate;
        settings.audioChannelCount = c.channels;
        std::atomic<bool> done = false, failed = false;
        {
            FfmpegEncoder encoder;
            QObject::connect(&encoder, &FfmpegEncoder::finished, [&] { done = true; });
            QObject::connect(&encoder, &FfmpegEncoder::failed, [&] { failed = done = true; });
            encoder.start(settings);
            QImage picture(160, 120, QImage::Format_ARGB32_Premultiplied);
            picture.fill(Qt::darkCyan);
            // Eight pictures of a quarter second each, the sound handed over in pieces between.
            const qint64 total = qint64(c.soundSeconds * c.rate);
            qint64 given = 0;
            for (int i = 1; i <= 8; ++i) {
                VideoFrame frame(picture);
                frame.setStartTime((i - 1) * 250'000);
                frame.setEndTime(i * 250'000);
                ASSERT_TRUE(QTest::qWaitFor([&] { return encoder.offerFrame(frame); }, 20000));
                const qint64 upTo = total * i / 8;
                encoder.offerAudio(tone(c.rate, c.channels, given, upTo - given));
                given = upTo;
            }
            encoder.finish();
            ASSERT_TRUE(QTest::qWaitFor([&] { return done.load(); }, 30000));
        }
        ASSERT_FALSE(failed);
        const mediaprobe::Stream video = mediaprobe::stream(settings.path, "v:0");
        const mediaprobe::Stream sound = mediaprobe::stream(settings.path, "a:0");
        EXPECT_NEAR(video.seconds, 2.0, 1.0 / 30 + 0.002);
        EXPECT_NEAR(sound.seconds, video.seconds, 1.0 / 30) << "sound " << sound.seconds << " s";
    }
}

} // namespace
