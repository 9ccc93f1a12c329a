#include "online/account/AccountApiClient.h"

#include <QDebug>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

#include "online/account/AccountServices.h"
#include "online/account/SecureEndpoint.h"

namespace Vexalo::Orvena::Viza::Account {

namespace {

bool isNetworkError(QNetworkReply* reply)
{
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (status.isValid() && status.toInt() >= 500)
        return true;
    switch (reply->error()) {
    case QNetworkReply::ConnectionRefusedError:
    case QNetworkReply::RemoteHostClosedError:
    case QNetworkReply::HostNotFoundError:
    case QNetworkReply::TimeoutError:
    case QNetworkReply::OperationCanceledError:
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::NetworkSessionFailedError:
    case QNetworkReply::UnknownNetworkError:
        return true;
    default:
        return false;
    }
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
    request.setTransferTimeout(transferTimeoutMs);
    // The bearer token goes to the account API alone: a redirect elsewhere ends the request.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::SameOriginRedirectPolicy);
    QNetworkReply* reply = network->get(request);
    connect(reply, &QNetworkReply::finished, this, [this, reply] {
        reply->deleteLater();
        if (reply->error() == QNetworkReply::NoError) {
            emit accountReceived(reply->readAll());
            return;
        }
        qWarning() << "account API failed:" << reply->errorString();
        emit accountFailed(reply->errorString(), isNetworkError(reply));
    });
}

} // namespace Vexalo::Orvena::Viza::Account
