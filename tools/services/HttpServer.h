#pragma once
#include <functional>

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QTcpServer>
#include <QUrl>

#include "LoopbackHttp.h"

class QTcpSocket;

struct HttpResponse
{
    int status = 200;
    QByteArray contentType = "application/json";
    QByteArray body;
    QList<std::pair<QByteArray, QByteArray>> headers;
    // The answer is held back this long.
    int delayMs = 0;
    // The headers go out, the body never does, and the connection stays open.
    bool stallAfterHeaders = false;
    // Only this many bytes of the body go out before the connection closes (-1: all of it).
    qsizetype truncateAt = -1;
};

// A small HTTP server on 127.0.0.1: one request per connection, answered by a handler.
class HttpServer : public QObject
{
    Q_OBJECT
public:
    using Handler = std::function<HttpResponse(const HttpRequest&)>;

    explicit HttpServer(Handler handler, QObject* parent = nullptr);
    bool listen(quint16 port);
    quint16 port() const { return server.serverPort(); }

private:
    void answer(QTcpSocket* socket, const HttpRequest& request);

    Handler handler;
    QTcpServer server;
};
