#pragma once
#include <functional>

#include <QByteArray>
#include <QHash>
#include <QUrl>

class QObject;
class QTcpServer;
class QTcpSocket;

// The HTTP/1.1 side of our loopback test servers: one request per connection, read whole, then
// handed to the server's handler, which answers and closes.
struct HttpRequest
{
    QByteArray method;
    QUrl url;
    QHash<QByteArray, QByteArray> headers; // names in lower case
    QByteArray body;
};

using HttpHandler = std::function<void(QTcpSocket* socket, const HttpRequest& request)>;

// Reads the request of every connection the server accepts (at most 16 MiB, else the connection
// is dropped) and calls the handler with it, in the context's thread.
void serveHttpRequests(QTcpServer* server, QObject* context, HttpHandler handler);
QByteArray httpReason(int status);
// A whole answer with its length, after which the connection closes.
void respondHttp(QTcpSocket* socket, int status, const QByteArray& body,
                 const QByteArray& contentType = "application/json", const QByteArray& extraHeaders = {});
