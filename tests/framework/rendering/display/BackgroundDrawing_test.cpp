// The background drawn: it covers the viewport centred, and a hidden one leaves the target.

#include <gtest/gtest.h>

#include <functional>
#include <vector>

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

    // One scene frame: the target cleared to the colour, the background, then a mark in
    // the top left pixel that stands for what the scene draws over it.
    QImage drawFrame(BackgroundImageRenderer& background, const QSize& size, const QColor& clear)
    {
        {
            RhiNativeScope scope(rhi, nullptr);
            auto guard = target.switchTarget(rhi, size, clear);
            if (!guard)
                return {};
            EXPECT_TRUE(background.drawOverClear(size, clear));
            const RhiD3D11NativeHandles* handles = rhiD3D11NativeHandles(rhi);
            ID3D11RenderTargetView* view = nullptr;
            handles->context->OMGetRenderTargets(1, &view, nullptr);
            ID3D11Resource* texture = nullptr;
            if (view) {
                view->GetResource(&texture);
                view->Release();
            }
            const quint8 mark[4] = {255, 255, 0, 255};
            const D3D11_BOX corner{0, 0, 0, 1, 1, 1};
            if (texture) {
                handles->context->UpdateSubresource(texture, 0, &corner, mark, 4, 4);
                texture->Release();
            }
        }
        return read(target.texture());
    }

    RhiOffscreenRenderTarget target;
};

QImage filled(const QColor& colour, const QSize& size = QSize(8, 8))
{
    QImage picture(size, QImage::Format_ARGB32);
    picture.fill(colour);
    return picture;
}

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

TEST_F(BackgroundDrawing, AKeptBackgroundFollowsEveryChangeOfWhatItWasDrawnFrom)
{
    BackgroundImageRenderer background;
    background.setRhi(rhi, nullptr);
    // Half transparent, so that the clear colour shows through it.
    background.setImage(filled(QColor(255, 0, 0, 128)));
    const QColor green(0, 255, 0, 255);
    const QImage first = drawFrame(background, QSize(8, 8), green);
    ASSERT_FALSE(first.isNull());
    const Rgba over = pixel(first, 4, 4);
    EXPECT_TRUE(near(over, Rgba{128, 127, 0, 255}, 2)) << over;
    EXPECT_EQ(pixel(first, 0, 0), (Rgba{255, 255, 0, 255}));

    // The next frames copy what the first drew: the same pixels, and what was drawn over the
    // background in a frame does not stay for the next.
    for (int frame = 0; frame < 2; ++frame) {
        const QImage again = drawFrame(background, QSize(8, 8), green);
        EXPECT_EQ(pixel(again, 4, 4), over);
        EXPECT_EQ(pixel(again, 0, 0), (Rgba{255, 255, 0, 255}));
    }

    struct Change
    {
        const char* what;
        std::function<void()> apply;
        QSize size;
        QColor clear;
        Rgba expected;
    };
    const QColor blue(0, 0, 255, 255);
    const std::vector<Change> changes = {
        {"another clear colour", [] {}, QSize(8, 8), blue, Rgba{128, 0, 127, 255}},
        {"another picture", [&] { background.setImage(filled(Qt::white)); }, QSize(8, 8), blue,
         Rgba{255, 255, 255, 255}},
        {"another size", [&] { background.setImage(filled(Qt::white, QSize(16, 8))); }, QSize(16, 8), blue,
         Rgba{255, 255, 255, 255}},
    };
    for (const Change& change : changes) {
        SCOPED_TRACE(change.what);
        change.apply();
        const QImage drawn = drawFrame(background, change.size, change.clear);
        ASSERT_FALSE(drawn.isNull());
        EXPECT_TRUE(near(pixel(drawn, 4, 4), change.expected, 2)) << pixel(drawn, 4, 4);
        EXPECT_TRUE(near(pixel(drawn, change.size.width() - 1, 7), change.expected, 2));
    }

    // Hidden, it leaves the clear colour; shown again, the picture is back.
    background.setVisible(false);
    EXPECT_EQ(pixel(drawFrame(background, QSize(16, 8), green), 4, 4), (Rgba{0, 255, 0, 255}));
    background.setVisible(true);
    EXPECT_EQ(pixel(drawFrame(background, QSize(16, 8), green), 4, 4), (Rgba{255, 255, 255, 255}));
}

} // namespace
