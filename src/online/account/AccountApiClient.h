#pragma once
#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>

class QNetworkAccessManager;

namespace Vexalo::Orvena::Viza::Account {

// Fetches the signed-in user's account document with the access token.
class AccountApiClient : public QObject
{
    Q_OBJECT
public:
    static constexpr int transferTimeoutMs = 15000;

    AccountApiClient(QNetworkAccessManager* network, bool useDevelopmentServers, QObject* parent = nullptr);
    ~AccountApiClient() override;

    void fetchAccount(const QString& accessToken);

signals:
    void accountReceived(QByteArray accountJson);
    void accountFailed(QString error, bool networkError);

private:
    QPointer<QNetworkAccessManager> networkManager;
    bool useDevelopmentServers = false;
};

} // namespace Vexalo::Orvena::Viza::Account
