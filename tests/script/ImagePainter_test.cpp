#include "script/ImagePainter.h"

#include <cmath>
#include <limits>

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QPainter>
#include <QSignalSpy>
#include <gtest/gtest.h>

#include "ScriptTestSupport.h"
#include "script/ImagePainterList.h"
#include "script/ScriptPainterPanel.h"
#include "support/CaptureLog.h"

namespace ScriptTest {
namespace {

using Fw::ImagePainter;

// The rectangle of the pixels that are not transparent; empty when all are.
QRect drawnArea(const QImage& image)
{
    QRect area;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(image.pixel(x, y)) != 0)
                area |= QRect(x, y, 1, 1);
        }
    }
    return area;
}

bool onlyOpaqueOrClear(const QImage& image)
{
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const int alpha = qAlpha(image.pixel(x, y));
            if (alpha != 0 && alpha != 255)
                return false;
        }
    }
    return true;
}

class ImagePainterTest : public testing::Test
{
protected:
    void SetUp() override { ImagePainter::setImageBaseDir(folder.dir); }

    // A picture in the scripts folder, or anywhere.
    static void writePicture(const QString& path, const QColor& colour)
    {
        QImage picture(4, 4, QImage::Format_ARGB32);
        picture.fill(colour);
        QDir().mkpath(QFileInfo(path).absolutePath());
        ASSERT_TRUE(picture.save(path, "PNG"));
    }

    ScriptFolder folder;
    ImagePainter painter;
};

TEST_F(ImagePainterTest, ANewPainterHasAClearSquareCanvasRedPenBlackBrushAndTheDefaultFont)
{
    EXPECT_EQ(painter.width(), 1024);
    EXPECT_EQ(painter.height(), 1024);
    EXPECT_EQ(painter.canvas().format(), QImage::Format_ARGB32);
    EXPECT_TRUE(drawnArea(painter.canvas()).isEmpty());
    EXPECT_EQ(painter.penColor(), QColor(Qt::red));
    EXPECT_EQ(painter.brushColor(), QColor(Qt::black));
    EXPECT_FLOAT_EQ(painter.penWidth(), 1.0f);
    EXPECT_EQ(painter.font(), QGuiApplication::font().family());
    EXPECT_FALSE(painter.fontList().isEmpty());
}

// Each setter announces a real change only; a width that is not a number is never the same.
TEST_F(ImagePainterTest, SettersAnnounceOnlyARealChange)
{
    QSignalSpy pen(&painter, &ImagePainter::penColorChanged);
    QSignalSpy brush(&painter, &ImagePainter::brushColorChanged);
    QSignalSpy font(&painter, &ImagePainter::fontChanged);
    QSignalSpy points(&painter, &ImagePainter::pointSizeChanged);
    QSignalSpy pixels(&painter, &ImagePainter::pixelSizeChanged);
    QSignalSpy width(&painter, &ImagePainter::penWidthChanged);
    const QString family = painter.font();
    painter.setPenColor(Qt::red);
    painter.setPenColor(Qt::blue);
    painter.setBrushColor(Qt::black);
    painter.setBrushColor(Qt::white);
    painter.setFont(family);
    painter.setFont(family.toUpper());
    painter.setPointSize(painter.pointSize());
    painter.setPointSize(31);
    painter.setPixelSize(17);
    painter.setPixelSize(17);
    painter.setPenWidth(3);
    painter.setPenWidth(3);
    painter.setPenWidth(std::numeric_limits<float>::quiet_NaN());
    painter.setPenWidth(std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(pen.size(), 1);
    EXPECT_EQ(brush.size(), 1);
    EXPECT_EQ(font.size(), family == family.toUpper() ? 0 : 1);
    ASSERT_EQ(points.size(), 1);
    EXPECT_EQ(points.at(0).at(0).toInt(), 31);
    EXPECT_EQ(pixels.size(), 1);
    EXPECT_EQ(width.size(), 3);
    EXPECT_EQ(painter.pixelSize(), 17);
}

TEST_F(ImagePainterTest, OnlyClearAndTextAnnounceAPaintingAndOnlyTextIsSmoothed)
{
    QSignalSpy painted(&painter, &ImagePainter::painted);
    painter.drawLine(0, 0, 200, 77);
    painter.drawPoint(300, 300);
    painter.drawRect(400, 10, 20, 20);
    painter.drawEllipse(500, 50, 20, 10);
    painter.drawCircle(600, 50, 10);
    EXPECT_TRUE(painted.isEmpty());
    EXPECT_TRUE(onlyOpaqueOrClear(painter.canvas()));
    // Shapes are filled with the brush.
    EXPECT_EQ(painter.canvas().pixelColor(410, 20), QColor(Qt::black));
    painter.clear();
    EXPECT_TRUE(drawnArea(painter.canvas()).isEmpty());
    painter.setPixelSize(40);
    painter.drawText(10, 10, "Wa");
    EXPECT_EQ(painted.size(), 2);
    EXPECT_FALSE(onlyOpaqueOrClear(painter.canvas()));
}

TEST_F(ImagePainterTest, TextFromANegativeCornerCountsFromTheEdgesAndWrapsAtWords)
{
    painter.setPixelSize(20);
    painter.drawText(-200, 15, "word word word word word word word word");
    const QRect area = drawnArea(painter.canvas());
    EXPECT_GE(area.left(), 824);
    EXPECT_LE(area.right(), 1023);
    EXPECT_GE(area.top(), 15);
    EXPECT_GT(area.height(), 40); // more than one line
    painter.clear();
    painter.drawText(0, -30, "low");
    EXPECT_GE(drawnArea(painter.canvas()).top(), 994);
}

TEST_F(ImagePainterTest, ACircleIsAnEllipseOfOneRadius)
{
    ImagePainter other;
    painter.drawCircle(100, 100, 10);
    other.drawEllipse(100, 100, 10, 10);
    EXPECT_EQ(painter.canvas(), other.canvas());
}

TEST_F(ImagePainterTest, APictureIsAStampOfThePenWidthReadOnceAndOnlyFromTheScriptsFolder)
{
    writePicture(folder.path("green.png"), Qt::green);
    painter.setPenWidth(32);
    painter.drawImage(100, 200, "green.png");
    EXPECT_EQ(drawnArea(painter.canvas()), QRect(84, 184, 32, 32));
    EXPECT_EQ(painter.canvas().pixelColor(100, 200), QColor(Qt::green));
    // Kept: the file may go.
    QFile::remove(folder.path("green.png"));
    painter.clear();
    painter.setPenWidth(1);
    painter.drawImage(10, 10, "green.png");
    EXPECT_EQ(drawnArea(painter.canvas()).size(), QSize(1, 1));
    painter.setPenWidth(2);

    // A failure is not kept: the picture is tried again.
    CaptureLog log;
    painter.clear();
    painter.drawImage(10, 10, "later.png");
    painter.drawImage(10, 10, "later.png");
    EXPECT_EQ(log.count(QtWarningMsg, "Failed to load image:"), 2);
    writePicture(folder.path("later.png"), Qt::blue);
    painter.drawImage(10, 10, "later.png");
    EXPECT_EQ(painter.canvas().pixelColor(10, 10), QColor(Qt::blue));

    // Nothing outside the folder, by a relative name or a link.
    const QString outside =
        QDir(folder.dir).absoluteFilePath("../outside-" + QFileInfo(folder.dir).fileName() + ".png");
    writePicture(outside, Qt::red);
    ASSERT_TRUE(QFile::link(outside, folder.path("link.png")));
    QDir(folder.dir).mkpath("sub");
    writePicture(folder.path("sub/inner.png"), Qt::yellow);
    painter.clear();
    for (const QString& name : {"../" + QFileInfo(outside).fileName(), QString("link.png"), outside})
        painter.drawImage(50, 50, name);
    EXPECT_TRUE(drawnArea(painter.canvas()).isEmpty());
    painter.drawImage(50, 50, "sub/inner.png");
    EXPECT_EQ(painter.canvas().pixelColor(50, 50), QColor(Qt::yellow));
    QFile::remove(outside);
}

TEST_F(ImagePainterTest, ResizingToANewSizeClearsAndToTheSameKeeps)
{
    painter.drawRect(0, 0, 10, 10);
    painter.resize(QSizeF(1024, 1024));
    EXPECT_FALSE(drawnArea(painter.canvas()).isEmpty());
    painter.resize(QSizeF(640.4, 480.6));
    EXPECT_EQ(painter.canvas().size(), QSize(640, 481));
    EXPECT_EQ(painter.width(), 640);
    EXPECT_TRUE(drawnArea(painter.canvas()).isEmpty());
}

TEST_F(ImagePainterTest, ThePanelDrawsTheCanvasesOfTheListInOrderSkippingGonePainters)
{
    Fw::ImagePainterList list;
    auto* first = new ImagePainter;
    auto* gone = new ImagePainter;
    ImagePainter last;
    first->setBrushColor(Qt::blue);
    first->drawRect(0, 0, 20, 20);
    gone->drawRect(40, 0, 10, 10);
    last.setBrushColor(Qt::green);
    last.drawRect(10, 10, 20, 20);
    list.append(first);
    list.append(gone);
    list.append(&last);
    delete gone;
    EXPECT_EQ(list.images().size(), 2);

    QQuickItem parentItem;
    parentItem.setSize(QSizeF(64, 48));
    Fw::ScriptPainterPanel panel(&parentItem);
    EXPECT_EQ(panel.size(), QSizeF(64, 48));
    QImage shown(64, 48, QImage::Format_ARGB32);
    shown.fill(0);
    {
        QPainter onto(&shown);
        panel.paint(&onto);
    }
    EXPECT_TRUE(drawnArea(shown).isEmpty()); // no list yet
    panel.setPainterList(&list);
    {
        QPainter onto(&shown);
        panel.paint(&onto);
    }
    EXPECT_EQ(shown.pixelColor(5, 5), QColor(Qt::blue));
    EXPECT_EQ(shown.pixelColor(15, 15), QColor(Qt::green)); // the later one on top
    EXPECT_EQ(qAlpha(shown.pixel(45, 5)), 0);
    delete first;
}

} // namespace
} // namespace ScriptTest
