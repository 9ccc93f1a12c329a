#pragma once
#include <QElapsedTimer>
#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QTest>
#include <QTimer>
#include <QUrlQuery>

// The loopback LLM server of the tests (tools/llm), started for one test.
class LlmFixtureProcess
{
public:
    explicit LlmFixtureProcess(const QStringList& switches = {})
    {
        process.setProgram(QStringLiteral(VIZA_LLM_FIXTURE_EXE));
        process.setArguments(switches);
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process.start();
        if (process.waitForStarted(10000) && process.waitForReadyRead(10000)) {
            const QByteArray line = process.readLine().trimmed();
            if (line.startsWith("port "))
                fixturePort = line.mid(5).toInt();
        }
    }
    ~LlmFixtureProcess()
    {
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished(5000);
        }
    }

    bool isRunning() const { return fixturePort > 0 && process.state() == QProcess::Running; }
    QString url() const { return QStringLiteral("http://127.0.0.1:%1").arg(fixturePort); }

    bool set(const QList<std::pair<QString, QString>>& values)
    {
        QUrlQuery query;
        for (const auto& [name, value] : values)
            query.addQueryItem(name, QString::fromUtf8(QUrl::toPercentEncoding(value)));
        QUrl target(url() + QStringLiteral("/_fixture/set"));
        target.setQuery(query);
        return get(target).first == 200;
    }
    bool reset() { return get(QUrl(url() + QStringLiteral("/_fixture/reset"))).first == 200; }

    // The requests it answered, oldest first: method, path, headers (names lower-cased), body.
    QJsonArray requests()
    {
        return QJsonDocument::fromJson(get(QUrl(url() + QStringLiteral("/_fixture/log"))).second)
            .object()
            .value(QStringLiteral("requests"))
            .toArray();
    }
    QJsonObject body(qsizetype index)
    {
        return QJsonDocument::fromJson(
                   requests().at(index).toObject().value(QStringLiteral("body")).toString().toUtf8())
            .object();
    }

private:
    static std::pair<int, QByteArray> get(const QUrl& url)
    {
        QNetworkAccessManager network;
        QNetworkReply* reply = network.get(QNetworkRequest(url));
        QEventLoop loop;
        QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        QTimer::singleShot(5000, &loop, &QEventLoop::quit);
        loop.exec();
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        const QByteArray bytes = reply->readAll();
        delete reply;
        return {status, bytes};
    }

    QProcess process;
    int fixturePort = 0;
};

template <typename Condition>
bool waitFor(Condition condition, int ms = 20000)
{
    QElapsedTimer clock;
    clock.start();
    while (!condition()) {
        if (clock.elapsed() > ms)
            return false;
        QTest::qWait(5);
    }
    return true;
}
