#include "core/settings/DataFolders.h"

#include <stdexcept>

#include <QCoreApplication>
#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include "core/settings/Settings.h"

namespace Vexalo::Orvena::Viza {

namespace {

QString appDataFolder(const char* name)
{
    return QDir::cleanPath(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QDir::separator()
                           + QLatin1String(name));
}

// The official copy of a content file when it is installed, else the plain one.
QString officialOrPlain(const QString& folder, const QString& relative)
{
    const QString official = folder + QStringLiteral("/orvena_official_") + relative;
    if (QFileInfo::exists(official))
        return official;
    return folder + QLatin1Char('/') + relative;
}

QString& installDirOverride()
{
    static QString folder;
    return folder;
}

} // namespace

QString modelsDir()
{
    return appDataFolder("models");
}

QString aiModelsDir()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/ai_models");
}

QString itemsDir()
{
    return appDataFolder("items");
}

QString backgroundsDir()
{
    return appDataFolder("backgrounds");
}

QString effectsDir()
{
    return appDataFolder("effects");
}

QString modelsDirOf(ModelKind kind)
{
    return kind == ModelKind::Ai ? aiModelsDir() : modelsDir();
}

QString appScriptsDir()
{
    return appDataFolder("scripts");
}

QString installDir()
{
    if (!installDirOverride().isEmpty())
        return installDirOverride();
    return QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QString();
}

void setInstallDir(const QString& folder)
{
    installDirOverride() = folder;
}

QString installModelsDir()
{
    return QDir::cleanPath(installDir() + QDir::separator() + QStringLiteral("models"));
}

QString installBackgroundsDir()
{
    return QDir::cleanPath(installDir() + QDir::separator() + QStringLiteral("backgrounds"));
}

QString defaultModelPath()
{
    // The program's own demo character.
    return officialOrPlain(modelsDir(), QStringLiteral("Nori/Nori.model3.json"));
}

QString defaultBackgroundPath()
{
    return officialOrPlain(backgroundsDir(), QStringLiteral("01_purple.png"));
}

void removeAppTempDir()
{
    QDir dir(QStandardPaths::writableLocation(QStandardPaths::TempLocation) + QStringLiteral("/orvenaViza"));
    if (dir.exists())
        dir.removeRecursively();
}

void copyDirectory(const QDir& source, const QDir& destination)
{
    if (!source.exists()) {
        qWarning() << source;
        throw std::invalid_argument("Failed to copy dir");
    }
    if (!destination.exists()) {
        if (!QDir().mkpath(destination.path())) {
            qWarning() << destination;
            throw std::runtime_error("Failed to create dir");
        }
        qDebug() << "Create dir:" << destination;
    }
    qDebug() << "Copy dir:" << destination;
    copyDirectoryContents(source.path(), destination.path());
}

bool copyDirectoryContents(const QString& source, const QString& destination)
{
    const QDir from(source);
    if (!from.exists())
        return false;
    if (!QDir(destination).exists() && !QDir().mkdir(destination))
        return false;
    const QString separator = QDir::separator();
    for (const QString& name : from.entryList(QDir::Files, QDir::Name | QDir::IgnoreCase)) {
        if (!QFile::copy(source + separator + name, destination + separator + name))
            return false;
    }
    for (const QString& name : from.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase)) {
        if (!copyDirectoryContents(source + separator + name, destination + separator + name))
            return false;
    }
    return true;
}

} // namespace Vexalo::Orvena::Viza
