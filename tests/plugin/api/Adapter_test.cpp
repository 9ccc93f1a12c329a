#include <climits>

#include <QElapsedTimer>
#include <QMetaMethod>
#include <QTimer>
#include <gtest/gtest.h>

#include "PluginTestSupport.h"
#include "plugin/api/Message.h"

using namespace plugin_test;

namespace {

// A handler that answers every GetScenes at once, as the plug-in manager does.
struct ScenesHandler
{
    explicit ScenesHandler(Adapter& adapter)
    {
        QObject::connect(&adapter, &Adapter::getScenesRequested, &adapter, [this, &adapter](int id, const QString&) {
            ids << id;
            adapter.respondGetScenes(id, {});
        });
    }
    QList<int> ids;
};

struct FrameCase
{
    const char* name;
    QString frame;
    // Expected answer: "Response" (the request reached its signal) or the error's ErrorType.
    QString outcome;
    QString id;
    QString method;
};

QString envelope(const QJsonObject& changes, const QStringList& removed = {})
{
    QJsonObject object = request(QStringLiteral("GetScenes"), {}, QStringLiteral("a-7"));
    for (const QString& key : removed)
        object.remove(key);
    for (auto it = changes.begin(); it != changes.end(); ++it)
        object.insert(it.key(), it.value());
    return text(object);
}

} // namespace

TEST(AdapterTest, EveryFrameGetsOneAnswerWithTheIdAndMethodItCarried)
{
    const QString scenes = QStringLiteral("GetScenes");
    const QString invalid = QStringLiteral("Invalid");
    const QString a7 = QStringLiteral("a-7");
    const QList<FrameCase> cases = {
        {"not JSON", QStringLiteral("hello {"), QStringLiteral("InvalidApi"), QString(), invalid},
        {"an array", QStringLiteral("[1, 2]"), QStringLiteral("InvalidApi"), QString(), invalid},
        {"an empty object", QStringLiteral("{}"), QStringLiteral("InvalidApi"), QString(), invalid},
        {"no xWPlugin", envelope({}, {QStringLiteral("xWPlugin")}), QStringLiteral("InvalidApi"), a7, scenes},
        {"a number as xWPlugin", envelope({{QStringLiteral("xWPlugin"), 1}}), QStringLiteral("InvalidApi"), a7, scenes},
        {"an empty xWPlugin", envelope({{QStringLiteral("xWPlugin"), QString()}}), QStringLiteral("InvalidApi"), a7,
         scenes},
        {"2.0.0", envelope({{QStringLiteral("xWPlugin"), QStringLiteral("2.0.0")}}),
         QStringLiteral("UnsupportedVersion"), a7, scenes},
        {"0.9", envelope({{QStringLiteral("xWPlugin"), QStringLiteral("0.9")}}), QStringLiteral("UnsupportedVersion"),
         a7, scenes},
        {"v1", envelope({{QStringLiteral("xWPlugin"), QStringLiteral("v1")}}), QStringLiteral("UnsupportedVersion"), a7,
         scenes},
        {"1", envelope({{QStringLiteral("xWPlugin"), QStringLiteral("1")}}), QStringLiteral("Response"), a7, scenes},
        {"1.9.9", envelope({{QStringLiteral("xWPlugin"), QStringLiteral("1.9.9")}}), QStringLiteral("Response"), a7,
         scenes},
        {"1.2.0-beta", envelope({{QStringLiteral("xWPlugin"), QStringLiteral("1.2.0-beta")}}),
         QStringLiteral("Response"), a7, scenes},
        {"Type request", envelope({{QStringLiteral("Type"), QStringLiteral("request")}}), QStringLiteral("InvalidType"),
         a7, scenes},
        {"Type Response", envelope({{QStringLiteral("Type"), QStringLiteral("Response")}}),
         QStringLiteral("InvalidType"), a7, scenes},
        {"no Type", envelope({}, {QStringLiteral("Type")}), QStringLiteral("InvalidType"), a7, scenes},
        {"Method getScenes", envelope({{QStringLiteral("Method"), QStringLiteral("getScenes")}}),
         QStringLiteral("InvalidMethod"), a7, invalid},
        {"Method NotifyEnabledChanged", envelope({{QStringLiteral("Method"), QStringLiteral("NotifyEnabledChanged")}}),
         QStringLiteral("InvalidMethod"), a7, QStringLiteral("NotifyEnabledChanged")},
        {"Method NotifyLaunchButtonClicked",
         envelope({{QStringLiteral("Method"), QStringLiteral("NotifyLaunchButtonClicked")}}),
         QStringLiteral("InvalidMethod"), a7, QStringLiteral("NotifyLaunchButtonClicked")},
        {"Method UnknownMethod", envelope({{QStringLiteral("Method"), QStringLiteral("UnknownMethod")}}),
         QStringLiteral("InvalidMethod"), a7, QStringLiteral("UnknownMethod")},
        {"a qualified method name",
         envelope({{QStringLiteral("Method"), QStringLiteral("Vexalo::Orvena::PluginApi::Method::GetScenes")}}),
         QStringLiteral("InvalidMethod"), a7, invalid},
        {"Id 7", envelope({{QStringLiteral("Id"), 7}}), QStringLiteral("Response"), QString(), scenes},
        {"extra keys", envelope({{QStringLiteral("Extra"), true}, {QStringLiteral("data"), 1}}),
         QStringLiteral("Response"), a7, scenes},
        {"no Data", envelope({}, {QStringLiteral("Data")}), QStringLiteral("Response"), a7, scenes},
        {"Data a string", envelope({{QStringLiteral("Data"), QStringLiteral("x")}}), QStringLiteral("Response"), a7,
         scenes},
        {"no Timestamp", envelope({}, {QStringLiteral("Timestamp")}), QStringLiteral("Response"), a7, scenes},
    };

    Server server;
    ScenesHandler handler(server.adapter);
    auto client = server.connect();
    ASSERT_TRUE(client);
    for (const FrameCase& c : cases) {
        SCOPED_TRACE(c.name);
        const qsizetype before = client->frames.size();
        const qsizetype handled = handler.ids.size();
        client->sendText(c.frame);
        ASSERT_TRUE(client->waitFrames(before + 1));
        settle(20);
        ASSERT_EQ(client->frames.size(), before + 1) << "one answer per frame";
        const QJsonObject answer = client->message(before);
        EXPECT_EQ(answer.value(QStringLiteral("Id")).toString(), c.id);
        EXPECT_TRUE(answer.value(QStringLiteral("Id")).isString());
        EXPECT_EQ(answer.value(QStringLiteral("Method")).toString(), c.method);
        EXPECT_EQ(answer.value(QStringLiteral("xWPlugin")).toString(), QStringLiteral("1.2.0"));
        EXPECT_TRUE(answer.value(QStringLiteral("Timestamp")).isDouble());
        const QJsonObject data = answer.value(QStringLiteral("Data")).toObject();
        if (c.outcome == QStringLiteral("Response")) {
            EXPECT_EQ(answer.value(QStringLiteral("Type")).toString(), QStringLiteral("Response"));
            EXPECT_EQ(handler.ids.size(), handled + 1);
        } else {
            EXPECT_EQ(answer.value(QStringLiteral("Type")).toString(), QStringLiteral("Error"));
            EXPECT_EQ(data.value(QStringLiteral("ErrorType")).toString(), c.outcome);
            EXPECT_EQ(handler.ids.size(), handled) << "no signal for a refused message";
        }
        EXPECT_EQ(client->socket.state(), QAbstractSocket::ConnectedState);
    }
}

TEST(AdapterTest, UnsupportedVersionRepeatsTheVersionText)
{
    Server server;
    auto client = server.connect();
    ASSERT_TRUE(client);
    const QJsonObject answer =
        client->ask(request(QStringLiteral("GetScenes"), {}, QStringLiteral("v"), QStringLiteral("2.0.0")));
    const QJsonObject data = answer.value(QStringLiteral("Data")).toObject();
    EXPECT_EQ(data, (QJsonObject{{QStringLiteral("ErrorType"), QStringLiteral("UnsupportedVersion")},
                                 {QStringLiteral("Version"), QStringLiteral("2.0.0")}}));
}

TEST(AdapterTest, EveryMessageUsesUpOneRequestIdRefusedOrNot)
{
    Server server;
    ScenesHandler handler(server.adapter);
    auto client = server.connect();
    ASSERT_TRUE(client);
    client->ask(request(QStringLiteral("GetScenes")));
    client->ask(request(QStringLiteral("UnknownMethod")));
    client->ask(request(QStringLiteral("GetScenes")));
    ASSERT_EQ(handler.ids.size(), 2);
    EXPECT_EQ(handler.ids[1], handler.ids[0] + 2);
}

TEST(AdapterTest, RequestIdsWrapToOneAndSkipThoseStillPending)
{
    EXPECT_EQ(nextRequestId(0, {}), 1);
    EXPECT_EQ(nextRequestId(41, {}), 42);
    EXPECT_EQ(nextRequestId(INT_MAX, {}), 1);
    EXPECT_EQ(nextRequestId(INT_MAX - 1, [](int id) { return id == INT_MAX; }), 1);
    EXPECT_EQ(nextRequestId(INT_MAX, [](int id) { return id <= 3; }), 4);
}

TEST(AdapterTest, TwoRequestsWithOneIdAreAnsweredApartWithThatId)
{
    Server server;
    QList<int> ids;
    QObject::connect(&server.adapter, &Adapter::getScenesRequested, [&](int id, const QString&) { ids << id; });
    auto client = server.connect();
    ASSERT_TRUE(client);
    client->send(request(QStringLiteral("GetScenes"), {}, QStringLiteral("same")));
    client->send(request(QStringLiteral("GetScenes"), {}, QStringLiteral("same")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return ids.size() == 2; }, 5000));
    EXPECT_NE(ids[0], ids[1]);
    // Answered in the other order: each still carries the plug-in's own Id.
    server.adapter.respondGetScenes(ids[1], {});
    server.adapter.sendCurrentSceneUnavailable(ids[0]);
    ASSERT_TRUE(client->waitFrames(2));
    EXPECT_EQ(client->message(0).value(QStringLiteral("Type")).toString(), QStringLiteral("Response"));
    EXPECT_EQ(client->message(1).value(QStringLiteral("Type")).toString(), QStringLiteral("Error"));
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(client->message(i).value(QStringLiteral("Id")).toString(), QStringLiteral("same"));
}

TEST(AdapterTest, ASecondAnswerAndAnAnswerToNoRequestSendNothing)
{
    Server server;
    int id = 0;
    QObject::connect(&server.adapter, &Adapter::getScenesRequested, [&](int requestId, const QString&) {
        id = requestId;
        server.adapter.respondGetScenes(requestId, {});
        server.adapter.respondGetScenes(requestId, {});
        server.adapter.sendNotImplementedError(requestId);
    });
    QSignalSpy sent(&server.adapter, &Adapter::messageSent);
    auto client = server.connect();
    ASSERT_TRUE(client);
    client->send(request(QStringLiteral("GetScenes")));
    ASSERT_TRUE(client->waitFrames(1));
    server.adapter.respondDelayTest(id + 1000);
    settle();
    EXPECT_EQ(client->frames.size(), 1);
    EXPECT_EQ(sent.size(), 1);
}

TEST(AdapterTest, AnAnswerAfterTheConnectionClosedGoesNowhere)
{
    Server server;
    QList<int> ids;
    QObject::connect(&server.adapter, &Adapter::getScenesRequested, [&](int id, const QString&) { ids << id; });
    QSignalSpy sent(&server.adapter, &Adapter::messageSent);
    QSignalSpy gone(&server.adapter, &Adapter::disconnected);
    auto client = server.connect();
    ASSERT_TRUE(client);
    client->send(request(QStringLiteral("GetScenes")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return ids.size() == 1; }, 5000));
    client->socket.close();
    ASSERT_TRUE(gone.wait(5000));
    settle();
    server.adapter.respondGetScenes(ids[0], {});
    settle();
    EXPECT_EQ(sent.size(), 0);
    // The server still serves a new connection.
    auto again = server.connect();
    ASSERT_TRUE(again);
    EXPECT_EQ(again->ask(request(QStringLiteral("UnknownMethod"))).value(QStringLiteral("Type")).toString(),
              QStringLiteral("Error"));
}

TEST(AdapterTest, TheEnvelopeBeginsWithDataAndEndsWithXWPlugin)
{
    Server server;
    auto client = server.connect();
    ASSERT_TRUE(client);
    client->ask(request(QStringLiteral("UnknownMethod"), {}, QStringLiteral("x")));
    const QString frame = client->frames.value(0);
    EXPECT_TRUE(frame.startsWith(QStringLiteral("{\"Data\":{\"ErrorType\":\"InvalidMethod\"},\"Id\":\"x\","
                                                "\"Method\":\"UnknownMethod\",\"Timestamp\":")))
        << frame.toStdString();
    EXPECT_TRUE(frame.endsWith(QStringLiteral(",\"Type\":\"Error\",\"xWPlugin\":\"1.2.0\"}"))) << frame.toStdString();
}

TEST(AdapterTest, TrafficSignalsCarryTheTokenAndTheIndentedMessage)
{
    Server server;
    QObject::connect(&server.adapter, &Adapter::registerPluginRequested, [&](int id, const PluginInfo&) {
        server.adapter.respondRegisterPlugin(id, QStringLiteral("T1"));
    });
    QSignalSpy received(&server.adapter, &Adapter::messageReceived);
    QSignalSpy sent(&server.adapter, &Adapter::messageSent);
    auto client = server.connect();
    ASSERT_TRUE(client);
    client->ask(request(QStringLiteral("RegisterPlugin"), {{QStringLiteral("Name"), QStringLiteral("P")}}));
    client->ask(request(QStringLiteral("UnknownMethod")));
    client->sendText(QStringLiteral("not json"));
    ASSERT_TRUE(client->waitFrames(3));
    ASSERT_EQ(received.size(), 3);
    EXPECT_EQ(received[0][0].toString(), QString());
    EXPECT_EQ(received[1][0].toString(), QStringLiteral("T1"));
    EXPECT_TRUE(received[1][1].toString().contains(QStringLiteral("\n    \"Method\": \"UnknownMethod\"")));
    EXPECT_EQ(received[2][1].toString(), QString());
    ASSERT_EQ(sent.size(), 3);
    EXPECT_EQ(sent[0][0].toString(), QStringLiteral("T1")) << "the token is bound before the answer goes out";
    EXPECT_EQ(QJsonDocument::fromJson(sent[0][1].toString().toUtf8()).object(), client->message(0));
    EXPECT_TRUE(sent[0][1].toString().contains(QLatin1Char('\n')));

    // The frame event goes out as text already written; it is reported the same way.
    server.adapter.notifyFrameUpdated(server.server->findConnection(QStringLiteral("T1")),
                                      FrameData{{{10000, {{QStringLiteral("L"), 0.5f}}, {}}}});
    ASSERT_TRUE(client->waitFrames(4));
    ASSERT_EQ(sent.size(), 4);
    EXPECT_EQ(sent[3][0].toString(), QStringLiteral("T1"));
    EXPECT_TRUE(sent[3][1].toString().contains(QStringLiteral("\n    \"Method\": \"NotifyFrameUpdated\"")));
    EXPECT_EQ(QJsonDocument::fromJson(sent[3][1].toString().toUtf8()).object(), client->message(3));
}

TEST(AdapterTest, RequestsCarryTheTokenTheConnectionHoldsNotOneFromTheMessage)
{
    Server server;
    QStringList tokens;
    QObject::connect(&server.adapter, &Adapter::registerPluginRequested, [&](int id, const PluginInfo&) {
        server.adapter.respondRegisterPlugin(id, QStringLiteral("T2"));
    });
    QObject::connect(&server.adapter, &Adapter::getScenesRequested, [&](int id, const QString& token) {
        tokens << token;
        server.adapter.respondGetScenes(id, {});
    });
    auto client = server.connect();
    ASSERT_TRUE(client);
    client->ask(request(QStringLiteral("GetScenes"), {{QStringLiteral("Token"), QStringLiteral("forged")}}));
    const QJsonObject registered = client->ask(request(QStringLiteral("RegisterPlugin")));
    EXPECT_EQ(registered.value(QStringLiteral("Data")).toObject().value(QStringLiteral("Token")).toString(),
              QStringLiteral("T2"));
    client->ask(request(QStringLiteral("GetScenes"), {{QStringLiteral("Token"), QStringLiteral("forged")}}));
    EXPECT_EQ(tokens, (QStringList{QString(), QStringLiteral("T2")}));
}

TEST(AdapterTest, DelayTestIsAnsweredLaterAndOvertaken)
{
    Server server;
    ScenesHandler handler(server.adapter);
    auto client = server.connect();
    ASSERT_TRUE(client);
    QElapsedTimer clock;
    clock.start();
    client->send(request(QStringLiteral("DelayTest"), {{QStringLiteral("Delay"), 150}}, QStringLiteral("slow")));
    client->send(request(QStringLiteral("GetScenes"), {}, QStringLiteral("fast")));
    ASSERT_TRUE(client->waitFrames(2));
    EXPECT_GE(clock.elapsed(), 150);
    EXPECT_EQ(client->message(0).value(QStringLiteral("Id")).toString(), QStringLiteral("fast"));
    const QJsonObject delayed = client->message(1);
    EXPECT_EQ(delayed.value(QStringLiteral("Id")).toString(), QStringLiteral("slow"));
    EXPECT_EQ(delayed.value(QStringLiteral("Method")).toString(), QStringLiteral("DelayTest"));
    EXPECT_EQ(delayed.value(QStringLiteral("Type")).toString(), QStringLiteral("Response"));
    EXPECT_EQ(delayed.value(QStringLiteral("Data")).toObject(), QJsonObject());
}

TEST(AdapterTest, DelayTestDefaultsToOneSecondAndANegativeDelayIsAnsweredAtOnce)
{
    Server server;
    auto client = server.connect();
    ASSERT_TRUE(client);
    QElapsedTimer clock;
    clock.start();
    client->send(request(QStringLiteral("DelayTest"), {{QStringLiteral("Delay"), -5}}, QStringLiteral("negative")));
    ASSERT_TRUE(client->waitFrames(1, 500));
    EXPECT_EQ(client->message(0).value(QStringLiteral("Id")).toString(), QStringLiteral("negative"));
    clock.restart();
    client->send(request(QStringLiteral("DelayTest"), {{QStringLiteral("Delay"), 2.5}}, QStringLiteral("default")));
    ASSERT_TRUE(client->waitFrames(2, 3000));
    EXPECT_GE(clock.elapsed(), 1000);
    EXPECT_EQ(client->message(1).value(QStringLiteral("Id")).toString(), QStringLiteral("default"));
}

TEST(AdapterTest, ADelayTestOfAClosedConnectionEndsUnanswered)
{
    Server server;
    QSignalSpy sent(&server.adapter, &Adapter::messageSent);
    QSignalSpy gone(&server.adapter, &Adapter::disconnected);
    auto client = server.connect();
    ASSERT_TRUE(client);
    client->send(request(QStringLiteral("DelayTest"), {{QStringLiteral("Delay"), 100}}));
    settle(20);
    client->socket.close();
    ASSERT_TRUE(gone.wait(5000));
    settle(250);
    EXPECT_EQ(sent.size(), 0);
    EXPECT_EQ(server.adapter.findChildren<QTimer*>().size(), 0) << "its timer ended with the connection";
}

TEST(AdapterTest, AConnectionWithTooManyUnansweredRequestsIsClosed)
{
    Server server;
    auto client = server.connect();
    ASSERT_TRUE(client);
    for (int i = 0; i < Adapter::maxPendingPerConnection; ++i)
        client->send(request(QStringLiteral("DelayTest"), {{QStringLiteral("Delay"), 600000}}));
    client->send(request(QStringLiteral("GetScenes")));
    ASSERT_TRUE(client->waitClosed(10000));
    EXPECT_EQ(client->closeCode(), 1008);
    EXPECT_TRUE(client->frames.isEmpty());
    settle();
    EXPECT_EQ(server.adapter.findChildren<QTimer*>().size(), 0);
}

// The bound counts requests still waiting, not requests ever made: a plug-in that is answered
// may go on asking for as long as it runs.
TEST(AdapterTest, AnsweredRequestsNoLongerCountAgainstTheConnection)
{
    Server server;
    ScenesHandler handler(server.adapter);
    auto client = server.connect();
    ASSERT_TRUE(client);
    // Batches well below the bound, each answered before the next goes out.
    constexpr int batch = 100;
    const int total = (Adapter::maxPendingPerConnection / batch + 2) * batch;
    for (int sent = 0; sent < total; sent += batch) {
        for (int i = 0; i < batch; ++i)
            client->send(request(QStringLiteral("GetScenes")));
        ASSERT_TRUE(client->waitFrames(sent + batch, 10000)) << sent;
    }
    settle(50);
    EXPECT_FALSE(client->closed);
    EXPECT_EQ(handler.ids.size(), total);
    EXPECT_EQ(client->last().value(QStringLiteral("Type")).toString(), QStringLiteral("Response"));
}

TEST(AdapterTest, RegistrationsAreBoundedPerConnectionAndPerMinute)
{
    Server server;
    std::chrono::milliseconds now{1000000};
    // One clock for the minute and for the connections' own limits: on a slow machine (a
    // sanitizer's) the closes below must not meet the closing grace of the wall clock first.
    server.adapter.setClock([&] { return now; });
    server.server->setClock([&] { return now; });
    int issued = 0;
    QObject::connect(&server.adapter, &Adapter::registerPluginRequested, [&](int id, const PluginInfo&) {
        server.adapter.respondRegisterPlugin(id, QStringLiteral("T%1").arg(++issued));
    });
    const QJsonObject registration =
        request(QStringLiteral("RegisterPlugin"), {{QStringLiteral("Name"), QStringLiteral("P")}});

    // One connection: eight registrations are answered, the ninth closes it.
    auto first = server.connect();
    ASSERT_TRUE(first);
    for (int i = 0; i < Adapter::maxRegistrationsPerConnection; ++i)
        ASSERT_EQ(first->ask(registration).value(QStringLiteral("Type")).toString(), QStringLiteral("Response"));
    first->send(registration);
    ASSERT_TRUE(first->waitClosed());
    EXPECT_EQ(first->closeCode(), 1008);

    // All connections: 32 in one minute, counting the first connection's eight.
    std::vector<std::unique_ptr<Client>> others;
    for (int c = 0; c < 3; ++c) {
        others.push_back(server.connect());
        ASSERT_TRUE(others.back());
        for (int i = 0; i < Adapter::maxRegistrationsPerConnection; ++i)
            ASSERT_EQ(others.back()->ask(registration).value(QStringLiteral("Type")).toString(),
                      QStringLiteral("Response"));
    }
    auto late = server.connect();
    ASSERT_TRUE(late);
    late->send(registration);
    ASSERT_TRUE(late->waitClosed());
    EXPECT_EQ(late->closeCode(), 1008);
    EXPECT_EQ(issued, Adapter::maxRegistrationsPerMinute);

    // Still refused a second short of a minute; a minute later registration works again.
    now += std::chrono::seconds(59);
    auto early = server.connect();
    ASSERT_TRUE(early);
    early->send(registration);
    ASSERT_TRUE(early->waitClosed());
    EXPECT_EQ(early->closeCode(), 1008);
    EXPECT_EQ(issued, Adapter::maxRegistrationsPerMinute);
    now += std::chrono::seconds(1);
    auto next = server.connect();
    ASSERT_TRUE(next);
    EXPECT_EQ(next->ask(registration).value(QStringLiteral("Type")).toString(), QStringLiteral("Response"));
}

TEST(AdapterTest, EventsGoToTheConnectionGivenWithAnEmptyIdAndANullConnectionSendsNothing)
{
    Server server;
    QList<int> pending;
    QObject::connect(&server.adapter, &Adapter::registerPluginRequested, [&](int id, const PluginInfo&) {
        server.adapter.respondRegisterPlugin(id, QStringLiteral("E%1").arg(pending.size()));
        pending << id;
    });
    QObject::connect(&server.adapter, &Adapter::getScenesRequested, [&](int id, const QString&) { pending << id; });
    auto a = server.connect();
    auto b = server.connect();
    ASSERT_TRUE(a && b);
    a->ask(request(QStringLiteral("RegisterPlugin")));
    b->ask(request(QStringLiteral("RegisterPlugin")));
    // A request of the same plug-in waits with an empty Id while the event goes out.
    b->send(request(QStringLiteral("GetScenes"), {}, QString()));
    ASSERT_TRUE(QTest::qWaitFor([&] { return pending.size() == 3; }, 5000));
    server.adapter.notifyLaunchButtonClicked(server.server->findConnection(QStringLiteral("E1")));
    server.adapter.notifyLaunchButtonClicked(nullptr);
    ASSERT_TRUE(b->waitFrames(2));
    settle();
    EXPECT_EQ(a->frames.size(), 1);
    const QJsonObject event = b->message(1);
    EXPECT_EQ(event.value(QStringLiteral("Type")).toString(), QStringLiteral("Event"));
    EXPECT_EQ(event.value(QStringLiteral("Method")).toString(), QStringLiteral("NotifyLaunchButtonClicked"));
    EXPECT_EQ(event.value(QStringLiteral("Id")).toString(), QString());
    EXPECT_TRUE(event.value(QStringLiteral("Id")).isString());
    EXPECT_EQ(event.value(QStringLiteral("Data")).toObject(), QJsonObject());
}
