#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QQuickItem>

#include "tracking/mediapipe/CameraPreview.h"
#include "tracking/mediapipe/FacePreview.h"
#include "tracking/mediapipe/HandsPreview.h"

namespace {

using namespace Vexalo::Orvena::Viza;

QImage painted(QQuickPaintedItem& item)
{
    QImage image(int(item.width()), int(item.height()), QImage::Format_ARGB32);
    image.fill(Qt::black);
    QPainter painter(&image);
    item.paint(&painter);
    painter.end();
    return image;
}

int count(const QImage& image, QRgb colour)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += image.pixel(x, y) == colour;
    return n;
}

// Whether the colour is drawn at (x, y) or next to it (a one-pixel pen lands on either side).
bool near(const QImage& image, int x, int y, QRgb colour)
{
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
            if (image.valid(x + dx, y + dy) && image.pixel(x + dx, y + dy) == colour)
                return true;
    return false;
}

TEST(Previews, FacePointsAreMirroredAndStretchedToTheItem)
{
    QQuickItem parent;
    parent.setSize({200, 100});
    FacePreview preview(&parent);
    EXPECT_EQ(preview.size(), QSizeF(200, 100));
    preview.setImageSize({640, 480});
    preview.setPoints({{160, 240}, {0, 100}, {639, 479}});
    const QImage image = painted(preview);
    const QRgb red = qRgb(255, 0, 0);
    EXPECT_EQ(image.pixel(150, 50), red);
    EXPECT_EQ(image.pixel(199, 21), red); // x = 0 of the image at the right border
    EXPECT_EQ(image.pixel(0, 99), red);   // and its right border at the left
    EXPECT_EQ(image.pixel(50, 50), qRgb(0, 0, 0));
    EXPECT_LE(count(image, red), 3 * 9);
    preview.setLines({{{0, 0}, {320, 0}}});
    EXPECT_GT(count(painted(preview), red), count(image, red));
}

TEST(Previews, NothingIsDrawnWithoutAnImageSizeOrAfterClear)
{
    QQuickItem parent;
    parent.setSize({200, 100});
    FacePreview face(&parent);
    HandsPreview hands(&parent);
    const QList<QPointF> points{{10, 10}, {100, 100}};
    for (const QSizeF size : {QSizeF(), QSizeF(0, 0), QSizeF(640, 0)}) {
        face.setImageSize(size);
        face.setPoints(points);
        hands.setImageSize(size);
        hands.setLeftPoints(points);
        EXPECT_EQ(count(painted(face), qRgb(0, 0, 0)), 200 * 100);
        EXPECT_EQ(count(painted(hands), qRgb(0, 0, 0)), 200 * 100);
    }
    face.setImageSize({640, 480});
    hands.setImageSize({640, 480});
    EXPECT_GT(count(painted(face), qRgb(255, 0, 0)), 0);
    face.clear();
    hands.clear();
    EXPECT_EQ(count(painted(face), qRgb(0, 0, 0)), 200 * 100);
    hands.setImageSize({640, 480});
    EXPECT_EQ(count(painted(hands), qRgb(0, 0, 0)), 200 * 100); // the points went with clear
}

TEST(Previews, HandsAreDrawnLeftInMagentaAndRightInYellow)
{
    QQuickItem parent;
    parent.setSize({320, 240});
    HandsPreview preview(&parent);
    preview.setImageSize({320, 240});
    preview.setLeftPoints({{100, 100}});
    preview.setLeftPolygon({{10, 10}, {60, 10}, {60, 60}});
    preview.setRightLines({{{200, 200}, {300, 200}}});
    const QImage image = painted(preview);
    EXPECT_EQ(image.pixel(219, 100), qRgb(255, 0, 255));
    EXPECT_TRUE(near(image, 285, 10, qRgb(255, 0, 255))); // the polygon's outline, mirrored
    EXPECT_TRUE(near(image, 260, 40, qRgb(255, 0, 255)));
    EXPECT_EQ(image.pixel(270, 20), qRgb(0, 0, 0)); // and not filled
    EXPECT_TRUE(near(image, 70, 200, qRgb(255, 255, 0)));
}

TEST(Previews, CameraPictureIsMirroredWithItsStatus)
{
    QQuickItem parent;
    parent.setSize({100, 60});
    CameraPreview preview(&parent);
    QImage picture(50, 30, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 10; ++x)
            picture.setPixel(x, y, qRgb(0, 255, 0)); // green on the left
    preview.setImage(picture);
    for (const QString& status : {QString(), QStringLiteral("Ok")}) {
        preview.setStatus(status);
        const QImage image = painted(preview);
        EXPECT_EQ(image.pixel(95, 30), qRgb(0, 255, 0)); // now on the right, stretched twice
        EXPECT_EQ(image.pixel(5, 30), qRgb(0, 0, 255));
        EXPECT_EQ(count(image, qRgb(0, 0, 0)), 0);
    }
    preview.setStatus(QStringLiteral("No camera"));
    QImage white(100, 60, QImage::Format_ARGB32);
    white.fill(Qt::white);
    preview.setImage(QImage());
    QPainter painter(&white);
    preview.paint(&painter);
    painter.end();
    // Black text, unmirrored, from (10, 50) upwards.
    int black = 0, leftmost = 100;
    for (int y = 30; y < 55; ++y)
        for (int x = 0; x < 100; ++x)
            if (qGray(white.pixel(x, y)) < 100) {
                ++black;
                leftmost = std::min(leftmost, x);
            }
    EXPECT_GT(black, 20);
    EXPECT_GE(leftmost, 9);
    EXPECT_LE(leftmost, 14);
}

TEST(Previews, ParentFillerFollowsTheParentItemAndDropsTheOldOne)
{
    QQuickItem first, second;
    first.setSize({300, 200});
    second.setSize({64, 48});
    FacePreview preview;
    EXPECT_EQ(preview.size(), QSizeF(0, 0));
    preview.setParentItem(&first);
    EXPECT_EQ(preview.size(), QSizeF(300, 200));
    first.setWidth(320);
    first.setHeight(240);
    EXPECT_EQ(preview.size(), QSizeF(320, 240));
    preview.setParentItem(&second);
    EXPECT_EQ(preview.size(), QSizeF(64, 48));
    first.setSize({800, 600});
    EXPECT_EQ(preview.size(), QSizeF(64, 48));
    EXPECT_EQ(preview.position(), QPointF(0, 0));
    QQuickItem empty;
    preview.setParentItem(&empty);
    EXPECT_EQ(preview.size(), QSizeF(0, 0));
    preview.setParentItem(nullptr);
    second.setSize({10, 10});
    EXPECT_EQ(preview.size(), QSizeF(0, 0));
}

} // namespace
