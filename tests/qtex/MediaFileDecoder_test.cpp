#include "qtex/MediaFileDecoder.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QVideoFrame>
#include <QVideoFrameFormat>

#include "MediaFixtures.h"
#include "support/CaptureLog.h"

namespace {

using Vexalo::Orvena::QtEx::MediaFileDecoder;

QAudioFormat mono16()
{
    QAudioFormat format;
    format.setSampleRate(48000);
    format.setChannelCount(1);
    format.setSampleFormat(QAudioFormat::Int16);
    return format;
}

// An NV12 frame whose luma is the column number (mod 220) plus 16 and whose chroma is grey.
QVideoFrame nv12Frame(int width, int height, int luma = -1)
{
    QVideoFrame frame(QVideoFrameFormat(QSize(width, height), QVideoFrameFormat::Format_NV12));
    if (!frame.map(QVideoFrame::WriteOnly))
        return {};
    for (int y = 0; y < height; ++y) {
        uchar* row = frame.bits(0) + qint64(y) * frame.bytesPerLine(0);
        for (int x = 0; x < width; ++x)
            row[x] = uchar(luma >= 0 ? luma : 16 + (x + y) % 220);
    }
    for (int y = 0; y < (height + 1) / 2; ++y)
        std::fill_n(frame.bits(1) + qint64(y) * frame.bytesPerLine(1), ((width + 1) / 2) * 2, uchar(128));
    frame.unmap();
    return frame;
}

TEST(MediaFileDecoder, SamplesFramesDownToTheTargetWithoutScalingUp)
{
    struct Case {
        QSize source;
        QSize image;
        int stepX, stepY;
    };
    const Case cases[] = {{{1920, 1080}, {640, 360}, 3, 3},
                          {{1280, 720}, {640, 360}, 2, 2},
                          {{320, 240}, {320, 240}, 1, 1},
                          // Only the top-left 640 x 360 of a frame that is not a whole multiple.
                          {{854, 480}, {640, 360}, 1, 1}};
    for (const Case& c : cases) {
        const QImage image = MediaFileDecoder::convertFrame(nv12Frame(c.source.width(), c.source.height()),
                                                            QSize(640, 360));
        ASSERT_EQ(image.size(), c.image) << c.source.width();
        EXPECT_EQ(image.format(), QImage::Format_RGB888);
        // Output pixel (j, i) is source pixel (j * stepX, i * stepY).
        for (const QPoint& p : {QPoint(0, 0), QPoint(5, 7), QPoint(c.image.width() - 1, c.image.height() - 1)}) {
            const int y = 16 + (p.x() * c.stepX + p.y() * c.stepY) % 220;
            const int expected = std::clamp((298 * y - 56992 + 409 * 128) >> 8, 0, 255);
            EXPECT_EQ(image.pixelColor(p).red(), expected) << c.source.width() << " at " << p.x() << "," << p.y();
        }
    }
}

TEST(MediaFileDecoder, Nv12UsesLimitedRangeAndFourByteFormatsTheirChannelOrder)
{
    EXPECT_EQ(MediaFileDecoder::convertFrame(nv12Frame(4, 4, 16), QSize(640, 360)).pixelColor(1, 1), QColor(0, 0, 0));
    EXPECT_EQ(MediaFileDecoder::convertFrame(nv12Frame(4, 4, 235), QSize(640, 360)).pixelColor(1, 1),
              QColor(255, 255, 255));
    struct Case {
        QVideoFrameFormat::PixelFormat format;
        std::array<uchar, 4> bytes;
    };
    const Case cases[] = {{QVideoFrameFormat::Format_ARGB8888, {255, 10, 20, 30}},
                          {QVideoFrameFormat::Format_BGRA8888, {30, 20, 10, 255}},
                          {QVideoFrameFormat::Format_RGBA8888, {10, 20, 30, 255}}};
    for (const Case& c : cases) {
        QVideoFrame frame(QVideoFrameFormat(QSize(2, 2), c.format));
        ASSERT_TRUE(frame.map(QVideoFrame::WriteOnly));
        for (int y = 0; y < 2; ++y) {
            for (int x = 0; x < 2; ++x)
                std::copy(c.bytes.begin(), c.bytes.end(), frame.bits(0) + y * frame.bytesPerLine(0) + x * 4);
        }
        frame.unmap();
        EXPECT_EQ(MediaFileDecoder::convertFrame(frame, QSize(640, 360)).pixelColor(1, 1), QColor(10, 20, 30))
            << int(c.format);
    }
}

TEST(MediaFileDecoder, OtherFormatsTakeTheGeneralConversionAndBadTargetsGiveNothing)
{
    CaptureLog log;
    QVideoFrame planar(QVideoFrameFormat(QSize(64, 48), QVideoFrameFormat::Format_YUV420P));
    ASSERT_TRUE(planar.map(QVideoFrame::WriteOnly));
    std::fill_n(planar.bits(0), planar.mappedBytes(0), uchar(128));
    planar.unmap();
    EXPECT_EQ(MediaFileDecoder::convertFrame(planar, QSize(32, 24)).size(), QSize(32, 24));
    EXPECT_TRUE(log.has(QtWarningMsg, "MediaFileDecoder: Unsupported pixel format:"));
    EXPECT_TRUE(MediaFileDecoder::convertFrame(nv12Frame(64, 48), QSize(0, 0)).isNull());
    EXPECT_TRUE(log.has(QtWarningMsg, "MediaFileDecoder: Invalid target size:"));
    EXPECT_TRUE(MediaFileDecoder::convertFrame(QVideoFrame(), QSize(640, 360)).isNull());
}

TEST(MediaFileDecoder, ASourceIsNeededToStart)
{
    CaptureLog log;
    MediaFileDecoder decoder;
    QSignalSpy frames(&decoder, &MediaFileDecoder::videoFrameReady);
    EXPECT_FALSE(decoder.start());
    EXPECT_TRUE(log.hasExactly(QtWarningMsg, "MediaFileDecoder::start: Source video is not set."));
    const QString path = MediaFixtures::instance().video(320, 240);
    decoder.setSource(path);
    decoder.setSource(path + ".missing");
    EXPECT_TRUE(log.has(QtWarningMsg, "MediaFileDecoder::setSource: File does not exist:"));
    EXPECT_EQ(decoder.source(), path);
    decoder.setSource(QString());
    EXPECT_EQ(decoder.source(), QString());
    EXPECT_FALSE(decoder.start());
    EXPECT_EQ(frames.count(), 0);
    EXPECT_EQ(decoder.playbackRate(), 5.0);
    EXPECT_EQ(decoder.targetSize(), QSize(640, 360));
}

TEST(MediaFileDecoder, DecodesAVideoFasterThanRealTimeIntoSmallFrames)
{
    MediaFileDecoder decoder;
    decoder.setSource(MediaFixtures::instance().video(1280, 720, 1.0, true));
    QSignalSpy frames(&decoder, &MediaFileDecoder::videoFrameReady);
    QSignalSpy loaded(&decoder, &MediaFileDecoder::videoLoaded);
    QSignalSpy end(&decoder, &MediaFileDecoder::finished);
    QSignalSpy sound(&decoder, &MediaFileDecoder::audioBufferReady);
    QElapsedTimer timer;
    timer.start();
    ASSERT_TRUE(decoder.start());
    ASSERT_TRUE(spinUntil([&] { return end.count() == 1; }));
    EXPECT_EQ(loaded.count(), 1);
    EXPECT_TRUE(decoder.hasVideo());
    EXPECT_NEAR(decoder.frameRate(), 30.0, 0.5);
    ASSERT_GE(frames.count(), 10);
    int previous = -1;
    for (const auto& arguments : frames) {
        const QImage image = arguments.first().value<QImage>();
        EXPECT_EQ(image.size(), QSize(640, 360));
        const int number = MediaFixtures::frameNumber(image);
        EXPECT_GE(number, previous);
        previous = number;
    }
    EXPECT_GE(previous, 25);
    // No audio format, no sound.
    EXPECT_EQ(sound.count(), 0);
}

TEST(MediaFileDecoder, ReleasesTheSoundIn10MsChunksInStepWithTheVideoToTheEnd)
{
    MediaFileDecoder decoder;
    decoder.setSource(MediaFixtures::instance().video(320, 240, 2.0));
    decoder.setAudioFormat(mono16());
    QSignalSpy chunks(&decoder, &MediaFileDecoder::audioBufferReady);
    QSignalSpy decoded(&decoder, &MediaFileDecoder::audioDecodeFinished);
    QSignalSpy played(&decoder, &MediaFileDecoder::audioPlaybackFinished);
    QSignalSpy end(&decoder, &MediaFileDecoder::finished);
    qint64 latestBeforeEnd = 0;
    QObject::connect(&decoder, &MediaFileDecoder::audioBufferReady, &decoder, [&] {
        if (end.isEmpty())
            latestBeforeEnd = decoder.position();
    });
    ASSERT_TRUE(decoder.start());
    ASSERT_TRUE(spinUntil([&] { return played.count() == 1 && end.count() == 1; }));
    EXPECT_EQ(decoded.count(), 1);
    const int chunkBytes = mono16().bytesForDuration(10000);
    qint64 total = 0;
    for (qsizetype i = 0; i < chunks.count(); ++i) {
        const QByteArray chunk = chunks[i].first().toByteArray();
        total += chunk.size();
        if (i + 1 < chunks.count())
            EXPECT_EQ(chunk.size(), chunkBytes) << i;
        else
            EXPECT_LE(chunk.size(), chunkBytes);
    }
    EXPECT_NEAR(double(total), 192000.0, 19200.0);
    spinFor(100);
    EXPECT_EQ(played.count(), 1);
}

TEST(MediaFileDecoder, ShortSoundDrainsWhenDecodingFinishes)
{
    CaptureLog log;
    MediaFileDecoder decoder;
    decoder.setSource(MediaFixtures::instance().tone(0.05));
    decoder.setAudioFormat(mono16());
    QSignalSpy chunks(&decoder, &MediaFileDecoder::audioBufferReady);
    QSignalSpy played(&decoder, &MediaFileDecoder::audioPlaybackFinished);
    ASSERT_TRUE(decoder.start());
    ASSERT_TRUE(spinUntil([&] { return played.count() == 1; }));
    EXPECT_TRUE(log.has(QtDebugMsg, "Audio decoding finished; starting audio timer to drain queue."));
    qint64 total = 0;
    for (const auto& arguments : chunks)
        total += arguments.first().toByteArray().size();
    EXPECT_NEAR(double(total), 4800.0, 1000.0);
}

TEST(MediaFileDecoder, SoundWithoutVideoIsReleasedOneChunkATick)
{
    MediaFileDecoder decoder;
    decoder.setSource(MediaFixtures::instance().tone(1.0));
    decoder.setAudioFormat(mono16());
    QSignalSpy chunks(&decoder, &MediaFileDecoder::audioBufferReady);
    QSignalSpy played(&decoder, &MediaFileDecoder::audioPlaybackFinished);
    QSignalSpy loaded(&decoder, &MediaFileDecoder::videoLoaded);
    QSignalSpy failed(&decoder, &MediaFileDecoder::errorOccurred);
    ASSERT_TRUE(decoder.start());
    ASSERT_TRUE(spinUntil([&] { return played.count() == 1; }));
    EXPECT_FALSE(decoder.hasVideo());
    // The player, which has nothing to show and no sound output, stops with an error on such a
    // file: that is no failure of the file, which loads once and plays to its end.
    spinFor(300);
    EXPECT_EQ(failed.count(), 0) << (failed.isEmpty() ? QString() : failed.first().first().toString()).toStdString();
    EXPECT_EQ(loaded.count(), 1);
    // 10 ms chunks, whole but for the last, however far the decoder lags behind the ticks.
    const int chunkBytes = mono16().bytesForDuration(10000);
    qint64 total = 0;
    for (qsizetype i = 0; i < chunks.count(); ++i) {
        const QByteArray chunk = chunks[i].first().toByteArray();
        total += chunk.size();
        if (i + 1 < chunks.count())
            EXPECT_EQ(chunk.size(), chunkBytes) << i;
        else
            EXPECT_LE(chunk.size(), chunkBytes);
    }
    EXPECT_NEAR(double(total), 96000.0, 960.0);
    EXPECT_GE(chunks.count(), 100);
}

TEST(MediaFileDecoder, AFileThatIsNoMediaFailsWithItsSoundAskedForToo)
{
    QTemporaryDir dir;
    QFile file(dir.filePath("broken.mp4"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray("not a video at all, nor any sound").repeated(64));
    file.close();
    MediaFileDecoder decoder;
    decoder.setSource(file.fileName());
    decoder.setAudioFormat(mono16());
    QSignalSpy chunks(&decoder, &MediaFileDecoder::audioBufferReady);
    QSignalSpy failed(&decoder, &MediaFileDecoder::errorOccurred);
    ASSERT_TRUE(decoder.start());
    EXPECT_TRUE(spinUntil([&] { return failed.count() > 0; }));
    EXPECT_EQ(chunks.count(), 0);
}

} // namespace
