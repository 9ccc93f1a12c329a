#include <atomic>

#include <QDeadlineTimer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <gtest/gtest.h>

#include "PluginTestSupport.h"
#include "plugin/api/WebSocketConnection.h"
#include "support/CaptureLog.h"

using namespace plugin_test;

namespace {

// Answers RegisterPlugin with the token the test names next, and EstablishConnection with
// the token the plug-in sent, as the plug-in manager would.
struct Registrar
{
    explicit Registrar(Adapter& adapter)
    {
        QObject::connect(&adapter, &Adapter::registerPluginRequested, &adapter,
                         [&adapter, this](int id, const PluginInfo& info) {
                             infos << info;
                             adapter.respondRegisterPlugin(id, nextToken);
                         });
        QObject::connect(&adapter, &Adapter::establishConnectionRequested, &adapter,
                         [&adapter, this](int id, const PluginInfo& info) {
                             infos << info;
                             adapter.respondEstablishConnection(id, nextToken, true);
                         });
    }
    QString nextToken;
    QList<PluginInfo> infos;
};

// Which client an event sent to `connection` reaches.
int reached(Server& server, Connection* connection, const std::vector<Client*>& clients)
{
    std::vector<qsizetype> before;
    for (Client* client : clients)
        before.push_back(client->frames.size());
    server.adapter.notifyLaunchButtonClicked(connection);
    settle();
    int which = -1;
    for (std::size_t i = 0; i < clients.size(); ++i) {
        if (clients[i]->frames.size() > before[i])
            which = which == -1 ? int(i) : -2;
    }
    return which;
}

} // namespace

TEST(WebSocketServerTest, FindConnectionReturnsTheFirstAcceptedHolderOfTheToken)
{
    Server server;
    Registrar registrar(server.adapter);
    auto a = server.connect();
    auto b = server.connect();
    auto c = server.connect();
    ASSERT_TRUE(a && b && c);

    // Before anyone registers, the empty token finds the first connection.
    EXPECT_EQ(reached(server, server.server->findConnection(QString()), {a.get(), b.get(), c.get()}), 0);

    registrar.nextToken = QStringLiteral("tokenA");
    a->ask(request(QStringLiteral("RegisterPlugin"), {{QStringLiteral("Name"), QStringLiteral("A")}}));
    registrar.nextToken = QStringLiteral("tokenB");
    b->ask(request(QStringLiteral("RegisterPlugin"), {{QStringLiteral("Name"), QStringLiteral("B")}}));
    EXPECT_EQ(reached(server, server.server->findConnection(QStringLiteral("tokenA")), {a.get(), b.get(), c.get()}), 0);
    EXPECT_EQ(reached(server, server.server->findConnection(QStringLiteral("tokenB")), {a.get(), b.get(), c.get()}), 1);
    EXPECT_EQ(server.server->findConnection(QStringLiteral("tokena")), nullptr);
    EXPECT_EQ(server.server->findConnection(QStringLiteral("tokenB ")), nullptr);
    EXPECT_EQ(reached(server, server.server->findConnection(QString()), {a.get(), b.get(), c.get()}), 2);

    // One plug-in establishes itself on a later socket too: the earlier one is found.
    registrar.nextToken = QStringLiteral("tokenB");
    c->ask(request(QStringLiteral("EstablishConnection")));
    EXPECT_EQ(reached(server, server.server->findConnection(QStringLiteral("tokenB")), {a.get(), b.get(), c.get()}), 1);
    EXPECT_EQ(server.server->findConnection(QString()), nullptr);

    QSignalSpy gone(&server.adapter, &Adapter::disconnected);
    b->socket.close();
    ASSERT_TRUE(gone.wait(5000));
    EXPECT_EQ(gone[0][0].toString(), QStringLiteral("tokenB"));
    EXPECT_EQ(reached(server, server.server->findConnection(QStringLiteral("tokenB")), {a.get(), b.get(), c.get()}), 2);
}

TEST(WebSocketServerTest, APlugInThatLeavesBeforeRegisteringReportsAnEmptyToken)
{
    Server server;
    QSignalSpy gone(&server.adapter, &Adapter::disconnected);
    auto client = server.connect();
    ASSERT_TRUE(client);
    client->socket.close();
    ASSERT_TRUE(gone.wait(5000));
    ASSERT_EQ(gone.size(), 1);
    EXPECT_EQ(gone[0][0].toString(), QString());
}

TEST(WebSocketServerTest, ATakenPortGivesWayToOneTheSystemChoosesAndSaysSo)
{
    QTcpServer taken;
    ASSERT_TRUE(taken.listen(QHostAddress::LocalHost, 0));
    Adapter adapter;
    auto* server = new WebSocketServer(&adapter);
    CaptureLog log;
    server->listen(taken.serverPort(), true);
    ASSERT_TRUE(server->isListening());
    EXPECT_NE(server->serverPort(), taken.serverPort());
    EXPECT_NE(server->serverPort(), 0);
    EXPECT_EQ(server->takenPort(), taken.serverPort());
    const std::string told = QStringLiteral("Port %1 is taken").arg(taken.serverPort()).toStdString();
    EXPECT_TRUE(log.has(QtWarningMsg, told));
    EXPECT_TRUE(log.has(QtWarningMsg, QString::number(server->serverPort()).toStdString()));

    Client client;
    EXPECT_TRUE(client.open(server->serverPort()));

    // Closed, nothing is taken; a start on a free port finds nothing to tell.
    server->close();
    EXPECT_EQ(server->takenPort(), 0);
    const quint16 free = taken.serverPort();
    taken.close();
    CaptureLog quiet;
    server->listen(free, true);
    ASSERT_TRUE(server->isListening());
    EXPECT_EQ(server->serverPort(), free);
    EXPECT_EQ(server->takenPort(), 0);
    EXPECT_FALSE(quiet.has(QtWarningMsg, "is taken"));
}

// Only the loopback address when asked: another address of this machine (127.0.0.2 stands for
// one, as it needs no network) reaches the port only when every address listens.
TEST(WebSocketServerTest, LocalHostOnlyListensOnTheLoopbackAddressAlone)
{
    const auto reaches = [](quint16 port, const char* address) {
        QTcpSocket socket;
        socket.connectToHost(QHostAddress(QString::fromLatin1(address)), port);
        return socket.waitForConnected(5000);
    };
    for (const bool localHostOnly : {true, false}) {
        SCOPED_TRACE(localHostOnly ? "local host only" : "every address");
        Adapter adapter;
        auto* server = new WebSocketServer(&adapter);
        server->listen(0, localHostOnly);
        ASSERT_TRUE(server->isListening());
        EXPECT_TRUE(reaches(server->serverPort(), "127.0.0.1"));
        EXPECT_EQ(reaches(server->serverPort(), "127.0.0.2"), !localHostOnly);
    }
}

TEST(WebSocketServerTest, ListenWhileListeningChangesNothing)
{
    Adapter adapter;
    auto* server = new WebSocketServer(&adapter);
    EXPECT_FALSE(server->isListening());
    EXPECT_EQ(server->serverPort(), 0);
    server->listen(0, true);
    const quint16 port = server->serverPort();
    ASSERT_TRUE(server->isListening());
    QTcpServer other;
    ASSERT_TRUE(other.listen(QHostAddress::LocalHost, 0));
    const quint16 free = other.serverPort();
    other.close();
    server->listen(free, true);
    EXPECT_EQ(server->serverPort(), port);
}

TEST(WebSocketServerTest, CloseSendsNormalClosureToEveryClientAndEmptiesTheList)
{
    Server server;
    QSignalSpy gone(&server.adapter, &Adapter::disconnected);
    auto a = server.connect();
    auto b = server.connect();
    ASSERT_TRUE(a && b);
    server.server->close();
    EXPECT_FALSE(server.server->isListening());
    EXPECT_EQ(server.server->findConnection(QString()), nullptr);
    ASSERT_TRUE(a->waitClosed());
    ASSERT_TRUE(b->waitClosed());
    EXPECT_EQ(a->closeCode(), 1000);
    EXPECT_EQ(b->closeCode(), 1000);
    ASSERT_TRUE(QTest::qWaitFor([&] { return gone.size() == 2; }, 5000));
    settle();
    EXPECT_EQ(gone.size(), 2) << "each connection says once that it ended";
    EXPECT_TRUE(server.adapter.findChildren<WebSocketConnection*>().isEmpty());

    Client refused;
    EXPECT_FALSE(refused.open(server.port()));
}

TEST(WebSocketServerTest, BinaryFramesAreIgnored)
{
    Server server;
    auto client = server.connect();
    ASSERT_TRUE(client);
    client->socket.sendBinaryMessage(text(request(QStringLiteral("UnknownMethod"))).toUtf8());
    settle();
    EXPECT_TRUE(client->frames.isEmpty());
    EXPECT_EQ(client->ask(request(QStringLiteral("UnknownMethod"))).value(QStringLiteral("Type")).toString(),
              QStringLiteral("Error"));
}

TEST(WebSocketServerTest, AMessageOverTheSizeLimitClosesTheSocketAsTooBig)
{
    Server server;
    QSignalSpy received(&server.adapter, &Adapter::messageReceived);
    auto client = server.connect();
    ASSERT_TRUE(client);
    // Just under the limit still passes, as a large Base64 icon does.
    const qsizetype room = qsizetype(WebSocketConnection::maxMessageSize) - 300;
    QJsonObject big =
        request(QStringLiteral("UnknownMethod"), {{QStringLiteral("Icon"), QString(room, QLatin1Char('A'))}});
    EXPECT_EQ(client->ask(big).value(QStringLiteral("Type")).toString(), QStringLiteral("Error"));

    big = request(QStringLiteral("UnknownMethod"),
                  {{QStringLiteral("Icon"), QString(17 * 1024 * 1024, QLatin1Char('A'))}});
    client->send(big);
    ASSERT_TRUE(client->waitClosed(10000));
    EXPECT_EQ(client->closeCode(), 1009);
    EXPECT_EQ(client->frames.size(), 1);
}

TEST(WebSocketServerTest, EveryOriginConnectsAndIsKeptForTheApprovalQuestion)
{
    Server server;
    Registrar registrar(server.adapter);
    registrar.nextToken = QStringLiteral("t");
    const QList<QByteArray> origins = {QByteArray(),
                                       QByteArrayLiteral("null"),
                                       QByteArrayLiteral("file://"),
                                       QByteArrayLiteral("http://localhost:8080"),
                                       QByteArrayLiteral("http://127.0.0.1"),
                                       QByteArrayLiteral("https://example.com")};
    for (const QByteArray& origin : origins) {
        SCOPED_TRACE(origin.toStdString());
        auto client = server.connect(origin);
        ASSERT_TRUE(client) << "no origin is refused";
        const QJsonObject answer = client->ask(
            request(QStringLiteral("RegisterPlugin"), {{QStringLiteral("Name"), QStringLiteral("Overlay")}}));
        EXPECT_EQ(answer.value(QStringLiteral("Type")).toString(), QStringLiteral("Response"));
        ASSERT_FALSE(registrar.infos.isEmpty());
        EXPECT_EQ(registrar.infos.last().origin, QString::fromUtf8(origin));
        EXPECT_EQ(server.server->findConnection(QStringLiteral("t"))->origin, QString::fromUtf8(origin));
        client->socket.close();
        client->waitClosed();
        settle(20);
    }
}

// A plug-in connects while the adapter's thread is kept from its events (a long frame): the
// opening handshake does not wait for that thread, and once it is free the connection is served,
// the request the plug-in sent at once included.
TEST(WebSocketServerTest, APlugInConnectsWhileTheAdaptersThreadIsBusy)
{
    Server server;
    QObject::connect(&server.adapter, &Adapter::getConnectionStatusRequested, &server.adapter,
                     [&](int id, const QString&) { server.adapter.respondGetConnectionStatus(id, false, false); });
    QThread pluginThread;
    pluginThread.start();
    QObject pluginSide;
    pluginSide.moveToThread(&pluginThread);
    std::atomic<bool> connected{false};
    std::atomic<bool> answered{false};
    QWebSocket* plugin = nullptr;
    const QUrl address(QStringLiteral("ws://127.0.0.1:%1").arg(server.port()));
    const QString asked = text(request(QStringLiteral("GetConnectionStatus")));
    QMetaObject::invokeMethod(&pluginSide, [&] {
        plugin = new QWebSocket;
        QObject::connect(plugin, &QWebSocket::connected, [&] {
            connected = true;
            plugin->sendTextMessage(asked);
        });
        QObject::connect(plugin, &QWebSocket::textMessageReceived, [&](const QString& frame) {
            if (frame.contains(QStringLiteral("\"Response\"")))
                answered = true;
        });
        plugin->open(address);
    });
    // No event of this thread is handled until the plug-in is connected (or the limit passes).
    QDeadlineTimer limit(30000);
    while (!connected && !limit.hasExpired())
        QThread::msleep(5);
    EXPECT_TRUE(connected);
    // Once free, the adapter's thread serves it and answers what it sent meanwhile.
    EXPECT_TRUE(QTest::qWaitFor([&] { return answered.load(); }, waitLimitMs));
    EXPECT_NE(server.server->findConnection(QString()), nullptr);
    QMetaObject::invokeMethod(&pluginSide, [&] { delete plugin; }, Qt::BlockingQueuedConnection);
    pluginThread.quit();
    pluginThread.wait();
}

// A client that opens a socket and never asks for the upgrade is not kept: the socket closes
// after the handshake's time-out, as for any socket.
TEST(WebSocketServerTest, ASocketThatNeverAsksForTheUpgradeIsClosed)
{
    Server server;
    QTcpSocket silent;
    bool closed = false;
    QObject::connect(&silent, &QTcpSocket::disconnected, [&] { closed = true; });
    silent.connectToHost(QHostAddress::LocalHost, server.port());
    ASSERT_TRUE(QTest::qWaitFor([&] { return silent.state() == QAbstractSocket::ConnectedState; }, 10000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return closed; }, 60000));
    EXPECT_EQ(server.server->findConnection(QString()), nullptr);
}

// The server closes between a plug-in's upgrade (done on the listener's thread) and its socket
// being served on the adapter's: the plug-in already took the socket for open, so it is told of
// the close (1000) as every served one is, not cut off without a close frame.
TEST(WebSocketServerTest, APluginUpgradedJustBeforeTheCloseIsClosedNormally)
{
    Server server;
    QTcpSocket raw;
    raw.connectToHost(QHostAddress::LocalHost, server.port());
    ASSERT_TRUE(raw.waitForConnected(10000));
    raw.write("GET / HTTP/1.1\r\nHost: 127.0.0.1\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
              "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\n\r\n");
    ASSERT_TRUE(raw.waitForBytesWritten(10000));
    // Blocking waits run no events of this thread, so the upgraded socket waits to be served.
    QByteArray received;
    const QDeadlineTimer deadline(10000);
    while (!received.contains("\r\n\r\n") && !deadline.hasExpired() &&
           raw.waitForReadyRead(int(deadline.remainingTime())))
        received += raw.readAll();
    const qsizetype headerEnd = received.indexOf("\r\n\r\n");
    ASSERT_GE(headerEnd, 0) << "the handshake is answered on the listener's thread";
    ASSERT_TRUE(received.startsWith("HTTP/1.1 101"));
    received.remove(0, headerEnd + 4);

    server.server->close();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            received += raw.readAll();
            return received.size() >= 4 || raw.state() != QAbstractSocket::ConnectedState;
        },
        10000));
    received += raw.readAll();
    ASSERT_GE(received.size(), 4) << "a close frame arrives before the socket ends";
    EXPECT_EQ(quint8(received[0]), 0x88) << "a final close frame";
    EXPECT_EQ((quint8(received[2]) << 8) | quint8(received[3]), 1000);
}
