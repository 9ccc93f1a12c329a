#include "qtex/MediaFileHandler.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

#include "../MediaFixtures.h"

namespace {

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

} // namespace
