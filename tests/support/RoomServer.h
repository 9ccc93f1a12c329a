#pragma once
#include <memory>

#include <QByteArray>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QStringList>
#include <QTest>
#include <QUrl>
#include <QUrlQuery>

// The real room server (viza-roomd) for tests: the one the CTest fixture started (its port in
// VIZA_ROOMD_PORT_FILE), or a process of a test's own with switches of its own.
class RoomServer
{
public:
    // A server process of its own; fails the calling test's expectations when it does not start.
    explicit RoomServer(const QStringList& arguments = {})
    {
        process = std::make_unique<QProcess>();
        process->setProgram(QStringLiteral(VIZA_ROOMD));
        process->setArguments(QStringList{QStringLiteral("--port"), QStringLiteral("0")} + arguments);
        process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process->start();
        QElapsedTimer clock;
        clock.start();
        while (serverPort == 0 && process->state() != QProcess::NotRunning && clock.elapsed() < 20000) {
            process->waitForReadyRead(100);
            readLines();
        }
    }
    ~RoomServer()
    {
        if (process && process->state() != QProcess::NotRunning) {
            process->kill();
            process->waitForFinished(5000);
        }
    }

    // The fixture's server; one of this process's own when no fixture runs.
    static RoomServer& shared()
    {
        // Ended when the test program exits, so that no server outlives it.
        static const std::unique_ptr<RoomServer> server = [] {
            QFile file(QStringLiteral(VIZA_ROOMD_PORT_FILE));
            if (file.open(QIODevice::ReadOnly)) {
                const int port = file.readAll().trimmed().toInt();
                if (port > 0)
                    return std::unique_ptr<RoomServer>(new RoomServer(port));
            }
            return std::make_unique<RoomServer>();
        }();
        return *server;
    }

    bool isRunning() const { return serverPort > 0; }
    int port() const { return serverPort; }
    QString address() const { return QStringLiteral("127.0.0.1:%1").arg(serverPort); }

    // Changes a fault switch while it runs.
    bool set(const QString& name, const QString& value) { return control(QStringLiteral("/_rooms/set"), name, value); }
    // Drops the clients of a user name (or "all") as a network that stopped would.
    bool drop(const QString& user) { return control(QStringLiteral("/_rooms/drop"), QStringLiteral("user"), user); }

    // The JSON lines the server has written so far (servers of a test's own only).
    QList<QJsonObject> events()
    {
        if (process)
            readLines();
        return log;
    }
    bool waitForEvent(const QString& event, const QString& field, const QJsonValue& value, int ms = 10000)
    {
        QElapsedTimer clock;
        clock.start();
        do {
            for (const QJsonObject& line : events()) {
                if (line.value(QStringLiteral("event")).toString() == event &&
                    (field.isEmpty() || line.value(field) == value))
                    return true;
            }
            QTest::qWait(20);
        } while (clock.elapsed() < ms);
        return false;
    }

private:
    explicit RoomServer(int port)
        : serverPort(port)
    {}

    void readLines()
    {
        while (process->canReadLine()) {
            const QByteArray line = process->readLine().trimmed();
            if (line.startsWith("port "))
                serverPort = line.mid(5).toInt();
            else if (const QJsonDocument doc = QJsonDocument::fromJson(line); doc.isObject())
                log.append(doc.object());
        }
    }

    bool control(const QString& path, const QString& name, const QString& value)
    {
        QNetworkAccessManager network;
        QUrl url(QStringLiteral("http://127.0.0.1:%1%2").arg(serverPort).arg(path));
        QUrlQuery query;
        query.addQueryItem(name, value);
        url.setQuery(query);
        QNetworkReply* reply = network.get(QNetworkRequest(url));
        QEventLoop loop;
        QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        loop.exec();
        const bool ok = reply->error() == QNetworkReply::NoError;
        reply->deleteLater();
        return ok;
    }

    std::unique_ptr<QProcess> process;
    int serverPort = 0;
    QList<QJsonObject> log;
};
