#include <QAbstractItemModelTester>
#include <QSettings>
#include <QSignalSpy>

#include "core/CoreFixture.h"
#include "online/ServicesStub.h"
#include "online/market/OrvenaApiAdapter.h"
#include "online/market/OrvenaApiManager.h"
#include "qml/market/OrvenaApiContext.h"
#include "qml/market/OrvenaItemList.h"
#include "support/CaptureLog.h"

using namespace Vexalo::Orvena;
using namespace Vexalo::Orvena::Viza;
using Vexalo::Orvena::Viza::Qml::OrvenaApiContext;

namespace {

OrvenaApi::Item item(qint64 id, qint64 category = 20)
{
    OrvenaApi::Item i;
    i.id = id;
    i.name = QStringLiteral("Item %1").arg(id);
    i.categoryId = category;
    return i;
}

// An answer as the manager relays it: the request's query names its panel.
OrvenaApi::Response answer(const QString& keyword, qint64 page, QList<OrvenaApi::Item> items, qint64 totalPages = 5)
{
    OrvenaApi::Response r;
    r.data = std::move(items);
    r.pagination.page = page;
    r.pagination.totalPages = totalPages;
    r.query = OrvenaApi::searchQuery({.keyword = keyword, .pageNum = page});
    r.requestId = 40 + qint32(page);
    return r;
}

// The market panels' context over a live core whose market is the services stand-in.
class OrvenaApiContextTest : public CoreTest
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(stub.isRunning());
        QSettings().setValue("services/market", stub.url());
        CoreTest::SetUp();
        context = std::make_unique<OrvenaApiContext>(core.get());
        modelsTester = std::make_unique<QAbstractItemModelTester>(context->modelList());
        itemsTester = std::make_unique<QAbstractItemModelTester>(context->itemList());
    }
    void TearDown() override
    {
        modelsTester.reset();
        itemsTester.reset();
        context.reset();
        CoreTest::TearDown();
        QSettings().remove("services/market");
    }

    OrvenaApiManager* manager() const { return core->marketApiManager(); }
    void relay(const OrvenaApi::Response& response) { emit manager()->responseReceived(response); }
    QString name(QAbstractListModel* list, int row) const
    {
        return list->data(list->index(row), int(OrvenaItemList::Role::name)).toString();
    }

    ServicesStub stub{{"--market-stall"}};
    std::unique_ptr<OrvenaApiContext> context;
    std::unique_ptr<QAbstractItemModelTester> modelsTester;
    std::unique_ptr<QAbstractItemModelTester> itemsTester;
};

} // namespace

TEST_F(OrvenaApiContextTest, BeforeAnyAnswerBothPanelsAreEmptyOnPageZeroOfTen)
{
    EXPECT_EQ(context->modelList()->rowCount(), 0);
    EXPECT_EQ(context->itemList()->rowCount(), 0);
    EXPECT_EQ(context->modelList()->objectName(), "Item List");
    EXPECT_EQ(context->modelCurrentPage(), 0);
    EXPECT_EQ(context->itemCurrentPage(), 0);
    EXPECT_EQ(context->modelTotalPages(), 10);
    EXPECT_EQ(context->itemTotalPages(), 10);
    EXPECT_EQ(context->error(), "NoError");
    EXPECT_FALSE(context->modelBusy());
    EXPECT_FALSE(context->itemBusy());
    EXPECT_EQ(context->modelKeyword(), "#orvenaVIZA");
    EXPECT_EQ(context->itemKeyword(), "#配信素材");
    EXPECT_TRUE(context->marketWebUrl().startsWith("https://"));
}

TEST_F(OrvenaApiContextTest, ASearchMarksItsPanelBusyAndASecondOneWhileBusySendsNothing)
{
    QSignalSpy modelBusy(context.get(), &OrvenaApiContext::modelBusyChanged);
    QSignalSpy itemBusy(context.get(), &OrvenaApiContext::itemBusyChanged);
    context->requestSearch("#orvenaVIZA");
    context->requestSearch("#orvenaVIZA", 4);
    context->requestSearch("#配信素材", 2);
    EXPECT_TRUE(context->modelBusy());
    EXPECT_TRUE(context->itemBusy());
    EXPECT_EQ(modelBusy.size(), 1);
    EXPECT_EQ(itemBusy.size(), 1);
    ASSERT_TRUE(waitUntil([&] { return stub.requestsTo("/v2/items").size() == 2; }));
    QTest::qWait(50);
    const QJsonArray seen = stub.requestsTo("/v2/items");
    ASSERT_EQ(seen.size(), 2);
    const auto queryOf = [&seen](int i) {
        return QUrlQuery(seen.at(i).toObject().value("query").toString()).queryItems(QUrl::FullyDecoded);
    };
    using Items = QList<std::pair<QString, QString>>;
    EXPECT_EQ(queryOf(0), (Items{{"keyword", "#orvenaVIZA"}, {"category", "vexalo"}, {"pageNum", "1"}}));
    EXPECT_EQ(queryOf(1), (Items{{"keyword", "#配信素材"}, {"pageNum", "2"}}));

    // A keyword of neither panel is still sent, and its answer changes no panel.
    CaptureLog log;
    context->requestSearch("#other");
    EXPECT_TRUE(log.has(QtWarningMsg, "Invalid keyword \"#other\""));
    relay(answer("#other", 1, {item(1)}));
    EXPECT_EQ(log.count(QtWarningMsg, "Invalid keyword"), 2);
    EXPECT_EQ(context->modelList()->rowCount(), 0);
    EXPECT_TRUE(context->modelBusy());
}

TEST_F(OrvenaApiContextTest, OnlyTheAnswerForTheLatestRequestedPageIsShown)
{
    QSignalSpy pages(context.get(), &OrvenaApiContext::modelCurrentPageChanged);
    QSignalSpy totals(context.get(), &OrvenaApiContext::modelTotalPagesChanged);
    QSignalSpy busy(context.get(), &OrvenaApiContext::modelBusyChanged);
    context->requestSearch("#orvenaVIZA", 1);
    // An error in between frees the panel, so page 3 is asked while page 1 is still on its way.
    emit manager()->errorOccurred("TimeoutError");
    context->requestSearch("#orvenaVIZA", 3);
    CaptureLog log;
    relay(answer("#orvenaVIZA", 1, {item(1)}));
    EXPECT_TRUE(log.has(QtDebugMsg, "Skip response (old request) 41"));
    EXPECT_EQ(context->modelList()->rowCount(), 0);
    EXPECT_TRUE(context->modelBusy());
    EXPECT_EQ(context->error(), "NoError") << "every answer clears the error";

    // The other panel's answer leaves this one alone.
    context->requestSearch("#配信素材", 3);
    relay(answer("#配信素材", 3, {item(7, 10)}, 4));
    EXPECT_EQ(context->modelList()->rowCount(), 0);
    EXPECT_TRUE(context->modelBusy());
    EXPECT_EQ(context->itemList()->rowCount(), 1);
    EXPECT_EQ(context->itemTotalPages(), 4);
    EXPECT_EQ(context->modelTotalPages(), 10);

    pages.clear();
    busy.clear();
    relay(answer("#orvenaVIZA", 3, {item(31), item(32)}, 6));
    ASSERT_EQ(context->modelList()->rowCount(), 2);
    EXPECT_EQ(name(context->modelList(), 1), "Item 32");
    EXPECT_EQ(context->modelCurrentPage(), 3);
    EXPECT_EQ(context->modelTotalPages(), 6);
    EXPECT_FALSE(context->modelBusy());
    EXPECT_EQ(pages.size(), 1);
    EXPECT_EQ(busy.size(), 1);
    EXPECT_GE(totals.size(), 1);
}

TEST_F(OrvenaApiContextTest, AnErrorEmptiesBothPanelsAndKeepsTheirPages)
{
    context->requestSearch("#orvenaVIZA", 2);
    relay(answer("#orvenaVIZA", 2, {item(1), item(2)}, 7));
    context->requestSearch("#配信素材", 1);
    relay(answer("#配信素材", 1, {item(3)}));
    context->requestSearch("#配信素材", 2);
    ASSERT_EQ(context->modelList()->rowCount(), 2);
    QSignalSpy errors(context.get(), &OrvenaApiContext::errorOccurred);
    QSignalSpy modelReset(context->modelList(), &QAbstractItemModel::modelReset);
    emit manager()->errorOccurred("HostNotFoundError");
    EXPECT_EQ(context->error(), "HostNotFoundError");
    EXPECT_EQ(context->modelList()->rowCount(), 0);
    EXPECT_EQ(context->itemList()->rowCount(), 0);
    EXPECT_EQ(modelReset.size(), 1);
    EXPECT_FALSE(context->modelBusy());
    EXPECT_FALSE(context->itemBusy());
    EXPECT_EQ(context->modelCurrentPage(), 2);
    EXPECT_EQ(context->modelTotalPages(), 7);
    EXPECT_EQ(context->itemCurrentPage(), 1);
    ASSERT_EQ(errors.size(), 1);
    EXPECT_EQ(errors.at(0).at(0).toString(), "HostNotFoundError");
}

TEST_F(OrvenaApiContextTest, AnAnswerThatIsNoJsonObjectEndsAsAnErrorInsteadOfAPanelBusyForGood)
{
    ASSERT_TRUE(stub.set({{"market-stall", "false"}, {"market-body", "<html>maintenance</html>"}}));
    QSignalSpy errors(context.get(), &OrvenaApiContext::errorOccurred);
    context->requestSearch("#orvenaVIZA", 1);
    ASSERT_TRUE(waitUntil([&] { return errors.size() == 1; }));
    EXPECT_EQ(context->error(), "UnknownContentError");
    EXPECT_FALSE(context->modelBusy());
    EXPECT_FALSE(context->itemBusy());

    // Once the server answers properly, a retry shows the page.
    ASSERT_TRUE(stub.set({{"market-body", ""}}));
    context->requestSearch("#orvenaVIZA", 2);
    ASSERT_TRUE(waitUntil([&] { return !context->modelBusy(); }));
    EXPECT_EQ(context->error(), "NoError");
    EXPECT_EQ(context->modelCurrentPage(), 2);
    EXPECT_EQ(context->modelTotalPages(), 3);
    EXPECT_EQ(context->modelList()->rowCount(), 4);
}

TEST_F(OrvenaApiContextTest, ACustomRequestOnlyReachesTheDeprecatedRanking)
{
    const qint32 next = OrvenaApi::Adapter::nextRequestId();
    CaptureLog log;
    QSignalSpy busy(context.get(), &OrvenaApiContext::modelBusyChanged);
    context->requestCustom();
    EXPECT_TRUE(log.has(QtWarningMsg, "Adapter::requestCustomRanking is deprecated"));
    EXPECT_EQ(OrvenaApi::Adapter::nextRequestId(), next);
    EXPECT_EQ(busy.size(), 0);
}

TEST(OrvenaItemListTest, RowsGiveTheirRolesAndNothingOutsideThem)
{
    OrvenaItemList list;
    QAbstractItemModelTester tester(&list);
    OrvenaApi::Item model = item(5, 20);
    model.price = QJsonArray{QJsonObject{{"standard", 1200}}};
    model.owner = {9, "Maker", "https://example.test/a.png"};
    model.stockInfo = {true, false, 50, 8};
    model.metaInfo = {false, true};
    list.setItems({model, item(6, 10), item(7, 5)});

    struct Case
    {
        int row;
        QString categoryName;
    } cases[] = {{0, "Vexalo"}, {1, "イラスト"}, {2, ""}};
    for (const Case& c : cases)
        EXPECT_EQ(list.data(list.index(c.row), int(OrvenaItemList::Role::categoryName)).toString(), c.categoryName);

    const auto at = [&list](OrvenaItemList::Role role) { return list.data(list.index(0), int(role)); };
    EXPECT_EQ(at(OrvenaItemList::Role::id).toLongLong(), 5);
    EXPECT_EQ(at(OrvenaItemList::Role::price).toJsonArray(), model.price);
    EXPECT_EQ(at(OrvenaItemList::Role::owner).toJsonObject().value("name").toString(), "Maker");
    EXPECT_EQ(at(OrvenaItemList::Role::stockInfo).toJsonObject().value("stockCount").toInt(), 8);
    EXPECT_TRUE(at(OrvenaItemList::Role::metaInfo).toJsonObject().value("isNew").toBool());
    for (int role : {267, 255, 0, 300})
        EXPECT_FALSE(list.data(list.index(0), role).isValid()) << role;
    EXPECT_FALSE(list.data(list.index(3), int(OrvenaItemList::Role::name)).isValid());

    const QHash<int, QByteArray> names = list.roleNames();
    EXPECT_EQ(names.size(), 11);
    EXPECT_EQ(names.value(256), "id");
    EXPECT_EQ(names.value(263), "categoryName");
    EXPECT_EQ(names.value(266), "stockInfo");
    EXPECT_FALSE(names.contains(267));
    EXPECT_EQ(OrvenaItemList::roleName(260), "orvenaUrl");
    EXPECT_TRUE(OrvenaItemList::roleName(267).isEmpty());
}
