#include "fake-editor/FakeEditor.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QWebSocket>
#include <QWebSocketServer>

namespace Vexalo::Orvena::Tools {

FakeEditor::FakeEditor(QObject* parent)
    : QObject(parent),
      server(new QWebSocketServer(QStringLiteral("fake model editor"), QWebSocketServer::NonSecureMode, this))
{
    connect(server, &QWebSocketServer::newConnection, this, &FakeEditor::onConnection);
}

FakeEditor::~FakeEditor()
{
    for (QWebSocket* client : clients)
        client->disconnect(this);
}

bool FakeEditor::listen(quint16 port)
{
    return server->isListening() || server->listen(QHostAddress::LocalHost, port);
}

void FakeEditor::stopListening()
{
    server->close();
}

bool FakeEditor::isListening() const
{
    return server->isListening();
}

quint16 FakeEditor::port() const
{
    return server->serverPort();
}

void FakeEditor::setToken(const QString& value)
{
    token = value;
}

void FakeEditor::setApproved(bool value)
{
    approved = value;
}

void FakeEditor::setModelUid(const QString& uid)
{
    modelUid = uid;
}

void FakeEditor::setEditMode(const QString& mode)
{
    editMode = mode;
}

void FakeEditor::setSilent(bool value)
{
    silent = value;
}

void FakeEditor::notifyExported(const QString& mocPath)
{
    sendText(envelope(QStringLiteral("Event"), QStringLiteral("NotifyMocFileExported"),
                      {{QStringLiteral("Path"), mocPath}}));
}

void FakeEditor::notifyEditMode(const QString& mode)
{
    editMode = mode;
    sendText(envelope(QStringLiteral("Event"), QStringLiteral("NotifyChangeEditMode"),
                      {{QStringLiteral("EditMode"), mode}}));
}

void FakeEditor::sendText(const QString& text)
{
    for (QWebSocket* client : clients)
        client->sendTextMessage(text);
}

void FakeEditor::closeConnections(int code)
{
    for (QWebSocket* client : clients)
        client->close(QWebSocketProtocol::CloseCode(code));
}

int FakeEditor::connectionCount() const
{
    return int(clients.size());
}

QList<QJsonObject> FakeEditor::receivedWith(const QString& method) const
{
    QList<QJsonObject> found;
    for (const QJsonObject& message : messages) {
        if (message.value(QStringLiteral("Method")).toString() == method)
            found.append(message);
    }
    return found;
}

void FakeEditor::onConnection()
{
    while (QWebSocket* client = server->nextPendingConnection()) {
        ++accepted;
        clients.append(client);
        connect(client, &QWebSocket::textMessageReceived, this,
                [this, client](const QString& text) { onMessage(client, text); });
        connect(client, &QWebSocket::disconnected, this, [this, client] {
            clients.removeAll(client);
            closeCode = int(client->closeCode());
            client->deleteLater();
            emit disconnected();
        });
        emit connected();
    }
}

void FakeEditor::onMessage(QWebSocket* client, const QString& text)
{
    const QJsonObject message = QJsonDocument::fromJson(text.toUtf8()).object();
    messages.append(message);
    emit messageReceived(message);
    if (silent)
        return;
    const QString method = message.value(QStringLiteral("Method")).toString();
    if (method == QLatin1String("RegisterPlugin")) {
        const QString given = token.isEmpty() ? QStringLiteral("EditorToken%1").arg(++issued) : token;
        respond(client, method, {{QStringLiteral("Token"), given}});
    } else if (method == QLatin1String("GetIsApproval")) {
        respond(client, method, {{QStringLiteral("Result"), approved}});
    } else if (method == QLatin1String("GetCurrentModelUID")) {
        respond(client, method, {{QStringLiteral("ModelUID"), modelUid}});
    } else if (method == QLatin1String("GetCurrentEditMode")) {
        respond(client, method, {{QStringLiteral("EditMode"), editMode}});
    } else if (method.startsWith(QLatin1String("Notify"))) {
        respond(client, method, message.value(QStringLiteral("Data")).toObject());
    }
}

void FakeEditor::respond(QWebSocket* client, const QString& method, const QJsonObject& data)
{
    client->sendTextMessage(envelope(QStringLiteral("Response"), method, data));
}

QString FakeEditor::envelope(const QString& type, const QString& method, const QJsonObject& data)
{
    const QJsonObject message{{QStringLiteral("Version"), QStringLiteral("0.9.3")},
                              {QStringLiteral("Timestamp"), QDateTime::currentMSecsSinceEpoch()},
                              {QStringLiteral("Type"), type},
                              {QStringLiteral("Method"), method},
                              {QStringLiteral("Data"), data}};
    return QString::fromUtf8(QJsonDocument(message).toJson(QJsonDocument::Compact));
}

} // namespace Vexalo::Orvena::Tools
