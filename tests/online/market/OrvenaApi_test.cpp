#include <QJsonDocument>
#include <QSettings>
#include <QSignalSpy>
#include <gtest/gtest.h>

#include "online/ServicesStub.h"
#include "online/market/OrvenaApiAdapter.h"
#include "online/market/OrvenaApiManager.h"
#include "support/CaptureLog.h"

using namespace Vexalo::Orvena;
using OrvenaApi::Adapter;
using OrvenaApi::SearchParameters;

namespace {

using QueryItems = QList<std::pair<QString, QString>>;

// The market client against the services stand-in, which serves "/v2/items".
class OrvenaApiTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(stub.isRunning());
        QSettings().setValue("services/market", stub.url());
    }
    void TearDown() override { QSettings().remove("services/market"); }

    // The query the stand-in saw for the latest search, decoded.
    QueryItems lastQuery()
    {
        const QJsonArray seen = stub.requestsTo("/v2/items");
        if (seen.isEmpty())
            return {};
        const QUrlQuery query(seen.last().toObject().value("query").toString());
        return query.queryItems(QUrl::FullyDecoded);
    }

    ServicesStub stub;
    QNetworkAccessManager network;
};

Viza::OrvenaApiManager* managerOf(QObject* parent, QNetworkAccessManager* network)
{
    return new Viza::OrvenaApiManager(network, parent);
}

} // namespace

TEST_F(OrvenaApiTest, TheFirstRequestOfTheProcessIsOneAndIdsCountAcrossAdapters)
{
    QObject owner;
    Adapter first(&network);
    Adapter second(&network);
    QSignalSpy firstAnswers(&first, &Adapter::responseReceived);
    QSignalSpy secondAnswers(&second, &Adapter::responseReceived);
    EXPECT_EQ(Adapter::nextRequestId(), 1);
    SearchParameters search{.keyword = "#orvenaVIZA"};
    ASSERT_TRUE(first.requestSearch(search));
    ASSERT_TRUE(second.requestSearch(search));
    // Unsent requests take no id.
    EXPECT_FALSE(first.requestOrvenaHealth());
    Adapter orphan(nullptr);
    CaptureLog log;
    EXPECT_FALSE(orphan.requestSearch(search));
    EXPECT_TRUE(log.has(QtWarningMsg, "OrvenaApi: QNetworkAccessManager is null"));
    ASSERT_TRUE(first.requestSearch(search));
    ASSERT_TRUE(waitUntil([&] { return firstAnswers.size() == 2 && secondAnswers.size() == 1; }));
    QList<qint32> firstIds;
    for (const QList<QVariant>& answer : firstAnswers)
        firstIds.append(answer.at(0).value<OrvenaApi::Response>().requestId);
    std::sort(firstIds.begin(), firstIds.end());
    EXPECT_EQ(firstIds, QList<qint32>({1, 3}));
    EXPECT_EQ(secondAnswers.at(0).at(0).value<OrvenaApi::Response>().requestId, 2);
    EXPECT_EQ(stub.requestsTo("/v2/items").size(), 3);
}

TEST_F(OrvenaApiTest, SearchQueriesCarryTheGivenFieldsInTheServersOrder)
{
    struct Case
    {
        const char* what;
        SearchParameters parameters;
        QueryItems query;
    } cases[] = {
        {"keyword and page 2", {.keyword = "#orvenaVIZA", .pageNum = 2}, {{"keyword", "#orvenaVIZA"}, {"pageNum", "2"}}},
        {"with category 20",
         {.keyword = "#orvenaVIZA", .category = OrvenaApi::Category::Vexalo, .pageNum = 2},
         {{"keyword", "#orvenaVIZA"}, {"category", "vexalo"}, {"pageNum", "2"}}},
        {"category 10", {.keyword = "a", .category = OrvenaApi::Category::Illustration}, {{"keyword", "a"}, {"category", "illustration"}}},
        {"empty keyword", {}, {{"keyword", ""}}},
        {"sort 7", {.keyword = "k", .sort = OrvenaApi::Sort(7)}, {{"keyword", "k"}, {"sort", "newer"}}},
        {"sort by price", {.keyword = "k", .sort = OrvenaApi::Sort::DPrice}, {{"keyword", "k"}, {"sort", "dprice"}}},
        {"category 15", {.keyword = "k", .category = OrvenaApi::Category(15)}, {{"keyword", "k"}}},
        {"discount false", {.keyword = "k", .isUnderDiscount = false}, {{"keyword", "k"}, {"isUnderDiscount", "false"}}},
        {"every field",
         {.keyword = "#配信素材 & more", .sort = OrvenaApi::Sort::Buy, .category = OrvenaApi::Category::Vexalo,
          .isLimitedOnlyOne = true, .isUnderDiscount = true, .pageSize = 40, .pageNum = 3},
         {{"keyword", "#配信素材 & more"}, {"sort", "buy"}, {"category", "vexalo"}, {"isLimitedOnlyOne", "true"},
          {"isUnderDiscount", "true"}, {"pageSize", "40"}, {"pageNum", "3"}}},
    };
    Adapter adapter(&network);
    adapter.setUserAgent("orvena VIZA/test");
    QSignalSpy answers(&adapter, &Adapter::responseReceived);
    for (const Case& c : cases) {
        const qsizetype before = answers.size();
        CaptureLog log;
        ASSERT_TRUE(adapter.requestSearch(c.parameters)) << c.what;
        ASSERT_TRUE(waitUntil([&] { return answers.size() == before + 1; })) << c.what;
        EXPECT_EQ(lastQuery(), c.query) << c.what;
        // The answer carries its own request's query, so callers can tell answers apart.
        EXPECT_EQ(answers.last().at(0).value<OrvenaApi::Response>().query.queryItems(QUrl::FullyDecoded), c.query)
            << c.what;
        if (c.parameters.sort == OrvenaApi::Sort(7)) {
            EXPECT_TRUE(log.has(QtWarningMsg, "Invalid sort 7"));
        }
    }
    // The "#" of a hashtag travels encoded: the server sees the whole keyword.
    EXPECT_TRUE(stub.requestsTo("/v2/items").first().toObject().value("query").toString().startsWith("keyword=%23"));
}

TEST_F(OrvenaApiTest, AnAnswerFillsTheResponseWithItsItemsPagesAndCacheHeaders)
{
    Adapter adapter(&network);
    QSignalSpy answers(&adapter, &Adapter::responseReceived);
    ASSERT_TRUE(adapter.requestSearch({.keyword = "#orvenaVIZA", .category = OrvenaApi::Category::Vexalo, .pageNum = 2}));
    ASSERT_TRUE(waitUntil([&] { return answers.size() == 1; }));
    const auto response = answers.at(0).at(0).value<OrvenaApi::Response>();
    EXPECT_EQ(response.pagination, (OrvenaApi::Pagination{12, 2, 4, 3}));
    EXPECT_EQ(response.statusCode, 200);
    EXPECT_EQ(response.message, "OK");
    ASSERT_TRUE(response.detail.has_value());
    EXPECT_EQ(*response.detail, "");
    EXPECT_EQ(response.headers.xCache, "Hit from stub");
    EXPECT_EQ(response.headers.xCacheHits, "3");
    EXPECT_EQ(response.headers.etag, "\"stub-etag\"");
    EXPECT_EQ(response.headers.cacheControl, "max-age=60");
    EXPECT_EQ(response.headers.xCacheAge, "12");
    EXPECT_FALSE(response.headers.date.isEmpty());
    ASSERT_EQ(response.data.size(), 4);
    const OrvenaApi::Item& first = response.data.at(0);
    EXPECT_EQ(first.id, 200);
    EXPECT_EQ(first.name, "Model 2-1");
    EXPECT_EQ(first.categoryId, 20);
    EXPECT_TRUE(first.metaInfo.isNew);
    EXPECT_EQ(first.owner.name, "Maker 1");
    EXPECT_EQ(first.orvenaUrl, "https://market.orvena.example/items/200");
    EXPECT_TRUE(response.data.at(1).stockInfo.isLimited);
    EXPECT_EQ(response.data.at(1).stockInfo.stockCount, 8);
    // The last item has no "stockInfo": it reads as unlimited, with its prices kept whole.
    const OrvenaApi::Item& last = response.data.at(3);
    EXPECT_EQ(last.stockInfo, OrvenaApi::StockInfo{});
    ASSERT_EQ(last.price.size(), 2);
    EXPECT_EQ(last.price.at(1).toObject().value("discountPercentage").toInt(), 50);
    // The seller goes to the screens in the same shape it came in.
    EXPECT_EQ(OrvenaApi::Owner::fromJson(first.owner.toJson()), first.owner);
    EXPECT_EQ(OrvenaApi::StockInfo::fromJson(response.data.at(1).stockInfo.toJson()), response.data.at(1).stockInfo);
    EXPECT_EQ(OrvenaApi::MetaInfo::fromJson(first.metaInfo.toJson()), first.metaInfo);
}

TEST_F(OrvenaApiTest, BodiesWithoutTheExpectedShapeReadAsDefaults)
{
    struct Case
    {
        const char* body;
    } cases[] = {{"{}"}, {"not json at all"}, {"[1,2]"}, {"{\"data\":{},\"pagination\":[],\"statusCode\":200.5}"}};
    Adapter adapter(&network);
    QSignalSpy answers(&adapter, &Adapter::responseReceived);
    QSignalSpy errors(&adapter, &Adapter::errorOccurred);
    for (const Case& c : cases) {
        ASSERT_TRUE(stub.set({{"market-body", c.body}}));
        const qsizetype before = answers.size();
        ASSERT_TRUE(adapter.requestSearch({.keyword = "k"}));
        ASSERT_TRUE(waitUntil([&] { return answers.size() == before + 1; })) << c.body;
        const auto response = answers.last().at(0).value<OrvenaApi::Response>();
        EXPECT_TRUE(response.data.isEmpty()) << c.body;
        EXPECT_EQ(response.pagination, OrvenaApi::Pagination{}) << c.body;
        EXPECT_EQ(response.statusCode, 0) << c.body;
        EXPECT_TRUE(response.message.isEmpty()) << c.body;
        EXPECT_EQ(response.detail, std::optional<QString>(QString())) << c.body;
    }
    EXPECT_EQ(errors.size(), 0);
    // An item's integer with a fraction reads as 0; other keys stand.
    const auto item = OrvenaApi::Item::fromJson(
        QJsonDocument::fromJson(R"({"id":1.5,"favoriteCount":3,"owner":"x","price":{"a":1}})").object());
    EXPECT_EQ(item.id, 0);
    EXPECT_EQ(item.favoriteCount, 3);
    EXPECT_EQ(item.owner, OrvenaApi::Owner{});
    EXPECT_TRUE(item.price.isEmpty());
}

TEST_F(OrvenaApiTest, NetworkAndHttpFailuresArriveAsTheirErrorKeyAndNoResponse)
{
    struct Case
    {
        QList<std::pair<QString, QString>> switches;
        QString key;
    } cases[] = {{{{"market-status", "404"}}, "ContentNotFoundError"},
                 {{{"market-status", "500"}}, "InternalServerError"}};
    QObject owner;
    Viza::OrvenaApiManager* manager = managerOf(&owner, &network);
    EXPECT_EQ(manager->adapter()->userAgent(), "orvena VIZA/2.7.2");
    QSignalSpy answers(manager, &Viza::OrvenaApiManager::responseReceived);
    QSignalSpy errors(manager, &Viza::OrvenaApiManager::errorOccurred);
    for (const Case& c : cases) {
        ASSERT_TRUE(stub.set(c.switches));
        CaptureLog log;
        const qsizetype before = errors.size();
        manager->requestSearch({.keyword = "#orvenaVIZA"});
        ASSERT_TRUE(waitUntil([&] { return errors.size() == before + 1; })) << c.key.toStdString();
        EXPECT_EQ(errors.last().at(0).toString(), c.key);
        EXPECT_TRUE(log.has(QtWarningMsg, ("Orvena API error: \"" + c.key + "\"").toStdString()));
    }
    QSettings().setValue("services/market", "http://127.0.0.1:1");
    manager->requestSearch({.keyword = "#orvenaVIZA"});
    ASSERT_TRUE(waitUntil([&] { return errors.size() == 3; }));
    EXPECT_EQ(errors.last().at(0).toString(), "ConnectionRefusedError");
    QTest::qWait(50);
    EXPECT_EQ(answers.size(), 0);
}

TEST_F(OrvenaApiTest, DeprecatedAndUnbuiltRequestsSendNothing)
{
    QObject owner;
    Viza::OrvenaApiManager* manager = managerOf(&owner, &network);
    Adapter* adapter = manager->adapter();
    const qint32 next = Adapter::nextRequestId();
    CaptureLog log;
    quint8 ranking = 1;
    EXPECT_FALSE(adapter->requestOrvenaHealth());
    EXPECT_FALSE(adapter->requestApiHealth());
    EXPECT_FALSE(adapter->requestCustomRanking({.keyword = " "}));
    EXPECT_FALSE(adapter->requestOfficialRanking(ranking));
    EXPECT_FALSE(adapter->requestPickup());
    EXPECT_FALSE(manager->requestOfficialRanking(2));
    manager->requestCustom({.keyword = " "});
    for (const char* warning : {"requestOrvenaHealth is not implemented", "requestApiHealth is not implemented",
                                "Adapter::requestCustomRanking is deprecated", "Adapter::requestOfficialRanking is deprecated",
                                "Adapter::requestPickup is deprecated"})
        EXPECT_TRUE(log.has(QtWarningMsg, warning)) << warning;
    EXPECT_EQ(Adapter::nextRequestId(), next);
    // The builder still knows the health paths, though nothing sends them.
    EXPECT_EQ(adapter->buildRequest(OrvenaApi::RequestType::OrvenaHealth)->url().path(), "/v2/health/orvena");
    EXPECT_FALSE(adapter->buildRequest(9).has_value());
    EXPECT_TRUE(log.has(QtWarningMsg, "OrvenaApi: Unknown request type 9"));
    QTest::qWait(50);
    EXPECT_TRUE(stub.requestsTo("/v2/items").isEmpty());
    EXPECT_TRUE(stub.requestsTo("/v2/health/orvena").isEmpty());
}

TEST_F(OrvenaApiTest, AReplyFinishingAfterItsAdapterIsGoneIsDroppedSafely)
{
    ASSERT_TRUE(stub.set({{"market-delay-ms", "300"}}));
    auto adapter = std::make_unique<Adapter>(&network);
    bool handled = false;
    QObject::connect(adapter.get(), &Adapter::responseReceived, [&handled] { handled = true; });
    ASSERT_TRUE(adapter->requestSearch({.keyword = "k"}));
    adapter.reset();
    QTest::qWait(800);
    EXPECT_FALSE(handled);
}
