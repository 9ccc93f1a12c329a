#include "qml/account/AccountManagementContext.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLocale>
#include <QUrl>

#include "core/VizaCore.h"
#include "core/scene/Scene.h"
#include "online/account/AccountManager.h"
#include "online/account/AccountServices.h"
#include "online/account/CredentialStore.h"
#include "online/account/OidcConfig.h"
#include "online/account/UrlOpener.h"

namespace Vexalo::Orvena::Viza::Qml {

AccountManagementContext::AccountManagementContext(VizaCore* core, AccountManager* account, QObject* parent)
    : QObject(parent)
    , core(core)
    , account(account)
{
    if (!account)
        return;
    connect(account, &AccountManager::userNameChanged, this, &AccountManagementContext::userNameChanged);
    connect(account, &AccountManager::userIdChanged, this, &AccountManagementContext::userIdChanged);
    connect(account, &AccountManager::signedIn, this, &AccountManagementContext::signedIn);
    connect(account, &AccountManager::busyChanged, this, &AccountManagementContext::accountUpdateBusyChanged);
    connect(account, &AccountManager::signInUrlChanged, this, &AccountManagementContext::signInAddressChanged);
    // The token is stored at a sign-in and at a silent one, and goes at a sign-out.
    for (auto stored : {&AccountManager::signedIn, &AccountManager::accountInfoLoaded, &AccountManager::loggedOut})
        connect(account, stored, this, &AccountManagementContext::tokenFileChanged);
    connect(account, &AccountManager::signInFailed, this, [this](Oidc::OidcError error) {
        const QString message = signInErrorMessage(static_cast<int>(error));
        if (!message.isEmpty())
            emit signInFailed(message);
    });
}

AccountManagementContext::~AccountManagementContext()
{
    disconnect(pendingLogout);
}

bool AccountManagementContext::accountUpdateBusy() const
{
    return account && account->isBusy();
}

QString AccountManagementContext::userName() const
{
    return account ? account->userName() : QString();
}

QString AccountManagementContext::userId() const
{
    return account ? account->userId() : QString();
}

QString AccountManagementContext::tokenFile() const
{
    if (!account)
        return {};
    return Keychain::keptInCredentialFile(AccountManager::refreshTokenKey) ? Keychain::credentialFilePath() : QString();
}

QString AccountManagementContext::signInAddress() const
{
    return account ? account->signInUrl().toString(QUrl::FullyEncoded) : QString();
}

void AccountManagementContext::copySignInAddress()
{
    const QString address = signInAddress();
    if (address.isEmpty())
        return;
    if (QClipboard* clipboard = QGuiApplication::clipboard())
        clipboard->setText(address);
}

QString AccountManagementContext::signInErrorMessage(int error)
{
    using Oidc::OidcError;
    switch (static_cast<OidcError>(error)) {
    case OidcError::Timeout:
    case OidcError::Network:
    case OidcError::PortUnavailable:
        return tr("[N001] 認証サーバーとの通信に失敗しました。\nネットワーク接続を確認してから、もう一度サインインしてください。");
    case OidcError::BrowserLaunchFailed:
        return tr("[N003] 既定のブラウザを起動できませんでした。\nブラウザを確認してから、もう一度お試しください。");
    case OidcError::AuthCodeMissing:
    case OidcError::AuthServerRejected:
    case OidcError::IdTokenMissing:
    case OidcError::IdTokenInvalid:
    case OidcError::NoRefreshToken:
    case OidcError::ConfigInvalid:
        return tr("[N002] サインインに失敗しました。\nもう一度お試しください。");
    default:
        return {};
    }
}

void AccountManagementContext::logOut()
{
    disconnect(pendingLogout);
    if (!account)
        return;
    const QList<Scene*> open = core ? core->scenes() : QList<Scene*>();
    if (open.isEmpty()) {
        account->logOut();
        return;
    }
    // Each scene window closes through its own close path, which may ask to save first; the
    // account goes only once the last scene has gone.
    pendingLogout = connect(core, &VizaCore::sceneRemoved, this, [this](SceneId) {
        if (core && !core->scenes().isEmpty())
            return;
        disconnect(pendingLogout);
        if (account)
            account->logOut();
    });
    for (Scene* scene : open) {
        if (scene)
            emit scene->expired();
    }
}

void AccountManagementContext::cancelLogout()
{
    disconnect(pendingLogout);
}

void AccountManagementContext::updateAccount()
{
    if (account)
        account->updateAccount();
}

void AccountManagementContext::openAccountSettings()
{
    // A browser that does not start leaves nothing to report.
    Oidc::openUrl(QUrl(accountServices().accountWeb.select(accountServices().useDevelopmentServers)
                       + QStringLiteral("/settings")));
}

void AccountManagementContext::signIn()
{
    if (!account)
        return;
    Oidc::CallbackPageTexts texts;
    texts.successTitle = tr("認証が完了しました");
    texts.successMessage = tr("アプリに戻ってください。このタブは閉じても問題ありません。");
    texts.canceledTitle = tr("認証がキャンセルされました");
    texts.canceledMessage = tr("アプリに戻って、もう一度お試しください。");
    texts.lang = QLocale().bcp47Name().replace(QLatin1Char('_'), QLatin1Char('-'));
    account->signIn(texts);
}

} // namespace Vexalo::Orvena::Viza::Qml
