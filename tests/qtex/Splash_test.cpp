#include "qtex/Splash.h"

#include <QImage>
#include <QPixmap>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

using Vexalo::Orvena::QtEx::Splash;

TEST(Splash, ReportsOnlyAChangedStatus)
{
    Splash splash(QStringLiteral("2.7.2"));
    QSignalSpy changed(&splash, &Splash::statusChanged);
    EXPECT_TRUE(splash.status().isEmpty());
    splash.setStatus(QString());
    EXPECT_EQ(changed.count(), 0);
    splash.setStatus(QStringLiteral("loading"));
    splash.setStatus(QStringLiteral("loading"));
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.at(0).at(0).toString(), QStringLiteral("loading"));
    splash.setStatus(QStringLiteral("Loading"));
    EXPECT_EQ(changed.count(), 2);
}

TEST(Splash, ShowsOnlyThePicture)
{
    QPixmap picture(40, 20);
    picture.fill(QColor(10, 200, 30));
    Splash splash;
    splash.setPixmap(picture);
    splash.setStatus(QStringLiteral("a status that is never drawn"));
    splash.showMessage(QStringLiteral("nor a message"), Qt::AlignCenter, Qt::white);
    const QImage drawn = splash.grab().toImage().convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(drawn.size(), QSize(40, 20));
    for (int y = 0; y < drawn.height(); ++y)
        for (int x = 0; x < drawn.width(); ++x)
            ASSERT_EQ(drawn.pixel(x, y), qRgb(10, 200, 30)) << x << "," << y;
}

} // namespace
