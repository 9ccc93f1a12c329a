#include "online/account/LoopbackReceiver.h"

#include <memory>
#include <utility>

#include <QHostAddress>
#include <QPointer>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>
#include <QUrlQuery>

#include "online/account/OidcLogging.h"

namespace Vexalo::Orvena::Oidc {

namespace {

QByteArray response(int status, const char* reason, const QByteArray& body)
{
    QByteArray bytes = "HTTP/1.1 " + QByteArray::number(status) + ' ' + reason + "\r\n";
    bytes += "Content-Type: text/html; charset=utf-8\r\n";
    bytes += "Content-Length: " + QByteArray::number(body.size()) + "\r\n";
    bytes += "Connection: close\r\n\r\n";
    return bytes + body;
}

QString escapeHtml(const QString& text)
{
    QString escaped;
    escaped.reserve(text.size());
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '&': escaped += QLatin1String("&amp;"); break;
        case '<': escaped += QLatin1String("&lt;"); break;
        case '>': escaped += QLatin1String("&gt;"); break;
        case '"': escaped += QLatin1String("&quot;"); break;
        default: escaped += c;
        }
    }
    return escaped;
}

} // namespace

LoopbackReceiver::LoopbackReceiver(QObject* parent)
    : QObject(parent)
{
}

LoopbackReceiver::~LoopbackReceiver() = default;

bool LoopbackReceiver::listen(int firstPort, int lastPort, const QString& newPath, const QString& state)
{
    if (server.isListening())
        stop();
    if (firstPort < 1 || lastPort > 65535 || lastPort < firstPort) {
        boundPort = 0;
        qCWarning(lcOidc) << "LoopbackReceiver: invalid port range" << firstPort << "-" << lastPort;
        return false;
    }
    path = newPath;
    expectedState = state;
    answered = false;
    for (int candidate = firstPort; candidate <= lastPort; ++candidate) {
        if (!server.listen(QHostAddress::LocalHost, static_cast<quint16>(candidate)))
            continue;
        boundPort = candidate;
        if (!connected) {
            connect(&server, &QTcpServer::newConnection, this, &LoopbackReceiver::acceptConnections);
            connected = true;
        }
        qCInfo(lcOidc) << "LoopbackReceiver listening on" << redirectUri();
        return true;
    }
    qCWarning(lcOidc) << "LoopbackReceiver: no free port in range" << firstPort << "-" << lastPort;
    return false;
}

void LoopbackReceiver::stop()
{
    if (server.isListening())
        server.close();
    boundPort = 0;
}

QString LoopbackReceiver::redirectUri() const
{
    if (boundPort == 0)
        return {};
    return QStringLiteral("http://127.0.0.1:%1%2").arg(boundPort).arg(path);
}

void LoopbackReceiver::acceptConnections()
{
    while (QTcpSocket* socket = server.nextPendingConnection()) {
        auto* timer = new QTimer(socket);
        timer->setSingleShot(true);
        connect(timer, &QTimer::timeout, socket, [socket] { socket->disconnectFromHost(); });
        timer->start(connectionTimeoutMs);
        auto buffer = std::make_shared<QByteArray>();
        connect(socket, &QTcpSocket::readyRead, this, [this, socket, buffer] { handleData(socket, buffer.get()); });
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        openConnections.removeAll(nullptr);
        openConnections.append(socket);
    }
}

void LoopbackReceiver::closeOtherConnections(QTcpSocket* answering)
{
    // A connection the browser opened beside the real redirect (a prefetch, a second tab, a page
    // of another origin) gets no say once the attempt has its answer.
    const QList<QPointer<QTcpSocket>> open = std::exchange(openConnections, {});
    for (const QPointer<QTcpSocket>& socket : open) {
        if (!socket || socket == answering)
            continue;
        disconnect(socket, &QTcpSocket::readyRead, this, nullptr);
        socket->abort();
        socket->deleteLater();
    }
}

CallbackRequest LoopbackReceiver::parseRequestLine(const QString& line)
{
    CallbackRequest request;
    const QStringList pieces = line.split(QLatin1Char(' '));
    if (pieces.size() < 2)
        return request;
    const QUrl url(QStringLiteral("http://127.0.0.1") + pieces.at(1));
    request.path = url.path(QUrl::FullyDecoded);
    const QUrlQuery query(url);
    auto item = [&query](const char* key) {
        const QStringList values = query.allQueryItemValues(QLatin1String(key), QUrl::FullyDecoded);
        return values.isEmpty() ? QString() : values.first();
    };
    request.code = item("code");
    request.state = item("state");
    request.error = item("error");
    request.errorDescription = item("error_description");
    request.valid = !request.code.isEmpty() || !request.error.isEmpty();
    return request;
}

QByteArray LoopbackReceiver::callbackPage(const CallbackPageTexts& texts, bool success)
{
    const QString title = escapeHtml(success ? texts.successTitle : texts.canceledTitle);
    const QString message = escapeHtml(success ? texts.successMessage : texts.canceledMessage);
    const QString page =
        QStringLiteral("<!doctype html><html lang=\"%1\"><head><meta charset=\"utf-8\"><meta name=\"viewport\" "
                       "content=\"width=device-width,initial-scale=1\"><title>%2</title></head><body "
                       "style=\"font-family:sans-serif;text-align:center;padding:48px;color:#333\"><h2>%2</h2><p>%3</p>"
                       "</body></html>");
    // One pass over the template, so a '%' inside a text is never taken for a placeholder.
    return page.arg(escapeHtml(texts.lang), title, message).toUtf8();
}

void LoopbackReceiver::handleData(QTcpSocket* socket, QByteArray* buffer)
{
    // One redirect per attempt: what a handler of the signal lets run meanwhile is not a second.
    if (answered)
        return;
    buffer->append(socket->readAll());
    const qsizetype lineEnd = buffer->indexOf("\r\n");
    if (lineEnd < 0) {
        if (buffer->size() > maxRequestLineBytes) {
            buffer->clear();
            socket->disconnectFromHost();
        }
        return;
    }
    if (lineEnd > maxRequestLineBytes) {
        buffer->clear();
        socket->disconnectFromHost();
        return;
    }
    const CallbackRequest request = parseRequestLine(QString::fromUtf8(buffer->left(lineEnd)));
    buffer->clear();
    // A connection answers one request; what it sends after it is not read.
    disconnect(socket, &QTcpSocket::readyRead, this, nullptr);
    const bool rejected = !request.valid || (!expectedState.isEmpty() && request.state != expectedState)
        || request.path != path;
    if (rejected) {
        socket->write(response(404, "Not Found", {}));
        socket->flush();
        socket->disconnectFromHost();
        return;
    }
    // This runs inside the socket's own readyRead, and a handler of the signal may run an event
    // loop that deletes what was deleted later: the socket is deleted only once it is back.
    disconnect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    socket->write(response(200, "OK", callbackPage(pageTexts, request.error.isEmpty())));
    socket->flush();
    socket->disconnectFromHost();
    QString errorText = request.error;
    if (!request.error.isEmpty() && !request.errorDescription.isEmpty())
        errorText += QLatin1String(": ") + request.errorDescription;
    answered = true;
    const QPointer<LoopbackReceiver> alive(this);
    const QPointer<QTcpSocket> answering(socket);
    emit callbackReceived(request.code, request.state, errorText);
    if (answering) {
        if (answering->state() == QAbstractSocket::UnconnectedState)
            answering->deleteLater();
        else
            connect(answering, &QTcpSocket::disconnected, answering, &QObject::deleteLater);
    }
    if (!alive)
        return;
    if (server.isListening())
        server.close();
    boundPort = 0;
    closeOtherConnections(socket);
}

} // namespace Vexalo::Orvena::Oidc
