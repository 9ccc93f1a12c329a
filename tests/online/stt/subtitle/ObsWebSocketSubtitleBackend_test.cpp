#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include "FakeTimers.h"
#include "ObsStandInServer.h"
#include "online/stt/ObsWebSocketSubtitleBackend.h"
#include "support/CaptureLog.h"

using namespace Vexalo::Orvena::Viza;

namespace {

bool waitFor(const std::function<bool()>& condition)
{
    return QTest::qWaitFor(condition, 10000);
}

struct Client
{
    explicit Client(const QString& url, const QString& password = {})
    {
        backend.setUrl(url);
        backend.setSourceName(QStringLiteral("AI 字幕"));
        backend.setPassword(password);
    }
    // The caption goes out now rather than after the throttle's wait.
    void caption(const QString& text)
    {
        backend.setText(text);
        if (throttle->isActive())
            elapse(throttle);
    }
    ObsWebSocketSubtitleBackend backend;
    QTimer* throttle = namedTimer(&backend, "subtitleThrottle");
    QTimer* reconnect = namedTimer(&backend, "obsReconnect");
    QSignalSpy errors{&backend, &BaseSubtitleBackend::errorOccurred};
};

QStringList requestIds(const ObsStandInServer& server)
{
    QStringList ids;
    for (const auto& request : server.received(6))
        ids.append(request.value(QStringLiteral("requestId")).toString());
    return ids;
}

QString requestText(const QJsonObject& request)
{
    return request.value(QStringLiteral("requestData"))
        .toObject()
        .value(QStringLiteral("inputSettings"))
        .toObject()
        .value(QStringLiteral("text"))
        .toString();
}

} // namespace

TEST(ObsAuthentication, TheAnswerIsThePublishedComputation)
{
    const QString challenge = QStringLiteral("+IxH4CnCiqpX1rM9scsNynZzbOe4KhDeYcTNS3PDaeY=");
    const QString salt = QStringLiteral("lM1GncleQOaCu9lT1yeUZhFYnMhsCHW9o0vD/obs=");
    EXPECT_EQ(ObsWebSocketSubtitleBackend::authenticationString(QStringLiteral("supersecretpassword"), challenge, salt),
              QStringLiteral("Eu3zaCaa7YhaQVytGI3QAsPAo7Z+VPqBR0GbdPpKoz8="));
    EXPECT_EQ(ObsWebSocketSubtitleBackend::authenticationString(QStringLiteral("パスワード"), challenge, salt),
              QStringLiteral("HvjpfFOZWe/bkiDo3PjcAYKCJtYCWw6Xi0fgQrYUqoM="));
}

TEST(ObsSubtitle, IdentifiesAsTheServerAsksAndNeverLogsThePassword)
{
    const struct
    {
        const char* name;
        QString serverPassword;
        QString clientPassword;
        bool sendsAuthentication;
        bool identified;
        bool warnsOfMissingPassword;
    } cases[] = {
        {"no authentication", {}, {}, false, true, false},
        {"no authentication, a password set", {}, QStringLiteral("unused-secret"), false, true, false},
        {"the right password", QStringLiteral("supersecretpassword"), QStringLiteral("supersecretpassword"), true, true,
         false},
        {"a password wanted, none set", QStringLiteral("supersecretpassword"), {}, false, false, true},
        {"a wrong password", QStringLiteral("supersecretpassword"), QStringLiteral("wrong-secret"), true, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CaptureLog log;
        ObsStandInServer server(c.serverPassword);
        Client client(server.url(), c.clientPassword);
        client.backend.start();
        ASSERT_TRUE(waitFor([&] { return !server.received(1).isEmpty(); }));
        const QJsonObject identify = server.received(1).first();
        EXPECT_EQ(identify.value(QStringLiteral("rpcVersion")).toInt(), 1);
        EXPECT_EQ(identify.contains(QStringLiteral("authentication")), c.sendsAuthentication);
        EXPECT_EQ(identify.size(), c.sendsAuthentication ? 2 : 1);
        if (c.identified) {
            client.caption(QStringLiteral("hello"));
            ASSERT_TRUE(waitFor([&] { return server.inputTexts.value(QStringLiteral("AI 字幕")) == "hello"; }));
        } else {
            ASSERT_TRUE(waitFor([&] { return server.closedConnections == 1; }));
            EXPECT_TRUE(server.received(6).isEmpty());
        }
        EXPECT_EQ(log.has(QtWarningMsg, "認証が必要ですがパスワードが未設定です"), c.warnsOfMissingPassword);
        EXPECT_TRUE(log.has(QtInfoMsg, "パスワード設定済み="));
        for (const auto& line : log.texts())
            if (!c.clientPassword.isEmpty()) {
                EXPECT_EQ(line.find(c.clientPassword.toStdString()), std::string::npos) << line;
            }
        // Every message is one compact document.
        for (const auto& frame : server.rawFrames)
            EXPECT_EQ(frame.toUtf8(), QJsonDocument::fromJson(frame.toUtf8()).toJson(QJsonDocument::Compact));
        client.backend.stop();
    }
}

TEST(ObsSubtitle, CaptionsBeforeIdentificationSendOnlyTheLastAsTheFirstRequest)
{
    ObsStandInServer server;
    server.answerIdentify = false;
    Client client(server.url());
    client.backend.start();
    client.caption(QStringLiteral("one"));
    client.caption(QStringLiteral("two"));
    ASSERT_TRUE(waitFor([&] { return !server.received(1).isEmpty(); }));
    client.caption(QStringLiteral("three"));
    QTest::qWait(50);
    EXPECT_TRUE(server.received(6).isEmpty());
    server.sendRaw(QStringLiteral(R"({"op":2,"d":{"negotiatedRpcVersion":1}})"));
    ASSERT_TRUE(waitFor([&] { return !server.received(6).isEmpty(); }));
    QTest::qWait(50);
    const auto requests = server.received(6);
    ASSERT_EQ(requests.size(), 1);
    const QJsonObject request = requests.first();
    EXPECT_EQ(request.value(QStringLiteral("requestType")).toString(), "SetInputSettings");
    EXPECT_EQ(request.value(QStringLiteral("requestId")).toString(), "1");
    EXPECT_EQ(request.value(QStringLiteral("requestData")).toObject().value(QStringLiteral("inputName")).toString(),
              "AI 字幕");
    EXPECT_EQ(requestText(request), "three");
    EXPECT_FALSE(request.contains(QStringLiteral("overlay")));
}

TEST(ObsSubtitle, MalformedAndOversizedMessagesChangeNothing)
{
    ObsStandInServer server;
    Client client(server.url());
    client.backend.start();
    client.caption(QStringLiteral("first"));
    ASSERT_TRUE(waitFor([&] { return server.received(6).size() == 1; }));
    const QString oversized = QStringLiteral(R"({"op":7,"d":{"requestStatus":{"result":false,"comment":"%1"}}})")
                                  .arg(QString(ObsWebSocketSubtitleBackend::maxMessageBytes, QLatin1Char('x')));
    for (const QString& message : {QStringLiteral("not json"), QStringLiteral("[0,{}]"), QStringLiteral(R"({"d":{}})"),
                                   QStringLiteral(R"({"op":"0","d":{}})"), QStringLiteral(R"({"op":0})"),
                                   QStringLiteral(R"({"op":7})"), QStringLiteral(R"({"op":7,"d":[]})"),
                                   QStringLiteral(R"({"op":5,"d":{"eventType":"InputCreated"}})"), oversized})
        server.sendRaw(message);
    client.caption(QStringLiteral("second"));
    ASSERT_TRUE(waitFor([&] { return server.received(6).size() == 2; }));
    EXPECT_EQ(server.received(1).size(), 1); // no Hello was taken for a new one
    EXPECT_EQ(client.errors.count(), 0);
    EXPECT_EQ(server.closedConnections, 0);
    EXPECT_EQ(server.inputTexts.value(QStringLiteral("AI 字幕")), "second");
}

TEST(ObsSubtitle, AFailedRequestReportsTheServersComment)
{
    const struct
    {
        QString comment;
        QString error;
    } cases[] = {
        {QStringLiteral("No source was found by the name of `AI 字幕`."),
         QStringLiteral("OBS: No source was found by the name of `AI 字幕`.")},
        {QString(), QStringLiteral("OBS: ")},
    };
    for (const auto& c : cases) {
        ObsStandInServer server;
        server.failRequests = c.comment;
        Client client(server.url());
        client.backend.start();
        client.caption(QStringLiteral("caption"));
        ASSERT_TRUE(waitFor([&] { return client.errors.count() == 1; }));
        EXPECT_EQ(client.errors.first().at(0).toString(), c.error);
        // The connection stays.
        server.failRequests.reset();
        client.caption(QStringLiteral("again"));
        ASSERT_TRUE(waitFor([&] { return server.inputTexts.value(QStringLiteral("AI 字幕")) == "again"; }));
        EXPECT_EQ(server.connections, 1);
        client.backend.stop();
    }
}

TEST(ObsSubtitle, WithoutAServerTheWaitsDoubleUpToAMinute)
{
    quint16 port;
    {
        ObsStandInServer gone;
        port = gone.port();
    }
    CaptureLog log;
    Client client(QStringLiteral("ws://127.0.0.1:%1").arg(port));
    client.backend.start();
    QList<int> waits;
    for (int attempt = 0; attempt < 8; ++attempt) {
        ASSERT_TRUE(waitFor([&] { return client.reconnect->isActive(); }));
        waits.append(client.reconnect->interval());
        elapse(client.reconnect);
    }
    EXPECT_EQ(waits, (QList<int>{1000, 2000, 4000, 8000, 16000, 32000, 60000, 60000}));
    // Told once, naming the socket's reason, not at every attempt.
    ASSERT_EQ(client.errors.count(), 1);
    const QString error = client.errors.first().at(0).toString();
    EXPECT_TRUE(error.startsWith(QStringLiteral("OBS に接続できません（"))) << error.toStdString();
    EXPECT_TRUE(error.contains(QStringLiteral("refused"), Qt::CaseInsensitive)) << error.toStdString();
    // The log says why too, not the close code a connection that never was has by default.
    EXPECT_TRUE(log.has(QtWarningMsg, "OBS WebSocket: 接続できませんでした:"));
    EXPECT_FALSE(log.has(QtInfoMsg, "closeCode="));
    client.backend.stop();
    EXPECT_FALSE(client.reconnect->isActive());
    EXPECT_EQ(client.backend.linkState(), ObsWebSocketSubtitleBackend::LinkState::Idle);
}

TEST(ObsSubtitle, ADropAfterAGoodConnectionIsRetriedAfterASecondWithRisingIds)
{
    ObsStandInServer server;
    Client client(server.url());
    client.backend.start();
    client.caption(QStringLiteral("a"));
    ASSERT_TRUE(waitFor([&] { return server.received(6).size() == 1; }));
    for (int drop = 0; drop < 2; ++drop) {
        server.dropClients();
        ASSERT_TRUE(waitFor([&] { return client.reconnect->isActive(); }));
        EXPECT_EQ(client.reconnect->interval(), 1000);
        elapse(client.reconnect);
        ASSERT_TRUE(waitFor([&] { return server.received(1).size() == drop + 2; }));
    }
    client.caption(QStringLiteral("b"));
    ASSERT_TRUE(waitFor([&] { return server.received(6).size() == 2; }));
    // A restart of the same backend goes on counting too.
    client.backend.stop();
    client.backend.start();
    client.caption(QStringLiteral("c"));
    ASSERT_TRUE(waitFor([&] { return server.inputTexts.value(QStringLiteral("AI 字幕")) == "c"; }));
    EXPECT_EQ(requestIds(server), (QStringList{"1", "2", "3", "4"}));
}

TEST(ObsSubtitle, ARefusedPasswordWaitsLongerAndLongerAndIsReportedOnce)
{
    ObsStandInServer server(QStringLiteral("supersecretpassword"));
    Client client(server.url(), QStringLiteral("wrong-secret"));
    client.backend.start();
    QList<int> waits;
    for (int attempt = 0; attempt < 4; ++attempt) {
        ASSERT_TRUE(waitFor([&] { return client.reconnect->isActive(); }));
        waits.append(client.reconnect->interval());
        elapse(client.reconnect);
    }
    EXPECT_EQ(waits, (QList<int>{1000, 2000, 4000, 8000}));
    ASSERT_TRUE(waitFor([&] { return server.closedConnections == 5 && client.reconnect->isActive(); }));
    ASSERT_EQ(client.errors.count(), 1);
    EXPECT_EQ(client.errors.first().at(0).toString(),
              "OBS がパスワードを受け付けませんでした。パスワードを確認してください");
    EXPECT_EQ(client.backend.linkState(), ObsWebSocketSubtitleBackend::LinkState::Waiting);

    // The right password is taken at the next attempt.
    client.backend.setPassword(QStringLiteral("supersecretpassword"));
    elapse(client.reconnect);
    client.caption(QStringLiteral("at last"));
    ASSERT_TRUE(waitFor([&] { return server.inputTexts.value(QStringLiteral("AI 字幕")) == "at last"; }));
    EXPECT_EQ(client.errors.count(), 1);
    EXPECT_EQ(client.backend.linkState(), ObsWebSocketSubtitleBackend::LinkState::Identified);
}

TEST(ObsSubtitle, APasswordTheServerWantsButNoneIsSetIsAskedFor)
{
    ObsStandInServer server(QStringLiteral("supersecretpassword"));
    Client client(server.url());
    client.backend.start();
    ASSERT_TRUE(waitFor([&] { return client.errors.count() == 1; }));
    EXPECT_EQ(client.errors.first().at(0).toString(),
              "OBS がパスワードを求めています。OBS の WebSocket サーバー設定のパスワードを入力してください");
    client.backend.stop();
}

TEST(ObsSubtitle, TheLinkStatesFollowTheConnection)
{
    using State = ObsWebSocketSubtitleBackend::LinkState;
    ObsStandInServer server;
    server.answerIdentify = false;
    Client client(server.url());
    QList<State> states;
    QObject::connect(&client.backend, &ObsWebSocketSubtitleBackend::linkStateChanged, &client.backend,
                     [&] { states.append(client.backend.linkState()); });
    EXPECT_EQ(client.backend.linkState(), State::Idle);
    client.backend.start();
    ASSERT_TRUE(waitFor([&] { return !server.received(1).isEmpty(); }));
    server.sendRaw(QStringLiteral(R"({"op":2,"d":{"negotiatedRpcVersion":1}})"));
    ASSERT_TRUE(waitFor([&] { return client.backend.linkState() == State::Identified; }));
    server.dropClients();
    ASSERT_TRUE(waitFor([&] { return client.backend.linkState() == State::Waiting; }));
    client.backend.stop();
    EXPECT_EQ(states,
              (QList<State>{State::Connecting, State::Connected, State::Identified, State::Waiting, State::Idle}));
    EXPECT_EQ(client.errors.count(), 0); // a server going away is no failure of the user's settings
}

TEST(ObsSubtitle, StoppingClearsTheInputThenClosesNormally)
{
    ObsStandInServer server;
    Client client(server.url());
    client.backend.start();
    client.caption(QStringLiteral("shown"));
    ASSERT_TRUE(waitFor([&] { return server.inputTexts.value(QStringLiteral("AI 字幕")) == "shown"; }));
    client.backend.stop();
    ASSERT_TRUE(waitFor([&] { return server.closedConnections == 1; }));
    EXPECT_EQ(server.inputTexts.value(QStringLiteral("AI 字幕")), QString());
    EXPECT_EQ(server.clientCloseCodes, QList<quint16>{1000});
    QTest::qWait(50);
    EXPECT_FALSE(client.reconnect->isActive());
    EXPECT_EQ(server.connections, 1);
}

TEST(ObsSubtitle, StoppingWaitsForTheClearedCaptionAtMostASecond)
{
    ObsStandInServer server;
    Client client(server.url());
    client.backend.start();
    client.caption(QStringLiteral("shown"));
    ASSERT_TRUE(waitFor([&] { return server.inputTexts.value(QStringLiteral("AI 字幕")) == "shown"; }));
    server.answerRequests = false;
    client.backend.stop();
    ASSERT_TRUE(waitFor([&] { return server.received(6).size() == 2; }));
    QTest::qWait(100);
    EXPECT_EQ(server.closedConnections, 0);
    QTimer* wait = namedTimer(&client.backend, "obsCloseWait");
    ASSERT_TRUE(wait && wait->isActive());
    EXPECT_EQ(wait->interval(), 1000);
    elapse(wait);
    ASSERT_TRUE(waitFor([&] { return server.closedConnections == 1; }));
    EXPECT_EQ(server.clientCloseCodes, QList<quint16>{1000});
    EXPECT_FALSE(client.reconnect->isActive());
}

TEST(ObsSubtitle, AProgramGoingAwayClearsTheInputToo)
{
    ObsStandInServer server;
    {
        Client client(server.url());
        client.backend.start();
        client.caption(QStringLiteral("shown"));
        ASSERT_TRUE(waitFor([&] { return server.inputTexts.value(QStringLiteral("AI 字幕")) == "shown"; }));
    }
    ASSERT_TRUE(waitFor([&] { return server.closedConnections == 1; }));
    EXPECT_EQ(server.inputTexts.value(QStringLiteral("AI 字幕")), "");
}

TEST(ObsSubtitle, StoppingWhileConnectingSendsNothingAndStaysDown)
{
    ObsStandInServer server;
    Client client(server.url());
    client.backend.start();
    client.caption(QStringLiteral("never sent"));
    client.backend.stop();
    QTest::qWait(200);
    EXPECT_TRUE(server.received(6).isEmpty());
    EXPECT_FALSE(client.reconnect->isActive());
    EXPECT_LE(server.connections, 1);
}

TEST(ObsSubtitle, ANewUrlKeepsTheOpenConnectionAndServesTheNextOne)
{
    ObsStandInServer first;
    ObsStandInServer second;
    Client client(first.url());
    client.backend.start();
    client.caption(QStringLiteral("one"));
    ASSERT_TRUE(waitFor([&] { return first.received(6).size() == 1; }));
    client.backend.setUrl(second.url());
    client.caption(QStringLiteral("two"));
    ASSERT_TRUE(waitFor([&] { return first.received(6).size() == 2; }));
    EXPECT_EQ(first.closedConnections, 0);
    first.dropClients();
    ASSERT_TRUE(waitFor([&] { return client.reconnect->isActive(); }));
    elapse(client.reconnect);
    client.caption(QStringLiteral("three"));
    ASSERT_TRUE(waitFor([&] { return second.inputTexts.value(QStringLiteral("AI 字幕")) == "three"; }));
    EXPECT_EQ(second.connections, 1);
}
