// The background's fit: the picture keeps its aspect ratio and covers the viewport, and the
// background's mvp matrix is that fit whatever its parent's transform.

#include <QSignalSpy>
#include <gtest/gtest.h>

#include "framework/rendering/BackgroundImageRenderer.h"
#include "framework/rendering/SimpleTransformNode.h"

using namespace Vexalo::Orvena::Framework::Rendering;

namespace {

TEST(BackgroundImageRenderer, ThePictureCoversTheViewportKeepingItsAspect)
{
    struct Case {
        QSize picture;
        QSize viewport;
        float xScale;
        float yScale;
    };
    const Case cases[] = {
        {{1920, 1080}, {1080, 1080}, 1920.0f / 1080.0f, 1.0f},
        {{1080, 1920}, {1920, 1080}, 1.0f, (1920.0f / 1080.0f) * (1920.0f / 1080.0f)},
        {{800, 600}, {1600, 1200}, 1.0f, 1.0f},
        {{0, 0}, {1600, 1200}, 1.0f, 1.0f},
        {{800, 600}, {0, 1200}, 1.0f, 1.0f},
    };
    for (const Case& c : cases) {
        BackgroundImageRenderer background;
        background.setImage(QImage(c.picture, QImage::Format_ARGB32));
        // No QRhi: nothing is drawn, but the fit follows the viewport.
        background.draw(c.viewport);
        const QMatrix4x4 fit = background.fitMatrix();
        EXPECT_FLOAT_EQ(fit(0, 0), c.xScale) << c.picture.width() << 'x' << c.picture.height();
        EXPECT_FLOAT_EQ(fit(1, 1), c.yScale) << c.picture.width() << 'x' << c.picture.height();
        EXPECT_FLOAT_EQ(fit(2, 2), 1.0f);
    }
    // 1920 x 1080 in a square: 21.875 % of the width is cut on each side.
    const float visible = 1.0f / (1920.0f / 1080.0f);
    EXPECT_NEAR((1.0f - visible) / 2.0f, 0.21875f, 1e-6f);
}

TEST(BackgroundImageRenderer, ItsMvpIsTheFitWhateverItsParentDoes)
{
    SimpleTransformNode scene;
    QMatrix4x4 projection;
    projection.scale(0.5f, 1.0f);
    scene.setProjectionMatrix(projection);
    QMatrix4x4 pan;
    pan.translate(0.3f, -0.2f);
    pan.rotate(30.0f, 0, 0, 1);
    scene.setLocalMatrix(pan);
    BackgroundImageRenderer background;
    background.setParentNode(&scene);
    background.setImage(QImage(QSize(200, 100), QImage::Format_ARGB32));
    QSignalSpy changed(&background, &TransformNode::localMatrixChanged);
    background.draw(QSize(100, 100));
    EXPECT_EQ(changed.count(), 1);
    // Drawn on the render thread each frame, it speaks only when its fit changes.
    background.draw(QSize(100, 100));
    EXPECT_EQ(changed.count(), 1);
    background.draw(QSize(100, 50));
    EXPECT_EQ(changed.count(), 2);
    background.draw(QSize(100, 100));
    EXPECT_EQ(changed.count(), 3);
    const QMatrix4x4 mvp = background.mvpMatrix();
    const QMatrix4x4 fit = background.fitMatrix();
    EXPECT_FLOAT_EQ(fit(0, 0), 2.0f);
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 4; ++column)
            EXPECT_NEAR(mvp(row, column), fit(row, column), 1e-5f) << row << ',' << column;
    }
}

TEST(BackgroundImageRenderer, ItIsReadyAtOnceAndDrawsNothingWhenHidden)
{
    BackgroundImageRenderer background;
    EXPECT_TRUE(background.isReady());
    EXPECT_FALSE(background.draw(QSize(10, 10)));
    background.setVisible(false);
    EXPECT_TRUE(background.draw(QSize(10, 10)));
}

} // namespace
