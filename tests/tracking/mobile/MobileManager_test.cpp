#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QUdpSocket>

#include "MobileTestSupport.h"
#include "fake-phone/FakePhone.h"
#include "framework/LogCapture.h"
#include "support/EventLoopTurns.h"
#include "tracking/mobile/DatagramBudget.h"
#include "tracking/mobile/MobileManager.h"
#include "tracking/mobile/UdpMobileConnection.h"

using namespace Vexalo::Orvena;
using namespace Vexalo::Orvena::Viza;
using namespace Vexalo::Orvena::Viza::Testing;
using Tools::FakePhone;
using Status = MobileManager::Status;

namespace {

constexpr int waitMs = 10000;

quint16 freePort()
{
    QUdpSocket probe;
    probe.bind(QHostAddress::AnyIPv4, 0);
    return probe.localPort();
}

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

class MobileServerTest : public ::testing::Test
{
protected:
    void start(const MobileTimings& timings = {})
    {
        manager = std::make_unique<MobileManager>(nullptr, timings);
        ASSERT_TRUE(manager->setUdpPort(freePort()));
        manager->startUdp();
        ASSERT_EQ(manager->udpStatus(), MobileManager::Running);
    }

    std::unique_ptr<FakePhone> phone(const char* from = "127.0.0.1")
    {
        auto p = std::make_unique<FakePhone>();
        EXPECT_TRUE(p->bind(QHostAddress(QString::fromLatin1(from))));
        p->setTarget(QHostAddress::LocalHost, quint16(manager->udpPort()));
        return p;
    }

    bool waitForDevices(int count)
    {
        return QTest::qWaitFor([&] { return manager->devices().size() == count; }, waitMs);
    }

    std::unique_ptr<MobileManager> manager;
};

} // namespace

TEST_F(MobileServerTest, TheFirstDatagramMakesAPhoneAndItsValuesFollow)
{
    start({60000, 60000, 1000});
    QSignalSpy status(manager.get(), &MobileManager::udpStatusChanged);
    QSignalSpy devicesChanged(manager.get(), &MobileManager::deviceChanged);
    QSignalSpy params(manager.get(), &MobileManager::paramsChanged);
    auto p = phone();

    ASSERT_TRUE(p->sendUserName("Kaede"));
    ASSERT_TRUE(waitForDevices(1));
    EXPECT_EQ(statuses(status), (QList<Status>{MobileManager::Received}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return devicesChanged.count() == 2; }, waitMs)) << "created, then named";
    EXPECT_EQ(manager->devices(), (QList<MobileManager::Device>{{0, "127.0.0.1", "Kaede"}}));

    ASSERT_TRUE(p->sendBlendShapes("face-1", 0.25f));
    ASSERT_TRUE(params.wait(waitMs));
    EXPECT_EQ(params.last().at(0).toString(), "127.0.0.1");
    EXPECT_EQ(params.last().at(1).toString(), "face-1");
    const auto values = params.last().at(2).value<Framework::SourceParameters>();
    EXPECT_EQ(values.data().size(), 53);
    EXPECT_EQ(values.value("ARKitJawOpen"), 0.25f);

    ASSERT_TRUE(p->sendFaceFound(true));
    ASSERT_TRUE(params.wait(waitMs));
    EXPECT_EQ(params.last().at(1).toString(), "");
    EXPECT_EQ(params.last().at(2).value<Framework::SourceParameters>().data(),
              (QHash<QString, float>{{"FaceFound", 1.0f}}));

    // A message the phone server cannot take changes nothing else, and the phone stays.
    ASSERT_TRUE(p->send("Nope"));
    ASSERT_TRUE(p->sendParameters("face-2", 0.5f));
    ASSERT_TRUE(params.wait(waitMs));
    EXPECT_EQ(params.last().at(2).value<Framework::SourceParameters>().value("Yaw"), 0.5f);
    EXPECT_EQ(manager->devices().size(), 1);
    EXPECT_EQ(statuses(status), (QList<Status>{MobileManager::Received}));
}

TEST_F(MobileServerTest, AnEmptyDatagramMakesAPhoneButNoSignal)
{
    start();
    QSignalSpy params(manager.get(), &MobileManager::paramsChanged);
    auto p = phone();
    ASSERT_TRUE(p->sendRaw(QByteArray()));
    ASSERT_TRUE(waitForDevices(1));
    EXPECT_EQ(manager->udpStatus(), MobileManager::Received);
    EXPECT_TRUE(params.isEmpty());
}

TEST_F(MobileServerTest, OnlyCalculatedValuesKeepAPhone)
{
    start({200, 60000, 1000});
    QSignalSpy status(manager.get(), &MobileManager::udpStatusChanged);
    QSignalSpy devicesChanged(manager.get(), &MobileManager::deviceChanged);
    auto p = phone();

    // Blend shapes alone: the phone goes after its quiet spell and comes back with the next one.
    ASSERT_TRUE(p->sendBlendShapes("f", 0.1f));
    ASSERT_TRUE(waitForDevices(1));
    ASSERT_TRUE(waitForDevices(0));
    EXPECT_EQ(manager->udpStatus(), MobileManager::Missing);
    ASSERT_TRUE(p->sendBlendShapes("f", 0.1f));
    ASSERT_TRUE(waitForDevices(1));
    EXPECT_EQ(devicesChanged.count(), 3);
    EXPECT_EQ(statuses(status), (QList<Status>{MobileManager::Received, MobileManager::Missing, MobileManager::Received}));
    ASSERT_TRUE(waitForDevices(0));

    // Calculated values with one argument short are refused and keep nothing alive.
    QVariantList shortValues{QVariant(QString("f"))};
    shortValues += floats(17);
    ASSERT_TRUE(p->send("ARKit/FaceTracking/CalculatedParameters", shortValues));
    ASSERT_TRUE(waitForDevices(1));
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            p->send("ARKit/FaceTracking/CalculatedParameters", shortValues);
            return manager->devices().isEmpty();
        },
        waitMs));
}

TEST(UdpMobileConnection, CalculatedValuesRestartTheQuietSpell)
{
    UdpMobileConnection connection(nullptr, 10000);
    auto* timer = connection.findChild<QTimer*>();
    ASSERT_TRUE(timer);
    EXPECT_TRUE(timer->isActive());
    // Coarse timers may shift by up to 5%, so the marks lie farther apart than that.
    ASSERT_TRUE(QTest::qWaitFor([&] { return timer->remainingTime() < 9000; }, waitMs));
    connection.handleMessage(phoneMessage("ARKit/FaceTracking/BlendShapeLocations",
                                          QVariantList{QVariant(QString("f"))} + floats(52)));
    EXPECT_LT(timer->remainingTime(), 9000);
    connection.handleMessage(phoneMessage("ARKit/FaceTracking/CalculatedParameters",
                                          QVariantList{QVariant(QString("f"))} + floats(18)));
    EXPECT_GT(timer->remainingTime(), 9000);
    EXPECT_EQ(connection.kind(), 0);
}

TEST_F(MobileServerTest, StoppingEndsEveryPhoneWithoutMissing)
{
    start({60000, 60000, 1000});
    auto a = phone("127.0.0.1");
    auto b = phone("127.0.0.2");
    ASSERT_TRUE(a->sendUserName("A"));
    ASSERT_TRUE(waitForDevices(1));
    ASSERT_TRUE(b->sendUserName("B"));
    ASSERT_TRUE(waitForDevices(2));
    EXPECT_EQ(addresses(*manager), (QStringList{"127.0.0.1", "127.0.0.2"}));

    QSignalSpy status(manager.get(), &MobileManager::udpStatusChanged);
    manager->stopUdp();
    EXPECT_FALSE(manager->isUdpRunning());
    ASSERT_TRUE(waitForDevices(0));
    EXPECT_EQ(statuses(status), (QList<Status>{MobileManager::NotRun}));

    // Stopping a stopped server says so again.
    manager->stopUdp();
    EXPECT_EQ(statuses(status), (QList<Status>{MobileManager::NotRun, MobileManager::NotRun}));
}

TEST_F(MobileServerTest, ABusyPortFallsBackForThisRunOnly)
{
    QUdpSocket holder;
    ASSERT_TRUE(holder.bind(QHostAddress::AnyIPv4, 0, QAbstractSocket::DontShareAddress));
    const int busy = holder.localPort();

    manager = std::make_unique<MobileManager>();
    ASSERT_TRUE(manager->setUdpPort(busy));
    QSignalSpy status(manager.get(), &MobileManager::udpStatusChanged);
    QSignalSpy port(manager.get(), &MobileManager::udpPortChanged);
    manager->startUdp();
    EXPECT_EQ(manager->udpStatus(), MobileManager::Running);
    EXPECT_EQ(statuses(status), (QList<Status>{MobileManager::Error, MobileManager::Running}));
    ASSERT_EQ(port.count(), 1);
    const int fallback = port.at(0).at(0).toInt();
    EXPECT_NE(fallback, busy);
    EXPECT_GT(fallback, 0);
    EXPECT_EQ(manager->udpPort(), fallback);
    EXPECT_EQ(manager->requestedUdpPort(), busy);

    // The fallback port really serves phones.
    auto p = phone();
    ASSERT_TRUE(p->sendUserName("x"));
    ASSERT_TRUE(waitForDevices(1));

    manager->stopUdp();
    EXPECT_EQ(manager->udpPort(), busy) << "the next start tries the asked-for port again";
}

TEST_F(MobileServerTest, BothBindsFailingKeepThePort)
{
    manager = std::make_unique<MobileManager>();
    // An address of no interface of this machine can be bound by no port.
    manager->setBindAddress(QHostAddress("192.0.2.1"));
    ASSERT_TRUE(manager->setUdpPort(40123));
    QSignalSpy port(manager.get(), &MobileManager::udpPortChanged);
    manager->startUdp();
    EXPECT_EQ(manager->udpStatus(), MobileManager::Error);
    EXPECT_TRUE(manager->isUdpRunning());
    EXPECT_EQ(manager->udpPort(), 40123);
    EXPECT_TRUE(port.isEmpty());
    EXPECT_FALSE(manager->setUdpPort(40124)) << "an Error status still counts as running";
    manager->stopUdp();
    EXPECT_TRUE(manager->setUdpPort(40124));
}

TEST_F(MobileServerTest, CameraResetFollowsThePhonesPort)
{
    start({60000, 60000, 1000});
    auto p = phone();
    p->setVersion(1, 1);
    ASSERT_TRUE(p->sendParameters("f", 0.0f));
    ASSERT_TRUE(waitForDevices(1));
    ASSERT_TRUE(manager->requestCalibration("127.0.0.1"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return p->receivedCount(trackerAddress("CameraReset")) == 1; }, waitMs));

    const quint16 before = p->port();
    // A free port asked of the system can be the one just given up: the phone moves until it has
    // another.
    bool moved = false;
    for (int attempt = 0; attempt < 20 && !moved; ++attempt)
        moved = p->rebind() && p->port() != before;
    ASSERT_TRUE(moved);
    p->clear();
    ASSERT_TRUE(p->sendParameters("f", 0.0f));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return manager->requestCalibration("127.0.0.1")
                   && QTest::qWaitFor([&] { return p->receivedCount(trackerAddress("CameraReset")) > 0; }, 200);
        },
        waitMs));
    EXPECT_EQ(manager->devices().size(), 1) << "a new port is the same phone";
    EXPECT_FALSE(manager->requestCalibration("127.0.0.9"));
}

TEST_F(MobileServerTest, TheBeaconGoesOutOnlyWhileBound)
{
    QUdpSocket listener;
    ASSERT_TRUE(listener.bind(QHostAddress::LocalHost, 0));
    manager = std::make_unique<MobileManager>(nullptr, MobileTimings{60000, 60000, 20});
    manager->setBeaconTarget(QHostAddress::LocalHost, listener.localPort());
    ASSERT_TRUE(manager->setUdpPort(freePort()));

    QSignalSpy switched(manager.get(), &MobileManager::udpBeaconEnabledChanged);
    manager->setUdpBeaconEnabled(true);
    manager->setUdpBeaconEnabled(true);
    EXPECT_EQ(switched.count(), 1);
    EXPECT_TRUE(manager->isUdpBeaconEnabled());
    QTimer* beacon = nullptr;
    for (QTimer* timer : manager->findChildren<QTimer*>())
        if (!timer->isSingleShot())
            beacon = beacon ? nullptr : timer;
    ASSERT_TRUE(beacon) << "one repeating timer";

    QSignalSpy ticks(beacon, &QTimer::timeout);
    ASSERT_TRUE(QTest::qWaitFor([&] { return ticks.count() >= 3; }, waitMs));
    EXPECT_FALSE(listener.hasPendingDatagrams()) << "no beacon while the socket is not bound";

    manager->startUdp();
    ASSERT_TRUE(QTest::qWaitFor([&] { return listener.hasPendingDatagrams(); }, waitMs));
    QByteArray bytes(int(listener.pendingDatagramSize()), '\0');
    listener.readDatagram(bytes.data(), bytes.size());
    EXPECT_EQ(bytes.size(), 48);
    EXPECT_EQ(Mobile::OscMessage::fromBytes(bytes).address, trackerAddress("Beacon/Mobile"));

    manager->setUdpBeaconEnabled(false);
    EXPECT_FALSE(manager->isUdpBeaconEnabled());
    EXPECT_EQ(switched.count(), 2);
}

TEST_F(MobileServerTest, AtMostSixteenPhones)
{
    start({60000, 60000, 1000});
    std::vector<std::unique_ptr<FakePhone>> phones;
    for (int i = 1; i <= 17; ++i) {
        const QByteArray from = "127.0.0." + QByteArray::number(i);
        phones.push_back(phone(from.constData()));
        ASSERT_TRUE(phones.back()->sendUserName(QString::number(i)));
        if (i <= 16) {
            ASSERT_TRUE(waitForDevices(i));
        }
    }
    // The 17th is refused; a later datagram of a known phone still arrives after it.
    QSignalSpy devicesChanged(manager.get(), &MobileManager::deviceChanged);
    ASSERT_TRUE(phones.front()->sendUserName("renamed"));
    ASSERT_TRUE(devicesChanged.wait(waitMs));
    ASSERT_EQ(manager->devices().size(), 16);
    EXPECT_FALSE(addresses(*manager).contains("127.0.0.17"));
    EXPECT_EQ(manager->devices().first().name, "renamed");
}

TEST_F(MobileServerTest, SendersOutsideTheLocalNetworkAreRefused)
{
    start({60000, 60000, 1000});
    manager->setPeerFilter([](const QHostAddress& a) { return a != QHostAddress("127.0.0.2"); });
    QSignalSpy status(manager.get(), &MobileManager::udpStatusChanged);
    auto outsider = phone("127.0.0.2");
    auto local = phone("127.0.0.3");
    ASSERT_TRUE(outsider->sendUserName("far"));
    ASSERT_TRUE(outsider->sendParameters("f", 1.0f));
    ASSERT_TRUE(local->sendUserName("near"));
    ASSERT_TRUE(waitForDevices(1));
    EXPECT_EQ(addresses(*manager), QStringList{"127.0.0.3"});
    EXPECT_EQ(statuses(status), (QList<Status>{MobileManager::Received}));
}

// Datagrams waiting in a flood are taken a batch per turn of the event loop, so its other work
// (the frame timer, the window) runs between batches however fast they come.
TEST_F(MobileServerTest, AFloodIsTakenABatchPerTurnOfTheEventLoop)
{
    start({60000, 60000, 1000});
    QSignalSpy params(manager.get(), &MobileManager::paramsChanged);
    auto p = phone();
    ASSERT_TRUE(p->sendUserName("Kaede"));
    ASSERT_TRUE(waitForDevices(1));
    // All of them wait in the system's buffer before the manager reads one.
    constexpr int sent = 120;
    for (int i = 0; i < sent; ++i)
        ASSERT_TRUE(p->sendParameters("face", 0.5f));
    const qsizetype most =
        viza_test::largestStepPerTurn([&] { return params.size(); }, [&] { return params.size() == sent; }, waitMs);
    ASSERT_EQ(params.size(), sent);
    // A turn may hold the socket's own call and the batch that goes on from the last one.
    EXPECT_LE(most, 2 * maxDatagramsPerTurn);
}

// A stream of datagrams that cannot be read logs its first at once and then one line a second
// with the number of the others, not a line each.
TEST_F(MobileServerTest, MalformedDatagramsAreLoggedOnceASecondWithACount)
{
    start({60000, 60000, 1000});
    FrameworkTest::LogCapture log;
    auto p = phone();
    constexpr int sent = 50;
    for (int i = 0; i < sent; ++i)
        ASSERT_TRUE(p->sendRaw(QByteArray("\x01\x02\x03", 3)));
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return log.contains(QtWarningMsg, "more datagrams could not be read"); }, waitMs));
    EXPECT_EQ(log.count(QtWarningMsg, "[mobile udp]"), 2);
    EXPECT_TRUE(log.contains(QtWarningMsg, "[mobile udp] 49 more datagrams could not be read in the last 1000 ms"));
    // A quiet second later the next one is logged at once again.
    QTest::qWait(1200);
    ASSERT_TRUE(p->sendRaw(QByteArray("\x01\x02\x03", 3)));
    EXPECT_TRUE(QTest::qWaitFor([&] { return log.count(QtWarningMsg, "[mobile udp]") == 3; }, waitMs));
}

TEST_F(MobileServerTest, NoPhoneWithinTheWaitIsNoReceiving)
{
    start({60000, 50, 1000});
    QSignalSpy status(manager.get(), &MobileManager::udpStatusChanged);
    ASSERT_TRUE(status.wait(waitMs));
    EXPECT_EQ(manager->udpStatus(), MobileManager::NoReceiving);
}

// What the program runs with where the tests shorten the waits or point the beacon elsewhere.
TEST(MobileManager, TheDefaultsTheProgramRunsWith)
{
    const MobileTimings timings;
    MobileManager manager;
    const struct
    {
        const char* what;
        qint64 value;
        qint64 expected;
    } cases[] = {
        {"a Wi-Fi phone's silence before its connection goes", timings.livenessMs, 3000},
        {"the wait for a first phone", timings.idleMs, 30000},
        {"the beacon's period", timings.beaconMs, 1000},
        {"the beacon's port", MobileManager::beaconPort, 22020},
        {"where the beacon goes", manager.beaconTargetPort(), 22020},
        {"phones at most", MobileManager::maxWifiConnections, 16},
        {"the USB tunnel's answer", timings.usbConnectTimeoutMs, 500},
        {"the pause before the USB service is tried again", timings.usbRetryMs, 1000},
        {"the USB poll", timings.usbPollMs, 16},
        {"unread USB requests before the tunnel is lost", timings.usbStallMs, 5000},
        {"the wait for a phone to fetch its model", timings.transferTimeoutMs, 30000},
        {"a model's bytes standing still", timings.transferStallMs, 30000},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.value, c.expected) << c.what;
    EXPECT_EQ(manager.beaconAddress(), QHostAddress(QHostAddress::Broadcast));
    EXPECT_EQ(manager.udpPort(), 54321);
}

TEST(MobileManager, PortChanges)
{
    MobileManager manager;
    QSignalSpy port(&manager, &MobileManager::udpPortChanged);
    EXPECT_EQ(manager.udpPort(), 54321);
    EXPECT_TRUE(manager.setUdpPort(54321));
    EXPECT_TRUE(port.isEmpty());
    for (int bad : {0, -1, 65536, 70000})
        EXPECT_FALSE(manager.setUdpPort(bad)) << bad;
    EXPECT_EQ(manager.udpPort(), 54321);
    EXPECT_TRUE(manager.setUdpPort(65535));
    EXPECT_TRUE(manager.setUdpPort(1));
    EXPECT_EQ(port.count(), 2);

    manager.setUdpPort(freePort());
    manager.startUdp();
    ASSERT_TRUE(manager.isUdpRunning());
    const int running = manager.udpPort();
    port.clear();
    EXPECT_TRUE(manager.setUdpPort(running)) << "the same port while running";
    EXPECT_FALSE(manager.setUdpPort(running == 40000 ? 40001 : 40000));
    EXPECT_TRUE(port.isEmpty());
}

TEST(MobileManager, CalibrationNeedsAnAppOfOnePointOneOrLater)
{
    struct Case
    {
        int major, minor;
        bool sent;
    };
    for (const Case c : {Case{1, 0, false}, Case{0, 9, false}, Case{1, 1, true}, Case{2, 0, true}}) {
        MobileManager manager;
        auto* connection = new TestConnection("usb-1", 1, &manager);
        manager.bindConnection(connection);
        manager.addActiveConnection(connection);
        connection->handleMessage(phoneMessage("UserName", {QVariant(QString("p"))}, c.major, c.minor));
        EXPECT_EQ(manager.requestCalibration("usb-1"), c.sent) << c.major << "." << c.minor;
        EXPECT_EQ(connection->resets, c.sent ? 1 : 0);
        EXPECT_FALSE(manager.requestCalibration("USB-1"));
    }
}

TEST(MobileManager, DevicesInTheirOrderUntilDeleted)
{
    MobileManager manager;
    QSignalSpy changed(&manager, &MobileManager::deviceChanged);
    auto* first = new TestConnection("b", 1, &manager);
    auto* second = new TestConnection("a", 0, &manager);
    for (MobileConnection* c : {static_cast<MobileConnection*>(first), static_cast<MobileConnection*>(second)}) {
        manager.bindConnection(c);
        manager.addActiveConnection(c);
    }
    EXPECT_EQ(manager.devices(), (QList<MobileManager::Device>{{1, "b", ""}, {0, "a", ""}}));
    first->deleteLater();
    ASSERT_EQ(manager.devices().size(), 2) << "listed until the deletion happens";
    ASSERT_TRUE(QTest::qWaitFor([&] { return manager.devices().size() == 1; }, waitMs));
    EXPECT_EQ(manager.devices().first().address, "a");
    EXPECT_EQ(changed.count(), 3);

    // The values a phone sends carry its address, and face found carries no uuid.
    QSignalSpy params(&manager, &MobileManager::paramsChanged);
    second->handleMessage(phoneMessage("ARKit/FaceTracking/FaceFound", {QVariant(0)}));
    ASSERT_EQ(params.count(), 1);
    EXPECT_EQ(params.at(0).at(0).toString(), "a");
    EXPECT_EQ(params.at(0).at(2).value<Framework::SourceParameters>().data(), (QHash<QString, float>{{"FaceFound", 0.0f}}));
}
