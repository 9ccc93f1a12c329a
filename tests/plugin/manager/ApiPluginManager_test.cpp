#include <QDir>
#include <QFile>
#include <QNetworkInterface>
#include <QSettings>
#include <QSignalSpy>
#include <QTcpSocket>
#include <QTemporaryDir>

#include "ManagerFixture.h"
#include "core/settings/SettingsIni.h"
#include "plugin/api/Adapter.h"

using namespace plugin_manager_test;

namespace {

QString tokenOf(char c, int length = 64)
{
    return QString(length, QLatin1Char(c));
}

} // namespace

TEST_F(ManagerTest, AFreshManagerDoesNotListenAndHasTheDefaultPort)
{
    EXPECT_FALSE(manager->isListening());
    EXPECT_EQ(manager->port(), 22022);
    EXPECT_EQ(list->rowCount(), 0);
}

TEST_F(ManagerTest, TheRequestCheckServesEnabledPluginsOnlyWhetherOrNotApproved)
{
    listen();
    QString token;
    auto plugin = registered("Gate", &token);
    ASSERT_TRUE(plugin);
    ASSERT_EQ(token.size(), 64);
    EXPECT_TRUE(list->recordAt(0).connected);
    EXPECT_FALSE(list->recordAt(0).approved);
    auto stranger = connect();
    ASSERT_TRUE(stranger);

    // A stored row without a token is nobody's, not every unregistered connection's.
    ApiPluginRecord nobody;
    nobody.enabled = true;
    manager->addPlugin(nobody);
    const QJsonObject subscribe = request("NotifyFrameUpdated", {{"Enabled", true}});
    EXPECT_EQ(errorType(stranger->ask(subscribe)), "InvalidToken");
    EXPECT_FALSE(data(stranger->ask(request("GetConnectionStatus"))).value("Established").toBool());
    EXPECT_EQ(errorType(plugin->ask(subscribe)), "PluginDisabled");
    EXPECT_FALSE(subscription(list->subscriptions(token), ApiPluginEvent::FrameUpdated));

    // Enabling tells the connected plug-in, then it is served (never approved).
    const qsizetype before = plugin->frames.size();
    enable(token);
    ASSERT_TRUE(plugin->waitFrames(before + 1));
    EXPECT_EQ(plugin->last().value("Method").toString(), "NotifyEnabledChanged");
    EXPECT_TRUE(data(plugin->last()).value("Enabled").toBool());
    const QJsonObject served = plugin->ask(subscribe);
    EXPECT_EQ(served.value("Type").toString(), "Response") << plugin_test::text(served).toStdString();
    EXPECT_TRUE(subscription(list->subscriptions(token), ApiPluginEvent::FrameUpdated));

    // A data request is checked, then answered once.
    EXPECT_EQ(errorType(plugin->ask(request("GetMotions", {{"ModelId", "10000"}}))), "InvalidModelId");
    EXPECT_EQ(errorType(stranger->ask(request("GetMotions"))), "InvalidToken");

    // A plug-in the user removed is unknown again.
    list->removeRows(list->rowOf(token), 1);
    EXPECT_EQ(errorType(plugin->ask(subscribe)), "InvalidToken");
}

TEST_F(ManagerTest, EstablishConnectionNeedsTheWholeTokenAndTheRegisteredName)
{
    listen();
    QString token;
    auto first = registered("Hand", &token);
    ASSERT_TRUE(first);
    first->socket.close();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !list->recordAt(0).connected; }));

    auto again = connect();
    ASSERT_TRUE(again);
    const auto establish = [&](const QString& t, const QString& name, const QString& version) {
        return again->ask(request("EstablishConnection", {{"Token", t}, {"Name", name}, {"Version", version}}));
    };
    struct Case
    {
        const char* what;
        QString token;
        QString name;
        const char* error;
    };
    const Case refused[] = {
        {"63 characters", token.left(63), "Hand", "InvalidToken"},
        {"65 characters", token + "A", "Hand", "InvalidToken"},
        {"another name", token, "Foot", "InvalidToken"},
        {"unknown token", tokenOf('Z'), "Hand", "InvalidToken"},
        {"empty name", token, "", "InvalidPluginName"},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(errorType(establish(c.token, c.name, "2.0")), c.error);
        EXPECT_FALSE(list->recordAt(0).connected);
        EXPECT_EQ(list->recordAt(0).version, "1.0");
    }

    const QJsonObject kept = establish(token, "Hand", "");
    EXPECT_EQ(kept.value("Type").toString(), "Response");
    EXPECT_FALSE(data(kept).value("Enabled").toBool());
    EXPECT_EQ(list->recordAt(0).version, "1.0");
    EXPECT_EQ(list->recordAt(0).apiVersion, "1.2.0");
    EXPECT_TRUE(list->recordAt(0).connected);
    establish(token, "Hand", "2.0");
    EXPECT_EQ(list->recordAt(0).version, "2.0");
}

// The status is that of the token the asking connection holds: none for a connection that
// never registered, and the record's enabled flag, whether or not the plug-in was approved.
TEST_F(ManagerTest, ConnectionStatusAnswersForTheConnectionsToken)
{
    listen();
    QString token;
    auto plugin = registered("Status", &token);
    ASSERT_TRUE(plugin);
    auto stranger = connect();
    ASSERT_TRUE(stranger);
    struct Case
    {
        const char* what;
        Client* asker;
        bool enable;
        bool established;
        bool enabled;
    };
    const Case cases[] = {
        {"unregistered", stranger.get(), true, false, false},
        {"registered, disabled", plugin.get(), false, true, false},
        {"registered, enabled", plugin.get(), true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        enable(token, c.enable);
        const QJsonObject answer = c.asker->ask(request("GetConnectionStatus"));
        EXPECT_EQ(data(answer).value("Established").toBool(), c.established);
        EXPECT_EQ(data(answer).value("Enabled").toBool(), c.enabled);
    }
}

TEST_F(ManagerTest, SubscriptionsOutliveTheConnectionAndChangeOneAtATime)
{
    listen();
    QString token;
    auto plugin = registered("Events", &token);
    enable(token);
    plugin->ask(request("NotifyFrameUpdated", {{"Enabled", true}}));
    plugin->ask(request("NotifyModelsChanged", {{"Enabled", true}}));
    ApiPluginSubscriptions expected{};
    subscription(expected, ApiPluginEvent::FrameUpdated) = true;
    subscription(expected, ApiPluginEvent::ModelsChanged) = true;
    EXPECT_EQ(list->subscriptions(token), expected);

    plugin->socket.close();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !list->recordAt(0).connected; }));
    auto back = connect();
    back->ask(request("EstablishConnection", {{"Token", token}, {"Name", "Events"}}));
    EXPECT_TRUE(list->recordAt(0).connected);
    EXPECT_EQ(list->subscriptions(token), expected);

    // Refused while disabled: the flags stay.
    enable(token, false);
    EXPECT_EQ(errorType(back->ask(request("NotifyFrameUpdated", {{"Enabled", false}}))), "PluginDisabled");
    EXPECT_EQ(list->subscriptions(token), expected);
}

TEST_F(ManagerTest, RegisteringAgainOnOneConnectionReplacesItsRowAndReleasesItsModels)
{
    listen();
    auto* scene = new Scene(core->sceneManager());
    auto* follower = new Model(scene, false, scene);
    auto* other = new Model(scene, false, scene);
    ASSERT_TRUE(scene->models().contains(follower));

    QString first;
    auto plugin = registered("Twice", &first);
    QString bystander;
    auto another = registered("Twice", &bystander);
    ASSERT_EQ(list->rowCount(), 2);
    EXPECT_NE(first, bystander);
    follower->setPluginTrackingDeviceToken(first);
    other->setPluginTrackingDeviceToken(bystander);

    QSignalSpy removed(list, &ApiPluginList::removed);
    const QJsonObject answer = plugin->ask(request("RegisterPlugin", {{"Name", "Twice"}}));
    const QString second = data(answer).value("Token").toString();
    ASSERT_EQ(second.size(), 64);
    EXPECT_NE(second, first);
    ASSERT_EQ(removed.size(), 1);
    EXPECT_EQ(removed.at(0).at(0).toString(), first);
    EXPECT_FALSE(list->contains(first));
    EXPECT_EQ(list->rowOf(second), 1);
    EXPECT_TRUE(list->record(second).connected);
    EXPECT_TRUE(follower->pluginTrackingDeviceToken().isEmpty());
    EXPECT_EQ(other->pluginTrackingDeviceToken(), bystander);

    // The connection now speaks with the new token.
    EXPECT_EQ(errorType(plugin->ask(request("NotifyFrameUpdated"))), "PluginDisabled");
    EXPECT_EQ(errorType(plugin->ask(request("RegisterPlugin", {{"Name", ""}}))), "InvalidPluginName");
    EXPECT_TRUE(list->contains(second));
}

TEST_F(ManagerTest, TokensUseTheAlphabetAndDifferEveryTime)
{
    QSet<QString> seen;
    for (int n = 0; n < 200; ++n) {
        const QString token = ApiPluginManager::generateToken();
        ASSERT_EQ(token.size(), 64);
        for (QChar c : token)
            ASSERT_TRUE((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) << int(c.unicode());
        seen.insert(token);
    }
    EXPECT_EQ(seen.size(), 200);
}

TEST_F(ManagerTest, ThePortChangesOnlyWhileStopped)
{
    QSignalSpy ports(manager, &ApiPluginManager::portChanged);
    EXPECT_TRUE(manager->setPort(22022));
    EXPECT_EQ(ports.size(), 0);
    listen();
    ports.clear();
    const int listening = manager->port();
    EXPECT_FALSE(manager->setPort(listening + 1));
    EXPECT_TRUE(manager->setPort(listening));
    EXPECT_EQ(ports.size(), 0);
    EXPECT_EQ(manager->port(), listening);

    QSignalSpy states(manager, &ApiPluginManager::listeningChanged);
    manager->stopListening();
    manager->stopListening();
    ASSERT_EQ(states.size(), 1);
    EXPECT_FALSE(states.at(0).at(0).toBool());
    EXPECT_TRUE(manager->setPort(listening + 1));
    EXPECT_EQ(ports.size(), 1);
}

TEST_F(ManagerTest, ATakenPortGivesWayToAFreeLoopbackPortOnce)
{
    QTcpServer taken;
    ASSERT_TRUE(taken.listen(QHostAddress::LocalHost, 0));
    manager->setPort(taken.serverPort());
    QSignalSpy ports(manager, &ApiPluginManager::portChanged);
    QSignalSpy states(manager, &ApiPluginManager::listeningChanged);
    manager->startListening();
    manager->startListening();
    ASSERT_TRUE(manager->isListening());
    ASSERT_EQ(ports.size(), 1);
    EXPECT_NE(ports.at(0).at(0).toInt(), int(taken.serverPort()));
    EXPECT_EQ(ports.at(0).at(0).toInt(), manager->port());
    ASSERT_EQ(states.size(), 1);
    EXPECT_TRUE(states.at(0).at(0).toBool());
    EXPECT_TRUE(connect());
    // Another machine cannot reach it: this machine's own network address is not served.
    for (const QHostAddress& address : QNetworkInterface::allAddresses()) {
        if (address.protocol() != QAbstractSocket::IPv4Protocol || address.isLoopback())
            continue;
        QTcpSocket outside;
        outside.connectToHost(address, quint16(manager->port()));
        EXPECT_FALSE(outside.waitForConnected(2000)) << address.toString().toStdString();
    }
}

TEST_F(ManagerTest, IconsArePublishedUnderFreshIdsOwnedByTheManager)
{
    ApiPluginRecord a;
    a.token = tokenOf('a');
    a.icon = QImage(4, 4, QImage::Format_ARGB32);
    a.icon.fill(Qt::red);
    ApiPluginRecord none;
    none.token = tokenOf('n');
    ApiPluginRecord b = a;
    b.token = tokenOf('b');
    manager->addPlugin(a);
    manager->addPlugin(none);
    manager->addPlugin(b);
    const QString first = list->recordAt(0).iconId;
    const QString second = list->recordAt(2).iconId;
    ASSERT_TRUE(first.startsWith("api_plugin/icon/"));
    ASSERT_TRUE(second.startsWith("api_plugin/icon/"));
    EXPECT_EQ(second.mid(16).toInt(), first.mid(16).toInt() + 1);
    EXPECT_TRUE(list->recordAt(1).iconId.isEmpty());
    EXPECT_EQ(core->imageProvider()->image(first).pixelColor(0, 0), QColor(Qt::red));
}
