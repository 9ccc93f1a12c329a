#include "plugin/api/WebSocketServer.h"

#include <QDebug>
#include <QHostAddress>
#include <QList>
#include <QPointer>
#include <QWebSocket>
#include <QWebSocketServer>

#include "plugin/api/Adapter.h"
#include "plugin/api/WebSocketConnection.h"

namespace Vexalo::Orvena::PluginApi {

struct WebSocketServer::Impl
{
    QPointer<Adapter> adapter;
    QPointer<QWebSocketServer> server;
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
    d->server =
        new QWebSocketServer(QStringLiteral("orvena VIZA API Server"), QWebSocketServer::NonSecureMode, adapter);
    connect(d->server, &QWebSocketServer::newConnection, adapter, [this] {
        while (QWebSocketServer* server = d->server) {
            QWebSocket* socket = server->nextPendingConnection();
            if (!socket)
                break;
            if (!socket->isValid())
                continue;
            auto* connection = new WebSocketConnection(d->adapter, socket);
            connection->setClock(d->clock);
            d->connections.append(connection);
            connect(socket, &QWebSocket::disconnected, this, [this, connection] {
                d->connections.removeAll(connection);
                connection->deleteLater();
            });
        }
    });
}

WebSocketServer::~WebSocketServer()
{
    close();
}

void WebSocketServer::listen(quint16 port, bool localHostOnly)
{
    QWebSocketServer* server = d->server;
    if (!server || server->isListening())
        return;
    const QHostAddress address(localHostOnly ? QHostAddress::LocalHost : QHostAddress::Any);
    d->takenPort = 0;
    if (server->listen(address, port))
        return;
    // Plug-ins set up for the asked port would reach whoever holds it, so the move is told.
    const QString why = server->errorString();
    if (!server->listen(address, 0)) {
        qWarning() << "[PluginApi] The server cannot listen on port" << port << "nor on any other:" << why;
        return;
    }
    d->takenPort = port;
    qWarning() << "[PluginApi] Port" << port << "is taken:" << why << "- the server listens on port"
               << server->serverPort() << "instead";
}

quint16 WebSocketServer::takenPort() const
{
    return isListening() ? d->takenPort : 0;
}

void WebSocketServer::close()
{
    if (QWebSocketServer* server = d->server)
        server->close();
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
    return d->server && d->server->isListening();
}

quint16 WebSocketServer::serverPort() const
{
    return d->server ? d->server->serverPort() : 0;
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
