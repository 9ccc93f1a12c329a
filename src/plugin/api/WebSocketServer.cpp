#include "plugin/api/WebSocketServer.h"

#include <atomic>
#include <functional>
#include <future>
#include <memory>
#include <utility>

#include <QDebug>
#include <QHostAddress>
#include <QList>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>
#include <QWebSocket>
#include <QWebSocketServer>

#include "plugin/api/Adapter.h"
#include "plugin/api/WebSocketConnection.h"

namespace Vexalo::Orvena::PluginApi {

namespace {

const char handshakeTimerName[] = "handshakeTimer";

// An upgraded socket on its way to the adapter's thread, its transport a child of it. Whatever
// is not taken goes with it, also when the server is gone before the socket arrives.
struct HandedSocket
{
    QWebSocket* socket = nullptr;
    QTcpSocket* transport = nullptr;
    ~HandedSocket() { delete socket; }
};

// Runs work on the thread of `target` and waits for its result. The wait is a future's rather
// than a blocking queued call's, so the thread sanitizer sees the result handed over.
template <class Work>
auto runOn(QObject* target, Work work) -> decltype(work())
{
    auto task = std::make_shared<std::packaged_task<decltype(work())()>>(std::move(work));
    auto done = task->get_future();
    QMetaObject::invokeMethod(target, [task] { (*task)(); }, Qt::QueuedConnection);
    return done.get();
}

// Accepts connections and runs their opening handshakes on a thread of its own, so a plug-in is
// connected however long the GUI thread takes for its turns; each upgraded socket then moves to
// the adapter's thread, where its messages are handled.
class Listener : public QObject
{
public:
    Listener(QThread* target, std::function<void(std::shared_ptr<HandedSocket>)> handOver)
        : tcp(new QTcpServer(this)),
          upgrader(new QWebSocketServer(QStringLiteral("orvena VIZA API Server"), QWebSocketServer::NonSecureMode,
                                        this)),
          target(target),
          handOver(std::move(handOver))
    {
        connect(tcp, &QTcpServer::newConnection, this, [this] { accept(); });
        connect(upgrader, &QWebSocketServer::newConnection, this, [this] { upgraded(); });
    }

    struct Started
    {
        bool listening = false;
        quint16 port = 0;
        QString error;
    };

    Started listen(const QHostAddress& address, quint16 port)
    {
        if (tcp->listen(address, port))
            return {true, tcp->serverPort(), {}};
        return {false, 0, tcp->errorString()};
    }

    // Stops accepting and drops the handshakes under way.
    void close()
    {
        tcp->close();
        const QList<QPointer<QTcpSocket>> pending = std::exchange(handshaking, {});
        for (const QPointer<QTcpSocket>& socket : pending) {
            if (socket) {
                socket->abort();
                socket->deleteLater();
            }
        }
    }

private:
    void accept()
    {
        while (QTcpSocket* socket = tcp->nextPendingConnection()) {
            // The upgrade itself has no time limit: a client that never sends its request must not
            // hold a socket for good.
            auto* timer = new QTimer(socket);
            timer->setObjectName(QLatin1String(handshakeTimerName));
            timer->setSingleShot(true);
            connect(timer, &QTimer::timeout, socket, [socket] {
                socket->abort();
                socket->deleteLater();
            });
            timer->start(upgrader->handshakeTimeoutMS());
            handshaking.removeAll(nullptr);
            handshaking.append(socket);
            upgrader->handleConnection(socket);
        }
    }

    void upgraded()
    {
        while (QWebSocket* socket = upgrader->nextPendingConnection()) {
            QTcpSocket* transport = nullptr;
            for (const QPointer<QTcpSocket>& candidate : std::as_const(handshaking)) {
                if (candidate && candidate->peerPort() == socket->peerPort() &&
                    candidate->peerAddress() == socket->peerAddress() && candidate->localPort() == socket->localPort())
                    transport = candidate;
            }
            if (!transport) {
                socket->abort();
                delete socket;
                continue;
            }
            handshaking.removeAll(transport);
            delete transport->findChild<QTimer*>(QLatin1String(handshakeTimerName), Qt::FindDirectChildrenOnly);
            // What the plug-in sends once it has the answer waits in the transport, unread by the
            // socket, until the connection is wired on the adapter's thread: a message read before
            // would go to no one.
            transport->blockSignals(true);
            // The handshake's answer leaves now rather than at a later turn of whichever thread
            // holds the socket then.
            transport->flush();
            // Both move in one step, so neither is ever on a thread without the other.
            transport->setParent(socket);
            socket->setParent(nullptr);
            socket->moveToThread(target);
            auto handed = std::make_shared<HandedSocket>();
            handed->socket = socket;
            handed->transport = transport;
            handOver(std::move(handed));
        }
    }

    QTcpServer* tcp;
    QWebSocketServer* upgrader;
    QThread* target;
    std::function<void(std::shared_ptr<HandedSocket>)> handOver;
    // The sockets whose opening handshake is under way; the upgrader deletes one it refuses.
    QList<QPointer<QTcpSocket>> handshaking;
};

} // namespace

struct WebSocketServer::Impl
{
    QPointer<Adapter> adapter;
    QThread thread;
    Listener* listener = nullptr;
    bool listening = false;
    quint16 port = 0;
    // Counts the closes: a socket accepted before the last one is not served.
    std::atomic<int> generation{0};
    QList<QPointer<Connection>> connections;
    WebSocketConnection::Clock clock;
    // The port asked for at the last start that could not be bound; 0 when it was.
    quint16 takenPort = 0;
};

WebSocketServer::WebSocketServer(Adapter* adapter)
    : QObject(adapter),
      d(std::make_unique<Impl>())
{
    d->adapter = adapter;
    // Called on the listener's thread; the socket is served on this one.
    const auto serve = [this](const std::shared_ptr<HandedSocket>& handed, int generation) {
        QWebSocket* socket = std::exchange(handed->socket, nullptr);
        QTcpSocket* transport = handed->transport;
        // The transport's signals still wait, so only its own state tells of a plug-in gone.
        if (!d->adapter || transport->state() != QAbstractSocket::ConnectedState) {
            socket->abort();
            delete socket;
            return;
        }
        if (generation != d->generation.load()) {
            // Upgraded before the server closed: the plug-in already holds the socket for open,
            // so it is closed as the served ones were (1000) rather than broken off (1006).
            socket->setParent(this);
            connect(socket, &QWebSocket::disconnected, socket, &QObject::deleteLater);
            QTimer::singleShot(WebSocketConnection::closeGrace, socket, [socket] { socket->abort(); });
            transport->blockSignals(false);
            socket->close(QWebSocketProtocol::CloseCodeNormal, QString());
            return;
        }
        auto* connection = new WebSocketConnection(d->adapter, socket);
        connection->setClock(d->clock);
        d->connections.append(connection);
        connect(socket, &QWebSocket::disconnected, this, [this, connection] {
            d->connections.removeAll(connection);
            connection->deleteLater();
        });
        transport->blockSignals(false);
        if (transport->bytesAvailable() > 0)
            emit transport->readyRead();
    };
    d->listener = new Listener(thread(), [this, serve](std::shared_ptr<HandedSocket> handed) {
        const int generation = d->generation.load();
        QMetaObject::invokeMethod(
            this, [serve, handed = std::move(handed), generation] { serve(handed, generation); },
            Qt::QueuedConnection);
    });
    d->listener->moveToThread(&d->thread);
    d->thread.setObjectName(QStringLiteral("PluginApiListener"));
    d->thread.start();
}

WebSocketServer::~WebSocketServer()
{
    close();
    // Deleted on its own thread, at the thread's end at the latest.
    d->listener->deleteLater();
    d->thread.quit();
    d->thread.wait();
}

void WebSocketServer::listen(quint16 port, bool localHostOnly)
{
    if (d->listening)
        return;
    const QHostAddress address(localHostOnly ? QHostAddress::LocalHost : QHostAddress::Any);
    Listener* listener = d->listener;
    const auto start = [listener, address](quint16 asked) {
        return runOn(listener, [listener, address, asked] { return listener->listen(address, asked); });
    };
    d->takenPort = 0;
    Listener::Started started = start(port);
    if (!started.listening) {
        // Plug-ins set up for the asked port would reach whoever holds it, so the move is told.
        const QString why = started.error;
        started = start(0);
        if (!started.listening) {
            qWarning() << "[PluginApi] The server cannot listen on port" << port << "nor on any other:" << why;
            return;
        }
        d->takenPort = port;
        qWarning() << "[PluginApi] Port" << port << "is taken:" << why << "- the server listens on port"
                   << started.port << "instead";
    }
    d->listening = true;
    d->port = started.port;
}

quint16 WebSocketServer::takenPort() const
{
    return isListening() ? d->takenPort : 0;
}

void WebSocketServer::close()
{
    Listener* listener = d->listener;
    runOn(listener, [listener] { listener->close(); });
    ++d->generation;
    d->listening = false;
    d->port = 0;
    const QList<QPointer<Connection>> connections = std::exchange(d->connections, {});
    for (const QPointer<Connection>& connection : connections) {
        if (connection) {
            connection->close();
            connection->deleteLater();
        }
    }
}

bool WebSocketServer::isListening() const
{
    return d->listening;
}

quint16 WebSocketServer::serverPort() const
{
    return d->port;
}

Connection* WebSocketServer::findConnection(const QString& token) const
{
    for (const QPointer<Connection>& connection : d->connections) {
        if (connection && connection->token == token)
            return connection;
    }
    return nullptr;
}

void WebSocketServer::setClock(std::function<std::chrono::milliseconds()> clock)
{
    d->clock = std::move(clock);
    for (const QPointer<Connection>& connection : d->connections) {
        if (auto* socketConnection = qobject_cast<WebSocketConnection*>(connection.data()))
            socketConnection->setClock(d->clock);
    }
}

} // namespace Vexalo::Orvena::PluginApi
