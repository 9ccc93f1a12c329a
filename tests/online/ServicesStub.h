#pragma once
#include <QByteArray>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QHttpMultiPart>
#include <QHttpPart>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QProcess>
#include <QStringList>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <QUrlQuery>

#include "LoopbackFixture.h"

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
class ServicesStub : public LoopbackFixture
{
public:
    explicit ServicesStub(const QStringList& switches = {})
        : LoopbackFixture(QStringLiteral(VIZA_SERVICES_EXE), switches)
    {
    }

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

    // Stores an object past the storage client, which would refuse its size or name, and gives
    // its link; an empty link when the stand-in refused it.
    QUrl storeObject(const QString& folder, const QString& name, const QByteArray& bytes, const QString& key)
    {
        QNetworkAccessManager network;
        auto* form = new QHttpMultiPart(QHttpMultiPart::FormDataType);
        const auto field = [form](const char* field, const QByteArray& value) {
            QHttpPart part;
            part.setHeader(QNetworkRequest::ContentDispositionHeader,
                           QStringLiteral("form-data; name=\"%1\"").arg(QLatin1String(field)));
            part.setBody(value);
            form->append(part);
        };
        field("app", "qxlive");
        field("folder", folder.toUtf8());
        field("file", name.toUtf8());
        field("filebin", bytes);
        field("key", key.toUtf8());
        QNetworkReply* reply = network.post(QNetworkRequest(QUrl(url() + QStringLiteral("/storage"))), form);
        form->setParent(reply);
        waitUntil([reply] { return reply->isFinished(); });
        const bool stored = reply->isFinished() && reply->error() == QNetworkReply::NoError;
        delete reply;
        return stored ? QUrl(url() + QStringLiteral("/storage/") + folder + QLatin1Char('/') + name) : QUrl();
    }

    // The requests seen so far, oldest first.
    QJsonArray requests() { return requestLog(QStringLiteral("/_stub/log")); }

    QJsonArray requestsTo(const QString& path)
    {
        QJsonArray matching;
        for (const QJsonValue& entry : requests()) {
            if (entry.toObject().value(QStringLiteral("path")).toString() == path)
                matching.append(entry);
        }
        return matching;
    }
};
