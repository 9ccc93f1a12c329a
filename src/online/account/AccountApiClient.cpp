#include "online/account/AccountApiClient.h"

#include <QDebug>
#include <QNetworkAccessManager>
#include <QNetworkRequest>
#include <QTimer>

#include "online/account/AccountServices.h"
#include "online/account/SecureEndpoint.h"
#include "online/http/HttpRequest.h"

namespace Vexalo::Orvena::Viza::Account {

namespace {

// An answer of a server that is away or failing, rather than one that refuses: the stored
// account stands in for it within the offline grace.
bool isNetworkError(const Http::Request& request)
{
    if (request.status() >= 500)
        return true;
    static const QStringList away = {
        QStringLiteral("ConnectionRefusedError"),    QStringLiteral("RemoteHostClosedError"),
        QStringLiteral("HostNotFoundError"),         QStringLiteral("TimeoutError"),
        QStringLiteral("OperationCanceledError"),    QStringLiteral("TemporaryNetworkFailureError"),
        QStringLiteral("NetworkSessionFailedError"), QStringLiteral("UnknownNetworkError"),
    };
    return away.contains(request.errorKey());
}

} // namespace

AccountApiClient::AccountApiClient(QNetworkAccessManager* network, bool useDevelopmentServers, QObject* parent)
    : QObject(parent)
    , networkManager(network)
    , useDevelopmentServers(useDevelopmentServers)
{
}

AccountApiClient::~AccountApiClient() = default;

void AccountApiClient::fetchAccount(const QString& accessToken)
{
    const QUrl url(accountServices().accountApi.select(useDevelopmentServers) + QLatin1String("/api/v1/account/"));
    QNetworkAccessManager* network = networkManager.data();
    if (!network || !isSecureEndpoint(url)) {
        // The bearer token never travels in the clear. Answered later, as every request is.
        const QString error = network ? QStringLiteral("account API is not reached over https")
                                      : QStringLiteral("network access manager is gone");
        qWarning() << "account API failed:" << error;
        QTimer::singleShot(0, this, [this, error, network] { emit accountFailed(error, network == nullptr); });
        return;
    }
    QNetworkRequest request(url);
    request.setRawHeader("Authorization", "Bearer " + accessToken.toUtf8());
    Http::Request::Options options;
    options.kind = Http::Kind::Json;
    options.inactivity = std::chrono::milliseconds(transferTimeoutMs);
    // The bearer token goes to the account API alone: a redirect elsewhere ends the request.
    options.sameOrigin = true;
    Http::Request* reply = Http::Request::get(network, request, options, this);
    connect(reply, &Http::Request::finished, this, [this, reply] {
        if (reply->succeeded()) {
            emit accountReceived(reply->takeBody());
            return;
        }
        qWarning() << "account API failed:" << reply->errorString();
        emit accountFailed(reply->errorString(), isNetworkError(*reply));
    });
}

} // namespace Vexalo::Orvena::Viza::Account
