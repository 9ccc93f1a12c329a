#include "framework/vizasettings/VizaJsonFile.h"

#include <exception>

#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

#include "framework/files/DurableFile.h"
#include "framework/vizasettings/VizaJson.h"

namespace Vexalo::Orvena::Framework {

namespace {

// Whether saving over the file could lose something: it does not read as a valid document, or it
// claims a version newer than the one written.
bool needsBackup(const QByteArray& existing)
{
    const QJsonDocument json = QJsonDocument::fromJson(existing);
    if (json.isObject() && json.object().value("major").toDouble() > 3)
        return true;
    try {
        return !convertVizaJson(existing).isValid();
    } catch (const std::exception&) {
        return true;
    }
}

QString freeBackupPath(const QString& path)
{
    for (int i = 1; i <= 99; ++i) {
        const QString candidate = path + (i == 1 ? QStringLiteral(".bak") : QStringLiteral(".bak%1").arg(i));
        if (!QFileInfo::exists(candidate))
            return candidate;
    }
    return {};
}

} // namespace

std::expected<QString, QString> writeVizaJsonFile(const QString& path, const QByteArray& text)
{
    QString backup;
    QFile existing(path);
    if (existing.exists()) {
        if (!existing.open(QIODevice::ReadOnly))
            return std::unexpected(QStringLiteral("Failed to read the viza.json file to be replaced: %1").arg(path));
        const QByteArray bytes = existing.readAll();
        existing.close();
        if (needsBackup(bytes)) {
            backup = freeBackupPath(path);
            if (backup.isEmpty())
                return std::unexpected(
                    QStringLiteral("Failed to keep a backup of the viza.json file to be replaced: %1").arg(path));
            if (auto kept = createFileDurably(backup, bytes); !kept)
                return std::unexpected(
                    QStringLiteral("Failed to keep a backup of the viza.json file to be replaced: %1").arg(kept.error().text));
        }
    }

    if (auto written = replaceFileDurably(path, text); !written) {
        const DurableFileError& error = written.error();
        return std::unexpected((error.step == DurableFileError::Open ? QStringLiteral("Failed to open viza.json file!! %1")
                                                                     : QStringLiteral("Failed to write viza.json file!! %1"))
                                   .arg(error.text));
    }
    return backup;
}

} // namespace Vexalo::Orvena::Framework
