#pragma once
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QString>

namespace Vexalo::Orvena::Viza {
class AccountManager;
class VizaCore;
} // namespace Vexalo::Orvena::Viza

namespace Vexalo::Orvena::Viza::Qml {

// The account as the sign-in window and the account screens see it: who is signed in, the
// browser sign-in with its failures as texts for the user, and a sign-out that first closes
// every scene window (each may ask to save) and signs out only once the last one is gone.
class AccountManagementContext : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool accountUpdateBusy READ accountUpdateBusy NOTIFY accountUpdateBusyChanged)
    Q_PROPERTY(QString userName READ userName NOTIFY userNameChanged)
    Q_PROPERTY(QString userId READ userId NOTIFY userIdChanged)
    // The page of the running browser sign-in, for the user to open by hand; empty when none runs.
    Q_PROPERTY(QString signInAddress READ signInAddress NOTIFY signInAddressChanged)
    // The owner-only file the sign-in is kept in where the keyring could not take it; empty
    // while the keyring holds it.
    Q_PROPERTY(QString tokenFile READ tokenFile NOTIFY tokenFileChanged)

public:
    AccountManagementContext(VizaCore* core, AccountManager* account, QObject* parent = nullptr);
    ~AccountManagementContext() override;

    bool accountUpdateBusy() const;
    QString userName() const;
    QString userId() const;
    QString signInAddress() const;
    QString tokenFile() const;

    // Closes the open scenes, then signs out; at once when none is open.
    Q_INVOKABLE void logOut();
    // A scene window's user kept it open: the waiting sign-out is dropped.
    Q_INVOKABLE void cancelLogout();
    Q_INVOKABLE void updateAccount();
    Q_INVOKABLE void openAccountSettings();
    // Opens the browser sign-in; its result page speaks the interface's language.
    Q_INVOKABLE void signIn();
    // Puts the sign-in page's address on the clipboard.
    Q_INVOKABLE void copySignInAddress();

    // The text the user sees for a failed sign-in, empty where nothing is to be shown.
    static QString signInErrorMessage(int error);

signals:
    void accountUpdateBusyChanged();
    void userNameChanged();
    void userIdChanged();
    void signInAddressChanged();
    void tokenFileChanged();
    void signedIn();
    void signInFailed(QString error);

private:
    QPointer<VizaCore> core;
    QPointer<AccountManager> account;
    QMetaObject::Connection pendingLogout;
};

} // namespace Vexalo::Orvena::Viza::Qml
