#pragma once
#include <utility>

#include <QByteArray>
#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QUrl>

// A test server of ours on loopback, started for one test: it prints "port N" once it listens.
class LoopbackFixture
{
public:
    LoopbackFixture(const QString& program, const QStringList& switches)
    {
        process.setProgram(program);
        process.setArguments(switches);
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process.start();
        if (process.waitForStarted(10000) && process.waitForReadyRead(10000)) {
            const QByteArray line = process.readLine().trimmed();
            if (line.startsWith("port "))
                listeningPort = line.mid(5).toInt();
        }
    }
    ~LoopbackFixture() { stop(); }
    LoopbackFixture(const LoopbackFixture&) = delete;
    LoopbackFixture& operator=(const LoopbackFixture&) = delete;

    void stop()
    {
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished(5000);
        }
    }

    bool isRunning() const { return listeningPort > 0 && process.state() == QProcess::Running; }
    int port() const { return listeningPort; }
    QString url() const { return QStringLiteral("http://127.0.0.1:%1").arg(listeningPort); }

    // A blocking request of the test itself, answered within five seconds.
    static std::pair<int, QByteArray> get(const QUrl& url, QNetworkRequest::RedirectPolicy policy =
                                                                  QNetworkRequest::ManualRedirectPolicy)
    {
        QNetworkAccessManager network;
        QNetworkRequest request(url);
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, policy);
        QNetworkReply* reply = network.get(request);
        QEventLoop loop;
        QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        QTimer::singleShot(5000, &loop, &QEventLoop::quit);
        loop.exec();
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        const QByteArray body = reply->readAll();
        delete reply;
        return {status, body};
    }

    // The "requests" list of a JSON log page of the server, oldest first.
    QJsonArray requestLog(const QString& path)
    {
        return QJsonDocument::fromJson(get(QUrl(url() + path)).second)
            .object()
            .value(QStringLiteral("requests"))
            .toArray();
    }

private:
    QProcess process;
    int listeningPort = 0;
};
