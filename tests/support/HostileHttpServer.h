#pragma once

#include <zlib.h>

#include <QByteArray>
#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>

// A loopback HTTP server that answers every request the way a hostile or broken server would,
// so a client's bounds can be tried against each. It counts the requests it was sent and the
// body bytes it wrote.
class HostileHttpServer : public QObject
{
public:
    enum class Answer {
        // 200 without a length, then a body without end, as fast as the client takes it.
        Flood,
        // 200 without a length, then one byte every `dripEveryMs`.
        Drip,
        // 200 declaring a length far above any limit (50 GB), then a body without end.
        DeclaresHuge,
        // `statusLine` declaring `size` bytes and sending them all: the honest answer.
        Exact,
        // 200 without a length, `size` bytes, then the connection closes.
        ExactUndeclared,
        // 200 declaring `size` bytes and sending them `dripBytes` every `dripEveryMs`.
        SlowExact,
        // 200 declaring a few bytes and then sending without end.
        DeclaresLess,
        // 200 declaring more than it sends, then the connection closes.
        DeclaresMoreThenCloses,
        // 200 with Content-Encoding gzip: a small body that inflates to a gigabyte of zeros.
        GzipBomb,
        // 302 to the same path, for ever.
        RedirectLoop,
        // 302 to the same path on another host (`redirectHost`).
        RedirectElsewhere,
        // 302 to the same path on this server, once, then the honest answer.
        RedirectHere,
        // The headers of a 200 declaring a length, then nothing, with the connection open.
        HeadersThenSilence,
        // A request read and never answered.
        Silence,
        // 500 without a length and a body without end.
        ErrorFlood,
    };

    explicit HostileHttpServer(Answer answer, const QHostAddress& address = QHostAddress::LocalHost)
        : answer(answer)
    {
        connect(&server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = server.nextPendingConnection())
                serve(socket);
        });
        server.listen(address);
    }

    bool isListening() const { return server.isListening(); }
    QUrl url(const QString& path) const
    {
        return QUrl(
            QStringLiteral("http://%1:%2%3").arg(server.serverAddress().toString()).arg(server.serverPort()).arg(path));
    }
    quint16 port() const { return server.serverPort(); }
    int requests() const { return requestCount; }
    qint64 sent() const { return bytesSent; }

    // The body of an Exact answer: `size` bytes of `fill`.
    qint64 size = 1024;
    char fill = '{';
    QByteArray contentType = "application/json";
    QByteArray statusLine = "200 OK";
    int dripEveryMs = 200;
    int dripBytes = 1;
    // Where RedirectElsewhere points (port 0: this server's own).
    QString redirectHost = QStringLiteral("127.0.0.2");
    quint16 redirectPort = 0;

    // What a GzipBomb sends: a gigabyte of zeros in about a megabyte, made once.
    static const QByteArray& gzipBomb()
    {
        static const QByteArray bomb = gzipOfZeros(qint64(1) << 30);
        return bomb;
    }

    // The gzip member of `inflated` zero bytes, deflated at the highest level.
    static QByteArray gzipOfZeros(qint64 inflated)
    {
        z_stream stream{};
        deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, 15 + 16, 9, Z_DEFAULT_STRATEGY);
        static const QByteArray zeros(1 << 20, '\0');
        QByteArray out;
        QByteArray buffer(1 << 16, Qt::Uninitialized);
        qint64 left = inflated;
        int flush = Z_NO_FLUSH;
        do {
            const qint64 take = std::min<qint64>(left, zeros.size());
            left -= take;
            flush = left == 0 ? Z_FINISH : Z_NO_FLUSH;
            stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(zeros.constData()));
            stream.avail_in = uInt(take);
            do {
                stream.next_out = reinterpret_cast<Bytef*>(buffer.data());
                stream.avail_out = uInt(buffer.size());
                deflate(&stream, flush);
                out.append(buffer.constData(), buffer.size() - int(stream.avail_out));
            } while (stream.avail_out == 0);
        } while (flush != Z_FINISH);
        deflateEnd(&stream);
        return out;
    }

private:
    void serve(QTcpSocket* socket)
    {
        socket->setParent(this);
        connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
            QByteArray seen = socket->property("seen").toByteArray() + socket->readAll();
            socket->setProperty("seen", seen);
            const qsizetype end = seen.indexOf("\r\n\r\n");
            if (end < 0 || socket->property("answered").toBool())
                return;
            socket->setProperty("answered", true);
            ++requestCount;
            const QList<QByteArray> line = seen.left(seen.indexOf("\r\n")).split(' ');
            const QByteArray path = line.size() > 1 ? line[1] : QByteArray("/");
            respond(socket, path);
        });
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    }

    void head(QTcpSocket* socket, const QByteArray& status, const QByteArray& headers)
    {
        socket->write("HTTP/1.1 " + status + "\r\nContent-Type: " + contentType + "\r\nConnection: close\r\n" +
                      headers + "\r\n");
    }

    void respond(QTcpSocket* socket, const QByteArray& path)
    {
        switch (answer) {
        case Answer::Flood:
            head(socket, "200 OK", {});
            endless(socket);
            break;
        case Answer::ErrorFlood:
            head(socket, "500 Internal Server Error", {});
            endless(socket);
            break;
        case Answer::DeclaresHuge:
            head(socket, "200 OK", "Content-Length: 50000000000\r\n");
            endless(socket);
            break;
        case Answer::DeclaresLess:
            head(socket, "200 OK", "Content-Length: 16\r\n");
            endless(socket);
            break;
        case Answer::Exact:
            head(socket, statusLine, "Content-Length: " + QByteArray::number(size) + "\r\n");
            bytesSent += socket->write(QByteArray(size, fill));
            socket->disconnectFromHost();
            break;
        case Answer::ExactUndeclared:
            head(socket, "200 OK", {});
            bytesSent += socket->write(QByteArray(size, fill));
            socket->disconnectFromHost();
            break;
        case Answer::SlowExact: {
            head(socket, "200 OK", "Content-Length: " + QByteArray::number(size) + "\r\n");
            auto* drip = new QTimer(socket);
            connect(drip, &QTimer::timeout, socket, [this, socket, drip] {
                const qint64 left = size - socket->property("written").toLongLong();
                const qint64 take = std::min<qint64>(left, dripBytes);
                bytesSent += socket->write(QByteArray(take, fill));
                socket->setProperty("written", size - left + take);
                if (take == left) {
                    drip->stop();
                    socket->disconnectFromHost();
                }
            });
            drip->start(dripEveryMs);
            break;
        }
        case Answer::DeclaresMoreThenCloses:
            head(socket, "200 OK", "Content-Length: 1000\r\n");
            bytesSent += socket->write(QByteArray(10, fill));
            socket->disconnectFromHost();
            break;
        case Answer::GzipBomb: {
            const QByteArray& bomb = gzipBomb();
            head(socket, "200 OK",
                 "Content-Encoding: gzip\r\nContent-Length: " + QByteArray::number(bomb.size()) + "\r\n");
            bytesSent += socket->write(bomb);
            socket->disconnectFromHost();
            break;
        }
        case Answer::RedirectLoop:
            head(socket, "302 Found", "Location: " + path + "\r\nContent-Length: 0\r\n");
            socket->disconnectFromHost();
            break;
        case Answer::RedirectElsewhere:
            head(socket, "302 Found",
                 "Location: http://" + redirectHost.toUtf8() + ":" +
                     QByteArray::number(redirectPort ? redirectPort : port()) + path + "\r\nContent-Length: 0\r\n");
            socket->disconnectFromHost();
            break;
        case Answer::RedirectHere:
            if (!path.endsWith("/here")) {
                head(socket, "302 Found", "Location: " + path + "/here\r\nContent-Length: 0\r\n");
            } else {
                head(socket, "200 OK", "Content-Length: " + QByteArray::number(size) + "\r\n");
                bytesSent += socket->write(QByteArray(size, fill));
            }
            socket->disconnectFromHost();
            break;
        case Answer::HeadersThenSilence:
            head(socket, "200 OK", "Content-Length: 1000\r\n");
            break;
        case Answer::Silence:
            break;
        case Answer::Drip: {
            head(socket, "200 OK", {});
            auto* drip = new QTimer(socket);
            connect(drip, &QTimer::timeout, socket,
                    [this, socket] { bytesSent += socket->write(QByteArray(dripBytes, fill)); });
            drip->start(dripEveryMs);
            break;
        }
        }
    }

    void endless(QTcpSocket* socket)
    {
        connect(socket, &QTcpSocket::bytesWritten, socket, [this, socket] { flood(socket); });
        flood(socket);
    }

    void flood(QTcpSocket* socket)
    {
        const QByteArray block(64 * 1024, fill);
        while (socket->state() == QAbstractSocket::ConnectedState && socket->bytesToWrite() < 4 * block.size())
            bytesSent += socket->write(block);
    }

    QTcpServer server;
    Answer answer;
    int requestCount = 0;
    qint64 bytesSent = 0;
};
