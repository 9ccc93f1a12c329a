#include "core/VizaJsonConverter.h"

#include <QJsonDocument>
#include <QJsonObject>

#include "framework/vizasettings/LegacyGraphMigration.h"

namespace Vexalo::Orvena::Viza {

std::optional<QByteArray> VizaJsonConverter::convert(const QByteArray& text)
{
    // A text that is not JSON reads as an empty object, so its version counts as unknown.
    const QJsonObject root = QJsonDocument::fromJson(text).object();
    // Only an integral number names a version; 2.5 or "2" name none.
    const qint64 major = root.value("major").toInteger(-1);
    if (major == 1 || major == 2)
        return Framework::legacyGraphMigration(text, 3, 0);
    return std::nullopt;
}

} // namespace Vexalo::Orvena::Viza
