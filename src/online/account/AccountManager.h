#pragma once
#include <functional>
#include <memory>

#include <QByteArray>
#include <QDateTime>
#include <QObject>
#include <QString>
#include <QUrl>

#include "online/account/OidcConfig.h"
#include "online/account/TokenSet.h"

class QNetworkAccessManager;

namespace Vexalo::Orvena::Viza {

// The user's session with the maker's account service: browser sign-in, the refresh token in
// the credential store, silent renewal, the cached account in "account.ini" with a seven-day
// offline grace, and sign-out.
class AccountManager : public QObject
{
    Q_OBJECT
public:
    enum class AuthOperation { None = 0, StartupRefresh = 1, SessionRefresh = 2, InteractiveSignIn = 3 };
    Q_ENUM(AuthOperation)

    // The cached account may stand in for this long after the last sign-in.
    static constexpr qint64 offlineGraceSeconds = 604800;
    static inline const QString refreshTokenKey = QStringLiteral("orvena VIZA refreshToken");

    AccountManager(QNetworkAccessManager* network, QObject* parent = nullptr);
    ~AccountManager() override;

    void startupCheck();
    void signIn(const Vexalo::Orvena::Oidc::CallbackPageTexts& pageTexts);
    void logOut();
    void updateAccount();

    QString userName() const;
    QString userId() const;
    bool isBusy() const;
    int planId() const;
    bool isStartupOffline() const;
    // The page of the running browser sign-in, to be opened by hand; empty when none runs.
    QUrl signInUrl() const;

    // Where "account.ini" lies for the application's organisation and name.
    static QString accountIniPath();
    // The wall clock the offline grace and the token freshness are measured with.
    void setClock(std::function<QDateTime()> clock);

signals:
    void uiReady();
    void signedIn();
    void loggedOut();
    void signInFailed(Vexalo::Orvena::Oidc::OidcError error);
    void authenticationFailed();
    void busyChanged(bool busy);
    void accountInfoLoaded();
    void userNameChanged(QString userName);
    void userIdChanged(QString userId);
    void signInUrlChanged(QUrl url);

private:
    void onTokensAcquired(const Vexalo::Orvena::Oidc::TokenSet& tokens);
    void onAuthFailed(Vexalo::Orvena::Oidc::OidcError error, const QString& detail);
    void onBrowserLaunchFailed(const QString& detail);
    void onAccountReceived(const QByteArray& accountJson);
    void onAccountFailed(const QString& error, bool networkError);
    void applyAccountJson(const QByteArray& accountJson);
    void finishUpdate();
    void setBusy(bool busy);
    void emitUiReadyOnce();

    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace Vexalo::Orvena::Viza
