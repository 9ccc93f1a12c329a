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

#include "../LoopbackFixture.h"
#include "../WaitFor.h"

// The loopback LLM server of the tests (tools/llm), started for one test.
class LlmFixtureProcess : public LoopbackFixture
{
public:
    explicit LlmFixtureProcess(const QStringList& switches = {})
        : LoopbackFixture(QStringLiteral(VIZA_LLM_FIXTURE_EXE), switches)
    {
    }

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
    QJsonArray requests() { return requestLog(QStringLiteral("/_fixture/log")); }
    QJsonObject body(qsizetype index)
    {
        return QJsonDocument::fromJson(
                   requests().at(index).toObject().value(QStringLiteral("body")).toString().toUtf8())
            .object();
    }
};
