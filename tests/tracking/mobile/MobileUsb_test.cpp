#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QLocalServer>
#include <QLocalSocket>
#include <QPointer>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

#include "MobileTestSupport.h"
#include "fake-phone/FakePhone.h"
#include "fake-usbmuxd/FakeUsbmuxd.h"
#include "framework/LogCapture.h"
#include "tracking/mobile/MobileManager.h"
#include "tracking/mobile/UsbmuxFrameReader.h"
#include "tracking/mobile/UsbmuxMobileConnection.h"

using namespace Vexalo::Orvena;
using namespace Vexalo::Orvena::Viza;
using namespace Vexalo::Orvena::Viza::Testing;
using FrameworkTest::LogCapture;
using Tools::FakePhone;
using Tools::FakeUsbmuxd;
using Status = MobileManager::Status;

namespace {

constexpr int waitMs = 20000;

QList<Status> statuses(const QSignalSpy& spy)
{
    QList<Status> list;
    for (const QList<QVariant>& args : spy)
        list.append(args.at(0).value<Status>());
    return list;
}

QStringList addresses(const MobileManager& manager)
{
    QStringList list;
    for (const MobileManager::Device& device : manager.devices())
        list.append(device.address);
    return list;
}

int liveUsbConnections(const MobileManager& manager)
{
    return int(manager.findChildren<UsbmuxMobileConnection*>(Qt::FindDirectChildrenOnly).size());
}

// Lets pending deletions run.
void settle()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

MobileTimings fastTimings()
{
    MobileTimings timings;
    timings.usbConnectTimeoutMs = 150;
    timings.usbRetryMs = 100;
    return timings;
}

class UsbTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        path = dir.filePath(QStringLiteral("usbmuxd"));
        ASSERT_TRUE(daemon.listenLocal(path));
    }

    void start(const MobileTimings& timings = fastTimings(), bool waitListening = true)
    {
        manager = std::make_unique<MobileManager>(nullptr, timings);
        manager->setUsbmuxEndpoint(*UsbmuxEndpoint::fromText(QStringLiteral("UNIX:") + path));
        statusSpy = std::make_unique<QSignalSpy>(manager.get(), &MobileManager::usbmuxStatusChanged);
        manager->startUsbmux();
        if (waitListening) {
            ASSERT_TRUE(QTest::qWaitFor([&] { return daemon.controlClients() == 1; }, waitMs));
        }
    }

    // A phone app behind device `id`, answering with its version and user name.
    std::unique_ptr<FakePhone> app(int id, const QString& name = QStringLiteral("phone"))
    {
        auto phone = std::make_unique<FakePhone>();
        EXPECT_TRUE(phone->listenTunnel());
        phone->sendUserName(name);
        daemon.setAppPort(id, phone->tunnelPort());
        return phone;
    }

    bool waitOpen(const QString& address)
    {
        return QTest::qWaitFor([&] { return addresses(*manager).contains(address); }, waitMs);
    }

    QTemporaryDir dir;
    QString path;
    FakeUsbmuxd daemon;
    std::unique_ptr<MobileManager> manager;
    std::unique_ptr<QSignalSpy> statusSpy;
    LogCapture log;
};

} // namespace

TEST(UsbmuxEndpoint, TextsOfTheServiceClients)
{
    EXPECT_EQ(UsbmuxEndpoint{}.path, QStringLiteral("/var/run/usbmuxd"));
    EXPECT_EQ(UsbmuxEndpoint::fromText(QStringLiteral("UNIX:/tmp/x"))->path, QStringLiteral("/tmp/x"));
    const std::optional<UsbmuxEndpoint> tcp = UsbmuxEndpoint::fromText(QStringLiteral("127.0.0.1:27015"));
    ASSERT_TRUE(tcp);
    EXPECT_FALSE(tcp->isLocal());
    EXPECT_EQ(tcp->host, QHostAddress(QHostAddress::LocalHost));
    EXPECT_EQ(tcp->port, 27015);
    EXPECT_EQ(UsbmuxEndpoint::fromText(QStringLiteral("[::1]:5"))->host, QHostAddress(QHostAddress::LocalHostIPv6));
    for (const char* bad : {"", "UNIX:", "127.0.0.1", "127.0.0.1:0", "127.0.0.1:70000", "nohost:1", ":1"})
        EXPECT_FALSE(UsbmuxEndpoint::fromText(QString::fromLatin1(bad))) << bad;

    qputenv(UsbmuxEndpoint::environmentVariable, "UNIX:/run/other");
    EXPECT_EQ(UsbmuxEndpoint::fromEnvironment().path, QStringLiteral("/run/other"));
    qputenv(UsbmuxEndpoint::environmentVariable, "garbage");
    EXPECT_EQ(UsbmuxEndpoint::fromEnvironment().path, QStringLiteral("/var/run/usbmuxd"));
    qunsetenv(UsbmuxEndpoint::environmentVariable);
}

TEST_F(UsbTest, ListenIsAnsweredAndRefusalClosesTheControlSocket)
{
    start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return log.has(QtDebugMsg, "start listening"); }, waitMs));
    EXPECT_TRUE(log.has(QtDebugMsg, "Mobile usbmux start"));
    EXPECT_EQ(daemon.received().value(0).value(QStringLiteral("MessageType")).toString(), QStringLiteral("Listen"));
    EXPECT_EQ(statuses(*statusSpy), QList<Status>{MobileManager::Running});

    // A Result without Number is a refusal.
    manager.reset();
    daemon.setListenResult(std::nullopt);
    log.clear();
    start(fastTimings(), false);
    ASSERT_TRUE(QTest::qWaitFor([&] { return log.contains(QtWarningMsg, "failed to listen:"); }, waitMs));
    EXPECT_TRUE(QTest::qWaitFor([&] { return daemon.controlClients() == 0; }, waitMs));
    EXPECT_TRUE(log.has(QtDebugMsg, "Mobile usbmux stop"));
}

TEST_F(UsbTest, NoServiceIsError)
{
    manager = std::make_unique<MobileManager>();
    manager->setUsbmuxEndpoint(*UsbmuxEndpoint::fromText(QStringLiteral("UNIX:") + dir.filePath(QStringLiteral("none"))));
    QSignalSpy spy(manager.get(), &MobileManager::usbmuxStatusChanged);
    manager->startUsbmux();
    ASSERT_TRUE(QTest::qWaitFor([&] { return manager->usbmuxStatus() == MobileManager::Error; }, waitMs));
    EXPECT_EQ(statuses(spy), (QList<Status>{MobileManager::Running, MobileManager::Error}));
    EXPECT_TRUE(manager->isUsbmuxRunning());
    manager->stopUsbmux();
    EXPECT_EQ(manager->usbmuxStatus(), MobileManager::NotRun);

    // Over TCP as well, when configured so.
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
    const quint16 port = closed.serverPort();
    closed.close();
    manager->setUsbmuxEndpoint(UsbmuxEndpoint::tcp(QHostAddress(QHostAddress::LocalHost), port));
    manager->startUsbmux();
    EXPECT_TRUE(QTest::qWaitFor([&] { return manager->usbmuxStatus() == MobileManager::Error; }, waitMs));
}

TEST_F(UsbTest, AnAppThatIsClosedIsTriedAgainUntilItOpens)
{
    MobileTimings timings = fastTimings();
    timings.idleMs = 300;
    start(timings);
    QSignalSpy connects(&daemon, &FakeUsbmuxd::connectReceived);
    daemon.attach(3, FakeUsbmuxd::usbProperties());
    ASSERT_TRUE(QTest::qWaitFor([&] { return connects.size() >= 3; }, waitMs));
    EXPECT_EQ(connects.at(0).at(0).toInt(), 3);
    EXPECT_EQ(connects.at(0).at(1).toInt(), 12756);
    EXPECT_TRUE(manager->devices().isEmpty());
    ASSERT_TRUE(QTest::qWaitFor([&] { return manager->usbmuxStatus() == MobileManager::NoReceiving; }, waitMs));
    EXPECT_EQ(statuses(*statusSpy), (QList<Status>{MobileManager::Running, MobileManager::NoReceiving}));
    EXPECT_TRUE(log.has(QtDebugMsg, "device attached: 3"));

    // The phone app starts: the next attempt opens the tunnel.
    QSignalSpy deviceSpy(manager.get(), &MobileManager::deviceChanged);
    const auto phone = app(3);
    ASSERT_TRUE(waitOpen(QStringLiteral("USB3")));
    EXPECT_TRUE(log.has(QtDebugMsg, "connected"));
    EXPECT_EQ(manager->usbmuxStatus(), MobileManager::Received);
    EXPECT_EQ(manager->devices().first().kind, 1);
    EXPECT_GE(deviceSpy.size(), 1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !manager->devices().first().name.isEmpty(); }, waitMs));
    EXPECT_EQ(manager->devices().first().name, QStringLiteral("phone"));

    // It closes: the phone leaves, Missing, and the attempts resume.
    const int before = int(connects.size());
    phone->closeTunnel();
    ASSERT_TRUE(QTest::qWaitFor([&] { return manager->devices().isEmpty(); }, waitMs));
    EXPECT_EQ(manager->usbmuxStatus(), MobileManager::Missing);
    EXPECT_TRUE(QTest::qWaitFor([&] { return connects.size() >= before + 2; }, waitMs));

    // And it comes back.
    ASSERT_TRUE(phone->reopenTunnel());
    ASSERT_TRUE(waitOpen(QStringLiteral("USB3")));
    EXPECT_EQ(manager->usbmuxStatus(), MobileManager::Received);
}

TEST_F(UsbTest, EachAttemptWaitsForItsTimeOut)
{
    MobileTimings timings = fastTimings();
    timings.usbConnectTimeoutMs = 500;
    start(timings);
    QList<qint64> times;
    QElapsedTimer clock;
    clock.start();
    QObject::connect(&daemon, &FakeUsbmuxd::connectReceived, [&] { times.append(clock.elapsed()); });
    daemon.attach(1, FakeUsbmuxd::usbProperties());
    ASSERT_TRUE(QTest::qWaitFor([&] { return times.size() >= 3; }, waitMs));
    for (qsizetype i = 1; i < times.size(); ++i) {
        // The time-out ends the attempt; a loaded machine may be late, never early.
        EXPECT_GE(times[i] - times[i - 1], 450) << i;
        EXPECT_LT(times[i] - times[i - 1], 500 + 10000) << i;
    }
}

// A phone app that reads nothing (a locked phone left on its cable): the requests of later
// polls do not pile up behind those still waiting, and a tunnel that takes nothing for the
// stall time is given up and opened afresh.
TEST_F(UsbTest, APhoneThatReadsNothingIsSentNothingMoreAndIsLost)
{
    MobileTimings timings = fastTimings();
    timings.usbPollMs = 1;
    timings.usbStallMs = 600;
    start(timings);
    const auto phone = app(3);
    daemon.setTunnelsRead(false);
    daemon.attach(3, FakeUsbmuxd::usbProperties(), phone->tunnelPort());
    ASSERT_TRUE(QTest::qWaitFor([&] { return manager->findChild<UsbmuxMobileConnection*>(); }, waitMs));
    QPointer<UsbmuxMobileConnection> connection = manager->findChild<UsbmuxMobileConnection*>();
    QSignalSpy opened(connection.data(), &UsbmuxMobileConnection::opened);
    QSignalSpy closed(connection.data(), &UsbmuxMobileConnection::closed);
    ASSERT_TRUE(QTest::qWaitFor([&] { return opened.count() >= 1; }, waitMs));
    // The system's buffers fill within moments at a poll a millisecond; from then on at most
    // the one batch that did not fit waits.
    ASSERT_TRUE(QTest::qWaitFor([&] { return connection && connection->bytesWaiting() > 0; }, waitMs));
    qint64 most = 0;
    QElapsedTimer watch;
    watch.start();
    while (connection && closed.isEmpty() && watch.elapsed() < waitMs) {
        most = std::max(most, connection->bytesWaiting());
        QTest::qWait(5);
    }
    EXPECT_LE(most, UsbmuxMobileConnection::requestFrames().size());
    ASSERT_EQ(closed.count(), 1) << "the stalled tunnel is closed";
    EXPECT_TRUE(log.contains(QtWarningMsg, "the phone read nothing for 600 ms"));
    // And tried again, as any closed tunnel of a device still attached.
    daemon.setTunnelsRead(true);
    EXPECT_TRUE(QTest::qWaitFor([&] { return opened.count() >= 2; }, waitMs));
}

TEST_F(UsbTest, DetachingWhileOpenEndsThePhone)
{
    start();
    const auto phone = app(5);
    QSignalSpy statusChanges(manager.get(), &MobileManager::usbmuxStatusChanged);
    daemon.attach(5, FakeUsbmuxd::usbProperties(), phone->tunnelPort());
    ASSERT_TRUE(waitOpen(QStringLiteral("USB5")));
    daemon.detach(5);
    ASSERT_TRUE(QTest::qWaitFor([&] { return manager->devices().isEmpty() && liveUsbConnections(*manager) == 0; }, waitMs));
    EXPECT_EQ(manager->usbmuxStatus(), MobileManager::Missing);
    EXPECT_TRUE(log.has(QtDebugMsg, "device detached: 5"));
}

TEST_F(UsbTest, TwoPhonesAndOneGoes)
{
    start();
    const auto first = app(1, QStringLiteral("one"));
    const auto second = app(2, QStringLiteral("two"));
    daemon.attach(1, FakeUsbmuxd::usbProperties(QStringLiteral("A")), first->tunnelPort());
    daemon.attach(2, FakeUsbmuxd::usbProperties(QStringLiteral("B")), second->tunnelPort());
    ASSERT_TRUE(waitOpen(QStringLiteral("USB1")));
    ASSERT_TRUE(waitOpen(QStringLiteral("USB2")));
    first->closeTunnel();
    ASSERT_TRUE(QTest::qWaitFor([&] { return addresses(*manager) == QStringList{QStringLiteral("USB2")}; }, waitMs));
    EXPECT_EQ(manager->usbmuxStatus(), MobileManager::Received);
    second->closeTunnel();
    ASSERT_TRUE(QTest::qWaitFor([&] { return manager->devices().isEmpty(); }, waitMs));
    EXPECT_EQ(manager->usbmuxStatus(), MobileManager::Missing);
}

TEST_F(UsbTest, DeviceRecordsFromAttached)
{
    start();
    const auto bare = app(7);
    const auto noId = app(-1);
    daemon.attach(7, std::nullopt, bare->tunnelPort());
    daemon.attach(std::nullopt, FakeUsbmuxd::usbProperties(), noId->tunnelPort());
    ASSERT_TRUE(waitOpen(QStringLiteral("7")));
    ASSERT_TRUE(waitOpen(QStringLiteral("USB-1")));
    for (UsbmuxMobileConnection* c : manager->findChildren<UsbmuxMobileConnection*>()) {
        const UsbmuxDevice device = c->device();
        if (device.deviceId == 7) {
            EXPECT_EQ(device.locationId, 0);
            EXPECT_EQ(device.productId, 0);
            EXPECT_TRUE(device.serialNumber.isEmpty());
            EXPECT_TRUE(device.connectionType.isEmpty());
        } else {
            EXPECT_EQ(device.deviceId, -1);
            EXPECT_EQ(device.productId, 4776);
            EXPECT_EQ(device.serialNumber, QStringLiteral("0000-FAKE"));
        }
    }
    daemon.pair(7);
    EXPECT_TRUE(QTest::qWaitFor([&] { return log.has(QtDebugMsg, "device paired: 7"); }, waitMs));
}

TEST_F(UsbTest, ARepeatedAttachedLeavesOneConnection)
{
    start();
    const auto phone = app(4);
    daemon.attach(4, FakeUsbmuxd::usbProperties(), phone->tunnelPort());
    ASSERT_TRUE(waitOpen(QStringLiteral("USB4")));
    daemon.attach(4, FakeUsbmuxd::usbProperties(), phone->tunnelPort());
    ASSERT_TRUE(QTest::qWaitFor([&] { return log.count(QtDebugMsg, "device attached: 4") == 2; }, waitMs));
    ASSERT_TRUE(QTest::qWaitFor([&] { settle(); return liveUsbConnections(*manager) == 1; }, waitMs));
    ASSERT_TRUE(waitOpen(QStringLiteral("USB4")));
    EXPECT_EQ(addresses(*manager), QStringList{QStringLiteral("USB4")});
    EXPECT_TRUE(QTest::qWaitFor([&] { return phone->tunnelCount() == 1; }, waitMs));
}

TEST_F(UsbTest, ElevenRequestsEveryTickAndTheCameraReset)
{
    start();
    const auto phone = app(9);
    QStringList requested;
    QObject::connect(phone.get(), &FakePhone::messageReceived, [&](const QString& address, const QVariantList& arguments) {
        if (address == trackerAddress(QStringLiteral("Request")))
            requested.append(arguments.value(0).toString());
        else
            requested.append(address);
    });
    daemon.attach(9, FakeUsbmuxd::usbProperties(), phone->tunnelPort());
    ASSERT_TRUE(QTest::qWaitFor([&] { return requested.size() >= 33; }, waitMs));
    const QStringList tails{"UserName", "ARKit/Camera", "ARKit/FaceTracking/Pose",
                            "ARKit/FaceTracking/BlendShapeLocations", "ARKit/FaceTracking/CalculatedParameters",
                            "ARKit/FaceTracking/FaceFound", "Actions/Pushed", "Actions/Released", "Actions/Clicked",
                            "Actions/Checked", "Actions/ValueChanged"};
    for (int tick = 0; tick < 3; ++tick)
        for (int i = 0; i < 11; ++i)
            EXPECT_EQ(requested.value(tick * 11 + i), trackerAddress(tails[i])) << tick << " " << i;

    // The app has answered with its version: calibration reaches it as one tunnel frame.
    ASSERT_TRUE(QTest::qWaitFor([&] { return manager->requestCalibration(QStringLiteral("USB9")); }, waitMs));
    EXPECT_TRUE(QTest::qWaitFor([&] { return phone->receivedCount(trackerAddress(QStringLiteral("CameraReset"))) == 1; }, waitMs));
}

TEST_F(UsbTest, FaceValuesOverUsbAsOverWifi)
{
    start();
    const auto phone = app(2);
    phone->sendParameters(QStringLiteral("uuid-1"), 0.5f);
    phone->sendFaceFound(true);
    QSignalSpy params(manager.get(), &MobileManager::paramsChanged);
    daemon.attach(2, FakeUsbmuxd::usbProperties(), phone->tunnelPort());
    ASSERT_TRUE(QTest::qWaitFor([&] {
        for (const QList<QVariant>& args : params)
            if (args.at(1).toString() == QLatin1String("uuid-1"))
                return true;
        return false;
    }, waitMs));
    for (const QList<QVariant>& args : params) {
        EXPECT_EQ(args.at(0).toString(), QStringLiteral("USB2"));
        const auto values = args.at(2).value<Framework::SourceParameters>();
        if (args.at(1).toString() == QLatin1String("uuid-1")) {
            EXPECT_EQ(values.size(), 17);
            EXPECT_FLOAT_EQ(values.value(QStringLiteral("Yaw")), 0.5f);
        } else {
            EXPECT_EQ(values.size(), 1);
            EXPECT_FLOAT_EQ(values.value(QStringLiteral("FaceFound")), 1.0f);
        }
    }
}

TEST_F(UsbTest, FramesInPiecesAndFramesBeyondTheBounds)
{
    daemon.setSplitPoints({12, 22});
    start();
    const auto phone = app(6);
    daemon.attach(6, FakeUsbmuxd::usbProperties(), phone->tunnelPort());
    ASSERT_TRUE(waitOpen(QStringLiteral("USB6")));
    EXPECT_TRUE(log.has(QtDebugMsg, "start listening"));

    // An unknown message and a frame of another type are reported and reading goes on.
    daemon.setSplitPoints({});
    daemon.sendToControl({{QStringLiteral("MessageType"), QStringLiteral("Odd")}});
    daemon.sendRawToControl(Mobile::usbmuxFrame(5, QByteArray(100, 'z')));
    daemon.pair(6);
    ASSERT_TRUE(QTest::qWaitFor([&] { return log.has(QtDebugMsg, "device paired: 6"); }, waitMs));
    EXPECT_EQ(log.count(QtWarningMsg, "unknown message type:"), 2);
    EXPECT_TRUE(log.contains(QtWarningMsg, "100 bytes: 7a"));

    // A length no one sends ends the control connection, and its phones with it.
    Mobile::UsbmuxHeader header;
    header.length = 15;
    header.type = 8;
    daemon.sendRawToControl(header.toBytes());
    ASSERT_TRUE(QTest::qWaitFor([&] { settle(); return liveUsbConnections(*manager) == 0; }, waitMs));
    EXPECT_TRUE(manager->devices().isEmpty());
    EXPECT_TRUE(log.contains(QtWarningMsg, "frame length out of range: 15"));
}

TEST_F(UsbTest, RestartingReplacesTheControlSocketAndItsPhones)
{
    start();
    const auto phone = app(8);
    daemon.attach(8, FakeUsbmuxd::usbProperties(), phone->tunnelPort());
    ASSERT_TRUE(waitOpen(QStringLiteral("USB8")));
    manager->startUsbmux();
    EXPECT_EQ(manager->usbmuxStatus(), MobileManager::Running);
    // The new socket's Listen brings the device back as one connection.
    ASSERT_TRUE(QTest::qWaitFor([&] { settle(); return daemon.controlClients() == 1 && liveUsbConnections(*manager) == 1; }, waitMs));
    ASSERT_TRUE(waitOpen(QStringLiteral("USB8")));
    EXPECT_EQ(manager->usbmuxStatus(), MobileManager::Received);

    manager->stopUsbmux();
    EXPECT_EQ(manager->usbmuxStatus(), MobileManager::NotRun);
    ASSERT_TRUE(QTest::qWaitFor([&] { settle(); return liveUsbConnections(*manager) == 0; }, waitMs));
    EXPECT_TRUE(manager->devices().isEmpty());
    EXPECT_TRUE(QTest::qWaitFor([&] { return daemon.controlClients() == 0; }, waitMs));
}

TEST_F(UsbTest, AnAttemptThatCannotReachTheServiceIsTriedAgain)
{
    // The device's own attempts find no service at first (it went away between attempts).
    const QString later = dir.filePath(QStringLiteral("later"));
    UsbmuxTimings timings;
    timings.retryMs = 100;
    UsbmuxMobileConnection connection(nullptr, timings);
    connection.setDevice({3, 0, 0, QString(), QStringLiteral("USB")});
    connection.setEndpoint(*UsbmuxEndpoint::fromText(QStringLiteral("UNIX:") + later));
    connection.connectToDevice();
    FakeUsbmuxd again;
    QSignalSpy connects(&again, &FakeUsbmuxd::connectReceived);
    ASSERT_TRUE(again.listenLocal(later));
    EXPECT_TRUE(QTest::qWaitFor([&] { return connects.size() >= 1; }, waitMs));
    EXPECT_EQ(connects.first().at(0).toInt(), 3);
}

TEST_F(UsbTest, DestroyingTheManagerWithAnOpenTunnel)
{
    start();
    const auto phone = app(1);
    daemon.attach(1, FakeUsbmuxd::usbProperties(), phone->tunnelPort());
    ASSERT_TRUE(waitOpen(QStringLiteral("USB1")));
    manager.reset();
    settle();
    EXPECT_TRUE(QTest::qWaitFor([&] { return phone->tunnelCount() == 0; }, waitMs));
}

TEST(UsbOverTcp, TheServiceOnATcpPortWhenConfiguredSo)
{
    FakeUsbmuxd daemon;
    ASSERT_TRUE(daemon.listenTcp(QHostAddress(QHostAddress::LocalHost)));
    FakePhone phone;
    ASSERT_TRUE(phone.listenTunnel());
    phone.sendUserName(QStringLiteral("tcp"));
    daemon.attach(11, FakeUsbmuxd::usbProperties(), phone.tunnelPort());
    qputenv(UsbmuxEndpoint::environmentVariable, "127.0.0.1:" + QByteArray::number(daemon.tcpPort()));
    MobileManager manager;
    manager.startUsbmux();
    qunsetenv(UsbmuxEndpoint::environmentVariable);
    ASSERT_TRUE(QTest::qWaitFor([&] { return addresses(manager) == QStringList{QStringLiteral("USB11")}; }, waitMs));
    EXPECT_EQ(manager.usbmuxStatus(), MobileManager::Received);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !manager.devices().first().name.isEmpty(); }, waitMs));
}
