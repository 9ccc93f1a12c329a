#pragma once
#include <QString>

namespace Vexalo::Orvena::Viza {

// Copies a file over whatever lies at the destination. The copy goes to a temporary file beside
// the destination first and is renamed into place, so a failed copy leaves the old file intact.
// False when the source is no file or a step fails.
bool copyFileReplacing(const QString& source, const QString& destination);

} // namespace Vexalo::Orvena::Viza
