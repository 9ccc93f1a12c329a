#pragma once
#include <QCryptographicHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QPointer>
#include <QWebSocket>
#include <QWebSocketServer>

// A loopback WebSocket server that speaks what the streaming program's server speaks to a
// caption client (protocol version 5): Hello, with a challenge when a password is set;
// Identified for a right answer, a close with 4009 for a wrong one; a RequestResponse for each
// request. It keeps every message it received, and each input's text.
class ObsStandInServer : public QObject
{
public:
    struct Received
    {
        int connection;
        QJsonObject message;
    };

    explicit ObsStandInServer(QString password = {})
        : server(QStringLiteral("obs stand-in"), QWebSocketServer::NonSecureMode),
          password(std::move(password))
    {
        server.listen(QHostAddress::LocalHost);
        connect(&server, &QWebSocketServer::newConnection, this, [this] {
            while (QWebSocket* socket = server.nextPendingConnection())
                accept(socket);
        });
    }

    QString url() const { return QStringLiteral("ws://127.0.0.1:%1").arg(server.serverPort()); }
    quint16 port() const { return server.serverPort(); }
    void close() { server.close(); }

    // The answer a client must give to this challenge and salt.
    static QString expectedAuthentication(const QString& password, const QString& challenge, const QString& salt)
    {
        const QByteArray secret =
            QCryptographicHash::hash((password + salt).toUtf8(), QCryptographicHash::Sha256).toBase64();
        return QString::fromLatin1(
            QCryptographicHash::hash(secret + challenge.toUtf8(), QCryptographicHash::Sha256).toBase64());
    }

    // Sent in place of the next Hello and Identified, for the malformed message tests.
    void sendRaw(const QString& text)
    {
        for (const auto& socket : sockets)
            if (socket)
                socket->sendTextMessage(text);
    }
    void dropClients(quint16 code = 1001)
    {
        for (const auto& socket : sockets)
            if (socket)
                socket->close(static_cast<QWebSocketProtocol::CloseCode>(code));
    }

    QList<QJsonObject> received(int op) const
    {
        QList<QJsonObject> out;
        for (const auto& entry : log)
            if (entry.message.value(QStringLiteral("op")).toInt() == op)
                out.append(entry.message.value(QStringLiteral("d")).toObject());
        return out;
    }

    int connections = 0;
    int closedConnections = 0;
    QList<quint16> clientCloseCodes;
    QList<Received> log;
    QStringList rawFrames;
    QHash<QString, QString> inputTexts;
    // When set, every request fails with this comment (a null text: no comment at all).
    std::optional<QString> failRequests;
    bool answerIdentify = true;
    bool answerRequests = true;
    const QString challenge = QStringLiteral("+IxH4CnCiqpX1rM9scsNynZzbOe4KhDeYcTNS3PDaeY=");
    const QString salt = QStringLiteral("lM1GncleQOaCu9lT1yeUZhFYnMhsCHW9o0vD/obs=");

private:
    void accept(QWebSocket* socket)
    {
        const int id = ++connections;
        sockets.append(socket);
        connect(socket, &QWebSocket::disconnected, this, [this, socket] {
            ++closedConnections;
            clientCloseCodes.append(socket->closeCode());
            socket->deleteLater();
        });
        connect(socket, &QWebSocket::textMessageReceived, this,
                [this, socket, id](const QString& text) { handle(socket, id, text); });
        QJsonObject hello{{QStringLiteral("obsWebSocketVersion"), QStringLiteral("5.1.0")},
                          {QStringLiteral("rpcVersion"), 1}};
        if (!password.isEmpty())
            hello.insert(QStringLiteral("authentication"),
                         QJsonObject{{QStringLiteral("challenge"), challenge}, {QStringLiteral("salt"), salt}});
        send(socket, 0, hello);
    }

    void handle(QWebSocket* socket, int id, const QString& text)
    {
        rawFrames.append(text);
        const QJsonObject message = QJsonDocument::fromJson(text.toUtf8()).object();
        log.append({id, message});
        const int op = message.value(QStringLiteral("op")).toInt();
        const QJsonObject d = message.value(QStringLiteral("d")).toObject();
        if (op == 1) {
            if (!password.isEmpty() && d.value(QStringLiteral("authentication")).toString() !=
                                           expectedAuthentication(password, challenge, salt)) {
                socket->close(static_cast<QWebSocketProtocol::CloseCode>(4009),
                              QStringLiteral("Authentication failed."));
                return;
            }
            if (answerIdentify)
                send(socket, 2, QJsonObject{{QStringLiteral("negotiatedRpcVersion"), 1}});
        } else if (op == 6 && answerRequests) {
            const QJsonObject data = d.value(QStringLiteral("requestData")).toObject();
            QJsonObject status{{QStringLiteral("result"), !failRequests.has_value()},
                               {QStringLiteral("code"), failRequests ? 600 : 100}};
            if (failRequests && !failRequests->isNull())
                status.insert(QStringLiteral("comment"), *failRequests);
            if (!failRequests)
                inputTexts.insert(
                    data.value(QStringLiteral("inputName")).toString(),
                    data.value(QStringLiteral("inputSettings")).toObject().value(QStringLiteral("text")).toString());
            send(socket, 7,
                 QJsonObject{{QStringLiteral("requestType"), d.value(QStringLiteral("requestType"))},
                             {QStringLiteral("requestId"), d.value(QStringLiteral("requestId"))},
                             {QStringLiteral("requestStatus"), status}});
        }
    }

    static void send(QWebSocket* socket, int op, const QJsonObject& d)
    {
        socket->sendTextMessage(
            QString::fromUtf8(QJsonDocument(QJsonObject{{QStringLiteral("op"), op}, {QStringLiteral("d"), d}})
                                  .toJson(QJsonDocument::Compact)));
    }

    QWebSocketServer server;
    QString password;
    QList<QPointer<QWebSocket>> sockets;
};
