// The phone screens' context over a live core: the status flags of both links, the status
// handlers' signals and log lines, starting and stopping a link with the current model put in
// waiting, the port and beacon, the USB phones' names and sending a registered model.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QUdpSocket>

#include <gtest/gtest.h>

#include "MobileScreensFixture.h"
#include "framework/loading/Archive.h"
#include "qml/input/InputSettings.h"
#include "qml/mobile/MobileSettings.h"
#include "qml/mobile/MobileStatusFlags.h"
#include "support/CaptureLog.h"
#include "tracking/mobile/MobileManager.h"
#include "tracking/mobile/MobileTestSupport.h"

namespace {

using namespace Vexalo::Orvena;
using namespace Vexalo::Orvena::Viza;
using Viza::Qml::MobileSettings;
using Viza::Qml::MobileStatusFlags;
using Viza::Testing::TestConnection;

quint16 freeUdpPort()
{
    QUdpSocket probe;
    probe.bind(QHostAddress::Any, 0);
    return probe.localPort();
}

// Records the order in which the context's signals arrive.
class SignalOrder : public QObject
{
public:
    explicit SignalOrder(MobileSettings* context)
    {
        for (auto [signal, name] : std::initializer_list<std::pair<void (MobileSettings::*)(), const char*>>{
                 {&MobileSettings::portChanged, "portChanged"},
                 {&MobileSettings::beaconEnabledChanged, "beaconEnabledChanged"},
                 {&MobileSettings::serverRunningChanged, "serverRunningChanged"},
                 {&MobileSettings::mobileDisconnectedChanged, "mobileDisconnectedChanged"},
                 {&MobileSettings::mobileWaitingChanged, "mobileWaitingChanged"},
                 {&MobileSettings::mobileConnectedChanged, "mobileConnectedChanged"},
                 {&MobileSettings::mobileMissingChanged, "mobileMissingChanged"},
                 {&MobileSettings::mobileUndetectedChanged, "mobileUndetectedChanged"},
                 {&MobileSettings::mobileNameListChanged, "mobileNameListChanged"},
                 {&MobileSettings::clientRunningChanged, "clientRunningChanged"},
                 {&MobileSettings::usbDisconnectedChanged, "usbDisconnectedChanged"},
                 {&MobileSettings::usbWaitingChanged, "usbWaitingChanged"},
                 {&MobileSettings::usbConnectedChanged, "usbConnectedChanged"},
                 {&MobileSettings::usbMissingChanged, "usbMissingChanged"},
                 {&MobileSettings::usbUndetectedChanged, "usbUndetectedChanged"},
                 {&MobileSettings::usbErrorChanged, "usbErrorChanged"},
             })
            QObject::connect(context, signal, this, [this, name] { names.append(QString::fromLatin1(name)); });
    }
    QStringList names;
};

class MobileSettingsTest : public MobileScreensTest
{
protected:
    void SetUp() override
    {
        MobileScreensTest::SetUp();
        manager = core->mobileManager();
        ASSERT_TRUE(manager);
        ASSERT_TRUE(manager->setUdpPort(freeUdpPort()));
    }
    void TearDown() override
    {
        context.reset();
        MobileScreensTest::TearDown();
    }
    MobileSettings* makeContext()
    {
        context = std::make_unique<MobileSettings>(core.get());
        return context.get();
    }
    // A phone the manager lists, of the given kind and user name.
    TestConnection* addPhone(const QString& address, int kind, const QString& name = {})
    {
        auto* connection = new TestConnection(address, kind, manager);
        if (!name.isEmpty())
            connection->handleMessage(QByteArrayView(Testing::phoneMessage("UserName", {QVariant(name)})));
        manager->addActiveConnection(connection);
        return connection;
    }
    QString registeredPath() const { return settings()->modelUrl(0, ModelKind::Ordinary).toLocalFile(); }

    MobileManager* manager = nullptr;
    std::unique_ptr<MobileSettings> context;
};

} // namespace

TEST(MobileStatusFlags, EachStatusShowsOneLineAndEveryStatusButNotRunRuns)
{
    struct Case
    {
        MobileManager::Status status;
        MobileStatusFlags flags;
    };
    // running, disconnected, waiting, connected, missing, undetected, error
    const Case cases[] = {
        {MobileManager::NotRun, {false, true, false, false, false, false, false}},
        {MobileManager::Running, {true, false, true, false, false, false, false}},
        {MobileManager::NoReceiving, {true, false, false, false, false, true, false}},
        {MobileManager::Received, {true, false, false, true, false, false, false}},
        {MobileManager::Missing, {true, false, false, false, true, false, false}},
        // The Wi-Fi page has no error line: an error there leaves every Wi-Fi line false.
        {MobileManager::Error, {true, false, false, false, false, false, true}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Viza::Qml::mobileStatusFlags(c.status), c.flags) << int(c.status);
}

TEST_F(MobileSettingsTest, TheContextIsNamedAndReadsTheManagersStoppedLinks)
{
    MobileSettings* ctx = makeContext();
    EXPECT_EQ(ctx->objectName(), "Mobile Settings");
    EXPECT_FALSE(ctx->isWifiRunning());
    EXPECT_TRUE(ctx->isWifiDisconnected());
    EXPECT_FALSE(ctx->isUsbRunning());
    EXPECT_TRUE(ctx->isUsbDisconnected());
    EXPECT_FALSE(ctx->isUsbError());
    EXPECT_EQ(ctx->port(), manager->udpPort());
    // The phone list offers IPv4 addresses only, never the loopback address.
    for (const QString& address : ctx->ipAddressList()) {
        const QHostAddress host(address);
        EXPECT_EQ(host.protocol(), QAbstractSocket::IPv4Protocol) << address.toStdString();
        EXPECT_FALSE(host.isLoopback()) << address.toStdString();
    }
}

TEST_F(MobileSettingsTest, StatusHandlersLogAndSignalInTheirOrder)
{
    MobileSettings* ctx = makeContext();
    {
        SignalOrder order(ctx);
        CaptureLog log;
        emit manager->udpStatusChanged(MobileManager::NoReceiving);
        EXPECT_EQ(order.names, (QStringList{"mobileDisconnectedChanged", "mobileWaitingChanged", "mobileConnectedChanged",
                                            "mobileMissingChanged", "mobileUndetectedChanged", "serverRunningChanged"}));
        EXPECT_TRUE(log.has(QtDebugMsg, "LAN tracking status changed:"));
        EXPECT_TRUE(log.hasExactly(QtWarningMsg, "Time out error."));
        EXPECT_TRUE(log.hasExactly(QtDebugMsg, " hint: 以下を確認してください。 * IPアドレス、ポート番号が一致している"
                                               " * 同じネットワーク(ルーター）に所属している * セキュリティソフトにはじかれていない"));
    }
    {
        CaptureLog log;
        emit manager->udpStatusChanged(MobileManager::Running);
        EXPECT_FALSE(log.has(QtWarningMsg, "Time out error."));
    }
    for (auto [status, key] : std::initializer_list<std::pair<MobileManager::Status, const char*>>{
             {MobileManager::NoReceiving, "NoReceiving"}, {MobileManager::Error, "Error"}, {MobileManager::NotRun, "NotRun"}}) {
        SignalOrder order(ctx);
        CaptureLog log;
        emit manager->usbmuxStatusChanged(status);
        EXPECT_EQ(order.names, (QStringList{"usbDisconnectedChanged", "usbWaitingChanged", "usbConnectedChanged",
                                            "usbMissingChanged", "usbUndetectedChanged", "usbErrorChanged",
                                            "clientRunningChanged"}));
        EXPECT_TRUE(log.hasExactly(QtInfoMsg, std::string("USB tracking status changed: ") + key)) << key;
        EXPECT_EQ(log.has(QtWarningMsg, "Time out error."), status == MobileManager::NoReceiving) << key;
    }
}

TEST_F(MobileSettingsTest, TheManagersPortBeaconAndDevicesAreRelayed)
{
    MobileSettings* ctx = makeContext();
    QSignalSpy port(ctx, &MobileSettings::portChanged);
    QSignalSpy beacon(ctx, &MobileSettings::beaconEnabledChanged);
    QSignalSpy names(ctx, &MobileSettings::mobileNameListChanged);
    const int next = int(freeUdpPort());
    ctx->setPort(next);
    EXPECT_EQ(ctx->port(), next);
    EXPECT_EQ(settings()->port(), next) << "the settings follow the manager";
    EXPECT_EQ(port.count(), 1);
    ctx->setBeaconEnabled(!ctx->isBeaconEnabled());
    EXPECT_EQ(beacon.count(), 1);
    EXPECT_EQ(ctx->isBeaconEnabled(), manager->isUdpBeaconEnabled());
    ctx->setBeaconEnabled(false);
    addPhone("192.168.0.5", 0);
    EXPECT_GE(names.count(), 1);
}

TEST_F(MobileSettingsTest, ARefusedPortIsAnnouncedAgainUnchanged)
{
    MobileSettings* ctx = makeContext();
    const int before = ctx->port();
    QSignalSpy port(ctx, &MobileSettings::portChanged);
    ctx->setPort(70000);
    EXPECT_EQ(ctx->port(), before);
    EXPECT_EQ(port.count(), 1);

    makeCurrentScene();
    ctx->setWifiRunning(true);
    ASSERT_TRUE(ctx->isWifiRunning());
    port.clear();
    ctx->setPort(before == 50000 ? 50001 : 50000);
    EXPECT_EQ(ctx->port(), manager->udpPort());
    EXPECT_EQ(port.count(), 1) << "a running server refuses, and the views read the old port again";
    ctx->setWifiRunning(false);
}

TEST_F(MobileSettingsTest, StartingWifiPutsTheCurrentModelInWaitingOnce)
{
    Scene* scene = makeCurrentScene();
    Model* model = addModel(scene);
    ASSERT_TRUE(model);
    scene->setCurrentModel(model);
    MobileSettings* ctx = makeContext();
    QSignalSpy running(ctx, &MobileSettings::serverRunningChanged);
    {
        CaptureLog log;
        ctx->setWifiRunning(true);
        EXPECT_TRUE(ctx->isWifiRunning());
        EXPECT_TRUE(ctx->isWifiWaiting());
        EXPECT_EQ(running.count(), 1);
        EXPECT_TRUE(model->isMobileWaiting());
        EXPECT_TRUE(log.hasExactly(QtInfoMsg, "Start mobile server " + std::to_string(manager->udpPort())));
    }
    // Already running: nothing changes, also not the model.
    model->clearFaceTrackingSource();
    ctx->setWifiRunning(true);
    EXPECT_FALSE(model->isMobileWaiting());
    {
        CaptureLog log;
        ctx->setWifiRunning(false);
        EXPECT_FALSE(ctx->isWifiRunning());
        EXPECT_TRUE(ctx->isWifiDisconnected());
        EXPECT_TRUE(log.hasExactly(QtInfoMsg, "Stop mobile server"));
        CaptureLog again;
        ctx->setWifiRunning(false);
        EXPECT_FALSE(again.has(QtInfoMsg, "Stop mobile server"));
    }
}

TEST_F(MobileSettingsTest, StartingWithoutASceneOrModelStartsTheLinkAlone)
{
    MobileSettings* ctx = makeContext();
    {
        CaptureLog log;
        ctx->setWifiRunning(true);
        EXPECT_TRUE(ctx->isWifiRunning());
        EXPECT_TRUE(log.hasExactly(QtWarningMsg, "Failed to setup mobile mode. Current scene is null."));
        ctx->setWifiRunning(false);
    }
    makeCurrentScene();
    {
        CaptureLog log;
        ctx->setWifiRunning(true);
        EXPECT_TRUE(ctx->isWifiRunning());
        EXPECT_FALSE(log.has(QtWarningMsg, "Failed to setup mobile mode."));
        ctx->setWifiRunning(false);
    }
}

TEST_F(MobileSettingsTest, TheUsbLinkStartsAndStopsThroughTheContext)
{
    Scene* scene = makeCurrentScene();
    Model* model = addModel(scene);
    ASSERT_TRUE(model);
    scene->setCurrentModel(model);
    MobileSettings* ctx = makeContext();
    QSignalSpy running(ctx, &MobileSettings::clientRunningChanged);
    CaptureLog log;
    ctx->setUsbRunning(true);
    EXPECT_TRUE(ctx->isUsbRunning());
    EXPECT_GE(running.count(), 1);
    EXPECT_TRUE(model->isMobileWaiting());
    EXPECT_TRUE(log.hasExactly(QtInfoMsg, "Start usb client 54321"));
    ctx->setUsbRunning(false);
    EXPECT_FALSE(ctx->isUsbRunning());
    EXPECT_TRUE(ctx->isUsbDisconnected());
    EXPECT_TRUE(log.hasExactly(QtInfoMsg, "Stop usb client"));
}

TEST_F(MobileSettingsTest, UsbNamesLeaveOutWifiPhonesAndKeepEmptyNames)
{
    MobileSettings* ctx = makeContext();
    addPhone("192.168.0.5", 0, "Wifi phone");
    addPhone("usb-1", 1, "Kei");
    addPhone("usb-2", 1);
    EXPECT_EQ(ctx->usbNameList(), (QStringList{"Kei", ""}));
    // The send popup's list: every phone by name (or address), and beside it each one's address.
    Viza::Qml::InputSettings input(core.get());
    EXPECT_EQ(input.mobileNameList(), (QStringList{"Wifi phone", "Kei", "usb-2"}));
    EXPECT_EQ(input.mobileAddressList(), (QStringList{"192.168.0.5", "usb-1", "usb-2"}));
}

TEST_F(MobileSettingsTest, SendModelChecksTheTargetAndTheModelBeforeHandingItOver)
{
    ASSERT_EQ(settings()->modelSize(ModelKind::Ordinary), 1);
    const QString path = registeredPath();
    ASSERT_TRUE(QFileInfo(path).isFile());
    // A file in the model's folder that the model does not name stays home.
    {
        QFile stray(QDir(QFileInfo(path).path()).filePath("notes.txt"));
        ASSERT_TRUE(stray.open(QIODevice::WriteOnly));
        stray.write("private");
    }
    MobileSettings* ctx = makeContext();
    QList<std::pair<QString, ModelTransferRequest>> sent;
    ctx->setModelSender([&sent](const QString& address, const ModelTransferRequest& request) {
        sent.append({address, request});
    });
    addPhone("192.168.0.5", 0, "Wifi phone");
    addPhone("usb-1", 1, "Kei");
    const QString url = QUrl::fromLocalFile(path).toString();

    struct Case
    {
        const char* what;
        int index;
        QString url;
        QString address;
        const char* warning;
    };
    const Case refused[] = {
        {"index -1", -1, url, {}, "Invalid mobile index: -1"},
        {"the list's length", 2, url, {}, "Invalid mobile index: 2"},
        {"another phone now at the index", 0, url, "usb-1", "Invalid mobile index: 0"},
        {"an unregistered model", 1, homeModelUrl().toString(), {}, "Model is not registered in the application:"},
        {"an unregistered file", 1, "/nowhere/Nori.model3.json", {}, "Model is not registered in the application:"},
    };
    for (const Case& c : refused) {
        CaptureLog log;
        EXPECT_FALSE(ctx->sendModel(c.index, c.url, c.address)) << c.what;
        EXPECT_TRUE(log.has(QtWarningMsg, c.warning)) << c.what;
    }
    EXPECT_TRUE(sent.isEmpty());

    // By file URL and by path, with the chosen phone's address or without.
    ASSERT_TRUE(ctx->sendModel(1, url, "usb-1"));
    ASSERT_TRUE(ctx->sendModel(0, path));
    ASSERT_EQ(sent.size(), 2);
    EXPECT_EQ(sent[0].first, "usb-1");
    EXPECT_EQ(sent[1].first, "192.168.0.5");
    const ModelTransferRequest& request = sent[0].second;
    EXPECT_EQ(request.name, settings()->modelName(0, ModelKind::Ordinary));
    EXPECT_EQ(request.modelPath, path);
    // The phone receives a zip of the model's own files, named relative to its folder.
    QStringList entries;
    for (const Framework::ArchiveEntry& entry : Framework::readZipEntries(request.data))
        entries.append(entry.path);
    EXPECT_TRUE(entries.contains("Nori.model3.json")) << entries.join(", ").toStdString();
    EXPECT_FALSE(entries.contains("notes.txt"));
    EXPECT_GT(entries.size(), 2);
    EXPECT_EQ(request.data.left(2), QByteArray("PK"));
}

TEST_F(MobileSettingsTest, SendModelFailsForAMissingOrBrokenModelFile)
{
    const QString path = registeredPath();
    MobileSettings* ctx = makeContext();
    int handedOver = 0;
    ctx->setModelSender([&handedOver](const QString&, const ModelTransferRequest&) { ++handedOver; });
    addPhone("usb-1", 1);
    {
        QFile model(path);
        ASSERT_TRUE(model.open(QIODevice::WriteOnly | QIODevice::Truncate));
        model.write("{ not json");
    }
    {
        CaptureLog log;
        EXPECT_FALSE(ctx->sendModel(0, path));
        EXPECT_TRUE(log.has(QtWarningMsg, "Failed to create zip from model:"));
        EXPECT_TRUE(log.has(QtWarningMsg, "Invalid model3.json!"));
    }
    ASSERT_TRUE(QFile::remove(path));
    {
        CaptureLog log;
        EXPECT_FALSE(ctx->sendModel(0, QUrl::fromLocalFile(path).toString()));
        EXPECT_TRUE(log.has(QtWarningMsg, "Model file does not exist:"));
    }
    EXPECT_EQ(handedOver, 0);
}
