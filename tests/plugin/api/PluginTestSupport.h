#pragma once
// A plug-in API server on a loopback port of its own and real WebSocket clients that talk to
// it, for the tests of the adapter and the server.
#include <memory>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QNetworkRequest>
#include <QSignalSpy>
#include <QTest>
#include <QUrl>
#include <QWebSocket>

#include "plugin/api/Adapter.h"
#include "plugin/api/Connection.h"
#include "plugin/api/WebSocketServer.h"

namespace plugin_test {

using namespace Vexalo::Orvena::PluginApi;

// An envelope as a plug-in writes it, with the Data given.
inline QJsonObject request(const QString& method, const QJsonObject& data = {},
                           const QString& id = QStringLiteral("r1"), const QString& version = QStringLiteral("1.2.0"))
{
    return QJsonObject{{QStringLiteral("xWPlugin"), version},
                       {QStringLiteral("Timestamp"), 1700000000000LL},
                       {QStringLiteral("Id"), id},
                       {QStringLiteral("Type"), QStringLiteral("Request")},
                       {QStringLiteral("Method"), method},
                       {QStringLiteral("Data"), data}};
}

inline QString text(const QJsonObject& object)
{
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

// One plug-in: a QWebSocket that keeps every text frame it receives and how it was closed. Its
// waits end as soon as what they wait for happens; their limits are for a slow machine (a
// sanitizer's tree under a parallel test stage) to meet.
inline constexpr int waitLimitMs = 30000;
class Client
{
public:
    explicit Client(const QString& origin = QString())
        : socket(origin)
    {
        QObject::connect(&socket, &QWebSocket::textMessageReceived, [this](const QString& frame) { frames << frame; });
        QObject::connect(&socket, &QWebSocket::disconnected, [this] { closed = true; });
    }

    bool open(quint16 port, const QByteArray& originHeader = {})
    {
        QNetworkRequest opening(QUrl(QStringLiteral("ws://127.0.0.1:%1").arg(port)));
        if (!originHeader.isEmpty())
            opening.setRawHeader("Origin", originHeader);
        socket.open(opening);
        return QTest::qWaitFor([this] { return socket.state() == QAbstractSocket::ConnectedState || closed; },
                               waitLimitMs) &&
               socket.state() == QAbstractSocket::ConnectedState;
    }

    void send(const QJsonObject& object) { socket.sendTextMessage(text(object)); }
    void sendText(const QString& frame) { socket.sendTextMessage(frame); }

    // Waits until `count` frames have come in (or the limit has passed).
    bool waitFrames(qsizetype count, int milliseconds = waitLimitMs)
    {
        return QTest::qWaitFor([&] { return frames.size() >= count; }, milliseconds);
    }
    bool waitClosed(int milliseconds = waitLimitMs)
    {
        return QTest::qWaitFor([&] { return closed; }, milliseconds);
    }

    QJsonObject message(qsizetype index) const
    {
        return QJsonDocument::fromJson(frames.value(index).toUtf8()).object();
    }
    QJsonObject last() const { return message(frames.size() - 1); }

    // Sends one request and waits for the next frame.
    QJsonObject ask(const QJsonObject& object)
    {
        const qsizetype before = frames.size();
        send(object);
        if (!waitFrames(before + 1))
            return {};
        return message(before);
    }

    int closeCode() const { return socket.closeCode(); }

    QWebSocket socket;
    QStringList frames;
    bool closed = false;
};

// An adapter with its server listening on a free loopback port.
struct Server
{
    Server()
    {
        server = new WebSocketServer(&adapter);
        server->listen(0, true);
    }
    quint16 port() const { return server->serverPort(); }

    std::unique_ptr<Client> connect(const QByteArray& originHeader = {})
    {
        auto client = std::make_unique<Client>();
        if (!client->open(port(), originHeader))
            return nullptr;
        return client;
    }

    Adapter adapter;
    WebSocketServer* server = nullptr;
};

// Spins the event loop for a while, for checks that something does not happen.
inline void settle(int milliseconds = 100)
{
    QTest::qWait(milliseconds);
}

} // namespace plugin_test
