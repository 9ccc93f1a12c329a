#pragma once
#include <chrono>
#include <functional>
#include <memory>

#include <QObject>
#include <QString>

namespace Vexalo::Orvena::PluginApi {

class Adapter;
struct Connection;

// The listening side of the plug-in API: plain ws, one connection per accepted socket. It and
// every connection are children of the adapter, so destroying the adapter ends the transport.
// Connections are accepted and upgraded on a thread of the server's own and then served on the
// adapter's thread, so opening one does not wait for the adapter's thread to be free.
class WebSocketServer : public QObject
{
    Q_OBJECT
public:
    explicit WebSocketServer(Adapter* adapter);
    ~WebSocketServer() override;

    // Nothing when already listening. A port that cannot be bound gives way once to a port
    // the system chooses; serverPort says which.
    void listen(quint16 port, bool localHostOnly);
    // While listening after that move: the port that was asked for and taken; else 0.
    quint16 takenPort() const;
    // Stops accepting and closes every connection (1000).
    void close();
    bool isListening() const;
    quint16 serverPort() const;

    // The first open connection, in acceptance order, that holds exactly this token.
    Connection* findConnection(const QString& token) const;

    // The clock of every connection's output limits, those accepted later too (tests step it).
    void setClock(std::function<std::chrono::milliseconds()> clock);

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace Vexalo::Orvena::PluginApi
