// The bounded output of a WebSocket against a peer that reads as slowly as the test lets it:
// output that keeps moving, however slowly, is not a stall.

#include <gtest/gtest.h>

#include <chrono>
#include <functional>

#include <QCryptographicHash>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QWebSocket>

#include "qtex/WebSocketOutput.h"
#include "support/CaptureLog.h"

using namespace Vexalo::Orvena;
using QtEx::WebSocketOutput;

namespace {

// A server that completes the opening handshake by hand and afterwards reads only when told:
// its socket keeps a small buffer, so what it does not read stays in the system's buffers and
// then on the sending side.
class ThrottledPeer
{
public:
    bool listen()
    {
        QObject::connect(&server, &QTcpServer::newConnection, [this] {
            while (QTcpSocket* next = server.nextPendingConnection()) {
                if (socket)
                    continue;
                socket = next;
                socket->setReadBufferSize(256 * 1024);
                QObject::connect(socket, &QTcpSocket::readyRead, [this] { answerHandshake(); });
            }
        });
        return server.listen(QHostAddress::LocalHost, 0);
    }
    quint16 port() const { return server.serverPort(); }

    // Reads and drops what the link sent, a little at a time, until `done` holds.
    bool readUntil(const std::function<bool()>& done)
    {
        return QTest::qWaitFor(
            [&] {
                socket->read(64 * 1024);
                return done();
            },
            30000);
    }

    QTcpSocket* socket = nullptr;

private:
    void answerHandshake()
    {
        if (handshaken)
            return;
        request += socket->readAll();
        const qsizetype end = request.indexOf("\r\n\r\n");
        if (end < 0)
            return;
        QByteArray key;
        for (const QByteArray& line : request.left(end).split('\n')) {
            if (line.toLower().startsWith("sec-websocket-key:"))
                key = line.mid(qsizetype(sizeof("sec-websocket-key:")) - 1).trimmed();
        }
        const QByteArray accept =
            QCryptographicHash::hash(key + "258EAFA5-E914-47DA-95CA-C5AB0DC85B11", QCryptographicHash::Sha1).toBase64();
        socket->write("HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
                      "Sec-WebSocket-Accept: " +
                      accept + "\r\n\r\n");
        handshaken = true;
    }

    QTcpServer server;
    QByteArray request;
    bool handshaken = false;
};

// A link whose output is held by the peer: the socket's unsent bytes are past the bound and every
// further message waits. The test's clock moves only when the test says.
class WebSocketOutputTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(peer.listen());
        output.setClock([this] { return now; });
        QObject::connect(&client, &QWebSocket::bytesWritten, [this] { ++writes; });
        client.open(QUrl(QStringLiteral("ws://127.0.0.1:%1").arg(peer.port())));
        ASSERT_TRUE(QTest::qWaitFor([&] { return client.state() == QAbstractSocket::ConnectedState; }, 10000));
        fill();
    }

    // Messages until the socket itself holds the bound, whatever the system's buffers took
    // before: a link that streams as fast as it may.
    void fill()
    {
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                while (output.hasRoom())
                    output.sendMessage(chunk);
                QCoreApplication::processEvents();
                return client.bytesToWrite() >= WebSocketOutput::maxUnsentBytes;
            },
            30000));
    }

    // Advances the clock and sends a frame: the frame is where the output looks at its limits.
    void later(std::chrono::milliseconds step)
    {
        now += step;
        output.sendFrame("{\"frame\":1}");
    }

    ThrottledPeer peer;
    QWebSocket client;
    QObject owner;
    WebSocketOutput output{&client, QStringLiteral("Link"), &owner};
    std::chrono::milliseconds now{1000000};
    int writes = 0;
    const QByteArray chunk = QByteArray(256 * 1024, 'x');
};

TEST_F(WebSocketOutputTest, AReaderThatKeepsReadingSlowlyIsNotClosedHoweverLongTheBacklogLasts)
{
    CaptureLog log;
    // Each step the peer reads until the link's socket has written some more, the link tops its
    // output up again, and half the stall limit passes: three limits in all, with the backlog
    // never gone.
    for (int step = 0; step < 6; ++step) {
        SCOPED_TRACE(step);
        const int before = writes;
        ASSERT_TRUE(peer.readUntil([&] { return writes > before; })) << "the socket wrote nothing more";
        ASSERT_NO_FATAL_FAILURE(fill());
        later(WebSocketOutput::stallLimit / 2);
        EXPECT_FALSE(log.has(QtWarningMsg, "(1008)"));
        EXPECT_EQ(client.state(), QAbstractSocket::ConnectedState);
    }

    // The same backlog standing still for the limit is a stall.
    later(WebSocketOutput::stallLimit);
    EXPECT_EQ(log.count(QtWarningMsg, "[Link] No output was read for 30 s; the connection is closed (1008)."), 1);
}

} // namespace
