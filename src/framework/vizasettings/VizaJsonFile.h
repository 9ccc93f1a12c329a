#pragma once
#include <expected>

#include <QByteArray>
#include <QString>

namespace Vexalo::Orvena::Framework {

// Writes viza.json text to a file atomically: a failure leaves the file as it was. A file already
// there that this program cannot read back as a valid document (damaged, refused, or of a newer
// version) is first copied to "<path>.bak" (or ".bak2" ... ".bak99" when taken), so the user's
// own file is never lost by a save. The value is the backup's path, empty when none was needed;
// the error names what failed.
std::expected<QString, QString> writeVizaJsonFile(const QString& path, const QByteArray& text);

} // namespace Vexalo::Orvena::Framework
