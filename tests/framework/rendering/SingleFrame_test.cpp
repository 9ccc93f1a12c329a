// Icons: a still picture fitted into the icon canvas.

#include <gtest/gtest.h>

#include "framework/rendering/SingleFrame.h"

using namespace Vexalo::Orvena::Framework::Rendering;

namespace {

TEST(FitImageToCanvas, ThePictureIsScaledToFitAndCentred)
{
    QImage picture(300, 600, QImage::Format_ARGB32);
    picture.fill(Qt::red);
    const QImage canvas = fitImageToCanvas(picture, QSize(184, 240));
    ASSERT_EQ(canvas.size(), QSize(184, 240));
    EXPECT_EQ(canvas.format(), QImage::Format_RGBA8888_Premultiplied);
    // 120 x 240 drawn at x = 32.
    EXPECT_EQ(canvas.pixelColor(31, 120).alpha(), 0);
    EXPECT_EQ(canvas.pixelColor(32, 0), QColor(Qt::red));
    EXPECT_EQ(canvas.pixelColor(151, 239), QColor(Qt::red));
    EXPECT_EQ(canvas.pixelColor(152, 120).alpha(), 0);

    QImage wide(400, 100, QImage::Format_ARGB32);
    wide.fill(Qt::blue);
    const QImage square = fitImageToCanvas(wide, QSize(184, 184));
    // 184 x 46 drawn at y = 69.
    EXPECT_EQ(square.pixelColor(92, 68).alpha(), 0);
    EXPECT_EQ(square.pixelColor(92, 69), QColor(Qt::blue));
    EXPECT_EQ(square.pixelColor(92, 114), QColor(Qt::blue));
    EXPECT_EQ(square.pixelColor(92, 115).alpha(), 0);
}

TEST(FitImageToCanvas, NothingToFitGivesANullPicture)
{
    EXPECT_TRUE(fitImageToCanvas(QImage(), QSize(184, 184)).isNull());
    EXPECT_TRUE(fitImageToCanvas(QImage(10, 10, QImage::Format_ARGB32), QSize(0, 184)).isNull());
}

} // namespace
