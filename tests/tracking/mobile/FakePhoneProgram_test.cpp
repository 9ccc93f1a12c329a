#include <gtest/gtest.h>

#include <QProcess>
#include <QTest>
#include <QUdpSocket>

#include "tracking/mobile/MobileManager.h"

using namespace Vexalo::Orvena::Viza;

TEST(FakePhoneProgram, PlaysItsScriptAndPrintsWhatComesBack)
{
    MobileManager manager(nullptr, MobileTimings{60000, 60000, 1000});
    QUdpSocket probe;
    ASSERT_TRUE(probe.bind(QHostAddress::AnyIPv4, 0));
    const quint16 port = probe.localPort();
    probe.close();
    ASSERT_TRUE(manager.setUdpPort(port));
    manager.startUdp();
    ASSERT_TRUE(manager.isUdpRunning());

    QProcess phone;
    phone.setProcessChannelMode(QProcess::SeparateChannels);
    phone.start(QStringLiteral(FAKE_PHONE_PROGRAM),
                {"--from", "127.0.0.3", "--to", QString("127.0.0.1:%1").arg(manager.udpPort()), "--version", "1.1",
                 "--linger", "30000", "-"});
    ASSERT_TRUE(phone.waitForStarted(10000));
    phone.write("# a phone that names itself and tracks a face\nname Kaede\nface u 2 5\nfound 1\n");
    phone.closeWriteChannel();

    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return manager.devices() == QList<MobileManager::Device>{{0, "127.0.0.3", "Kaede"}}; }, 10000));
    ASSERT_TRUE(manager.requestCalibration("127.0.0.3"));
    QByteArray output;
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            output += phone.readAllStandardOutput();
            return output.contains("received /Vexalo/Orvena/VIZA/Tracker/CameraReset");
        },
        10000))
        << output.constData();
    phone.kill();
    phone.waitForFinished(10000);
}
