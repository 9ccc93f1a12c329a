// The plug-in window's context over the live manager: its values and writes, the tracking
// devices for the camera settings, and the launch button that either tells a connected plug-in
// or starts an unconnected one's program.
#include <QFile>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include "ManagerFixture.h"
#include "plugin/ApiPluginDownloadList.h"
#include "qml/plugin/ApiPluginContext.h"

namespace {

using namespace plugin_manager_test;
using Vexalo::Orvena::Viza::Qml::ApiPluginContext;

ApiPluginRecord device(const QString& token, bool tracking)
{
    ApiPluginRecord r;
    r.token = token;
    r.name = QStringLiteral("Name ") + token;
    r.isTrackingDevice = tracking;
    return r;
}

TEST(ApiPluginContextAlone, WithoutAManagerEverythingIsEmptyAndCallsDoNothing)
{
    auto* manager = new ApiPluginManager;
    ApiPluginContext context(manager);
    delete manager;
    EXPECT_EQ(context.port(), 0);
    EXPECT_FALSE(context.listening());
    EXPECT_EQ(context.list(), nullptr);
    EXPECT_EQ(context.downloadList(), nullptr);
    EXPECT_TRUE(context.trackingDeviceNames().isEmpty());
    context.setPort(1234);
    context.setListening(true);
    context.launchPlugin(0);
    context.openParentDirectory(0);
    context.downloadPlugin(0);
    context.openDownloadDirectory(0);
    context.removePlugin(0);
    EXPECT_FALSE(context.listening());
}

using ContextTest = ManagerTest;

TEST_F(ContextTest, PortAndListeningForwardToTheManagerOnlyOnAChange)
{
    ApiPluginContext context(manager);
    EXPECT_EQ(context.list(), static_cast<QAbstractListModel*>(list));
    EXPECT_EQ(context.downloadList(), static_cast<QAbstractListModel*>(manager->downloadList()));
    QSignalSpy ports(&context, &ApiPluginContext::portChanged);
    QSignalSpy states(&context, &ApiPluginContext::listeningChanged);
    context.setPort(manager->port());
    EXPECT_EQ(ports.size(), 0);
    context.setPort(0);
    ASSERT_EQ(ports.size(), 1);
    context.setListening(true);
    ASSERT_TRUE(context.listening());
    ASSERT_EQ(states.size(), 1);
    EXPECT_TRUE(states[0][0].toBool());
    // A taken port gave way to a free one, which the field shows.
    EXPECT_GT(context.port(), 0);
    const int adopted = context.port();
    context.setListening(true);
    context.setPort(adopted + 1);
    EXPECT_EQ(context.port(), adopted) << "refused while listening";
    EXPECT_EQ(states.size(), 1);
    context.setListening(false);
    EXPECT_FALSE(manager->isListening());
    EXPECT_EQ(states.size(), 2);
}

TEST_F(ContextTest, ATakenPortIsNamedBesideThePortInUseWhileListening)
{
    QTcpServer squatter;
    ASSERT_TRUE(squatter.listen(QHostAddress::LocalHost, 0));
    ApiPluginContext context(manager);
    ASSERT_TRUE(manager->setPort(squatter.serverPort()));
    EXPECT_EQ(context.portInUse(), 0) << "not listening";
    QSignalSpy told(&context, &ApiPluginContext::portInUseChanged);
    context.setListening(true);
    ASSERT_TRUE(context.listening());
    EXPECT_GE(told.size(), 1);
    EXPECT_TRUE(context.configuredPortTaken());
    EXPECT_EQ(context.takenPort(), int(squatter.serverPort()));
    EXPECT_EQ(context.portInUse(), int(manager->port()));
    EXPECT_NE(context.portInUse(), int(squatter.serverPort()));

    context.setListening(false);
    EXPECT_FALSE(context.configuredPortTaken());
    EXPECT_EQ(context.portInUse(), 0);
    // The adopted port is free: the next start gets what it asks for.
    context.setListening(true);
    EXPECT_FALSE(context.configuredPortTaken());
    EXPECT_EQ(context.portInUse(), context.port());
}

TEST_F(ContextTest, TrackingDeviceListsAndTheirSignalsFollowAppendedAndRemovedRows)
{
    ApiPluginContext context(manager);
    QList<const char*> order;
    QObject::connect(&context, &ApiPluginContext::trackingDeviceNamesChanged, [&] { order.append("names"); });
    QObject::connect(&context, &ApiPluginContext::trackingDeviceTokensChanged, [&] { order.append("tokens"); });
    struct Case
    {
        const char* token;
        bool tracking;
        qsizetype emitted;
    } cases[] = {{"plain", false, 0}, {"camera", true, 2}, {"other", false, 0}, {"phone", true, 2}};
    for (const Case& c : cases) {
        order.clear();
        manager->addPlugin(device(c.token, c.tracking));
        EXPECT_EQ(order.size(), c.emitted) << c.token;
    }
    EXPECT_EQ(order, (QList<const char*>{"names", "tokens"}));
    EXPECT_EQ(context.trackingDeviceNames(), (QStringList{"Name camera", "Name phone"}));
    EXPECT_EQ(context.trackingDeviceTokens(), (QStringList{"camera", "phone"}));

    // Every removal is announced, tracking device or not; all rows go in one step.
    order.clear();
    ASSERT_TRUE(list->removeRows(0, 1));
    EXPECT_EQ(order.size(), 2);
    order.clear();
    ASSERT_TRUE(list->removeRows(0, list->rowCount()));
    EXPECT_EQ(list->rowCount(), 0);
    EXPECT_EQ(order.size(), 6);
    EXPECT_TRUE(context.trackingDeviceTokens().isEmpty());
}

TEST_F(ContextTest, LaunchTellsAConnectedPluginAndStartsAnUnconnectedOnesProgram)
{
    listen();
    ApiPluginContext context(manager);
    QString token;
    auto plugin = registered("Launched", &token);
    ASSERT_TRUE(plugin);
    enable(token);
    QTemporaryDir folder;
    const QString program = folder.filePath("run.sh");
    {
        QFile file(program);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("#!/bin/sh\necho \"$@\" > \"$0.args.tmp\" && mv \"$0.args.tmp\" \"$0.args\"\n");
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    list->setProgram(token, program, ApiPluginManager::programFileHash(program, QCryptographicHash::Sha256));
    const int row = list->rowOf(token);

    const auto told = [&] {
        for (qsizetype n = 0; n < plugin->frames.size(); ++n) {
            if (plugin->message(n).value("Method").toString() == "NotifyLaunchButtonClicked")
                return true;
        }
        return false;
    };
    context.launchPlugin(row);
    EXPECT_TRUE(QTest::qWaitFor(told));
    QTest::qWait(300);
    EXPECT_FALSE(QFile::exists(program + ".args"));

    plugin->socket.close();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !list->record(token).connected; }));
    context.launchPlugin(row);
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFile::exists(program + ".args"); }, 10000));
    QFile args(program + ".args");
    ASSERT_TRUE(args.open(QIODevice::ReadOnly));
    EXPECT_EQ(args.readAll().trimmed(), "-l -p " + QByteArray::number(manager->port()));
}

} // namespace
