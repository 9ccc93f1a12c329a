#include <QCoreApplication>
#include <QSignalSpy>
#include <QUrlQuery>
#include <gtest/gtest.h>

#include "online/NetworkSeams.h"
#include "online/ServicesStub.h"
#include "online/update/UpdateChecker.h"

using namespace Vexalo::Orvena::VersionChecker;

namespace {

// Points the checker at a stand-in for one test.
struct PointedAt
{
    explicit PointedAt(const QString& url) : saved(versionService()) { versionService().productionUrl = url; }
    ~PointedAt() { versionService() = saved; }
    VersionService saved;
};

QList<std::pair<QString, QString>> queryOf(const QJsonValue& request)
{
    return QUrlQuery(request.toObject().value(QStringLiteral("query")).toString()).queryItems(QUrl::FullyDecoded);
}

} // namespace

TEST(UpdateChecker, SendsItsQueryKeysInOrder)
{
    ServicesStub stub;
    PointedAt pointed(stub.url());
    QCoreApplication::setApplicationVersion(QStringLiteral("1.2.3"));
    QNetworkAccessManager network;
    UpdateChecker checker;
    QSignalSpy received(&checker, &UpdateChecker::infoReceived);
    EXPECT_EQ(checker.planId(), -1);
    checker.requestInfo(&network);
    ASSERT_TRUE(received.wait(5000));
    checker.setPlanId(0);
    checker.requestInfo(&network);
    ASSERT_TRUE(received.wait(5000));
    const QJsonArray requests = stub.requestsTo(QStringLiteral("/info"));
    ASSERT_EQ(requests.size(), 2);
    using Items = QList<std::pair<QString, QString>>;
    const Items base = {{QStringLiteral("app"), QStringLiteral("qxlive")},
                        {QStringLiteral("v"), QStringLiteral("1.2.3")},
                        {QStringLiteral("lang"), checker.lang()},
                        {QStringLiteral("os"), QStringLiteral("windows")}};
    EXPECT_EQ(queryOf(requests.at(0)), base);
    const Items withPlan = base + Items{{QStringLiteral("planId"), QStringLiteral("0")}};
    EXPECT_EQ(queryOf(requests.at(1)), withPlan);
}

TEST(UpdateChecker, ReadsTheAnswer)
{
    struct Case
    {
        QByteArray body;
        Status status;
        QString message;
        QDate date; // invalid: no date
    };
    const std::vector<Case> cases = {
        {R"({"status":"stable","message":"ok","releaseDate":"2024-01-31"})", Status::Stable, QStringLiteral("ok"),
         QDate(2024, 1, 31)},
        {R"({"status":"Latest"})", Status::Latest, {}, {}},
        {R"({"status":"LATEST","releaseDate":"2024-02-30"})", Status::Latest, {}, {}},
        {R"({"status":"EXPIRED","message":"Please update","releaseDate":"2024/01/01"})", Status::Expired,
         QStringLiteral("Please update"), {}},
        {R"({"status":"deprecated"})", Status::Unknown, {}, {}},
        {R"({"status":1})", Status::Unknown, {}, {}},
        {"not json", Status::Unknown, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body.constData());
        const CheckResult result = CheckResult::parse(c.body);
        EXPECT_EQ(result.status, c.status);
        EXPECT_EQ(result.message, c.message);
        EXPECT_EQ(result.releaseDate.isValid(), c.date.isValid());
        if (c.date.isValid()) {
            EXPECT_EQ(result.releaseDate, c.date.startOfDay());
        }
    }
}

TEST(UpdateChecker, AnswersOnceEveryQueryWithoutANetworkError)
{
    ServicesStub stub({QStringLiteral("--version-status"), QStringLiteral("EXPIRED"), QStringLiteral("--version-date"),
                       QStringLiteral("2024-02-30")});
    PointedAt pointed(stub.url());
    QNetworkAccessManager network;
    UpdateChecker checker;
    QSignalSpy received(&checker, &UpdateChecker::infoReceived);
    checker.requestInfo(&network);
    checker.requestInfo(&network);
    ASSERT_TRUE(waitUntil([&] { return received.size() == 2; }));
    EXPECT_EQ(received.at(0).at(0).value<Status>(), Status::Expired);
    EXPECT_FALSE(received.at(0).at(2).toDateTime().isValid());

    // An HTTP error is a network error: nothing is reported.
    ASSERT_TRUE(stub.set({{QStringLiteral("version-http-status"), QStringLiteral("503")}}));
    checker.requestInfo(&network);
    EXPECT_FALSE(received.wait(1000));
}

TEST(UpdateChecker, AnUnknownHostGivesNoAnswer)
{
    PointedAt pointed(QStringLiteral("https://version.unknown.example"));
    SeamNetworkManager network;
    network.unknownHost = QStringLiteral("version.unknown.example");
    UpdateChecker checker;
    QSignalSpy received(&checker, &UpdateChecker::infoReceived);
    QStringList warnings;
    static QStringList* sink = nullptr;
    sink = &warnings;
    const QtMessageHandler previous = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
        if (type == QtWarningMsg)
            sink->append(text);
    });
    checker.requestInfo(&network);
    QTest::qWait(200);
    qInstallMessageHandler(previous);
    EXPECT_TRUE(received.isEmpty());
    EXPECT_TRUE(warnings.contains(QStringLiteral("Failed to check version!")));
    EXPECT_TRUE(warnings.contains(QStringLiteral("Host Not Found!")));
}

TEST(UpdateChecker, TakesTheTerritoryOfTheLocale)
{
    EXPECT_EQ(UpdateChecker::territoryOf(QStringLiteral("ja_JP")), QStringLiteral("JP"));
    EXPECT_EQ(UpdateChecker::territoryOf(QStringLiteral("en_US")), QStringLiteral("US"));
    EXPECT_EQ(UpdateChecker::territoryOf(QStringLiteral("C")), QString());
    EXPECT_EQ(UpdateChecker::territoryOf(QStringLiteral("sr_Latn_RS")), QString());
}
