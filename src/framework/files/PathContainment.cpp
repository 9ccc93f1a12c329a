#include "framework/files/PathContainment.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace Vexalo::Orvena::Framework {

namespace {

QString absoluteCleanFolder(const QString& folder)
{
    return QDir::cleanPath(QDir(folder).absolutePath());
}

// The name joined to the folder (an absolute name stays as it is), cleaned; nothing when
// that leaves the folder.
std::optional<QString> lexicalTarget(const QString& cleanFolder, const QString& name)
{
    if (name.isEmpty())
        return std::nullopt;
    const QString target = QDir::cleanPath(QDir(cleanFolder).filePath(name));
    if (!isPathInside(target, cleanFolder))
        return std::nullopt;
    return target;
}

} // namespace

bool isPathInside(const QString& cleanPath, const QString& cleanFolder)
{
    if (cleanFolder.isEmpty())
        return false;
    if (cleanPath == cleanFolder)
        return true;
    const QString prefix = cleanFolder.endsWith(u'/') ? cleanFolder : cleanFolder + u'/';
    return cleanPath.startsWith(prefix);
}

bool isContainedEntryPath(const QString& entryPath)
{
    if (entryPath.isEmpty() || entryPath.startsWith(u'/') || entryPath.startsWith(u'\\'))
        return false;
    static const QRegularExpression drive(QStringLiteral("^[A-Za-z]:"));
    if (drive.match(entryPath).hasMatch())
        return false;
    int depth = 0;
    for (const QString& part : entryPath.split(QRegularExpression(QStringLiteral("[/\\\\]")), Qt::SkipEmptyParts)) {
        if (part == u"..") {
            if (--depth < 0)
                return false;
        } else if (part != u".") {
            ++depth;
        }
    }
    return true;
}

std::optional<QString> containedReadPath(const QString& folder, const QString& name)
{
    const QString cleanFolder = absoluteCleanFolder(folder);
    const auto target = lexicalTarget(cleanFolder, name);
    if (!target)
        return std::nullopt;
    const QFileInfo info(*target);
    if (info.isSymLink() || info.exists()) {
        const QString canonicalFolder = QFileInfo(cleanFolder).canonicalFilePath();
        const QString canonicalTarget = info.canonicalFilePath();
        // A dangling link has no canonical path; it names nothing to read.
        if (canonicalTarget.isEmpty() || !isPathInside(canonicalTarget, canonicalFolder))
            return std::nullopt;
    }
    return target;
}

std::optional<QString> containedWritePath(const QString& folder, const QString& name)
{
    const QString cleanFolder = absoluteCleanFolder(folder);
    const auto target = lexicalTarget(cleanFolder, name);
    if (!target || *target == cleanFolder)
        return std::nullopt;
    // Writing through a link would change whatever it points at.
    if (QFileInfo(*target).isSymLink())
        return std::nullopt;
    // The deepest folder on the way that exists decides where new folders and the file land.
    QString existing = QFileInfo(*target).path();
    while (existing != cleanFolder) {
        const QFileInfo info(existing);
        if (info.isSymLink() && !info.exists())
            return std::nullopt;
        if (info.exists())
            break;
        const QString parent = info.path();
        if (parent == existing)
            return std::nullopt;
        existing = parent;
    }
    if (existing == cleanFolder && !QFileInfo::exists(cleanFolder))
        return target; // nothing below the folder exists yet: all will be created
    const QString canonicalFolder = QFileInfo(cleanFolder).canonicalFilePath();
    const QString canonicalExisting = QFileInfo(existing).canonicalFilePath();
    if (canonicalFolder.isEmpty() || !isPathInside(canonicalExisting, canonicalFolder))
        return std::nullopt;
    return target;
}

} // namespace Vexalo::Orvena::Framework
