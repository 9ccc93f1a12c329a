#include "core/settings/DataFolders.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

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

} // namespace

QString modelsDir()
{
    return appDataFolder("models");
}

QString backgroundsDir()
{
    return appDataFolder("backgrounds");
}

QString appScriptsDir()
{
    return appDataFolder("scripts");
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

} // namespace Vexalo::Orvena::Viza
