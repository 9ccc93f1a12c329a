#pragma once
#include <optional>

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QMetaType>
#include <QObject>
#include <QString>
#include <QUrl>
#include <QUrlQuery>

// The model market's web API, version 2: its request kinds and the value records of its answers.
namespace Vexalo::Orvena::OrvenaApi {

class RequestType : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("QML.Element", "auto")
public:
    enum Enum { Search = 0, ApiHealth = 1, OrvenaHealth = 2 };
    Q_ENUM(Enum)
};

struct MetaInfo
{
    Q_GADGET
public:
    bool isGalleryItem = false;
    bool isNew = false;

    static MetaInfo fromJson(const QJsonObject& object);
    QJsonObject toJson() const;
    bool operator==(const MetaInfo&) const = default;
};

// The seller.
struct Owner
{
    Q_GADGET
public:
    qint64 id = 0;
    QString name;
    QString imageUrl;

    static Owner fromJson(const QJsonObject& object);
    QJsonObject toJson() const;
    bool operator==(const Owner&) const = default;
};

struct StockInfo
{
    Q_GADGET
public:
    bool isLimited = false;
    bool isSoldOut = false;
    qint64 stockLimit = 0;
    qint64 stockCount = 0;

    static StockInfo fromJson(const QJsonObject& object);
    QJsonObject toJson() const;
    bool operator==(const StockInfo&) const = default;
};

struct Item
{
    Q_GADGET
public:
    qint64 id = 0;
    QString name;
    QString thumbnailUrl;
    // Kept exactly as the server sent it; the screens read the prices.
    QJsonArray price;
    QString orvenaUrl;
    qint64 favoriteCount = 0;
    qint64 categoryId = 0;
    MetaInfo metaInfo;
    Owner owner;
    StockInfo stockInfo;

    static Item fromJson(const QJsonObject& object);
    bool operator==(const Item&) const = default;
};

struct Pagination
{
    qint64 totalCount = 0;
    qint64 page = 0;
    qint64 itemsPerPage = 0;
    qint64 totalPages = 0;

    static Pagination fromJson(const QJsonObject& object);
    bool operator==(const Pagination&) const = default;
};

struct ResponseHeaders
{
    QString date;
    QString xCache;
    QString xCacheHits;
    QString etag;
    QString cacheControl;
    QString xCacheAge;
};

struct Response
{
    Q_GADGET
public:
    QList<Item> data;
    Pagination pagination;
    QString kind;
    ResponseHeaders headers;
    qint64 statusCode = 0;
    QString message;
    std::optional<QString> detail;
    qint32 requestId = 0;
    QUrlQuery query;
};

enum class Sort : int { Newer = 0, Views = 1, Favorite = 2, Buy = 3, DPrice = 4, APrice = 5 };
enum class Category : int { Illustration = 10, Vexalo = 20 };

// A search names the fields it sets; the others stay absent and are not sent.
struct SearchParameters
{
    QString keyword = {};
    std::optional<Sort> sort = std::nullopt;
    std::optional<Category> category = std::nullopt;
    std::optional<bool> isLimitedOnlyOne = std::nullopt;
    std::optional<bool> isUnderDiscount = std::nullopt;
    std::optional<qint64> pageSize = std::nullopt;
    std::optional<qint64> pageNum = std::nullopt;
};

// The wire text of a sort; an unknown one is logged and sent as "newer".
QString sortText(Sort sort);
QString boolText(bool value);
// The search's query items in the server's order; absent fields are not sent.
QUrlQuery searchQuery(const SearchParameters& parameters);
// The API's base URL: the setting "services/market", else the market's own address.
QUrl baseUrl();
// The market web site (its search page): the setting "services/marketWeb", else the site's address.
QUrl webUrl();

} // namespace Vexalo::Orvena::OrvenaApi

Q_DECLARE_METATYPE(Vexalo::Orvena::OrvenaApi::MetaInfo)
Q_DECLARE_METATYPE(Vexalo::Orvena::OrvenaApi::Owner)
Q_DECLARE_METATYPE(Vexalo::Orvena::OrvenaApi::StockInfo)
Q_DECLARE_METATYPE(Vexalo::Orvena::OrvenaApi::Item)
Q_DECLARE_METATYPE(Vexalo::Orvena::OrvenaApi::Response)
