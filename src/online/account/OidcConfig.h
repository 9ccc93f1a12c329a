#pragma once
#include <QObject>
#include <QString>

namespace Vexalo::Orvena::Oidc {
Q_NAMESPACE

// What the browser shows on the loopback page after the sign-in server's redirect.
struct CallbackPageTexts
{
    QString successTitle = QStringLiteral("Signed in");
    QString successMessage = QStringLiteral("You can return to the app and close this tab.");
    QString canceledTitle = QStringLiteral("Sign-in canceled");
    QString canceledMessage = QStringLiteral("Please return to the app and try again.");
    QString lang = QStringLiteral("en");
};

// The sign-in client's configuration, copied into the flow and its token client.
struct OidcConfig
{
    QString issuer;
    QString clientId;
    QString scope;
    QString redirectPath = QStringLiteral("/callback");
    QString expectedIssuer;
    int portRangeStart = 51000;
    int portRangeEnd = 51009;
    CallbackPageTexts pageTexts;
};

enum class OidcError {
    None = 0,
    Timeout = 1,
    Network = 2,
    BrowserLaunchFailed = 3,
    PortUnavailable = 4,
    AuthCodeMissing = 5,
    AuthServerRejected = 6,
    IdTokenMissing = 7,
    IdTokenInvalid = 8,
    NoRefreshToken = 9,
    ConfigInvalid = 10,
    Busy = 11,
};
Q_ENUM_NS(OidcError)

// The endpoints hang off the issuer without its trailing slashes.
QString trimTrailingSlashes(QString text);

} // namespace Vexalo::Orvena::Oidc
