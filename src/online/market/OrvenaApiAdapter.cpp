#include "online/market/OrvenaApiAdapter.h"

#include <QDebug>
#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QPointer>

#include "online/http/HttpRequest.h"

namespace Vexalo::Orvena::OrvenaApi {

namespace Http = Viza::Http;

namespace {

// Shared by every adapter, touched only on the GUI thread.
qint32 requestCounter = 0;

constexpr auto requestIdAttribute = QNetworkRequest::Attribute(QNetworkRequest::User);

// A value of the answer for the log: a short prefix of its JSON text.
QString logValue(const QJsonValue& value)
{
    const QByteArray text = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
    return Http::logText(text.mid(1, text.size() - 2));
}

} // namespace

struct Adapter::Impl
{
    QString userAgent = QStringLiteral("orvena VIZA/0.0.0");
    QPointer<QNetworkAccessManager> network;
};

Adapter::Adapter(QNetworkAccessManager* network, QObject* parent)
    : QObject(parent)
    , d(std::make_unique<Impl>())
{
    qRegisterMetaType<Response>();
    qRegisterMetaType<Item>();
    d->network = network;
}

Adapter::~Adapter() = default;

void Adapter::setUserAgent(const QString& userAgent)
{
    d->userAgent = userAgent;
}

QString Adapter::userAgent() const
{
    return d->userAgent;
}

qint32 Adapter::nextRequestId()
{
    return requestCounter + 1;
}

std::optional<QNetworkRequest> Adapter::buildRequest(int type, const QUrlQuery& query) const
{
    QString path;
    switch (type) {
    case RequestType::Search: path = QStringLiteral("/v2/items"); break;
    case RequestType::ApiHealth: path = QStringLiteral("/v2/health"); break;
    case RequestType::OrvenaHealth: path = QStringLiteral("/v2/health/orvena"); break;
    default: qWarning() << "OrvenaApi: Unknown request type" << type; return std::nullopt;
    }
    QUrl url = baseUrl();
    url.setPath(url.path().chopped(url.path().endsWith(u'/') ? 1 : 0) + path);
    if (type == RequestType::Search)
        url.setQuery(query);
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::UserAgentHeader, d->userAgent);
    return request;
}

bool Adapter::requestSearch(const SearchParameters& parameters)
{
    const std::optional<QNetworkRequest> request = buildRequest(RequestType::Search, searchQuery(parameters));
    return request && send(*request);
}

bool Adapter::requestApiHealth()
{
    qWarning() << "requestApiHealth is not implemented";
    return false;
}

bool Adapter::requestOrvenaHealth()
{
    qWarning() << "requestOrvenaHealth is not implemented";
    return false;
}

bool Adapter::requestCustomRanking(const SearchParameters&)
{
    qWarning() << "Adapter::requestCustomRanking is deprecated";
    return false;
}

bool Adapter::requestOfficialRanking(quint8&)
{
    qWarning() << "Adapter::requestOfficialRanking is deprecated";
    return false;
}

bool Adapter::requestPickup()
{
    qWarning() << "Adapter::requestPickup is deprecated";
    return false;
}

bool Adapter::send(const QNetworkRequest& prepared)
{
    QNetworkAccessManager* network = d->network;
    if (!network) {
        qWarning() << "OrvenaApi: QNetworkAccessManager is null";
        return false;
    }
    QNetworkRequest request = prepared;
    const qint32 id = ++requestCounter;
    request.setAttribute(requestIdAttribute, id);
    qDebug() << "OrvenaApi: Request" << id << request.url().toString(QUrl::FullyEncoded);
    // A page of search results is a JSON document: its kind bounds what the market may send.
    Http::Request::Options options;
    options.kind = Http::Kind::Json;
    // The adapter owns its requests and is the connection's context: a request still running
    // when it goes is ended with it, and reaches no handler.
    Http::Request* reply = Http::Request::get(network, request, options, this);
    connect(reply, &Http::Request::finished, this,
            [this, reply, id, url = request.url()] { onFinished(reply, id, url); });
    return true;
}

void Adapter::onFinished(Http::Request* reply, qint32 id, const QUrl& url)
{
    if (!reply->succeeded()) {
        emit errorOccurred(reply->errorKey());
        return;
    }
    const QJsonObject body = QJsonDocument::fromJson(reply->body()).object();
    qDebug() << "OrvenaApi: Response info";
    for (auto it = body.begin(); it != body.end(); ++it) {
        if (it.key() != u"data")
            qDebug().noquote() << it.key() << logValue(it.value());
    }
    Response response;
    response.pagination = Pagination::fromJson(body.value(QLatin1String("pagination")).toObject());
    response.kind = body.value(QLatin1String("kind")).toString();
    for (const QJsonValue& element : body.value(QLatin1String("data")).toArray())
        response.data.append(Item::fromJson(element.toObject()));
    const QJsonValue status = body.value(QLatin1String("statusCode"));
    response.statusCode = status.isDouble() && double(status.toInteger()) == status.toDouble() ? status.toInteger() : 0;
    response.message = body.value(QLatin1String("message")).toString();
    response.detail = body.value(QLatin1String("detail")).toString();
    const auto header = [reply](const char* name) { return QString::fromUtf8(reply->rawHeader(name)); };
    response.headers = {header("date"), header("x-cache"), header("x-cache-hits"), header("etag"),
                        header("cache-control"), header("x-cache-age")};
    response.requestId = id;
    if (url.hasQuery())
        response.query = QUrlQuery(url);
    qDebug() << "OrvenaApi: Response" << response.requestId << "[" << response.headers.date
             << "]:" << response.headers.etag << response.headers.cacheControl << response.headers.xCacheAge;
    emit responseReceived(response);
}

} // namespace Vexalo::Orvena::OrvenaApi
