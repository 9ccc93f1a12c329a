#pragma once
#include <QString>

namespace Vexalo::Orvena::Viza {

// A web service's base URL (scheme and host, no trailing slash) for production and for
// development.
struct ServiceBaseUrl
{
    QString production;
    QString development;

    QString select(bool useDevelopment) const { return useDevelopment ? development : production; }
};

// Where the sign-in server, the account API and the account web site live, and the process-wide switch to the
// development servers, which start-up clears. The production values are the defaults; the
// settings (or a test) may point them elsewhere before the account manager is made.
struct AccountServices
{
    ServiceBaseUrl signIn{QStringLiteral("https://id.orvena.app"), QStringLiteral("https://id.dev.orvena.app")};
    ServiceBaseUrl accountApi{QStringLiteral("https://api.orvena.app"), QStringLiteral("https://api.dev.orvena.app")};
    // The account web site, where the user edits the account in the browser.
    ServiceBaseUrl accountWeb{QStringLiteral("https://account.orvena.app"), QStringLiteral("https://account.dev.orvena.app")};
    bool useDevelopmentServers = false;
};

AccountServices& accountServices();

} // namespace Vexalo::Orvena::Viza
