#pragma once
#include <QByteArray>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTest>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QStringList>
#include <QTimer>
#include <QUrl>
#include <QUrlQuery>

// Runs the event loop until the condition holds or the time is up; returns the condition.
template<typename Condition>
bool waitUntil(Condition condition, int ms = 20000)
{
    QElapsedTimer clock;
    clock.start();
    while (!condition() && clock.elapsed() < ms)
        QTest::qWait(10);
    return condition();
}

// The loopback stand-in of the maker's services, started for one test.
class ServicesStub
{
public:
    explicit ServicesStub(const QStringList& switches = {})
    {
        process.setProgram(QStringLiteral(VIZA_SERVICES_EXE));
        process.setArguments(switches);
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process.start();
        if (process.waitForStarted(10000) && process.waitForReadyRead(10000)) {
            const QByteArray line = process.readLine().trimmed();
            if (line.startsWith("port "))
                stubPort = line.mid(5).toInt();
        }
    }
    ~ServicesStub() { stop(); }

    void stop()
    {
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished(5000);
        }
    }

    bool isRunning() const { return stubPort > 0 && process.state() == QProcess::Running; }
    int port() const { return stubPort; }
    QString url() const { return QStringLiteral("http://127.0.0.1:%1").arg(stubPort); }

    // Changes switches while it runs; true when the stand-in took them.
    bool set(const QList<std::pair<QString, QString>>& values)
    {
        QUrlQuery query;
        for (const auto& [name, value] : values)
            query.addQueryItem(name, value);
        QUrl target(url() + QStringLiteral("/_stub/set"));
        target.setQuery(query);
        return get(target).first == 200;
    }

    // The requests seen so far, oldest first.
    QJsonArray requests()
    {
        return QJsonDocument::fromJson(get(QUrl(url() + QStringLiteral("/_stub/log"))).second)
            .object()
            .value(QStringLiteral("requests"))
            .toArray();
    }

    QJsonArray requestsTo(const QString& path)
    {
        QJsonArray matching;
        for (const QJsonValue& entry : requests()) {
            if (entry.toObject().value(QStringLiteral("path")).toString() == path)
                matching.append(entry);
        }
        return matching;
    }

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

private:
    QProcess process;
    int stubPort = 0;
};
