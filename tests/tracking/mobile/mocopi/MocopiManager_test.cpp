#include <memory>

#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include "MocopiTestSupport.h"
#include "core/settings/Settings.h"
#include "support/CaptureLog.h"
#include "support/EventLoopTurns.h"
#include "tracking/mobile/DatagramBudget.h"
#include "tracking/mobile/MocopiManager.h"

namespace {

using namespace Vexalo::Orvena;
using namespace MocopiTest;
using Framework::SourceParameters;
using Viza::MocopiManager;
using Viza::Settings;

class MocopiManagerTest : public testing::Test
{
protected:
    void SetUp() override
    {
        port = freePort();
        settings->setMocopiPort(port);
    }

    // Waits until `count` frames from `address` have come through.
    bool waitForFrames(const QSignalSpy& spy, const QString& address, int count)
    {
        return QTest::qWaitFor(
            [&] {
                int n = 0;
                for (const QList<QVariant>& call : spy)
                    n += call.at(0).toString() == address;
                return n >= count;
            },
            10000);
    }

    std::unique_ptr<Settings> settings = std::make_unique<Settings>(nullptr);
    quint16 port = 0;
    MocopiManager manager{settings.get()};
};

TEST_F(MocopiManagerTest, ListeningFollowsStartAndStopAndTheSettingFollowsIt)
{
    QSignalSpy listening(&manager, &MocopiManager::listeningChanged);
    CaptureLog log;
    EXPECT_FALSE(manager.isListening());
    manager.setListening(true);
    EXPECT_TRUE(manager.isListening());
    EXPECT_TRUE(settings->mocopiEnabled());
    manager.setListening(true);
    EXPECT_EQ(listening.count(), 1);

    // Switching the setting off stops it; asking again to stop does nothing.
    settings->setMocopiEnabled(false);
    EXPECT_FALSE(manager.isListening());
    manager.setListening(false);
    ASSERT_EQ(listening.count(), 2);
    EXPECT_FALSE(listening[1][0].toBool());
    EXPECT_EQ(log.count(QtWarningMsg, ""), 0);

    settings->setMocopiEnabled(true);
    EXPECT_TRUE(manager.isListening());
    EXPECT_EQ(manager.port(), port);
}

TEST_F(MocopiManagerTest, AFailedStartLeavesListeningAndTheSettingOff)
{
    QUdpSocket taken;
    ASSERT_TRUE(taken.bind(QHostAddress::Any, port));
    for (int wanted : {int(port), 0, -1, 65536, 70000 + int(port)}) {
        settings->setMocopiPort(wanted);
        QSignalSpy listening(&manager, &MocopiManager::listeningChanged);
        CaptureLog log;
        manager.setListening(true);
        EXPECT_FALSE(manager.isListening()) << wanted;
        EXPECT_TRUE(listening.isEmpty()) << wanted;
        EXPECT_FALSE(settings->mocopiEnabled()) << wanted;
        EXPECT_TRUE(log.hasExactly(QtWarningMsg, "Failed to start MocopiReceiver")) << wanted;
    }
}

TEST_F(MocopiManagerTest, EachSenderGetsItsOwnValuesUntilTheReceiverStops)
{
    QSignalSpy received(&manager, &MocopiManager::received);
    QSignalSpy devices(&manager, &MocopiManager::devicesChanged);
    manager.setListening(true);
    Sender first(QStringLiteral("127.0.0.1"));
    Sender second(QStringLiteral("127.0.0.2"));
    ASSERT_TRUE(first.isBound());
    ASSERT_TRUE(second.isBound());

    // A frame before the sender's skeleton gives nothing.
    first.send(restFrame(), port);
    first.send(skeleton(), port);
    second.send(skeleton(), port);
    ASSERT_TRUE(QTest::qWaitFor([&] { return manager.devices().size() == 2; }, 10000));
    EXPECT_EQ(devices.count(), 2);
    EXPECT_TRUE(received.isEmpty());
    EXPECT_TRUE(manager.devices().contains("127.0.0.1"));
    EXPECT_TRUE(manager.devices().contains("127.0.0.2"));

    for (int i = 0; i < 3; ++i) {
        first.send(restFrame(), port);
        second.send(restFrame(), port);
    }
    ASSERT_TRUE(waitForFrames(received, "127.0.0.1", 3));
    ASSERT_TRUE(waitForFrames(received, "127.0.0.2", 3));
    ASSERT_EQ(received.count(), 6);
    EXPECT_EQ(received[0][1].value<SourceParameters>().size(), 76);

    // Stopping reports the state first, then the emptied list.
    QStringList order;
    QObject::connect(&manager, &MocopiManager::listeningChanged, [&](bool on) { order << (on ? "on" : "off"); });
    QObject::connect(&manager, &MocopiManager::devicesChanged, [&] { order << "devices"; });
    manager.setListening(false);
    EXPECT_EQ(order, QStringList({"off", "devices"}));
    EXPECT_TRUE(manager.devices().isEmpty());

    // After a new start the senders must define their skeletons again.
    manager.setListening(true);
    received.clear();
    first.send(restFrame(), port);
    first.send(skeleton(), port);
    first.send(restFrame(), port);
    ASSERT_TRUE(waitForFrames(received, "127.0.0.1", 1));
    EXPECT_EQ(received.count(), 1);
}

// A flood of frames is taken a batch per turn of the event loop, so the window and its timers
// run between batches however fast the frames come.
TEST_F(MocopiManagerTest, AFloodOfFramesIsTakenABatchPerTurnOfTheEventLoop)
{
    QSignalSpy received(&manager, &MocopiManager::received);
    manager.setListening(true);
    Sender sender;
    ASSERT_TRUE(sender.isBound());
    sender.send(skeleton(), port);
    ASSERT_TRUE(QTest::qWaitFor([&] { return manager.devices().size() == 1; }, 10000));
    // Frames of one bone, so that all of them wait in the system's buffer at once.
    const QByteArray frame = bytes(W::packet(W::frameBody({{1, W::Pose{}}})));
    constexpr int sent = 120;
    for (int i = 0; i < sent; ++i)
        sender.send(frame, port);
    const qsizetype most =
        viza_test::largestStepPerTurn([&] { return received.size(); }, [&] { return received.size() == sent; }, 10000);
    ASSERT_EQ(received.size(), sent);
    EXPECT_LE(most, 2 * Vexalo::Orvena::Viza::maxDatagramsPerTurn);
}

TEST_F(MocopiManagerTest, APortChangeWhileListeningWaitsForTheNextStart)
{
    QSignalSpy ports(&manager, &MocopiManager::portChanged);
    QSignalSpy received(&manager, &MocopiManager::received);
    manager.setListening(true);
    const quint16 next = freePort();
    manager.setPort(next);
    ASSERT_EQ(ports.count(), 1);
    EXPECT_EQ(ports[0][0].toInt(), next);
    EXPECT_EQ(settings->mocopiPort(), next);
    EXPECT_TRUE(manager.isListening());

    Sender sender;
    sender.send(skeleton(), port);
    sender.send(restFrame(), port);
    ASSERT_TRUE(waitForFrames(received, "127.0.0.1", 1));

    manager.setListening(false);
    manager.setListening(true);
    received.clear();
    sender.send(skeleton(), next);
    sender.send(restFrame(), next);
    ASSERT_TRUE(waitForFrames(received, "127.0.0.1", 1));
}

TEST_F(MocopiManagerTest, WithoutItsSettingsItReportsNothingAndIgnoresWrites)
{
    manager.setListening(true);
    settings.reset();
    EXPECT_FALSE(manager.isListening());
    EXPECT_EQ(manager.port(), 0);
    manager.setPort(4000);
    manager.setListening(false);
    manager.setListening(true);
    EXPECT_EQ(manager.port(), 0);
}

} // namespace
