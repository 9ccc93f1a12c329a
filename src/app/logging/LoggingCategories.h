#pragma once
#include <QLoggingCategory>

namespace Vexalo::Orvena::Viza {

// The program's categories; a filter rule can change what each passes ("orvena.account" and
// "orvena.oidc" belong to the account library).
Q_DECLARE_LOGGING_CATEGORY(lcMain)
// The model SDK's messages (core and framework); info and above by default.
Q_DECLARE_LOGGING_CATEGORY(lcMorvex)
Q_DECLARE_LOGGING_CATEGORY(lcIni)
Q_DECLARE_LOGGING_CATEGORY(lcPhoton)
// The collaboration client's chatter: off at every level unless a rule turns it on.
Q_DECLARE_LOGGING_CATEGORY(lcPhotonVerbose)
Q_DECLARE_LOGGING_CATEGORY(lcWinSystem)
Q_DECLARE_LOGGING_CATEGORY(lcViewport)
Q_DECLARE_LOGGING_CATEGORY(lcApiDownloader)
Q_DECLARE_LOGGING_CATEGORY(lcApiUploader)

} // namespace Vexalo::Orvena::Viza
