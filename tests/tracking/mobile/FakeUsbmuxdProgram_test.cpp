#include <gtest/gtest.h>

#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include "fake-phone/FakePhone.h"
#include "tracking/mobile/MobileManager.h"

using namespace Vexalo::Orvena::Viza;
using Vexalo::Orvena::Tools::FakePhone;

TEST(FakeUsbmuxdProgram, ServesItsScriptedDeviceThroughATunnel)
{
    QTemporaryDir dir;
    const QString socket = dir.filePath(QStringLiteral("usbmuxd"));
    FakePhone app;
    ASSERT_TRUE(app.listenTunnel());
    app.sendUserName(QStringLiteral("Kaede"));

    QProcess daemon;
    daemon.start(QStringLiteral(FAKE_USBMUXD_PROGRAM), {"--socket", socket, "--split", "5,30", "-"});
    ASSERT_TRUE(daemon.waitForStarted(10000));
    daemon.write(QStringLiteral("# one phone whose app runs\nattach 3 %1\npair 3\n").arg(app.tunnelPort()).toUtf8());
    daemon.closeWriteChannel();
    QByteArray output;
    ASSERT_TRUE(QTest::qWaitFor([&] { output += daemon.readAllStandardOutput(); return output.contains("listening"); }, 20000));

    MobileManager manager;
    manager.setUsbmuxEndpoint(*UsbmuxEndpoint::fromText(QStringLiteral("UNIX:") + socket));
    manager.startUsbmux();
    EXPECT_TRUE(QTest::qWaitFor([&] { return manager.devices() == QList<MobileManager::Device>{{1, "USB3", "Kaede"}}; }, 20000));
    EXPECT_TRUE(QTest::qWaitFor([&] { output += daemon.readAllStandardOutput(); return output.contains("connect 3 12756"); }, 20000))
        << output.constData();
    daemon.kill();
    daemon.waitForFinished(10000);
}
