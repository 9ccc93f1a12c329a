#pragma once
#include <QLoggingCategory>

// The sign-in parts log to "orvena.oidc"; its debug output is off.
Q_DECLARE_LOGGING_CATEGORY(lcOidc)
// The account manager logs to "orvena.account"; its debug output is off.
Q_DECLARE_LOGGING_CATEGORY(lcAccount)
