#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>

// A loopback HTTP server that answers every request with 200 and a body without end: either
// as fast as the client takes it (a few hundred KiB kept queued) or one byte per `dripEvery`.
// It counts what it sent, so a test can tell how much the client took in.
class EndlessHttpServer : public QObject
{
public:
    enum class Mode { Flood, Drip };

    explicit EndlessHttpServer(Mode mode, int dripEveryMs = 50)
        : mode(mode),
          dripEveryMs(dripEveryMs)
    {
        connect(&server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = server.nextPendingConnection())
                serve(socket);
        });
        server.listen(QHostAddress::LocalHost);
    }

    bool isListening() const { return server.isListening(); }
    QUrl url(const QString& path) const
    {
        return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(server.serverPort()).arg(path));
    }
    qint64 sent() const { return bytesSent; }

private:
    void serve(QTcpSocket* socket)
    {
        socket->setParent(this);
        // Headers as soon as a request line came; no length, so the body ends only with the socket.
        connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
            socket->readAll();
            if (socket->property("answered").toBool())
                return;
            socket->setProperty("answered", true);
            socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\nConnection: close\r\n\r\n");
            if (mode == Mode::Flood) {
                connect(socket, &QTcpSocket::bytesWritten, socket, [this, socket] { flood(socket); });
                flood(socket);
            } else {
                auto* drip = new QTimer(socket);
                connect(drip, &QTimer::timeout, socket, [this, socket] { bytesSent += socket->write("x"); });
                drip->start(dripEveryMs);
            }
        });
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    }

    void flood(QTcpSocket* socket)
    {
        static const QByteArray block(64 * 1024, '{');
        while (socket->state() == QAbstractSocket::ConnectedState && socket->bytesToWrite() < 4 * block.size())
            bytesSent += socket->write(block);
    }

    QTcpServer server;
    Mode mode;
    int dripEveryMs;
    qint64 bytesSent = 0;
};
