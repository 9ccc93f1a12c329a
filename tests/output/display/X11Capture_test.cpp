// Captures of a real X server with a window manager: a window of our own, painted one colour,
// is listed by its title, captured for two sinks and let go when it closes.
#include <QBackingStore>
#include <QGuiApplication>
#include <QPainter>
#include <QRasterWindow>
#include <QScreen>
#include <QTest>
#include <QVideoFrame>
#include <QVideoSink>

#include <gtest/gtest.h>

#include "output/MediaManager.h"

namespace {

class SolidWindow : public QRasterWindow
{
protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(QRect(QPoint(), size()), QColor(10, 200, 30)); }
};

template <typename Condition>
bool waitUntil(Condition condition, int ms = 15000)
{
    for (int waited = 0; !condition(); waited += 20) {
        if (waited >= ms)
            return false;
        QTest::qWait(20);
    }
    return true;
}

QColor centreOf(QVideoFrame frame)
{
    if (!frame.map(QVideoFrame::ReadOnly))
        return {};
    const uchar* p = frame.bits(0) + (frame.height() / 2) * frame.bytesPerLine(0) + (frame.width() / 2) * 4;
    const QColor colour(p[2], p[1], p[0]);
    frame.unmap();
    return colour;
}

TEST(X11Capture, AWindowIsListedCapturedForTwoSinksAndLetGoWhenItCloses)
{
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        GTEST_SKIP() << "needs an X display";
    auto window = std::make_unique<SolidWindow>();
    window->setTitle(QStringLiteral("viza capture probe"));
    window->resize(200, 120);
    window->show();
    // The window manager shows a window late on a loaded machine.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get(), 30000));

    MediaManager media;
    ASSERT_TRUE(waitUntil([&] { return media.capturableWindows().contains(QStringLiteral("viza capture probe")); }))
        << media.capturableWindows().join(QLatin1Char('|')).toStdString();
    QVideoSink first, second;
    media.startWindowCapture(&first, QStringLiteral("viza capture probe"));
    media.startWindowCapture(&second, QStringLiteral("viza capture probe"));
    ASSERT_TRUE(waitUntil([&] { return first.videoFrame().isValid() && second.videoFrame().isValid(); }));
    EXPECT_TRUE(first.videoFrame() == second.videoFrame());
    EXPECT_EQ(first.videoFrame().size(), QSize(200, 120));
    const QColor seen = centreOf(first.videoFrame());
    EXPECT_NEAR(seen.red(), 10, 12);
    EXPECT_NEAR(seen.green(), 200, 12);
    EXPECT_NEAR(seen.blue(), 30, 12);

    window.reset();
    EXPECT_TRUE(waitUntil([&] { return !media.windowIds().contains(QStringLiteral("viza capture probe")); }))
        << "the closed window's capture goes";
}

TEST(X11Capture, AScreenIsCapturedAtItsSize)
{
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        GTEST_SKIP() << "needs an X display";
    QScreen* screen = QGuiApplication::primaryScreen();
    ASSERT_NE(screen, nullptr);
    MediaManager media;
    QVideoSink sink;
    media.startScreenCapture(&sink, MediaManager::screenId(screen));
    ASSERT_TRUE(waitUntil([&] { return sink.videoFrame().isValid(); }));
    EXPECT_EQ(sink.videoFrame().size(), screen->geometry().size() * screen->devicePixelRatio());
    media.stopCapture(&sink);
}

} // namespace
