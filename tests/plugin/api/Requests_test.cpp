#include <QDateTime>
#include <gtest/gtest.h>

#include "PluginTestSupport.h"

using namespace plugin_test;

namespace {

// Sends one request and returns the arguments of the one signal it gave.
template <class Signal>
QList<QVariant> argumentsOf(Server& server, Client& client, Signal signal, const QJsonObject& message)
{
    QSignalSpy spy(&server.adapter, signal);
    client.send(message);
    if (!spy.wait(5000) || spy.size() != 1)
        return {};
    return spy.takeFirst();
}

} // namespace

TEST(RequestsTest, OverwriteAndTimeAreReadOnlyFromVersion101)
{
    Server server;
    auto client = server.connect();
    ASSERT_TRUE(client);
    const QJsonObject data{
        {QStringLiteral("ModelId"), QStringLiteral("10000")},
        {QStringLiteral("VizaParameterValues"),
         QJsonArray{QJsonObject{{QStringLiteral("Id"), QStringLiteral("A")}, {QStringLiteral("Value"), 0.25}}}},
        {QStringLiteral("Overwrite"), false},
        {QStringLiteral("Time"), 1700000000123LL}};
    struct Row
    {
        const char* version;
        bool overwrite;
        bool timeSent;
    };
    for (const Row& row : {Row{"1.0.0", true, false}, Row{"1", true, false}, Row{"1.0.1", false, true},
                           Row{"1.2.0", false, true}, Row{"1.0.1-rc", false, true}}) {
        SCOPED_TRACE(row.version);
        // The wall clock may be set back a little while the test runs: a second's leeway.
        const qint64 before = QDateTime::currentMSecsSinceEpoch() - 1000;
        const QList<QVariant> args = argumentsOf(server, *client, &Adapter::setVizaParameterValuesRequested,
                                                 request(QStringLiteral("SetVizaParameterValues"), data,
                                                         QStringLiteral("v"), QString::fromLatin1(row.version)));
        ASSERT_EQ(args.size(), 6);
        EXPECT_EQ(args[2].toULongLong(), 10000u);
        using Values = QHash<QString, float>;
        EXPECT_EQ(args[3].value<Values>(), (Values{{QStringLiteral("A"), 0.25f}}));
        EXPECT_EQ(args[4].toBool(), row.overwrite);
        if (row.timeSent) {
            EXPECT_EQ(args[5].toLongLong(), 1700000000123LL);
        } else {
            EXPECT_GE(args[5].toLongLong(), before);
        }
    }

    // SetTrackingParameterValues reads Time whatever the version.
    const QList<QVariant> tracking =
        argumentsOf(server, *client, &Adapter::setTrackingParameterValuesRequested,
                    request(QStringLiteral("SetTrackingParameterValues"), {{QStringLiteral("Time"), 42}},
                            QStringLiteral("t"), QStringLiteral("1.0.0")));
    ASSERT_EQ(tracking.size(), 4);
    EXPECT_EQ(tracking[3].toLongLong(), 42);
}

TEST(RequestsTest, SubscriptionsDefaultToOnAndKeysParseInNativeText)
{
    Server server;
    auto client = server.connect();
    ASSERT_TRUE(client);
    const QList<QVariant> frame = argumentsOf(server, *client, &Adapter::notifyFrameUpdatedRequested,
                                              request(QStringLiteral("NotifyFrameUpdated")));
    ASSERT_EQ(frame.size(), 3);
    EXPECT_TRUE(frame[2].toBool());
    const QList<QVariant> off =
        argumentsOf(server, *client, &Adapter::notifyItemsChangedRequested,
                    request(QStringLiteral("NotifyItemsChanged"), {{QStringLiteral("Enabled"), false}}));
    ASSERT_EQ(off.size(), 3);
    EXPECT_FALSE(off[2].toBool());

    for (const auto& [key, expected] :
         {std::pair{QStringLiteral("Ctrl+Shift+A"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_A)},
          std::pair{QStringLiteral("F3"), QKeySequence(Qt::Key_F3)}, std::pair{QString(), QKeySequence()}}) {
        const QList<QVariant> args =
            argumentsOf(server, *client, &Adapter::triggerModelHotkeyRequested,
                        request(QStringLiteral("TriggerModelHotkey"),
                                {{QStringLiteral("ModelId"), QStringLiteral("10000")}, {QStringLiteral("Key"), key}}));
        ASSERT_EQ(args.size(), 4);
        EXPECT_EQ(args[3].value<QKeySequence>(), expected) << key.toStdString();
    }
}

TEST(RequestsTest, ColoursAndMovesArriveAsTypedValues)
{
    Server server;
    auto client = server.connect();
    ASSERT_TRUE(client);
    const QJsonObject colours{
        {QStringLiteral("ModelId"), QStringLiteral("10000")},
        {QStringLiteral("PartIds"), QJsonArray{QStringLiteral("PartHead"), QStringLiteral("PartHead")}},
        {QStringLiteral("MultiplyColor"), QJsonObject{{QStringLiteral("Red"), 0.5},
                                                      {QStringLiteral("Green"), 1},
                                                      {QStringLiteral("Blue"), 0},
                                                      {QStringLiteral("Float"), true}}}};
    const QList<QVariant> parts = argumentsOf(server, *client, &Adapter::setPartsColorRequested,
                                              request(QStringLiteral("SetPartsColor"), colours));
    ASSERT_EQ(parts.size(), 5);
    EXPECT_EQ(parts[3].toStringList(), (QStringList{QStringLiteral("PartHead"), QStringLiteral("PartHead")}));
    const DrawableColor color = parts[4].value<DrawableColor>();
    EXPECT_EQ(color.multiplyColor.rgba64(), QColor::fromRgbF(0.5f, 1, 0, 1).rgba64());
    EXPECT_FALSE(color.screenColor.isValid()) << "a colour left out switches its override off";

    const QList<QVariant> move = argumentsOf(
        server, *client, &Adapter::moveItemRequested,
        request(QStringLiteral("MoveItem"), {{QStringLiteral("ItemId"), 20000},
                                             {QStringLiteral("Scale"), -1},
                                             {QStringLiteral("InterpolationType"), QStringLiteral("InOutBack")}}));
    ASSERT_EQ(move.size(), 4);
    EXPECT_EQ(move[2].toULongLong(), noId) << "an id sent as a number";
    const Transition transition = move[3].value<Transition>();
    EXPECT_EQ(transition.easing, 35);
    ASSERT_TRUE(transition.scale);
    EXPECT_EQ(*transition.scale, -1.0f);
    EXPECT_FALSE(transition.positionX);
}

TEST(RequestsTest, RegistrationCarriesTheConnectionsTokenAndOrigin)
{
    Server server;
    QObject::connect(&server.adapter, &Adapter::registerPluginRequested, [&](int id, const PluginInfo&) {
        server.adapter.respondRegisterPlugin(id, QStringLiteral("bound"));
    });
    auto client = server.connect("https://overlay.example");
    ASSERT_TRUE(client);
    QSignalSpy spy(&server.adapter, &Adapter::registerPluginRequested);
    client->ask(request(QStringLiteral("RegisterPlugin"), {{QStringLiteral("Name"), QStringLiteral("Overlay")},
                                                           {QStringLiteral("Token"), QStringLiteral("sent")}}));
    client->ask(request(QStringLiteral("RegisterPlugin"), {{QStringLiteral("Name"), QStringLiteral("Again")}}));
    ASSERT_EQ(spy.size(), 2);
    const PluginInfo first = spy[0][1].value<PluginInfo>();
    EXPECT_EQ(first.token, QString());
    EXPECT_EQ(first.name, QStringLiteral("Overlay"));
    EXPECT_EQ(first.origin, QStringLiteral("https://overlay.example"));
    EXPECT_EQ(spy[1][1].value<PluginInfo>().token, QStringLiteral("bound"));
}

// Queued connections and string-based connections find argument types by the names the
// signatures spell; every record and list of records must be known under its full name.
TEST(RequestsTest, EveryArgumentTypeOfTheAdapterIsKnownByItsName)
{
    Adapter adapter;
    const QMetaObject* meta = adapter.metaObject();
    QStringList unknown;
    for (int m = meta->methodOffset(); m < meta->methodCount(); ++m) {
        const QMetaMethod method = meta->method(m);
        for (const QByteArray& type : method.parameterTypes())
            if (!QMetaType::fromName(type).isValid())
                unknown << QString::fromLatin1(method.methodSignature() + " " + type);
    }
    EXPECT_TRUE(unknown.isEmpty()) << unknown.join(QLatin1Char('\n')).toStdString();
    EXPECT_GE(meta->indexOfSlot("respondGetScenes(int,QList<Vexalo::Orvena::PluginApi::SceneInfo>)"), 0);
}
