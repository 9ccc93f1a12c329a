#include "core/settings/DataFolders.h"

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <utility>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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

// The temporary folder this run made (or took over in the user's own runtime folder), and
// which file it is, so the removal at exit takes that folder and nothing that replaced it.
struct MadeTempDir
{
    QString path;
    dev_t device = 0;
    ino_t inode = 0;
};

MadeTempDir& madeTempDir()
{
    static MadeTempDir made;
    return made;
}

// A real folder (not a link to one) of this user that nobody else may enter.
bool isPrivateFolder(const struct stat& info)
{
    return S_ISDIR(info.st_mode) && info.st_uid == geteuid() && (info.st_mode & 077) == 0;
}

bool recordTempDir(const QString& path)
{
    struct stat info = {};
    if (lstat(QFile::encodeName(path).constData(), &info) != 0 || !isPrivateFolder(info))
        return false;
    madeTempDir() = {path, info.st_dev, info.st_ino};
    return true;
}

// "orvenaViza" in the user's runtime folder, which only the user can write to; the folder is
// made there, or a leftover of an earlier run taken over when it is ours and private.
bool makeRuntimeTempDir()
{
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    struct stat info = {};
    if (runtime.isEmpty() || runtime[0] != '/' || lstat(runtime.constData(), &info) != 0 || !isPrivateFolder(info))
        return false;
    const QString path = QFile::decodeName(runtime) + QStringLiteral("/orvenaViza");
    if (mkdir(QFile::encodeName(path).constData(), 0700) != 0 && errno != EEXIST)
        return false;
    return recordTempDir(path);
}

// A folder of a name nobody could guess in the shared temporary folder, made by this run alone.
bool makeSharedTempDir()
{
    QByteArray pattern = QFile::encodeName(QStandardPaths::writableLocation(QStandardPaths::TempLocation) +
                                           QStringLiteral("/orvenaViza-XXXXXX"));
    if (!mkdtemp(pattern.data()))
        return false;
    return recordTempDir(QFile::decodeName(pattern));
}

// Empties the open folder without following a link out of it: a link is removed as a file,
// whatever it points to.
void removeContents(int folder)
{
    const int listed = dup(folder);
    DIR* entries = listed >= 0 ? fdopendir(listed) : nullptr;
    if (!entries) {
        if (listed >= 0)
            close(listed);
        return;
    }
    while (const dirent* entry = readdir(entries)) {
        const char* name = entry->d_name;
        if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0)
            continue;
        struct stat info = {};
        if (fstatat(folder, name, &info, AT_SYMLINK_NOFOLLOW) != 0)
            continue;
        if (!S_ISDIR(info.st_mode)) {
            unlinkat(folder, name, 0);
            continue;
        }
        const int child = openat(folder, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (child >= 0) {
            removeContents(child);
            close(child);
        }
        unlinkat(folder, name, AT_REMOVEDIR);
    }
    closedir(entries);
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

QString appTempDir()
{
    if (!madeTempDir().path.isEmpty())
        return madeTempDir().path;
    if (makeRuntimeTempDir() || makeSharedTempDir())
        return madeTempDir().path;
    qWarning() << "[appTempDir] Failed to make a private temporary folder in" << qEnvironmentVariable("XDG_RUNTIME_DIR")
               << "or" << QStandardPaths::writableLocation(QStandardPaths::TempLocation);
    return {};
}

void removeAppTempDir()
{
    const MadeTempDir made = std::exchange(madeTempDir(), MadeTempDir{});
    if (made.path.isEmpty())
        return;
    const QByteArray path = QFile::encodeName(made.path);
    const int folder = open(path.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (folder < 0)
        return;
    struct stat info = {};
    const bool same =
        fstat(folder, &info) == 0 && info.st_dev == made.device && info.st_ino == made.inode && isPrivateFolder(info);
    if (same)
        removeContents(folder);
    close(folder);
    if (same)
        rmdir(path.constData());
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
