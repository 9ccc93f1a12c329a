#include "online/market/OrvenaApi.h"

#include <QDebug>
#include <QJsonValue>
#include <QSettings>

namespace Vexalo::Orvena::OrvenaApi {

namespace {

// Integers arrive as JSON numbers; one with a fraction, or another type, reads as 0.
qint64 integer(const QJsonObject& object, const char* key)
{
    const QJsonValue value = object.value(QLatin1String(key));
    if (!value.isDouble())
        return 0;
    const double number = value.toDouble();
    const qint64 whole = value.toInteger();
    return double(whole) == number ? whole : 0;
}

QString text(const QJsonObject& object, const char* key)
{
    return object.value(QLatin1String(key)).toString();
}

bool flag(const QJsonObject& object, const char* key)
{
    return object.value(QLatin1String(key)).toBool();
}

QJsonObject child(const QJsonObject& object, const char* key)
{
    return object.value(QLatin1String(key)).toObject();
}

QUrl configured(const char* key, const char* fallback)
{
    const QUrl url(QSettings().value(QLatin1String(key)).toString());
    return url.isValid() && !url.isEmpty() ? url : QUrl(QLatin1String(fallback));
}

} // namespace

MetaInfo MetaInfo::fromJson(const QJsonObject& object)
{
    return {flag(object, "isGalleryItem"), flag(object, "isNew")};
}

QJsonObject MetaInfo::toJson() const
{
    return {{QStringLiteral("isGalleryItem"), isGalleryItem}, {QStringLiteral("isNew"), isNew}};
}

Owner Owner::fromJson(const QJsonObject& object)
{
    return {integer(object, "id"), text(object, "name"), text(object, "imageUrl")};
}

QJsonObject Owner::toJson() const
{
    return {{QStringLiteral("id"), id}, {QStringLiteral("name"), name}, {QStringLiteral("imageUrl"), imageUrl}};
}

StockInfo StockInfo::fromJson(const QJsonObject& object)
{
    return {flag(object, "isLimited"), flag(object, "isSoldOut"), integer(object, "stockLimit"),
            integer(object, "stockCount")};
}

QJsonObject StockInfo::toJson() const
{
    return {{QStringLiteral("isLimited"), isLimited},
            {QStringLiteral("isSoldOut"), isSoldOut},
            {QStringLiteral("stockLimit"), stockLimit},
            {QStringLiteral("stockCount"), stockCount}};
}

Item Item::fromJson(const QJsonObject& object)
{
    Item item;
    item.id = integer(object, "id");
    item.name = text(object, "name");
    item.thumbnailUrl = text(object, "thumbnailUrl");
    item.price = object.value(QLatin1String("price")).toArray();
    item.orvenaUrl = text(object, "orvenaUrl");
    item.favoriteCount = integer(object, "favoriteCount");
    item.categoryId = integer(object, "categoryId");
    item.metaInfo = MetaInfo::fromJson(child(object, "metaInfo"));
    item.owner = Owner::fromJson(child(object, "owner"));
    item.stockInfo = StockInfo::fromJson(child(object, "stockInfo"));
    return item;
}

Pagination Pagination::fromJson(const QJsonObject& object)
{
    return {integer(object, "totalCount"), integer(object, "page"), integer(object, "itemsPerPage"),
            integer(object, "totalPages")};
}

QString sortText(Sort sort)
{
    switch (sort) {
    case Sort::Newer: return QStringLiteral("newer");
    case Sort::Views: return QStringLiteral("views");
    case Sort::Favorite: return QStringLiteral("favorite");
    case Sort::Buy: return QStringLiteral("buy");
    case Sort::DPrice: return QStringLiteral("dprice");
    case Sort::APrice: return QStringLiteral("aprice");
    }
    qWarning() << "Invalid sort" << int(sort);
    return QStringLiteral("newer");
}

QString boolText(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

QUrlQuery searchQuery(const SearchParameters& p)
{
    QUrlQuery query;
    // Values travel percent-encoded: a "#" of a hashtag must not end the URL.
    const auto add = [&query](const char* key, const QString& value) {
        query.addQueryItem(QLatin1String(key), QString::fromLatin1(QUrl::toPercentEncoding(value)));
    };
    add("keyword", p.keyword);
    if (p.sort)
        add("sort", sortText(*p.sort));
    if (p.category == Category::Illustration)
        add("category", QStringLiteral("illustration"));
    else if (p.category == Category::Vexalo)
        add("category", QStringLiteral("vexalo"));
    if (p.isLimitedOnlyOne)
        add("isLimitedOnlyOne", boolText(*p.isLimitedOnlyOne));
    if (p.isUnderDiscount)
        add("isUnderDiscount", boolText(*p.isUnderDiscount));
    if (p.pageSize)
        add("pageSize", QString::number(*p.pageSize));
    if (p.pageNum)
        add("pageNum", QString::number(*p.pageNum));
    return query;
}

QUrl baseUrl()
{
    return configured("services/market", "https://api.market.orvena.app");
}

QUrl webUrl()
{
    return configured("services/marketWeb", "https://market.orvena.app");
}

} // namespace Vexalo::Orvena::OrvenaApi
