#include "app/ApplicationSetup.h"

#include <clocale>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QStandardPaths>
#include <QtDebug>

#include "app/CrashHistory.h"
#include "app/crash/CrashHandler.h"
#include "app/logging/MessageRouting.h"
#include "online/account/AccountServices.h"
#include "online/model_uploader/FileApiManager.h"
#include "online/update/UpdateChecker.h"

namespace Vexalo::Orvena::Viza {

namespace {

constexpr int versionMajor = 2;
constexpr int versionMinor = 7;
constexpr int versionPatch = 2;
constexpr char versionSuffix[] = "";
constexpr int imageAllocationLimitMiB = 1024;
constexpr int crashDumpDays = 30;

void setUpCrashReports()
{
    const QString folder = logFolderPath();
    // The handler creates no folder: without this one, a crash before the file logger exists
    // would leave no report.
    if (!QDir().mkpath(folder))
        qWarning() << "Failed to create log folder:" << folder;
    setCrashDirectory(QFile::encodeName(folder).constData());
    const QByteArray version = applicationFileVersionText().toLatin1();
    setCrashVersionInfo(version.constData(), version.constData());
    installCrashHandler();
    removeOldCrashDumps(folder, crashDumpDays);
}

void setUpQmlDiskCache()
{
    const QString cacheRoot = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    const QString current = QStringLiteral("qmlcache-%1.%2.%3").arg(versionMajor).arg(versionMinor).arg(versionPatch);
    qputenv("QML_DISK_CACHE_PATH", QFile::encodeName(QDir(cacheRoot).filePath(current)));
    const QDir root(cacheRoot);
    for (const QString& name : root.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Unsorted)) {
        if (name.startsWith(QLatin1String("qmlcache")) && name != current)
            QDir(root.filePath(name)).removeRecursively();
    }
}

void setUpLocale()
{
    // Only the character type follows the user: file names need a UTF-8 one, and numbers are
    // read and written the same way everywhere.
    const char* ctype = std::setlocale(LC_CTYPE, "");
    const QByteArray name = ctype ? QByteArray(ctype).toLower() : QByteArray();
    if (!name.contains("utf-8") && !name.contains("utf8") && !std::setlocale(LC_CTYPE, "C.UTF-8"))
        std::setlocale(LC_CTYPE, "en_US.UTF-8");
}

} // namespace

QString applicationVersionText()
{
    QString text = QStringLiteral("%1.%2.%3").arg(versionMajor).arg(versionMinor).arg(versionPatch);
    if (*versionSuffix)
        text += QLatin1Char('-') + QLatin1String(versionSuffix);
    return text;
}

QString applicationFileVersionText()
{
    return QStringLiteral("%1.%2.%3.0").arg(versionMajor).arg(versionMinor).arg(versionPatch);
}

QString logFolderPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/log");
}

void preApplicationSetup()
{
    applyFilterRules();

    QCoreApplication::setOrganizationName(QStringLiteral("Vexalo"));
    QCoreApplication::setOrganizationDomain(QStringLiteral("app.orvena"));
    QCoreApplication::setApplicationName(QStringLiteral("orvena VIZA"));
    QCoreApplication::setApplicationVersion(applicationVersionText());

    QImageReader::setAllocationLimit(imageAllocationLimitMiB);

    setUpCrashReports();
    setUpQmlDiskCache();

    QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);
    // The windows are flat layers drawn back to front and need no depth buffer: without it
    // Qt Quick tests and writes no depth for every pixel it draws, which on a software
    // renderer is a large share of composing a window. A value the user set stays.
    if (!qEnvironmentVariableIsSet("QSG_NO_DEPTH_BUFFER"))
        qputenv("QSG_NO_DEPTH_BUFFER", "1");

    accountServices().useDevelopmentServers = false;
    VersionChecker::versionService().useDevelopmentServer = false;
    ModelUploader::storageService().devEnv = false;

    setUpLocale();
}

} // namespace Vexalo::Orvena::Viza
