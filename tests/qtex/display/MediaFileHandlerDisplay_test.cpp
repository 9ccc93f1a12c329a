#include "qtex/MediaFileHandler.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

#include "../MediaFixtures.h"
#include "qtex/MediaFileDecoder.h"

namespace {

using Vexalo::Orvena::QtEx::MediaFileDecoder;
using Vexalo::Orvena::QtEx::MediaFileHandler;

// On a display the player converts frames on the GPU, which treats the padding byte of RGB
// videos as alpha: their pictures must still come out opaque and in their colours. A video
// with real alpha keeps it.
TEST(MediaFileHandlerOnADisplay, VideosInRgbGivePicturesOfTheirColours)
{
    struct Case
    {
        const char* pixelFormat;
        QRgb expected;
    };
    const Case cases[] = {
        {"bgr0", qRgb(0x30, 0x80, 0xc0)},
        {"gbrp", qRgb(0x30, 0x80, 0xc0)},
        {"yuv444p", qRgb(0x30, 0x80, 0xc0)},
        {"bgra", qRgb(0x30, 0x80, 0xc0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pixelFormat);
        MediaFileHandler handler(MediaFixtures::instance().colourVideo(QString::fromLatin1(c.pixelFormat), "3080c0"));
        QSignalSpy frames(&handler, &MediaFileHandler::updated);
        handler.setMuted(true);
        handler.play();
        ASSERT_TRUE(spinUntil([&] {
            for (const auto& arguments : frames)
                if (!arguments.first().value<QImage>().isNull())
                    return true;
            return false;
        }));
        for (const auto& arguments : frames) {
            const QImage image = arguments.first().value<QImage>();
            if (image.isNull())
                continue;
            const QColor colour = image.pixelColor(image.width() / 2, image.height() / 2);
            EXPECT_EQ(colour.alpha(), 255);
            EXPECT_NEAR(colour.red(), qRed(c.expected), 4);
            EXPECT_NEAR(colour.green(), qGreen(c.expected), 4);
            EXPECT_NEAR(colour.blue(), qBlue(c.expected), 4);
            break;
        }
    }
}

// A frame converted with no shader of a past run at hand (software GL compiles them for
// every conversion then) took longer than the player waits for the main thread: the video
// ended at once as invalid media. With the cache of compiled shaders off, the players and the
// decoder still play to the end and show their last frames, in order. Each test is a process
// of its own, so this holds from its first conversion on.
void withoutShaderCache()
{
    qputenv("MESA_SHADER_CACHE_DISABLE", "true");
}

// Whether the pictures come to show the frame of the number or a later one.
bool showsFrame(const QSignalSpy& pictures, int number)
{
    return spinUntil([&] {
        const QList<int> numbers = frameNumbers(pictures);
        return !numbers.isEmpty() && numbers.last() >= number;
    });
}

TEST(MediaFileHandlerOnADisplay, AVideoWithSoundPlaysToItsEndThoughItsPicturesAreSlowToMake)
{
    withoutShaderCache();
    MediaFileHandler handler(MediaFixtures::instance().video(320, 240));
    QSignalSpy pictures(&handler, &MediaFileHandler::updated);
    QSignalSpy end(&handler, &MediaFileHandler::finished);
    QSignalSpy errors(&handler, &MediaFileHandler::errorOccurred);
    handler.setMuted(true);
    handler.play();
    ASSERT_TRUE(spinUntil([&] { return end.count() == 1; }));
    EXPECT_TRUE(showsFrame(pictures, 25));
    EXPECT_EQ(errors.count(), 0);
    const QList<int> numbers = frameNumbers(pictures);
    for (qsizetype i = 1; i < numbers.size(); ++i)
        EXPECT_GE(numbers[i], numbers[i - 1]);
}

TEST(MediaFileDecoderOnADisplay, DecodesAVideoToItsEndThoughItsPicturesAreSlowToMake)
{
    withoutShaderCache();
    MediaFileDecoder decoder;
    decoder.setSource(MediaFixtures::instance().video(320, 240, 1.0, true));
    decoder.setTargetSize(160, 120);
    QSignalSpy pictures(&decoder, &MediaFileDecoder::videoFrameReady);
    QSignalSpy end(&decoder, &MediaFileDecoder::finished);
    ASSERT_TRUE(decoder.start());
    ASSERT_TRUE(spinUntil([&] { return end.count() == 1; }));
    EXPECT_TRUE(showsFrame(pictures, 25));
    const QList<int> numbers = frameNumbers(pictures);
    for (qsizetype i = 1; i < numbers.size(); ++i)
        EXPECT_GE(numbers[i], numbers[i - 1]);
    EXPECT_EQ(pictures.last().first().value<QImage>().size(), QSize(160, 120));
}

} // namespace
