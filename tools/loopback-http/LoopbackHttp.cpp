#include "LoopbackHttp.h"

#include <memory>

#include <QTcpServer>
#include <QTcpSocket>

namespace {

constexpr qsizetype maxRequestBytes = 16 * 1024 * 1024;

void readRequest(QTcpSocket* socket, QByteArray* buffer, QObject* context, const HttpHandler& handler)
{
    buffer->append(socket->readAll());
    if (buffer->size() > maxRequestBytes) {
        socket->abort();
        return;
    }
    const qsizetype headerEnd = buffer->indexOf("\r\n\r\n");
    if (headerEnd < 0)
        return;
    const QList<QByteArray> lines = buffer->left(headerEnd).split('\n');
    const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
    if (requestLine.size() < 2) {
        socket->abort();
        return;
    }
    HttpRequest request;
    request.method = requestLine.at(0);
    request.url = QUrl(QStringLiteral("http://127.0.0.1") + QString::fromUtf8(requestLine.at(1)));
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const qsizetype colon = lines.at(i).indexOf(':');
        if (colon > 0)
            request.headers.insert(lines.at(i).left(colon).trimmed().toLower(), lines.at(i).mid(colon + 1).trimmed());
    }
    const qsizetype length = request.headers.value("content-length", "0").toLongLong();
    if (length < 0 || length > maxRequestBytes) {
        socket->abort();
        return;
    }
    if (buffer->size() - headerEnd - 4 < length)
        return;
    request.body = buffer->mid(headerEnd + 4, length);
    buffer->clear();
    QObject::disconnect(socket, &QTcpSocket::readyRead, context, nullptr);
    handler(socket, request);
}

} // namespace

void serveHttpRequests(QTcpServer* server, QObject* context, HttpHandler handler)
{
    QObject::connect(server, &QTcpServer::newConnection, context, [server, context, handler] {
        while (QTcpSocket* socket = server->nextPendingConnection()) {
            auto buffer = std::make_shared<QByteArray>();
            QObject::connect(socket, &QTcpSocket::readyRead, context, [socket, buffer, context, handler] {
                readRequest(socket, buffer.get(), context, handler);
            });
            QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        }
    });
}

QByteArray httpReason(int status)
{
    switch (status) {
    case 200:
        return "OK";
    case 302:
        return "Found";
    case 307:
        return "Temporary Redirect";
    case 400:
        return "Bad Request";
    case 401:
        return "Unauthorized";
    case 403:
        return "Forbidden";
    case 404:
        return "Not Found";
    case 413:
        return "Payload Too Large";
    case 500:
        return "Internal Server Error";
    case 503:
        return "Service Unavailable";
    default:
        return "Status";
    }
}

void respondHttp(QTcpSocket* socket, int status, const QByteArray& body, const QByteArray& contentType,
                 const QByteArray& extraHeaders)
{
    QByteArray bytes = "HTTP/1.1 " + QByteArray::number(status) + ' ' + httpReason(status) + "\r\n";
    bytes += "Content-Type: " + contentType + "\r\n";
    bytes += "Content-Length: " + QByteArray::number(body.size()) + "\r\n";
    bytes += extraHeaders;
    bytes += "Connection: close\r\n\r\n" + body;
    socket->write(bytes);
    socket->disconnectFromHost();
}
