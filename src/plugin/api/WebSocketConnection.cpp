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
    QtEx::WebSocketOutput* output = nullptr;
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
    d->output = new QtEx::WebSocketOutput(socket, QStringLiteral("PluginApi::WebSocketConnection"), this);
    origin = socket->origin();
    socket->setMaxAllowedIncomingFrameSize(maxMessageSize);
    socket->setMaxAllowedIncomingMessageSize(maxMessageSize);

    connect(socket, &QWebSocket::textMessageReceived, this, [this](const QString& text) {
        if (Adapter* adapter = d->adapter)
            adapter->handleText(this, text.toUtf8());
    });
    connect(d->output, &QtEx::WebSocketOutput::written, this, [this](const QByteArray& text) {
        if (Adapter* target = d->adapter)
            target->reportSent(token, text);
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
    d->output->sendMessage(document.toJson(QJsonDocument::Compact));
}

void WebSocketConnection::sendText(const QByteArray& compactJson)
{
    d->output->sendFrame(compactJson);
}

void WebSocketConnection::close()
{
    d->output->close(QWebSocketProtocol::CloseCodeNormal);
}

void WebSocketConnection::closeWithCode(int closeCode)
{
    d->output->close(closeCode);
}

void WebSocketConnection::setClock(Clock clock)
{
    d->output->setClock(std::move(clock));
}

qint64 WebSocketConnection::pendingOutput() const
{
    return d->output->pendingOutput();
}

} // namespace Vexalo::Orvena::PluginApi
