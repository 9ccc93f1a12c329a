#pragma once
#include <memory>

#include "plugin/api/Connection.h"

class QWebSocket;

namespace Vexalo::Orvena::PluginApi {

class Adapter;

// One plug-in over one WebSocket; owns the socket. Text frames go to the adapter as parsed
// documents, binary frames are ignored.
class WebSocketConnection : public Connection
{
    Q_OBJECT
public:
    // The largest message a plug-in may send: an icon of several MiB in Base64 still fits. A
    // larger one closes the socket (1009) before it is read into memory.
    static constexpr quint64 maxMessageSize = 16 * 1024 * 1024;

    WebSocketConnection(Adapter* adapter, QWebSocket* socket);
    ~WebSocketConnection() override;

    void send(const QJsonDocument& document) override;
    void sendText(const QByteArray& compactJson) override;
    void close() override;
    void closeWithCode(int closeCode) override;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace Vexalo::Orvena::PluginApi
