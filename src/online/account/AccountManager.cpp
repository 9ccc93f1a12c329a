#include "online/account/AccountManager.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

#include "online/account/AccountApiClient.h"
#include "online/account/AccountInfo.h"
#include "online/account/AccountServices.h"
#include "online/account/CredentialStore.h"
#include "online/account/NativeAuthFlow.h"
#include "online/account/OidcLogging.h"

namespace Vexalo::Orvena::Viza {

using Oidc::OidcError;
using Oidc::TokenSet;

namespace {

const QString accountJsonKey = QStringLiteral("accountJson");
const QString lastAuthTimeKey = QStringLiteral("lastAuthTime");

// Every read and write opens the file afresh; nothing is held open.
QByteArray readAccountJson()
{
    QSettings ini(AccountManager::accountIniPath(), QSettings::IniFormat);
    return ini.value(accountJsonKey).toByteArray();
}

qint64 readLastAuthTime()
{
    QSettings ini(AccountManager::accountIniPath(), QSettings::IniFormat);
    bool ok = false;
    const qint64 value = ini.value(lastAuthTimeKey).toLongLong(&ok);
    return ok ? value : 0;
}

// The file names the user, their id and plan: only its owner may read it. A missing file is
// made empty with that mode before the settings fill it, since their atomic rewrite keeps the
// mode of the file it replaces; a file an older version left readable is narrowed.
void keepAccountIniPrivate(const QString& path)
{
    constexpr QFileDevice::Permissions ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    const QFileInfo info(path);
    if (info.exists()) {
        QFile::setPermissions(path, ownerOnly);
        return;
    }
    QFile created(path);
    if (QDir().mkpath(info.absolutePath()) && created.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        created.setPermissions(ownerOnly);
}

void writeAccountValue(const QString& key, const QVariant& value)
{
    const QString path = AccountManager::accountIniPath();
    keepAccountIniPrivate(path);
    QSettings ini(path, QSettings::IniFormat);
    ini.setValue(key, value);
    ini.sync();
    if (ini.status() != QSettings::NoError)
        qCWarning(lcAccount) << "Failed to write account.ini:" << key;
}

void removeCachedAccount()
{
    const QString path = AccountManager::accountIniPath();
    if (!QFileInfo::exists(path))
        return;
    keepAccountIniPrivate(path);
    QSettings ini(path, QSettings::IniFormat);
    ini.remove(lastAuthTimeKey);
    ini.remove(accountJsonKey);
    ini.sync();
}

} // namespace

struct AccountManager::Impl
{
    bool useDevelopmentServers = false;
    Oidc::OidcConfig config;
    Oidc::NativeAuthFlow* flow = nullptr;
    Account::AccountApiClient* api = nullptr;
    TokenSet tokens;
    // The refresh token the keychain is known to hold: a silent sign-in that keeps its token
    // does not store it again (a write clears every chunk slot, 64 calls of the secret service,
    // while the GUI thread waits before the first window).
    QString storedRefreshToken;
    bool busy = false;
    QString userName;
    QString userId;
    int planId = -1;
    AuthOperation authOperation = AuthOperation::None;
    bool uiReadyEmitted = false;
    bool startupOffline = false;
    std::function<QDateTime()> clock = [] { return QDateTime::currentDateTimeUtc(); };

    qint64 nowSeconds() const { return clock().toSecsSinceEpoch(); }

    bool withinOfflineGrace() const
    {
        if (readAccountJson().isEmpty())
            return false;
        const qint64 lastAuth = readLastAuthTime();
        if (lastAuth <= 0)
            return false;
        const qint64 now = nowSeconds();
        return now >= lastAuth && now - lastAuth < offlineGraceSeconds;
    }

    bool accessTokenIsFresh() const
    {
        if (tokens.accessToken.isEmpty() || !tokens.receivedAt.isValid() || tokens.expiresIn <= 0)
            return false;
        const qint64 elapsed = tokens.receivedAt.secsTo(clock());
        const qint64 margin = std::min<qint64>(tokens.expiresIn / 2, 30);
        return elapsed >= -margin && elapsed < tokens.expiresIn - margin;
    }
};

AccountManager::AccountManager(QNetworkAccessManager* network, QObject* parent)
    : QObject(parent)
    , d(std::make_unique<Impl>())
{
    const AccountServices& services = accountServices();
    d->useDevelopmentServers = services.useDevelopmentServers;
    d->config.issuer = services.signIn.select(d->useDevelopmentServers);
    d->config.clientId = QStringLiteral("orvena-live-app");
    d->config.scope = QStringLiteral("openid app-api-gateway offline_access");
    d->flow = new Oidc::NativeAuthFlow(network, d->config, this);
    d->api = new Account::AccountApiClient(network, d->useDevelopmentServers, this);
    connect(d->flow, &Oidc::NativeAuthFlow::succeeded, this, &AccountManager::onTokensAcquired);
    connect(d->flow, &Oidc::NativeAuthFlow::failed, this, &AccountManager::onAuthFailed);
    connect(d->flow, &Oidc::NativeAuthFlow::browserLaunchFailed, this, &AccountManager::onBrowserLaunchFailed);
    connect(d->flow, &Oidc::NativeAuthFlow::signInUrlChanged, this, &AccountManager::signInUrlChanged);
    connect(d->api, &Account::AccountApiClient::accountReceived, this, &AccountManager::onAccountReceived);
    connect(d->api, &Account::AccountApiClient::accountFailed, this, &AccountManager::onAccountFailed);
}

AccountManager::~AccountManager() = default;

QString AccountManager::accountIniPath()
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    return QDir::cleanPath(folder + QDir::separator() + QStringLiteral("account.ini"));
}

void AccountManager::setClock(std::function<QDateTime()> clock)
{
    d->clock = clock ? std::move(clock) : [] { return QDateTime::currentDateTimeUtc(); };
}

QString AccountManager::userName() const { return d->userName; }
QString AccountManager::userId() const { return d->userId; }
bool AccountManager::isBusy() const { return d->busy; }
int AccountManager::planId() const { return d->planId; }
bool AccountManager::isStartupOffline() const { return d->startupOffline; }
QUrl AccountManager::signInUrl() const
{
    return d->flow->signInUrl();
}

void AccountManager::startupCheck()
{
    if (!QFileInfo::exists(accountIniPath())) {
        // A first run (or a removed cache) leaves no secret of an earlier installation behind.
        Keychain::deleteChunkedPassword(QString::fromLatin1(Keychain::serviceName));
        Keychain::deleteChunkedPassword(refreshTokenKey);
    }
    d->tokens = TokenSet{};
    d->tokens.refreshToken = Keychain::readChunkedPassword(refreshTokenKey);
    d->storedRefreshToken = d->tokens.refreshToken;
    d->tokens.issuedAt = readLastAuthTime();
    d->authOperation = AuthOperation::None;
    d->startupOffline = false;
    if (d->tokens.refreshToken.isEmpty()) {
        qCDebug(lcAccount) << "Startup: no stored refresh_token, requesting sign-in.";
        emitUiReadyOnce();
        emit loggedOut();
        return;
    }
    qCDebug(lcAccount) << "Startup: silent refresh using stored refresh_token.";
    d->authOperation = AuthOperation::StartupRefresh;
    d->flow->refresh(d->tokens.refreshToken);
}

void AccountManager::onTokensAcquired(const TokenSet& tokens)
{
    qCDebug(lcAccount) << "Tokens acquired.";
    d->authOperation = AuthOperation::None;
    d->startupOffline = false;
    const TokenSet previous = d->tokens;
    d->tokens = tokens;
    if (d->tokens.refreshToken.isEmpty())
        d->tokens.refreshToken = previous.refreshToken;
    if (d->tokens.idToken.isEmpty())
        d->tokens.idToken = previous.idToken;
    if (!d->tokens.refreshToken.isEmpty() && d->tokens.refreshToken != d->storedRefreshToken) {
        if (Keychain::writeChunkedPassword(refreshTokenKey, d->tokens.refreshToken))
            d->storedRefreshToken = d->tokens.refreshToken;
        else
            qCWarning(lcAccount) << "Failed to save refresh_token to keychain.";
    }
    if (tokens.issuedAt > 0)
        writeAccountValue(lastAuthTimeKey, tokens.issuedAt);
    const QByteArray cached = readAccountJson();
    if (!cached.isEmpty())
        applyAccountJson(cached);
    emitUiReadyOnce();
    emit signedIn();
    setBusy(true);
    d->api->fetchAccount(d->tokens.accessToken);
}

void AccountManager::onAuthFailed(OidcError error, const QString& detail)
{
    const AuthOperation operation = d->authOperation;
    d->authOperation = AuthOperation::None;
    const bool transient = error == OidcError::Timeout || error == OidcError::Network;
    auto deleteStoredToken = [this] {
        d->storedRefreshToken.clear();
        if (!Keychain::deleteChunkedPassword(refreshTokenKey))
            qCWarning(lcAccount) << "Failed to delete refresh_token from keychain.";
    };

    switch (operation) {
    case AuthOperation::InteractiveSignIn:
        qCWarning(lcAccount) << "Interactive sign-in failed:" << detail << "code:" << static_cast<int>(error);
        emit signInFailed(error);
        return;
    case AuthOperation::SessionRefresh:
        setBusy(false);
        if (transient) {
            qCWarning(lcAccount) << "Session token refresh failed (transient, keeping session):" << detail;
            return;
        }
        qCWarning(lcAccount) << "Session token refresh failed (re-authentication required):" << detail;
        deleteStoredToken();
        {
            const QString idToken = d->tokens.idToken;
            d->tokens = TokenSet{};
            d->tokens.idToken = idToken;
        }
        emit authenticationFailed();
        return;
    case AuthOperation::None:
    case AuthOperation::StartupRefresh:
        if (transient && d->withinOfflineGrace()) {
            qCDebug(lcAccount) << "Within offline grace period: starting with cached account info.";
            applyAccountJson(readAccountJson());
            finishUpdate();
            emitUiReadyOnce();
            emit signedIn();
            return;
        }
        if (transient) {
            qCWarning(lcAccount) << "Startup silent refresh failed (offline):" << detail;
            d->startupOffline = true;
            emitUiReadyOnce();
            emit loggedOut();
            return;
        }
        qCWarning(lcAccount) << "Startup silent refresh failed (re-authentication required):" << detail;
        deleteStoredToken();
        d->tokens = TokenSet{};
        d->startupOffline = false;
        emitUiReadyOnce();
        emit loggedOut();
        return;
    }
}

void AccountManager::onBrowserLaunchFailed(const QString& detail)
{
    if (d->authOperation != AuthOperation::InteractiveSignIn)
        return;
    // The sign-in goes on: the user may open its page in a browser of their own.
    qCWarning(lcAccount) << "Interactive sign-in: no browser opened:" << detail;
    emit signInFailed(OidcError::BrowserLaunchFailed);
}

void AccountManager::updateAccount()
{
    if (d->busy) {
        qCDebug(lcAccount) << "Skip account update for busy.";
        return;
    }
    if (d->authOperation != AuthOperation::None) {
        qCDebug(lcAccount) << "Skip account update: auth flow in progress.";
        return;
    }
    QString refreshToken = d->tokens.refreshToken;
    if (refreshToken.isEmpty())
        refreshToken = Keychain::readChunkedPassword(refreshTokenKey);
    if (d->tokens.accessToken.isEmpty() && refreshToken.isEmpty()) {
        qCDebug(lcAccount) << "Skip account update: not signed in.";
        return;
    }
    setBusy(true);
    if (d->accessTokenIsFresh()) {
        d->api->fetchAccount(d->tokens.accessToken);
        return;
    }
    if (refreshToken.isEmpty()) {
        setBusy(false);
        return;
    }
    d->authOperation = AuthOperation::SessionRefresh;
    d->flow->refresh(refreshToken);
}

void AccountManager::onAccountReceived(const QByteArray& accountJson)
{
    if (d->tokens.accessToken.isEmpty())
        return;
    applyAccountJson(accountJson);
    writeAccountValue(accountJsonKey, accountJson);
    finishUpdate();
}

void AccountManager::onAccountFailed(const QString& error, bool networkError)
{
    if (d->tokens.accessToken.isEmpty())
        return;
    qCWarning(lcAccount) << "Failed to fetch account info:" << error << "network:" << networkError;
    if (networkError && d->withinOfflineGrace()) {
        applyAccountJson(readAccountJson());
    }
    finishUpdate();
}

void AccountManager::applyAccountJson(const QByteArray& accountJson)
{
    const AccountInfo info = AccountInfo::fromJson(accountJson);
    d->userName = info.userName;
    d->userId = info.userId;
    d->planId = info.planId;
    emit userNameChanged(d->userName);
    emit userIdChanged(d->userId);
}

void AccountManager::finishUpdate()
{
    emit accountInfoLoaded();
    setBusy(false);
}

void AccountManager::setBusy(bool busy)
{
    if (d->busy == busy)
        return;
    d->busy = busy;
    emit busyChanged(busy);
}

void AccountManager::emitUiReadyOnce()
{
    if (d->uiReadyEmitted)
        return;
    d->uiReadyEmitted = true;
    emit uiReady();
}

void AccountManager::signIn(const Oidc::CallbackPageTexts& pageTexts)
{
    d->flow->cancel();
    d->flow->setPageTexts(pageTexts);
    removeCachedAccount();
    d->tokens = TokenSet{};
    d->authOperation = AuthOperation::InteractiveSignIn;
    d->flow->signIn();
}

void AccountManager::logOut()
{
    QString refreshToken = d->tokens.refreshToken;
    if (refreshToken.isEmpty())
        refreshToken = Keychain::readChunkedPassword(refreshTokenKey);
    d->flow->cancel();
    if (!refreshToken.isEmpty())
        d->flow->revoke(refreshToken);
    if (d->tokens.idToken.isEmpty()) {
        qCInfo(lcAccount) << "No id_token available: skipping RP-initiated logout.";
    } else {
        d->flow->logoutInBrowser(d->tokens.idToken,
                                 Oidc::trimTrailingSlashes(d->config.issuer) + QStringLiteral("/signed-out"));
    }
    d->storedRefreshToken.clear();
    if (!Keychain::deleteChunkedPassword(refreshTokenKey))
        qCWarning(lcAccount) << "Failed to delete refresh_token from keychain.";
    removeCachedAccount();
    d->tokens = TokenSet{};
    d->authOperation = AuthOperation::None;
    d->startupOffline = false;
    applyAccountJson({});
    setBusy(false);
    emit loggedOut();
}

} // namespace Vexalo::Orvena::Viza
