#include "HttpServer.h"

#include <QHostAddress>
#include <QPointer>
#include <QTcpSocket>
#include <QTimer>

HttpServer::HttpServer(Handler handler, QObject* parent)
    : QObject(parent)
    , handler(std::move(handler))
{
    serveHttpRequests(&server, this, [this](QTcpSocket* socket, const HttpRequest& request) { answer(socket, request); });
}

bool HttpServer::listen(quint16 port)
{
    return server.listen(QHostAddress::LocalHost, port);
}

void HttpServer::answer(QTcpSocket* socket, const HttpRequest& request)
{
    const HttpResponse response = handler(request);
    QByteArray bytes = "HTTP/1.1 " + QByteArray::number(response.status) + ' ' + httpReason(response.status) + "\r\n";
    bytes += "Content-Type: " + response.contentType + "\r\n";
    bytes += "Content-Length: " + QByteArray::number(response.body.size()) + "\r\n";
    for (const auto& [name, value] : response.headers)
        bytes += name + ": " + value + "\r\n";
    bytes += "Connection: close\r\n\r\n";
    if (!response.stallAfterHeaders)
        bytes += response.truncateAt >= 0 ? response.body.left(response.truncateAt) : response.body;
    const bool stall = response.stallAfterHeaders;
    QPointer<QTcpSocket> target(socket);
    auto send = [target, bytes, stall] {
        if (!target)
            return;
        target->write(bytes);
        if (!stall)
            target->disconnectFromHost();
    };
    if (response.delayMs > 0)
        QTimer::singleShot(response.delayMs, this, send);
    else
        send();
}
