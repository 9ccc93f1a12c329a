#include "online/update/UpdateChecker.h"

#include <QCoreApplication>
#include <QDebug>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QNetworkRequest>
#include <QUrlQuery>

#include "online/http/HttpRequest.h"

namespace Vexalo::Orvena::VersionChecker {

namespace Http = Viza::Http;

VersionService& versionService()
{
    static VersionService service;
    return service;
}

CheckResult CheckResult::parse(const QByteArray& body)
{
    const QJsonObject object = QJsonDocument::fromJson(body).object();
    auto text = [&object](const char* key) {
        const QJsonValue value = object.value(QLatin1String(key));
        return value.isString() ? value.toString() : QString();
    };
    CheckResult result;
    const QString status = text("status").toLower();
    if (status == QLatin1String("stable"))
        result.status = Status::Stable;
    else if (status == QLatin1String("expired"))
        result.status = Status::Expired;
    else if (status == QLatin1String("latest"))
        result.status = Status::Latest;
    result.message = text("message");
    const QDate date = QDate::fromString(text("releaseDate"), QStringLiteral("yyyy-MM-dd"));
    if (date.isValid())
        result.releaseDate = date.startOfDay();
    return result;
}

struct UpdateChecker::Impl
{
    QString version;
    QString os = QStringLiteral("windows");
    QString lang;
    int planId = -1;
};

QString UpdateChecker::territoryOf(const QString& localeName)
{
    const QStringList parts = localeName.split(QLatin1Char('_'));
    return parts.size() == 2 ? parts.at(1) : QString();
}

UpdateChecker::UpdateChecker(QObject* parent)
    : QObject(parent)
    , d(std::make_unique<Impl>())
{
    d->version = QCoreApplication::applicationVersion();
    const QString localeName = QLocale::system().name();
    d->lang = territoryOf(localeName);
    if (d->lang.isEmpty())
        qWarning() << "Unexpected locale" << localeName;
}

UpdateChecker::~UpdateChecker() = default;

void UpdateChecker::setPlanId(int planId) { d->planId = planId; }
int UpdateChecker::planId() const { return d->planId; }
QString UpdateChecker::version() const { return d->version; }
QString UpdateChecker::os() const { return d->os; }
QString UpdateChecker::lang() const { return d->lang; }

void UpdateChecker::requestInfo(QNetworkAccessManager* network)
{
    QUrl url(QStringLiteral("%1/info").arg(versionService().baseUrl()), QUrl::TolerantMode);
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("app"), QStringLiteral("qxlive"));
    query.addQueryItem(QStringLiteral("v"), d->version);
    query.addQueryItem(QStringLiteral("lang"), d->lang);
    query.addQueryItem(QStringLiteral("os"), d->os);
    if (d->planId >= 0)
        query.addQueryItem(QStringLiteral("planId"), QString::number(d->planId));
    url.setQuery(query);
    qInfo() << "orvena API get version";
    qDebug() << url;
    if (!network) {
        qWarning() << "Failed to check version!";
        return;
    }
    // A version answer is a small JSON document: its kind bounds what a server may send.
    Http::Request::Options options;
    options.kind = Http::Kind::Json;
    Http::Request* request = Http::Request::get(network, QNetworkRequest(url), options, this);
    connect(request, &Http::Request::finished, this, [this, request] {
        qInfo() << "orvena API get version result";
        if (!request->succeeded()) {
            qWarning() << "Failed to check version!";
            qDebug() << request->errorKey();
            if (request->failure() == Http::Failure::HostNotFound) {
                qWarning() << "Host Not Found!";
            } else {
                qDebug() << request->status();
                qWarning() << request->errorString();
            }
            return;
        }
        const QByteArray body = request->takeBody();
        qDebug() << Http::logText(body);
        const CheckResult result = CheckResult::parse(body);
        emit infoReceived(result.status, result.message, result.releaseDate);
    });
}

} // namespace Vexalo::Orvena::VersionChecker
