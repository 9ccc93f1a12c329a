#pragma once
#include <chrono>
#include <functional>
#include <memory>

#include "plugin/api/Connection.h"
#include "qtex/WebSocketOutput.h"

class QWebSocket;

namespace Vexalo::Orvena::PluginApi {

class Adapter;

// One plug-in over one WebSocket; owns the socket. Text frames go to the adapter as their
// UTF-8 text, binary frames are ignored.
//
// What goes out is bounded (QtEx::WebSocketOutput): a plug-in that stops reading must not make the
// program hold every frame event for it. Past maxUnsentBytes on the socket, frame events wait one
// at a time (the newest replaces the waiting one) and other messages wait in a queue of
// maxQueuedBytes; output that moves no byte for stallLimit ends the connection (1008).
class WebSocketConnection : public Connection
{
    Q_OBJECT
public:
    // The largest message a plug-in may send: an icon of several MiB in Base64 still fits. A
    // larger one closes the socket (1009) before it is read into memory.
    static constexpr quint64 maxMessageSize = 16 * 1024 * 1024;
    static constexpr qint64 maxUnsentBytes = QtEx::WebSocketOutput::maxUnsentBytes;
    static constexpr qint64 maxQueuedBytes = QtEx::WebSocketOutput::maxQueuedBytes;
    static constexpr std::chrono::milliseconds stallLimit = QtEx::WebSocketOutput::stallLimit;
    static constexpr std::chrono::milliseconds closeGrace = QtEx::WebSocketOutput::closeGrace;

    using Clock = QtEx::WebSocketOutput::Clock;

    WebSocketConnection(Adapter* adapter, QWebSocket* socket);
    ~WebSocketConnection() override;

    void send(const QJsonDocument& document) override;
    // The frame event: past the bound only the newest one waits.
    void sendText(const QByteArray& compactJson) override;
    void close() override;
    void closeWithCode(int closeCode) override;

    // The monotonic clock of the stall and closing limits (tests step it); null: the steady clock.
    void setClock(Clock clock);
    // Bytes given to the socket and not yet written, and those waiting behind them.
    qint64 pendingOutput() const;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace Vexalo::Orvena::PluginApi
