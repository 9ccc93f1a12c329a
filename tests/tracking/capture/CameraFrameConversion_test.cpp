#include "tracking/capture/CameraFrameConversion.h"

#include <gtest/gtest.h>

#include <vector>

#include "support/CaptureLog.h"

namespace {

using namespace Vexalo::Orvena::Viza;

// A YUYV picture of one colour, with `padding` stray bytes after every line.
std::vector<uchar> yuyv(int width, int height, uchar y, uchar u, uchar v, int padding = 0)
{
    std::vector<uchar> bytes;
    for (int row = 0; row < height; ++row) {
        for (int x = 0; x < width; x += 2)
            bytes.insert(bytes.end(), {y, u, y, v});
        bytes.insert(bytes.end(), std::size_t(padding), uchar(0xAB));
    }
    return bytes;
}

std::vector<uchar> nv12(int width, int height, uchar y, uchar u, uchar v, int padding = 0)
{
    const int stride = width + padding;
    std::vector<uchar> bytes(std::size_t(stride) * height, 0xAB);
    for (int row = 0; row < height; ++row)
        std::fill_n(bytes.begin() + row * stride, width, y);
    for (int row = 0; row < (height + 1) / 2; ++row) {
        std::vector<uchar> line(std::size_t(stride), 0xAB);
        for (int x = 0; x + 1 < width + 1; x += 2) {
            line[x] = u;
            line[x + 1] = v;
        }
        bytes.insert(bytes.end(), line.begin(), line.end());
    }
    return bytes;
}

QImage rgbTarget(int width, int height) { return QImage(width, height, QImage::Format_RGB888); }

struct YuvCase {
    const char* name;
    uchar y, u, v;
    QColor expected;
};

TEST(CameraFrameConversion, YuyvAndNv12GiveTheLimitedRangeColours)
{
    const YuvCase cases[] = {{"black", 16, 128, 128, QColor(0, 0, 0)},
                             {"white", 235, 128, 128, QColor(255, 255, 255)},
                             {"red", 81, 90, 240, QColor(255, 0, 0)}};
    for (const YuvCase& c : cases) {
        for (int padding : {0, 64}) {
            QImage image = rgbTarget(64, 48);
            auto packed = yuyv(64, 48, c.y, c.u, c.v, padding);
            ASSERT_TRUE(YUYV_to_RGB(64, 48, packed.data(), int(packed.size()), image.bits(), 64 * 2 + padding,
                                    int(image.bytesPerLine())));
            const QColor got = image.pixelColor(63, 47);
            EXPECT_NEAR(got.red(), c.expected.red(), 3) << c.name << " yuyv " << padding;
            EXPECT_NEAR(got.green(), c.expected.green(), 3) << c.name << " yuyv " << padding;
            EXPECT_NEAR(got.blue(), c.expected.blue(), 3) << c.name << " yuyv " << padding;

            QImage planar = rgbTarget(64, 48);
            auto semi = nv12(64, 48, c.y, c.u, c.v, padding);
            ASSERT_TRUE(NV12_to_RGB(64, 48, semi.data(), int(semi.size()), planar.bits(), 64 + padding,
                                    int(planar.bytesPerLine())));
            EXPECT_EQ(planar.pixelColor(63, 47), got) << c.name << " nv12 " << padding;
        }
    }
}

TEST(CameraFrameConversion, ASampleOneByteShortIsRefusedAndAnExactOneConverts)
{
    CaptureLog log;
    QImage image = rgbTarget(64, 48);
    auto packed = yuyv(64, 48, 16, 128, 128);
    EXPECT_TRUE(YUYV_to_RGB(64, 48, packed.data(), int(packed.size()), image.bits()));
    EXPECT_FALSE(YUYV_to_RGB(64, 48, packed.data(), int(packed.size()) - 1, image.bits()));
    EXPECT_TRUE(log.hasExactly(QtWarningMsg, "YUYV_to_RGB: buffer too small 6143 < 6144 for 64 x 48"));

    auto semi = nv12(64, 48, 16, 128, 128);
    EXPECT_TRUE(NV12_to_RGB(64, 48, semi.data(), int(semi.size()), image.bits()));
    EXPECT_FALSE(NV12_to_RGB(64, 48, semi.data(), int(semi.size()) - 1, image.bits()));
    EXPECT_TRUE(log.hasExactly(QtWarningMsg, "NV12_to_RGB: buffer too small 4607 < 4608 for 64 x 48"));

    EXPECT_FALSE(YUYV_to_RGB(0, 48, packed.data(), int(packed.size()), image.bits()));
    EXPECT_TRUE(log.hasExactly(QtWarningMsg, "YUYV_to_RGB: invalid size 0 x 48"));
    EXPECT_FALSE(NV12_to_RGB(64, -1, semi.data(), int(semi.size()), image.bits()));
    EXPECT_TRUE(log.hasExactly(QtWarningMsg, "NV12_to_RGB: invalid size 64 x -1"));
}

TEST(CameraFrameConversion, OddSizesNeedTheBytesTheConversionReads)
{
    // A 5 x 3 NV12 picture has 3 chroma pairs per row and 2 chroma rows: 15 + 5 + 6 bytes
    // with lines 5 apart, more than 5 x 3 x 3 / 2 = 22.
    QImage image = rgbTarget(5, 3);
    std::vector<uchar> semi(30, 128);
    EXPECT_FALSE(NV12_to_RGB(5, 3, semi.data(), 22, image.bits(), 6));
    EXPECT_TRUE(NV12_to_RGB(5, 3, semi.data(), 6 * 3 + 6 + 6, image.bits(), 6, int(image.bytesPerLine())));
    std::vector<uchar> packed(3 * 12, 128);
    EXPECT_FALSE(YUYV_to_RGB(5, 3, packed.data(), 5 * 3 * 2, image.bits()));
    EXPECT_TRUE(YUYV_to_RGB(5, 3, packed.data(), 12 * 3, image.bits(), 12, int(image.bytesPerLine())));
}

TEST(CameraFrameConversion, RgbSamplesKeepTheirRowOrderAndFallBackToCommonSizes)
{
    // Row y of the sample holds the value y in every byte.
    auto rows = [](int width, int height, int channels, int stride = 0) {
        stride = stride ? stride : width * channels;
        QByteArray bytes(qsizetype(stride) * height, char(0x7f));
        for (int y = 0; y < height; ++y)
            std::fill_n(bytes.data() + qsizetype(y) * stride, width * channels, char(y));
        return bytes;
    };
    const QImage bottomUp = convertRgb(rows(4, 3, 3), QSize(4, 3), QImage::Format_BGR888);
    ASSERT_EQ(bottomUp.size(), QSize(4, 3));
    EXPECT_EQ(bottomUp.constScanLine(0)[0], 2);
    EXPECT_EQ(bottomUp.constScanLine(2)[0], 0);
    const QImage topDown = convertRgb(rows(4, 3, 3), QSize(4, -3), QImage::Format_RGB888);
    ASSERT_EQ(topDown.size(), QSize(4, 3));
    EXPECT_EQ(topDown.constScanLine(0)[0], 0);

    const QImage larger = convertRgb(rows(1280, 720, 4), QSize(640, 480), QImage::Format_RGB32);
    EXPECT_EQ(larger.size(), QSize(1280, 720));

    const QByteArray padded = rows(5, 4, 3, 20);
    const QImage driverLayout = convertRgb(reinterpret_cast<const uchar*>(padded.constData()), padded.size(),
                                           QSize(5, -4), QImage::Format_RGB888, 20);
    ASSERT_EQ(driverLayout.size(), QSize(5, 4));
    EXPECT_EQ(driverLayout.constScanLine(3)[14], 3);
}

TEST(CameraFrameConversion, AnRgbSampleShorterThanItsPictureIsRefused)
{
    CaptureLog log;
    EXPECT_TRUE(convertRgb(QByteArray(640 * 480 * 3 - 1, 0), QSize(640, 480), QImage::Format_RGB888).isNull());
    EXPECT_TRUE(log.has(QtWarningMsg, "convertRgb: buffer too small"));
    QByteArray padded(20 * 3 + 15 - 1, 0);
    EXPECT_TRUE(convertRgb(reinterpret_cast<const uchar*>(padded.constData()), padded.size(), QSize(5, -4),
                           QImage::Format_RGB888, 20)
                    .isNull());
    EXPECT_TRUE(convertRgb(QByteArray(), QSize(0, 0), QImage::Format_RGB888).isNull());
}

} // namespace
