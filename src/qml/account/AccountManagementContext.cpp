#include "qml/account/AccountManagementContext.h"

#include "core/VizaCore.h"
#include "online/account/AccountManager.h"
#include "online/account/OidcConfig.h"

namespace Vexalo::Orvena::Viza::Qml {

AccountManagementContext::AccountManagementContext(VizaCore* core, AccountManager* account, QObject* parent)
    : QObject(parent)
    , core(core)
    , account(account)
{
    if (!account)
        return;
    connect(account, &AccountManager::signedIn, this, &AccountManagementContext::signedIn);
    connect(account, &AccountManager::userNameChanged, this, &AccountManagementContext::userNameChanged);
    connect(account, &AccountManager::busyChanged, this, &AccountManagementContext::busyChanged);
    connect(account, &AccountManager::signInFailed, this, [this](Oidc::OidcError error) {
        emit signInFailed(tr("サインインに失敗しました。(%1)").arg(static_cast<int>(error)));
    });
}

AccountManagementContext::~AccountManagementContext() = default;

QString AccountManagementContext::userName() const
{
    return account ? account->userName() : QString();
}

bool AccountManagementContext::busy() const
{
    return account && account->isBusy();
}

void AccountManagementContext::signIn()
{
    if (account)
        account->signIn(Oidc::CallbackPageTexts{});
}

void AccountManagementContext::logOut()
{
    if (account)
        account->logOut();
}

} // namespace Vexalo::Orvena::Viza::Qml
