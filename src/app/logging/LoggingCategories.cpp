#include "app/logging/LoggingCategories.h"

namespace Vexalo::Orvena::Viza {

Q_LOGGING_CATEGORY(lcMain, "orvena.main", QtInfoMsg)
Q_LOGGING_CATEGORY(lcMorvex, "orvena.morvex", QtInfoMsg)
Q_LOGGING_CATEGORY(lcIni, "orvena.ini", QtInfoMsg)
Q_LOGGING_CATEGORY(lcPhoton, "orvena.photon", QtInfoMsg)
// Fatal as the lowest level: no level that a filter can switch passes by default.
Q_LOGGING_CATEGORY(lcPhotonVerbose, "orvena.photon.verbose", QtFatalMsg)
Q_LOGGING_CATEGORY(lcWinSystem, "orvena.win_system", QtInfoMsg)
Q_LOGGING_CATEGORY(lcViewport, "orvena.viewport", QtDebugMsg)
Q_LOGGING_CATEGORY(lcApiDownloader, "orvena.api.downloader", QtDebugMsg)
Q_LOGGING_CATEGORY(lcApiUploader, "orvena.api.uploader", QtDebugMsg)

} // namespace Vexalo::Orvena::Viza
