#pragma once
#include <chrono>
#include <functional>
#include <memory>

#include <QByteArray>
#include <QObject>
#include <QString>

class QWebSocket;

namespace Vexalo::Orvena::QtEx {

// What one WebSocket sends, bounded: a peer that stops reading must not make the program hold
// every message for it, whichever side opened the socket.
//
// Past maxUnsentBytes on the socket, frames (a stream whose newest message makes the one before
// it worthless) wait one at a time, the newest replacing the waiting one, and other messages wait
// in a queue of maxQueuedBytes; one more closes the connection (1008). Output that moves no byte
// for stallLimit closes it too (1008), logged once per connection. A closing handshake stuck
// behind unsent output ends the socket after closeGrace.
//
// The socket may be opened again after it has ended (a client that reconnects): each connection
// starts with nothing waiting.
class WebSocketOutput : public QObject
{
    Q_OBJECT
public:
    // Unsent bytes on the socket past which messages wait; a reading peer never has this many.
    static constexpr qint64 maxUnsentBytes = 4 * 1024 * 1024;
    // What waits behind them. A single message larger than this still waits when nothing else
    // does.
    static constexpr qint64 maxQueuedBytes = 4 * 1024 * 1024;
    static constexpr std::chrono::milliseconds stallLimit{30000};
    static constexpr std::chrono::milliseconds closeGrace{5000};

    using Clock = std::function<std::chrono::milliseconds()>;

    // The socket is not owned and must outlive this object (make it the socket's child or its
    // sibling). `logName` names the owner in the log lines: "[logName] …".
    WebSocketOutput(QWebSocket* socket, const QString& logName, QObject* parent);
    ~WebSocketOutput() override;

    void sendMessage(const QByteArray& utf8);
    // A message of the repeated stream: past the bound only the newest one waits.
    void sendFrame(const QByteArray& utf8);
    // True while a message sent now goes straight to the socket: nothing waits and the socket
    // is open and under its bound. For requests that are repeated anyway and better left out.
    bool hasRoom() const;
    // Starts the closing handshake; messages sent after it are dropped.
    void close(int closeCode);

    // The monotonic clock of the stall and closing limits (tests step it); null: the steady clock.
    void setClock(Clock clock);
    // Bytes given to the socket and not yet written, and those waiting behind them.
    qint64 pendingOutput() const;

signals:
    // A message handed to the socket, at once or once there was room.
    void written(const QByteArray& utf8);

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace Vexalo::Orvena::QtEx
