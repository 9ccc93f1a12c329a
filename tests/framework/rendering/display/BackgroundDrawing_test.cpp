// The background drawn: it covers the viewport centred, and a hidden one leaves the target.

#include <gtest/gtest.h>

#include "display/RhiTestSupport.h"
#include "framework/rendering/BackgroundImageRenderer.h"
#include "framework/rendering/RhiD3D11.h"
#include "framework/rendering/RhiOffscreenRenderTarget.h"

using namespace Vexalo::Orvena::Framework::Rendering;
using namespace scenerender_test;

namespace {

class BackgroundDrawing : public RhiTest
{
protected:
    void TearDown() override
    {
        target.release();
        RhiTest::TearDown();
    }

    QImage drawOnce(BackgroundImageRenderer& background, bool& result)
    {
        {
            RhiNativeScope scope(rhi, nullptr);
            auto guard = target.switchTarget(rhi, QSize(8, 8), QColor(0, 255, 0, 255));
            if (!guard)
                return {};
            result = background.draw(QSize(8, 8));
        }
        return read(target.texture());
    }

    RhiOffscreenRenderTarget target;
};

TEST_F(BackgroundDrawing, AWidePictureIsCutLeftAndRight)
{
    // Four columns: red, white, black, blue, each 4 pixels wide, 8 high.
    QImage picture(16, 8, QImage::Format_ARGB32);
    const QColor columns[4] = {Qt::red, Qt::white, Qt::black, Qt::blue};
    for (int x = 0; x < 16; ++x) {
        for (int y = 0; y < 8; ++y)
            picture.setPixelColor(x, y, columns[x / 4]);
    }
    BackgroundImageRenderer background;
    background.setRhi(rhi, nullptr);
    background.setImage(picture);
    bool drawn = false;
    const QImage result = drawOnce(background, drawn);
    ASSERT_TRUE(drawn);
    // Only the middle half shows: white on the left, black on the right.
    EXPECT_EQ(pixel(result, 1, 4), (Rgba{255, 255, 255, 255}));
    EXPECT_EQ(pixel(result, 6, 4), (Rgba{0, 0, 0, 255}));
    EXPECT_EQ(pixel(result, 1, 0), (Rgba{255, 255, 255, 255}));
}

TEST_F(BackgroundDrawing, AHiddenBackgroundLeavesTheClearColour)
{
    BackgroundImageRenderer background;
    background.setRhi(rhi, nullptr);
    QImage picture(8, 8, QImage::Format_ARGB32);
    picture.fill(Qt::red);
    background.setImage(picture);
    background.setVisible(false);
    bool drawn = false;
    const QImage result = drawOnce(background, drawn);
    EXPECT_TRUE(drawn);
    EXPECT_EQ(pixel(result, 4, 4), (Rgba{0, 255, 0, 255}));
}

TEST_F(BackgroundDrawing, WithoutAPictureNothingIsDrawnOrSaid)
{
    BackgroundImageRenderer background;
    background.setRhi(rhi, nullptr);
    WarningLog log;
    bool drawn = true;
    const QImage result = drawOnce(background, drawn);
    EXPECT_FALSE(drawn);
    EXPECT_TRUE(log.messages().isEmpty());
    EXPECT_EQ(pixel(result, 4, 4), (Rgba{0, 255, 0, 255}));
}

} // namespace
