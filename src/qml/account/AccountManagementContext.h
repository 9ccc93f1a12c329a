#pragma once
#include <QObject>
#include <QPointer>

namespace Vexalo::Orvena::Viza {
class AccountManager;
class VizaCore;
} // namespace Vexalo::Orvena::Viza

namespace Vexalo::Orvena::Viza::Qml {

// The account as the sign-in window and the account screens see it.
class AccountManagementContext : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString userName READ userName NOTIFY userNameChanged)
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)

public:
    AccountManagementContext(VizaCore* core, AccountManager* account, QObject* parent = nullptr);
    ~AccountManagementContext() override;

    QString userName() const;
    bool busy() const;

    // Opens the browser sign-in; its pages speak the interface's language.
    Q_INVOKABLE void signIn();
    Q_INVOKABLE void logOut();

signals:
    void signedIn();
    // A text for the user, in the interface's language.
    void signInFailed(QString error);
    void userNameChanged();
    void busyChanged();

private:
    QPointer<VizaCore> core;
    QPointer<AccountManager> account;
};

} // namespace Vexalo::Orvena::Viza::Qml
