#pragma once
#include <QString>

namespace Vexalo::Orvena::Viza {

// Where the program's updates come from: the repository the maintenance tool updates from, the
// base of the release-notes pages (ending with "/") and the download page. The settings (or a
// test) may point them elsewhere.
struct UpdateServices
{
    QString repository = QStringLiteral("https://download.orvena.app/viza/repository");
    QString releaseNotes = QStringLiteral("https://orvena.app/viza/");
    QString download =
        QStringLiteral("https://orvena.app/download/?utm_source=orvenalive&utm_medium=app&utm_campaign=update");
};
UpdateServices& updateServices();

} // namespace Vexalo::Orvena::Viza
