#include "plugin/api/WebSocketConnection.h"

#include <QPointer>
#include <QWebSocket>
#include <QtDebug>

#include "plugin/api/Adapter.h"

namespace Vexalo::Orvena::PluginApi {

struct WebSocketConnection::Impl
{
    QPointer<Adapter> adapter;
    QWebSocket* socket = nullptr;
    bool reported = false;

    // Once per connection: at the socket's end, or when the connection goes first (a closed
    // server deletes its connections before their sockets may have said so).
    void reportDisconnected(const QString& token)
    {
        if (reported)
            return;
        reported = true;
        if (Adapter* target = adapter)
            emit target->disconnected(token);
    }
};

WebSocketConnection::WebSocketConnection(Adapter* adapter, QWebSocket* socket)
    : Connection(adapter),
      d(std::make_unique<Impl>())
{
    d->adapter = adapter;
    d->socket = socket;
    socket->setParent(this);
    origin = socket->origin();
    socket->setMaxAllowedIncomingFrameSize(maxMessageSize);
    socket->setMaxAllowedIncomingMessageSize(maxMessageSize);

    connect(socket, &QWebSocket::textMessageReceived, this, [this](const QString& text) {
        if (Adapter* adapter = d->adapter)
            adapter->handleMessage(this, QJsonDocument::fromJson(text.toUtf8()));
    });
    connect(socket, &QWebSocket::disconnected, this, [this] {
        if (d->socket->closeCode() == QWebSocketProtocol::CloseCodeTooMuchData)
            qWarning().noquote() << QStringLiteral("[PluginApi::WebSocketConnection] A message over %1 bytes; "
                                                   "the connection is closed (1009).")
                                        .arg(maxMessageSize);
        d->reportDisconnected(token);
    });
}

WebSocketConnection::~WebSocketConnection()
{
    d->reportDisconnected(token);
}

void WebSocketConnection::send(const QJsonDocument& document)
{
    if (!d->socket->isValid())
        return;
    d->socket->sendTextMessage(QString::fromUtf8(document.toJson(QJsonDocument::Compact)));
    if (Adapter* adapter = d->adapter)
        adapter->reportSent(token, document);
}

void WebSocketConnection::sendText(const QByteArray& compactJson)
{
    if (!d->socket->isValid())
        return;
    d->socket->sendTextMessage(QString::fromUtf8(compactJson));
    if (Adapter* adapter = d->adapter)
        adapter->reportSent(token, compactJson);
}

void WebSocketConnection::close()
{
    d->socket->close(QWebSocketProtocol::CloseCodeNormal, QString());
}

void WebSocketConnection::closeWithCode(int closeCode)
{
    d->socket->close(static_cast<QWebSocketProtocol::CloseCode>(closeCode), QString());
}

} // namespace Vexalo::Orvena::PluginApi
