#include <gtest/gtest.h>

#include <QPointer>
#include <QSignalSpy>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QUdpSocket>

#include "MobileTestSupport.h"
#include "fake-phone/FakePhone.h"
#include "fake-usbmuxd/FakeUsbmuxd.h"
#include "framework/LogCapture.h"
#include "tracking/mobile/MobileManager.h"
#include "tracking/mobile/UdpMobileConnection.h"

using namespace Vexalo::Orvena;
using namespace Vexalo::Orvena::Viza;
using namespace Vexalo::Orvena::Viza::Testing;
using FrameworkTest::LogCapture;
using Tools::FakePhone;
using Tools::FakeUsbmuxd;

namespace {

constexpr int waitMs = 20000;

quint16 freePort()
{
    QUdpSocket probe;
    probe.bind(QHostAddress::AnyIPv4, 0);
    return probe.localPort();
}

QByteArray archive(qsizetype size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    for (qsizetype i = 0; i < size; ++i)
        bytes[i] = char((i * 131 + i / 7) & 0xff);
    return bytes;
}

ModelTransferRequest request(qsizetype size, const QString& path = QStringLiteral("/models/Hiyori.model3.json"))
{
    return {QStringLiteral("Hiyori"), path, archive(size)};
}

// The results of the manager, as (kind, model path, error) in order.
struct Results
{
    explicit Results(MobileManager* manager)
        : completed(manager, &MobileManager::modelSendCompleted)
        , failed(manager, &MobileManager::modelSendFailed)
    {
    }
    int total() const { return int(completed.size() + failed.size()); }
    QString error(int i = 0) const { return failed.value(i).value(2).toString(); }
    QSignalSpy completed;
    QSignalSpy failed;
};

class WifiTransferTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        MobileTimings timings;
        timings.transferTimeoutMs = 400;
        timings.transferStallMs = 3000;
        // The fake phone says its name once and then nothing: a loaded machine can take longer
        // than the usual liveness over a large transfer, and the connection would be dropped
        // under the test (the loss of a phone mid-transfer is its own test below).
        timings.livenessMs = 120000;
        manager = std::make_unique<MobileManager>(nullptr, timings);
        ASSERT_TRUE(manager->setUdpPort(freePort()));
        manager->startUdp();
        phone = std::make_unique<FakePhone>();
        ASSERT_TRUE(phone->bind(QHostAddress(QHostAddress::LocalHost)));
        phone->setTarget(QHostAddress(QHostAddress::LocalHost), quint16(manager->udpPort()));
        phone->sendUserName(QStringLiteral("phone"));
        ASSERT_TRUE(QTest::qWaitFor([&] { return !manager->devices().isEmpty(); }, waitMs));
        results = std::make_unique<Results>(manager.get());
    }

    // The phone's connection; the tests end at an assertion rather than a crash if it is gone.
    UdpMobileConnection* connection() const
    {
        UdpMobileConnection* found = manager->findChild<UdpMobileConnection*>();
        EXPECT_NE(found, nullptr) << "the phone's connection is gone";
        return found;
    }
    bool transferring() const
    {
        const UdpMobileConnection* found = connection();
        return found && found->isTransferring();
    }

    std::unique_ptr<MobileManager> manager;
    std::unique_ptr<FakePhone> phone;
    std::unique_ptr<Results> results;
    LogCapture log;
};

} // namespace

TEST(ModelTransfer, ThePortMessageOfPortFiftyThousand)
{
    Mobile::OscMessage message;
    message.address = QStringLiteral("/Vexalo/Orvena/VIZA/Tracker/ModelTransfer/Port");
    message.arguments = {QVariant(50000)};
    const QByteArray bytes = message.toBytes();
    EXPECT_EQ(bytes.size(), 56);
    EXPECT_EQ(bytes.sliced(48, 4), QByteArray(",i\0\0", 4));
    EXPECT_EQ(bytes.sliced(52).toHex(), QByteArray("0000c350"));
}

TEST(ModelTransfer, TheManagersOwnChecks)
{
    MobileManager manager;
    Results results(&manager);
    TestConnection old(QStringLiteral("old"), 0, &manager);
    old.handleMessage(phoneMessage(QStringLiteral("UserName"), {QStringLiteral("a")}, 1, 1));
    TestConnection current(QStringLiteral("new"), 0, &manager);
    current.handleMessage(phoneMessage(QStringLiteral("UserName"), {QStringLiteral("b")}, 2, 0));
    manager.addActiveConnection(&old);
    manager.addActiveConnection(&current);

    struct Case
    {
        const char* address;
        qsizetype size;
        const char* error;
    };
    const Case cases[] = {
        {"nobody", 0, "Model data is empty"},
        {"nobody", 10, "Connection not found"},
        {"old", 10, "Unsupported version"},
        {"OLD", 10, "Connection not found"},
    };
    for (const Case& c : cases) {
        results.failed.clear();
        manager.sendModel(QString::fromLatin1(c.address), request(c.size));
        ASSERT_EQ(results.failed.size(), 1) << c.address;
        EXPECT_EQ(results.failed.first().at(0).toString(), QString::fromLatin1(c.address));
        EXPECT_EQ(results.failed.first().at(1).toString(), QStringLiteral("/models/Hiyori.model3.json"));
        EXPECT_EQ(results.error(), QString::fromLatin1(c.error)) << c.address;
    }
    LogCapture log;
    results.failed.clear();
    manager.sendModel(QStringLiteral("new"), request(10));
    EXPECT_TRUE(results.failed.isEmpty());
    EXPECT_TRUE(log.has(QtInfoMsg, "Send model to mobile: new name: Hiyori"));
}

TEST_F(WifiTransferTest, ThePhoneFetchesWhatWasSent)
{
    phone->setFetchMode(true);
    const ModelTransferRequest sent = request(300000);
    manager->sendModel(QStringLiteral("127.0.0.1"), sent);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !phone->fetched().isEmpty(); }, waitMs));
    const FakePhone::FetchedModel model = phone->fetched().first();
    EXPECT_EQ(model.name, sent.name);
    EXPECT_EQ(model.baseName, QStringLiteral("Hiyori"));
    EXPECT_TRUE(model.data == sent.data);
    // The phone's close ends the transfer; its one result stays the completion.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !transferring(); }, waitMs));
    ASSERT_EQ(results->completed.size(), 1);
    EXPECT_EQ(results->failed.size(), 0);
    EXPECT_EQ(results->completed.first().at(0).toString(), QStringLiteral("127.0.0.1"));
    EXPECT_TRUE(log.has(QtInfoMsg, "Model sent successfully to mobile device 127.0.0.1: /models/Hiyori.model3.json"));
    EXPECT_TRUE(log.has(QtDebugMsg, "TCP connection established for model transfer."));

    // A new send starts cleanly.
    manager->sendModel(QStringLiteral("127.0.0.1"), request(1000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return phone->fetched().size() == 2; }, waitMs));
    EXPECT_TRUE(QTest::qWaitFor([&] { return results->completed.size() == 2; }, waitMs));
}

TEST_F(WifiTransferTest, AnotherHostIsClosedAtOnceAndTheWaitEnds)
{
    quint16 port = 0;
    QObject::connect(phone.get(), &FakePhone::messageReceived, [&](const QString& address, const QVariantList& arguments) {
        if (address.endsWith(QLatin1String("ModelTransfer/Port")))
            port = quint16(arguments.value(0).toInt());
    });
    manager->sendModel(QStringLiteral("127.0.0.1"), request(1000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return port != 0; }, waitMs));

    QTcpSocket stranger;
    ASSERT_TRUE(stranger.bind(QHostAddress(QStringLiteral("127.0.0.2"))));
    stranger.connectToHost(QHostAddress(QHostAddress::LocalHost), port);
    ASSERT_TRUE(QTest::qWaitFor([&] { return stranger.state() == QAbstractSocket::UnconnectedState; }, waitMs));
    EXPECT_TRUE(stranger.readAll().isEmpty());

    ASSERT_TRUE(QTest::qWaitFor([&] { return results->total() == 1; }, waitMs));
    EXPECT_EQ(results->error(), QStringLiteral("TCP connection timeout"));
    EXPECT_FALSE(transferring());
    EXPECT_TRUE(log.has(QtWarningMsg, "Failed to send model to mobile device 127.0.0.1: /models/Hiyori.model3.json, TCP connection timeout"));
    // The port no longer takes anyone.
    QTcpSocket late;
    late.connectToHost(QHostAddress(QHostAddress::LocalHost), port);
    EXPECT_FALSE(late.waitForConnected(2000) && late.waitForReadyRead(500));
}

// Once the phone has come for its model the port takes no one else, not even the phone again.
TEST_F(WifiTransferTest, ThePortClosesOnceThePhoneCame)
{
    quint16 port = 0;
    QObject::connect(phone.get(), &FakePhone::messageReceived,
                     [&](const QString& address, const QVariantList& arguments) {
                         if (address.endsWith(QLatin1String("ModelTransfer/Port")))
                             port = quint16(arguments.value(0).toInt());
                     });
    manager->sendModel(QStringLiteral("127.0.0.1"), request(1000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return port != 0; }, waitMs));
    // The phone connects and reads nothing yet, so the transfer stays open.
    QTcpSocket fetching;
    ASSERT_TRUE(fetching.bind(QHostAddress(QHostAddress::LocalHost)));
    fetching.connectToHost(QHostAddress(QHostAddress::LocalHost), port);
    ASSERT_TRUE(fetching.waitForConnected(waitMs));
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return log.has(QtDebugMsg, "TCP connection established for model transfer."); }, waitMs));
    ASSERT_TRUE(transferring());
    QTcpSocket again;
    again.connectToHost(QHostAddress(QHostAddress::LocalHost), port);
    EXPECT_FALSE(again.waitForConnected(2000));
    EXPECT_EQ(again.error(), QAbstractSocket::ConnectionRefusedError);
}

TEST_F(WifiTransferTest, ASecondSendIsRefusedAndTheFirstArrives)
{
    phone->setFetchMode(true);
    const ModelTransferRequest first = request(200000, QStringLiteral("/m/first.model3.json"));
    manager->sendModel(QStringLiteral("127.0.0.1"), first);
    manager->sendModel(QStringLiteral("127.0.0.1"), request(100, QStringLiteral("/m/second.model3.json")));
    ASSERT_EQ(results->failed.size(), 1);
    EXPECT_EQ(results->failed.first().at(1).toString(), QStringLiteral("/m/second.model3.json"));
    EXPECT_EQ(results->error(), QStringLiteral("Another transfer is in progress"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return results->completed.size() == 1; }, waitMs));
    EXPECT_EQ(results->completed.first().at(1).toString(), QStringLiteral("/m/first.model3.json"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return phone->fetched().size() == 1; }, waitMs));
    EXPECT_TRUE(phone->fetched().first().data == first.data);
    EXPECT_EQ(phone->fetched().first().baseName, QStringLiteral("first"));
}

TEST_F(WifiTransferTest, APhoneThatClosesHalfWayFailsOnce)
{
    phone->setFetchMode(true, 1000);
    manager->sendModel(QStringLiteral("127.0.0.1"), request(32 * 1024 * 1024));
    ASSERT_TRUE(QTest::qWaitFor([&] { return results->total() >= 1; }, waitMs));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !transferring(); }, waitMs));
    EXPECT_EQ(results->total(), 1);
    ASSERT_EQ(results->failed.size(), 1);
    const QString error = results->error();
    EXPECT_TRUE(error.startsWith(QLatin1String("TCP connection error: "))
                || error == QLatin1String("Connection closed before data transfer completed"))
        << error.toStdString();
}

// The phone never fetches and stops sending: the liveness timer ends its connection, and the
// transfer's one result is the failure, as over USB; a transfer that had completed stays so.
TEST(WifiTransfer, AConnectionThatGoesMidTransferReportsTheFailure)
{
    MobileTimings timings;
    timings.livenessMs = 300;
    timings.transferTimeoutMs = 60000;
    MobileManager manager(nullptr, timings);
    ASSERT_TRUE(manager.setUdpPort(freePort()));
    manager.startUdp();
    FakePhone phone;
    ASSERT_TRUE(phone.bind(QHostAddress(QHostAddress::LocalHost)));
    phone.setTarget(QHostAddress(QHostAddress::LocalHost), quint16(manager.udpPort()));
    phone.sendUserName(QStringLiteral("phone"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !manager.devices().isEmpty(); }, waitMs));
    Results results(&manager);
    manager.sendModel(QStringLiteral("127.0.0.1"), request(100));
    QPointer<UdpMobileConnection> connection = manager.findChild<UdpMobileConnection*>();
    ASSERT_TRUE(connection && connection->isTransferring());
    ASSERT_TRUE(QTest::qWaitFor([&] { return connection.isNull(); }, waitMs));
    ASSERT_EQ(results.total(), 1);
    ASSERT_EQ(results.failed.size(), 1);
    EXPECT_EQ(results.failed.first().at(0).toString(), QStringLiteral("127.0.0.1"));
    EXPECT_EQ(results.failed.first().at(1).toString(), QStringLiteral("/models/Hiyori.model3.json"));
    EXPECT_EQ(results.error(), QStringLiteral("Connection to the phone was lost"));
}

TEST_F(WifiTransferTest, AConnectionThatGoesAfterTheModelWasSentAddsNoFailure)
{
    phone->setFetchMode(true);
    manager->sendModel(QStringLiteral("127.0.0.1"), request(1000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return results->completed.size() == 1; }, waitMs));
    delete connection();
    QCoreApplication::processEvents();
    EXPECT_EQ(results->total(), 1);
    EXPECT_EQ(results->failed.size(), 0);
}

namespace {

class UsbTransferTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        const QString path = dir.filePath(QStringLiteral("usbmuxd"));
        ASSERT_TRUE(daemon.listenLocal(path));
        manager = std::make_unique<MobileManager>();
        manager->setUsbmuxEndpoint(*UsbmuxEndpoint::fromText(QStringLiteral("UNIX:") + path));
        manager->startUsbmux();
        ASSERT_TRUE(phone.listenTunnel());
        phone.sendUserName(QStringLiteral("phone"));
        daemon.attach(1, FakeUsbmuxd::usbProperties(), phone.tunnelPort());
        ASSERT_TRUE(QTest::qWaitFor([&] { return !manager->devices().isEmpty(); }, waitMs));
        // Its version arrives with its first answer.
        ASSERT_TRUE(QTest::qWaitFor([&] { return manager->requestCalibration(QStringLiteral("USB1")); }, waitMs));
        results = std::make_unique<Results>(manager.get());
    }

    QTemporaryDir dir;
    FakeUsbmuxd daemon;
    FakePhone phone;
    std::unique_ptr<MobileManager> manager;
    std::unique_ptr<Results> results;
};

} // namespace

TEST_F(UsbTransferTest, CompletedOnceTheBytesHaveLeft)
{
    QVariantList data;
    QObject::connect(&phone, &FakePhone::messageReceived, [&](const QString& address, const QVariantList& arguments) {
        if (address.endsWith(QLatin1String("ModelTransfer/Data")))
            data = arguments;
    });
    const ModelTransferRequest sent = request(4 * 1024 * 1024);
    manager->sendModel(QStringLiteral("USB1"), sent);
    // Four megabytes cannot have left within the call.
    EXPECT_EQ(results->total(), 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return results->completed.size() == 1; }, waitMs));
    EXPECT_EQ(results->completed.first().at(0).toString(), QStringLiteral("USB1"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return data.size() == 3; }, waitMs));
    EXPECT_EQ(data[0].toString(), QStringLiteral("Hiyori"));
    EXPECT_EQ(data[1].toString(), QStringLiteral("Hiyori"));
    EXPECT_TRUE(data[2].toByteArray() == sent.data);
    EXPECT_EQ(results->failed.size(), 0);
}

TEST_F(UsbTransferTest, ATunnelThatClosesFirstFails)
{
    manager->sendModel(QStringLiteral("USB1"), request(12 * 1024 * 1024));
    // The service drops the tunnel before the model has gone out.
    daemon.shutdown();
    ASSERT_TRUE(QTest::qWaitFor([&] { return results->total() >= 1; }, waitMs));
    EXPECT_EQ(results->total(), 1);
    ASSERT_EQ(results->failed.size(), 1);
    EXPECT_EQ(results->error(), QStringLiteral("Failed to write data via usbmux"));
}
