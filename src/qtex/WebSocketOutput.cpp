#include "qtex/WebSocketOutput.h"

#include <deque>
#include <optional>

#include <QTimer>
#include <QWebSocket>
#include <QtDebug>

namespace Vexalo::Orvena::QtEx {

namespace {

using std::chrono::milliseconds;

milliseconds steadyNow()
{
    return std::chrono::duration_cast<milliseconds>(std::chrono::steady_clock::now().time_since_epoch());
}

// How often waiting output and a closing handshake are looked at when nothing else happens.
constexpr int watchIntervalMs = 1000;

} // namespace

struct WebSocketOutput::Impl
{
    struct Outgoing
    {
        QByteArray text;
        bool frame = false;
    };

    WebSocketOutput* q = nullptr;
    QWebSocket* socket = nullptr;
    QString logName;
    QTimer* watch = nullptr;
    Clock clock = steadyNow;
    // Messages that wait until the socket has room, oldest first; at most one frame.
    std::deque<Outgoing> queue;
    qint64 queuedBytes = 0;
    // Since when output has waited without a byte written; empty while none waits.
    std::optional<milliseconds> stalledSince;
    // When the connection was asked to close; empty while it is open.
    std::optional<milliseconds> closingSince;
    bool policyClosed = false;

    bool socketHasRoom() const { return socket->bytesToWrite() < maxUnsentBytes; }
    bool waiting() const { return socket->bytesToWrite() > 0 || !queue.empty(); }

    void write(const QByteArray& text)
    {
        socket->sendTextMessage(QString::fromUtf8(text));
        emit q->written(text);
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

    // A connection that has ended (or a new one on the same socket) owes nothing to the last.
    void reset()
    {
        dropQueue();
        stalledSince.reset();
        closingSince.reset();
        policyClosed = false;
        watch->stop();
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
            qWarning().noquote() << QStringLiteral("[%1] %2; the connection is closed (1008).").arg(logName, why);
        }
        socket->close(QWebSocketProtocol::CloseCodePolicyViolated, QString());
        beginClosing();
    }

    // The limits that time alone can reach. True while the connection may still send.
    bool check()
    {
        const milliseconds now = clock();
        if (closingSince) {
            // The close frame waits behind output the peer does not read: end the socket.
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

    void enqueue(QByteArray text, bool frame)
    {
        if (!socket->isValid() || !check())
            return;
        if (queue.empty() && socketHasRoom()) {
            write(text);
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

    void onBytesWritten()
    {
        stalledSince.reset();
        while (!queue.empty() && socketHasRoom() && socket->isValid() && !closingSince) {
            Outgoing next = std::move(queue.front());
            queue.pop_front();
            queuedBytes -= next.text.size();
            write(next.text);
        }
        noteOutput();
    }
};

WebSocketOutput::WebSocketOutput(QWebSocket* socket, const QString& logName, QObject* parent)
    : QObject(parent),
      d(std::make_unique<Impl>())
{
    d->q = this;
    d->socket = socket;
    d->logName = logName;
    d->watch = new QTimer(this);
    d->watch->setInterval(watchIntervalMs);
    connect(socket, &QWebSocket::bytesWritten, this, [this] { d->onBytesWritten(); });
    connect(d->watch, &QTimer::timeout, this, [this] { d->check(); });
    connect(socket, &QWebSocket::stateChanged, this, [this](QAbstractSocket::SocketState state) {
        if (state == QAbstractSocket::UnconnectedState || state == QAbstractSocket::ConnectedState)
            d->reset();
    });
}

WebSocketOutput::~WebSocketOutput() = default;

void WebSocketOutput::sendMessage(const QByteArray& utf8)
{
    d->enqueue(utf8, false);
}

void WebSocketOutput::sendFrame(const QByteArray& utf8)
{
    d->enqueue(utf8, true);
}

bool WebSocketOutput::hasRoom() const
{
    return d->socket->isValid() && !d->closingSince && d->queue.empty() && d->socketHasRoom();
}

void WebSocketOutput::close(int closeCode)
{
    d->socket->close(static_cast<QWebSocketProtocol::CloseCode>(closeCode), QString());
    d->beginClosing();
}

void WebSocketOutput::setClock(Clock clock)
{
    d->clock = clock ? std::move(clock) : Clock(steadyNow);
}

qint64 WebSocketOutput::pendingOutput() const
{
    return d->socket->bytesToWrite() + d->queuedBytes;
}

} // namespace Vexalo::Orvena::QtEx
