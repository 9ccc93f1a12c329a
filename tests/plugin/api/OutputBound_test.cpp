// The output bound of a plug-in connection: a plug-in that stops reading holds a bounded amount
// of the program's memory, the plug-ins beside it lose nothing, and output that stands still ends
// the connection (1008).
#include <QSignalSpy>
#include <QTcpSocket>
#include <QTimer>
#include <gtest/gtest.h>

#include "../../support/CaptureLog.h"
#include "PluginTestSupport.h"
#include "plugin/api/WebSocketConnection.h"
#include "qtex/WebSocketOutput.h"

using namespace plugin_test;
using std::chrono::milliseconds;

namespace {

// Runs the event loop until the connection's watch, which looks at the time limits once a second
// while output waits or a close is under way, has looked once more: what the clock alone can
// bring about has then had its chance.
bool watchLooked(WebSocketConnection* connection)
{
    auto* output = connection ? connection->findChild<Vexalo::Orvena::QtEx::WebSocketOutput*>() : nullptr;
    auto* watch = output ? output->findChild<QTimer*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
    if (!watch || !watch->isActive())
        return false;
    QSignalSpy looked(watch, &QTimer::timeout);
    return QTest::qWaitFor([&] { return !looked.isEmpty(); }, 10000);
}

// A plug-in over a bare TCP socket: it completes the opening handshake and then reads nothing
// until told to, so what the program sends piles up on the program's side.
class StuckClient
{
public:
    bool open(quint16 port)
    {
        // A small receive window, so the system's buffers hold little of what is sent.
        socket.setSocketOption(QAbstractSocket::ReceiveBufferSizeSocketOption, 16 * 1024);
        socket.connectToHost(QHostAddress::LocalHost, port);
        if (!socket.waitForConnected(5000))
            return false;
        socket.write(QStringLiteral("GET / HTTP/1.1\r\nHost: 127.0.0.1:%1\r\nUpgrade: websocket\r\n"
                                    "Connection: Upgrade\r\nSec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\n"
                                    "Sec-WebSocket-Version: 13\r\n\r\n")
                         .arg(port)
                         .toLatin1());
        QByteArray answer;
        const bool done = QTest::qWaitFor(
            [&] {
                answer += socket.read(1024 - answer.size());
                return answer.contains("\r\n\r\n") || answer.size() >= 1024;
            },
            5000);
        // Stop reading: the socket keeps at most this much and leaves the rest to the system.
        socket.setReadBufferSize(1);
        if (!done || !answer.startsWith("HTTP/1.1 101"))
            return false;
        received = answer.mid(answer.indexOf("\r\n\r\n") + 4);
        return true;
    }

    // Reads again, until the close frame has come or the peer has closed the socket.
    bool readUntilClosed()
    {
        socket.setReadBufferSize(0);
        return QTest::qWaitFor(
            [&] {
                received += socket.readAll();
                QStringList texts;
                int closeCode = 0;
                parse(texts, closeCode);
                return closeCode != 0 || socket.state() == QAbstractSocket::UnconnectedState;
            },
            30000);
    }

    // The server's frames in what was read: text messages, then the close code if one came.
    void parse(QStringList& texts, int& closeCode) const
    {
        closeCode = 0;
        QByteArray message;
        qsizetype at = 0;
        while (at + 2 <= received.size()) {
            const auto byte = [&](qsizetype i) { return quint8(received[at + i]); };
            const bool fin = byte(0) & 0x80;
            const int opcode = byte(0) & 0x0f;
            quint64 length = byte(1) & 0x7f;
            qsizetype header = 2;
            if (length == 126) {
                length = (quint64(byte(2)) << 8) | byte(3);
                header = 4;
            } else if (length == 127) {
                length = 0;
                for (int i = 0; i < 8; ++i)
                    length = (length << 8) | byte(2 + i);
                header = 10;
            }
            if (at + header + qsizetype(length) > received.size())
                break;
            const QByteArray payload = received.mid(at + header, qsizetype(length));
            at += header + qsizetype(length);
            if (opcode == 0x8) {
                closeCode = payload.size() >= 2 ? (quint8(payload[0]) << 8) | quint8(payload[1]) : 1005;
                return;
            }
            if (opcode == 0x1 || opcode == 0x0) {
                message += payload;
                if (fin)
                    texts << QString::fromUtf8(std::exchange(message, {}));
            }
        }
    }

    QTcpSocket socket;
    QByteArray received;
};

// The frame event's stand-in: numbered, with a payload that fills the socket quickly.
QByteArray frame(int number)
{
    return QByteArrayLiteral("{\"Method\":\"NotifyFrameUpdated\",\"Number\":") + QByteArray::number(number) +
           QByteArrayLiteral(",\"Pad\":\"") + QByteArray(256 * 1024, 'x') + QByteArrayLiteral("\"}");
}

int frameNumber(const QString& text)
{
    return QJsonDocument::fromJson(text.toUtf8()).object().value(QStringLiteral("Number")).toInt(-1);
}

constexpr qsizetype frameBytes = 256 * 1024 + 64;

// A server with a reading plug-in (registered as "reader") and a stuck one beside it, on a clock
// the test steps.
struct StuckFixture
{
    StuckFixture()
    {
        server.server->setClock([this] { return now; });
        QObject::connect(&server.adapter, &Adapter::registerPluginRequested, &server.adapter,
                         [this](int id, const PluginInfo&) { server.adapter.respondRegisterPlugin(id, "reader"); });
        reader = server.connect();
        if (!reader)
            return;
        reader->ask(request(QStringLiteral("RegisterPlugin"), {{QStringLiteral("Name"), QStringLiteral("Reader")}}));
        readerConnection = qobject_cast<WebSocketConnection*>(server.server->findConnection("reader"));
        reader->frames.clear();
        if (!stuck.open(server.port()))
            return;
        if (!QTest::qWaitFor([&] { return server.server->findConnection(QString()) != nullptr; }, 5000))
            return;
        stuckConnection = qobject_cast<WebSocketConnection*>(server.server->findConnection(QString()));
    }
    bool ready() const { return reader && readerConnection && stuckConnection; }

    // Sends `count` frames to both plug-ins, each after the reader has taken the one before, and
    // returns the most the stuck connection held.
    qint64 flow(int count)
    {
        qint64 most = 0;
        for (int i = 0; i < count; ++i, ++sent) {
            readerConnection->sendText(frame(sent));
            stuckConnection->sendText(frame(sent));
            most = std::max(most, stuckConnection->pendingOutput());
            if (!reader->waitFrames(sent + 1, 10000))
                break;
        }
        return most;
    }

    Server server;
    milliseconds now{1000};
    std::unique_ptr<Client> reader;
    StuckClient stuck;
    QPointer<WebSocketConnection> readerConnection;
    QPointer<WebSocketConnection> stuckConnection;
    int sent = 0;
};

} // namespace

TEST(OutputBoundTest, AStuckPlugInHoldsBoundedOutputAndGetsTheNewestFrameWhenItReadsAgain)
{
    StuckFixture f;
    ASSERT_TRUE(f.ready());
    // 50 MiB of frames, far more than the system's buffers take.
    const qint64 most = f.flow(200);
    EXPECT_EQ(f.reader->frames.size(), 200) << "the reading plug-in gets every frame";
    EXPECT_GT(most, WebSocketConnection::maxUnsentBytes / 2) << "the stuck plug-in's output did pile up";
    EXPECT_LE(most, WebSocketConnection::maxUnsentBytes + 2 * frameBytes);

    // Answers and other events wait for it in order, within their own bound.
    for (int i = 0; i < 3; ++i)
        f.stuckConnection->send(QJsonDocument(QJsonObject{{QStringLiteral("Answer"), i}}));
    f.flow(5);
    EXPECT_LE(f.stuckConnection->pendingOutput(), WebSocketConnection::maxUnsentBytes + 2 * frameBytes + 100);

    // Reading again, it gets what waited, the newest frame last; the frames between were dropped.
    f.stuck.socket.setReadBufferSize(0);
    QStringList texts;
    int closeCode = 0;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            f.stuck.received += f.stuck.socket.readAll();
            texts.clear();
            f.stuck.parse(texts, closeCode);
            return !texts.isEmpty() && frameNumber(texts.last()) == f.sent - 1;
        },
        30000));
    EXPECT_LT(texts.size(), f.sent);
    QList<int> answers;
    int lastNumber = -1;
    for (const QString& text : texts) {
        const QJsonObject object = QJsonDocument::fromJson(text.toUtf8()).object();
        if (object.contains(QStringLiteral("Answer")))
            answers << object.value(QStringLiteral("Answer")).toInt();
        const int number = frameNumber(text);
        if (number >= 0) {
            EXPECT_GT(number, lastNumber) << "frames keep their order";
            lastNumber = number;
        }
    }
    EXPECT_EQ(answers, QList<int>({0, 1, 2})) << "no answer is dropped";
    EXPECT_EQ(closeCode, 0);
}

TEST(OutputBoundTest, OutputThatStandsStillPastTheLimitClosesTheConnectionOnce)
{
    CaptureLog log;
    StuckFixture f;
    ASSERT_TRUE(f.ready());
    f.flow(100);
    ASSERT_GT(f.stuckConnection->pendingOutput(), 0);

    // Just short of the limit nothing happens; past it the connection's watch closes it, with no
    // further message needed.
    f.now += WebSocketConnection::stallLimit - milliseconds(1);
    ASSERT_TRUE(watchLooked(f.stuckConnection));
    EXPECT_FALSE(log.has(QtWarningMsg, "(1008)"));
    f.now += milliseconds(2);
    ASSERT_TRUE(QTest::qWaitFor([&] { return log.has(QtWarningMsg, "(1008)"); }, 10000));
    // Further frames, each a look at the limits, and the watch's next look at the closing one.
    f.flow(3);
    ASSERT_TRUE(watchLooked(f.stuckConnection));
    EXPECT_EQ(log.count(QtWarningMsg, "(1008)"), 1) << "logged once";
    EXPECT_EQ(f.reader->frames.size(), f.sent) << "the reading plug-in is not affected";

    // Read at last, the close frame behind the unsent output says why.
    QSignalSpy gone(&f.server.adapter, &Adapter::disconnected);
    ASSERT_TRUE(f.stuck.readUntilClosed());
    QStringList texts;
    int closeCode = 0;
    f.stuck.parse(texts, closeCode);
    EXPECT_EQ(closeCode, 1008);
    f.now += WebSocketConnection::closeGrace;
    EXPECT_TRUE(QTest::qWaitFor([&] { return gone.size() == 1; }, 10000));
}

TEST(OutputBoundTest, AClosedConnectionThatIsNeverReadEndsAfterItsGrace)
{
    CaptureLog log;
    StuckFixture f;
    ASSERT_TRUE(f.ready());
    f.flow(100);
    QSignalSpy gone(&f.server.adapter, &Adapter::disconnected);
    f.now += WebSocketConnection::stallLimit;
    ASSERT_TRUE(QTest::qWaitFor([&] { return log.has(QtWarningMsg, "(1008)"); }, 10000));
    ASSERT_TRUE(watchLooked(f.stuckConnection));
    EXPECT_TRUE(gone.isEmpty()) << "the close frame waits behind the unread output for a while";
    f.now += WebSocketConnection::closeGrace;
    ASSERT_TRUE(QTest::qWaitFor([&] { return gone.size() == 1; }, 10000));
    EXPECT_EQ(gone[0][0].toString(), QString());
    EXPECT_TRUE(QTest::qWaitFor([&] { return !f.stuckConnection; }, 10000)) << "its memory is let go";
    EXPECT_EQ(f.server.server->findConnection(QStringLiteral("reader")), f.readerConnection.data());
}

TEST(OutputBoundTest, MessagesPastTheQueuesBoundCloseTheConnection)
{
    CaptureLog log;
    StuckFixture f;
    ASSERT_TRUE(f.ready());
    f.flow(100);
    // Answers of 512 KiB wait behind the unsent output (and perhaps one frame) until the queue's
    // bound: seven or eight of them fit, and the next closes the connection.
    const QJsonObject answer{{QStringLiteral("Pad"), QString(512 * 1024, QLatin1Char('y'))}};
    int accepted = 0;
    while (accepted < 20 && !log.has(QtWarningMsg, "(1008)")) {
        f.stuckConnection->send(QJsonDocument(answer));
        if (!log.has(QtWarningMsg, "(1008)"))
            ++accepted;
    }
    EXPECT_GE(accepted, 7);
    EXPECT_LE(accepted, 8);
    EXPECT_EQ(log.count(QtWarningMsg, "(1008)"), 1);
    EXPECT_LE(f.stuckConnection->pendingOutput(), WebSocketConnection::maxUnsentBytes + 2 * frameBytes);
}
