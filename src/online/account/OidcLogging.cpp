#include "online/account/OidcLogging.h"

Q_LOGGING_CATEGORY(lcOidc, "orvena.oidc", QtInfoMsg)
Q_LOGGING_CATEGORY(lcAccount, "orvena.account", QtInfoMsg)
