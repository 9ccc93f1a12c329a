#include "plugin/api/WebSocketConnection.h"

#include <deque>
#include <optional>

#include <QPointer>
#include <QTimer>
#include <QWebSocket>
#include <QtDebug>

#include "plugin/api/Adapter.h"

namespace Vexalo::Orvena::PluginApi {

namespace {

using std::chrono::milliseconds;

milliseconds steadyNow()
{
    return std::chrono::duration_cast<milliseconds>(std::chrono::steady_clock::now().time_since_epoch());
}

// How often waiting output and a closing handshake are looked at when nothing else happens.
constexpr int watchIntervalMs = 1000;

} // namespace

struct WebSocketConnection::Impl
{
    struct Outgoing
    {
        QByteArray text;
        bool frame = false;
    };

    QPointer<Adapter> adapter;
    QWebSocket* socket = nullptr;
    QTimer* watch = nullptr;
    Clock clock = steadyNow;
    bool reported = false;
    // Messages that wait until the socket has room, oldest first; at most one frame event.
    std::deque<Outgoing> queue;
    qint64 queuedBytes = 0;
    // Since when output has waited without a byte written; empty while none waits.
    std::optional<milliseconds> stalledSince;
    // When the connection was asked to close; empty while it is open.
    std::optional<milliseconds> closingSince;
    bool policyClosed = false;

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

    bool hasRoom() const { return socket->bytesToWrite() < maxUnsentBytes; }
    bool waiting() const { return socket->bytesToWrite() > 0 || !queue.empty(); }

    void write(const QString& token, const QByteArray& text)
    {
        socket->sendTextMessage(QString::fromUtf8(text));
        if (Adapter* target = adapter)
            target->reportSent(token, text);
    }

    // Starts the stall clock when output begins to wait and keeps the watch running while there
    // is something to watch.
    void noteOutput()
    {
        if (waiting()) {
            if (!stalledSince)
                stalledSince = clock();
        } else {
            stalledSince.reset();
        }
        if (stalledSince || closingSince) {
            if (!watch->isActive())
                watch->start();
        } else {
            watch->stop();
        }
    }

    void dropQueue()
    {
        queue.clear();
        queuedBytes = 0;
    }

    void beginClosing()
    {
        dropQueue();
        if (!closingSince && socket->state() != QAbstractSocket::UnconnectedState)
            closingSince = clock();
        noteOutput();
    }

    void closeForPolicy(const QString& why)
    {
        if (!policyClosed) {
            policyClosed = true;
            qWarning().noquote() << QStringLiteral("[PluginApi::WebSocketConnection] %1; the connection is closed (1008).")
                                        .arg(why);
        }
        socket->close(QWebSocketProtocol::CloseCodePolicyViolated, QString());
        beginClosing();
    }

    // The limits that time alone can reach. True while the connection may still send.
    bool check()
    {
        const milliseconds now = clock();
        if (closingSince) {
            // The close frame waits behind output the plug-in does not read: end the socket.
            if (socket->state() == QAbstractSocket::UnconnectedState)
                watch->stop();
            else if (now - *closingSince >= closeGrace)
                socket->abort();
            return false;
        }
        if (stalledSince && waiting() && now - *stalledSince >= stallLimit) {
            closeForPolicy(QStringLiteral("No output was read for %1 s").arg(stallLimit.count() / 1000));
            return false;
        }
        return true;
    }

    void enqueue(const QString& token, QByteArray text, bool frame)
    {
        if (!socket->isValid() || !check())
            return;
        if (queue.empty() && hasRoom()) {
            write(token, text);
            noteOutput();
            return;
        }
        if (frame) {
            for (auto it = queue.begin(); it != queue.end(); ++it) {
                if (it->frame) {
                    queuedBytes -= it->text.size();
                    queue.erase(it);
                    break;
                }
            }
        } else if (!queue.empty() && queuedBytes + text.size() > maxQueuedBytes) {
            closeForPolicy(QStringLiteral("Over %1 bytes of messages wait unread").arg(maxQueuedBytes));
            return;
        }
        queuedBytes += text.size();
        queue.push_back({std::move(text), frame});
        noteOutput();
    }

    void onBytesWritten(const QString& token)
    {
        stalledSince.reset();
        while (!queue.empty() && hasRoom() && socket->isValid() && !closingSince) {
            Outgoing next = std::move(queue.front());
            queue.pop_front();
            queuedBytes -= next.text.size();
            write(token, next.text);
        }
        noteOutput();
    }
};

WebSocketConnection::WebSocketConnection(Adapter* adapter, QWebSocket* socket)
    : Connection(adapter),
      d(std::make_unique<Impl>())
{
    d->adapter = adapter;
    d->socket = socket;
    d->watch = new QTimer(this);
    d->watch->setInterval(watchIntervalMs);
    socket->setParent(this);
    origin = socket->origin();
    socket->setMaxAllowedIncomingFrameSize(maxMessageSize);
    socket->setMaxAllowedIncomingMessageSize(maxMessageSize);

    connect(socket, &QWebSocket::textMessageReceived, this, [this](const QString& text) {
        if (Adapter* adapter = d->adapter)
            adapter->handleText(this, text.toUtf8());
    });
    connect(socket, &QWebSocket::bytesWritten, this, [this] { d->onBytesWritten(token); });
    connect(d->watch, &QTimer::timeout, this, [this] { d->check(); });
    connect(socket, &QWebSocket::disconnected, this, [this] {
        if (d->socket->closeCode() == QWebSocketProtocol::CloseCodeTooMuchData)
            qWarning().noquote() << QStringLiteral("[PluginApi::WebSocketConnection] A message over %1 bytes; "
                                                   "the connection is closed (1009).")
                                        .arg(maxMessageSize);
        d->dropQueue();
        d->watch->stop();
        d->reportDisconnected(token);
    });
}

WebSocketConnection::~WebSocketConnection()
{
    d->reportDisconnected(token);
}

void WebSocketConnection::send(const QJsonDocument& document)
{
    d->enqueue(token, document.toJson(QJsonDocument::Compact), false);
}

void WebSocketConnection::sendText(const QByteArray& compactJson)
{
    d->enqueue(token, compactJson, true);
}

void WebSocketConnection::close()
{
    d->socket->close(QWebSocketProtocol::CloseCodeNormal, QString());
    d->beginClosing();
}

void WebSocketConnection::closeWithCode(int closeCode)
{
    d->socket->close(static_cast<QWebSocketProtocol::CloseCode>(closeCode), QString());
    d->beginClosing();
}

void WebSocketConnection::setClock(Clock clock)
{
    d->clock = clock ? std::move(clock) : Clock(steadyNow);
}

qint64 WebSocketConnection::pendingOutput() const
{
    return d->socket->bytesToWrite() + d->queuedBytes;
}

} // namespace Vexalo::Orvena::PluginApi
