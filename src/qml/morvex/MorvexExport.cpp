#include "qml/morvex/MorvexExport.h"

#include <QDir>
#include <QFileInfo>
#include <exception>

#include "framework/files/ModelFileFunctions.h"

namespace Vexalo::Orvena::Viza::Qml::Morvex {

namespace {

const QString mocEnding = QStringLiteral(".moc3");

bool fail(QString* reason, const char* text)
{
    if (reason)
        *reason = QString::fromLatin1(text);
    return false;
}

} // namespace

QString modelJsonOfMoc(const QString& mocPath)
{
    if (!mocPath.endsWith(mocEnding))
        return {};
    return mocPath.chopped(mocEnding.size()) + QStringLiteral(".model3.json");
}

bool isAcceptableExport(const QString& mocPath, QString* reason)
{
    if (!QDir::isAbsolutePath(mocPath))
        return fail(reason, "Not an absolute path");
    const QString modelJson = modelJsonOfMoc(mocPath);
    if (modelJson.isEmpty())
        return fail(reason, "Not a .moc3 file");
    if (!QFileInfo(mocPath).isFile())
        return fail(reason, "No such .moc3 file");
    try {
        Framework::modelJsonRelativeFiles(QFileInfo(modelJson));
    } catch (const std::exception&) {
        return fail(reason, "No readable .model3.json beside it");
    }
    // Registering copies the files the settings name out of this folder.
    const QDir folder(QFileInfo(mocPath).canonicalPath());
    if (folder.isRoot())
        return fail(reason, "In a filesystem root");
    if (folder.canonicalPath() == QDir(QDir::homePath()).canonicalPath())
        return fail(reason, "In the home folder");
    return true;
}

bool exportOverwrites(const QString& mocPath, const QString& modelsFolder)
{
    const QString fileName = QFileInfo(mocPath).fileName();
    if (!fileName.endsWith(mocEnding))
        return false;
    const QString name = fileName.chopped(mocEnding.size());
    return !name.isEmpty() && QFileInfo::exists(QDir(modelsFolder).filePath(name));
}

} // namespace Vexalo::Orvena::Viza::Qml::Morvex
