#include "online/update/MaintenanceTool.h"

#include <algorithm>

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QNetworkAccessManager>

#include "online/update/MaintenanceToolAdapter.h"
#include "online/update/UpdateServices.h"
#include "qtex/LaunchProcess.h"

namespace Vexalo::Orvena::Viza {

using Orvena::MaintenanceTool::Adapter;
using Orvena::MaintenanceTool::Package;

UpdateServices& updateServices()
{
    static UpdateServices services;
    return services;
}

MaintenanceTool::MaintenanceTool(QNetworkAccessManager* network, QObject* parent)
    : MaintenanceTool(network, QCoreApplication::applicationDirPath(), parent)
{}

MaintenanceTool::MaintenanceTool(QNetworkAccessManager* network, const QString& folder, QObject* parent)
    : QObject(parent),
      network(network)
{
    const QString path = toolPath(folder);
    if (path.isEmpty()) {
        qInfo().noquote() << "MaintenanceTool Not Exist(Empty)";
    } else {
        qInfo().noquote() << "MaintenanceTool Path: " + path;
        if (!QFileInfo::exists(path))
            qInfo().noquote() << "MaintenanceTool Not Exist";
    }
    tool = new Adapter(path, this);
    connect(tool, &Adapter::allPackagesUpdated, this, &MaintenanceTool::onPackagesUpdated);
    tool->setTempRepository(updateServices().repository);
    tool->refreshPackages();
}

MaintenanceTool::~MaintenanceTool() = default;

QNetworkAccessManager* MaintenanceTool::networkManager() const
{
    return network;
}

Adapter* MaintenanceTool::adapter() const
{
    return tool;
}

QString MaintenanceTool::toolFileName()
{
#ifdef Q_OS_WIN
    return QStringLiteral("maintenancetool.exe");
#else
    // The installer's tool on Linux has no suffix.
    return QStringLiteral("maintenancetool");
#endif
}

QString MaintenanceTool::toolPath(const QString& folder)
{
    if (folder.isEmpty())
        return {};
    const QFileInfo file(QDir(folder).filePath(toolFileName()));
    return file.isFile() ? file.absoluteFilePath() : QString();
}

QString MaintenanceTool::rootPackageName()
{
    return QStringLiteral("com.vexalo.orvena.viza");
}

QString MaintenanceTool::installationLogFileName()
{
    return QStringLiteral("NotExistDir") + QDir::separator() + QStringLiteral("InstallationLog.txt");
}

void MaintenanceTool::reset()
{
    if (Adapter* adapter = tool)
        adapter->refreshPackages();
}

void MaintenanceTool::onPackagesUpdated()
{
    Adapter* adapter = tool;
    if (!adapter)
        return;
    const QList<Package> packages = adapter->allPackages();
    const auto root =
        std::find_if(packages.begin(), packages.end(), [](const Package& p) { return p.name == rootPackageName(); });
    if (root == packages.end()) {
        qCritical() << "Root package is not found!";
        return;
    }
    const Package package = *root;
    if (!package.latestVersion) {
        qCritical() << "Latest version is not found!";
        return;
    }
    if (!package.installedVersion) {
        qCritical() << "Installed version is not found!";
        return;
    }
    latest = *package.latestVersion;
    emit latestVersionChanged();
    if (!package.isLatest()) {
        qInfo().noquote() << "Update available: " + *package.installedVersion + " -> " + *package.latestVersion;
        emit latestVersionAvailableChanged(true);
    }
}

void MaintenanceTool::setupUpdate()
{
    Adapter* adapter = tool;
    if (!adapter)
        return;
    // One start of the updater at quit, however often the window asks.
    if (updateArmed) {
        qInfo().noquote() << "Update already prepared";
        return;
    }
    const Package package = adapter->package(rootPackageName());
    if (!package.latestVersion) {
        qCritical().noquote() << "Latest version is not found: " + latest;
        return;
    }
    if (!package.installedVersion) {
        qCritical().noquote() << "Installed version is not found. ";
        return;
    }
    if (package.isLatest()) {
        qInfo().noquote() << "Already latest version: " + *package.installedVersion;
        return;
    }
    const QString program = adapter->maintenanceToolPath();
    const QStringList arguments{QStringLiteral("--start-updater"), QStringLiteral("--set-temp-repository"),
                                adapter->tempRepository(), QStringLiteral("autoProgress=true")};
    qInfo().noquote() << "process: " + program + " " + arguments.join(u' ');
    updateArmed = true;
    connect(
        qApp, &QCoreApplication::aboutToQuit, this,
        [program, arguments] {
            if (!launchProcess(program, arguments))
                qCritical() << "Failed to start maintenance tool";
        },
        Qt::SingleShotConnection);
}

} // namespace Vexalo::Orvena::Viza
