#include "online/update/MaintenanceToolAdapter.h"

#include <QDebug>
#include <QFileInfo>
#include <QMetaEnum>
#include <QTimer>

#include "online/update/ElevatedStart.h"
#include "online/update/MaintenanceTool.h"

namespace Vexalo::Orvena::MaintenanceTool {

namespace {

constexpr std::chrono::milliseconds defaultQueryTimeout{30000};
constexpr std::chrono::milliseconds pollInterval{200};

const Package* find(const QList<Package>& packages, const QString& name)
{
    for (const Package& p : packages) {
        if (p.name == name)
            return &p;
    }
    return nullptr;
}

} // namespace

struct Adapter::Impl
{
    QString program;
    QString tempRepository;
    QProcess process;
    QString installingPackage;
    QList<Package> remotePackages;
    QList<Package> updatablePackages;
    QList<Package> localPackages;
    bool verbose = true;
    std::chrono::milliseconds queryTimeout = defaultQueryTimeout;

    QString logArgument() const
    {
        return QStringLiteral("LogFileName=") + Viza::MaintenanceTool::installationLogFileName();
    }

    QStringList withVerbose(QStringList arguments) const
    {
        if (verbose)
            arguments.insert(1, QStringLiteral("--verbose"));
        return arguments;
    }

    void start(const QStringList& arguments) { process.start(program, arguments, QIODevice::ReadWrite); }

    void startElevated(const QStringList& arguments)
    {
        const auto [command, commandArguments] = elevatedCommand(program, arguments);
        process.start(command, commandArguments, QIODevice::ReadWrite);
    }

    void startList()
    {
        start(withVerbose({QStringLiteral("list"), QStringLiteral("--show-virtual-components"),
                           QStringLiteral("--set-temp-repository"), tempRepository, logArgument()}));
    }
    void startSearch()
    {
        start(withVerbose({QStringLiteral("search"), QStringLiteral("--show-virtual-components"),
                           QStringLiteral("--set-temp-repository"), tempRepository, logArgument()}));
    }
    void startCheckUpdates()
    {
        start(withVerbose(
            {QStringLiteral("check-updates"), QStringLiteral("--set-temp-repository"), tempRepository, logArgument()}));
    }
    void startChange(const QString& command, const QString& name)
    {
        QStringList arguments{command, name};
        if (verbose)
            arguments.append(QStringLiteral("--verbose"));
        arguments << QStringLiteral("--accept-licenses") << QStringLiteral("--default-answer")
                  << QStringLiteral("--confirm-command") << QStringLiteral("--set-temp-repository") << tempRepository;
        startElevated(arguments);
    }

    // "--version" on the given process: its whole output, or nothing when it does not start or
    // end in time.
    QByteArray queryVersion(QProcess& on) const
    {
        on.start(program, {QStringLiteral("--version")}, QIODevice::ReadWrite);
        if (!on.waitForStarted(int(queryTimeout.count())))
            return {};
        if (!on.waitForFinished(int(queryTimeout.count()))) {
            on.kill();
            on.waitForFinished(int(queryTimeout.count()));
            return {};
        }
        return on.readAllStandardOutput();
    }

    // The adapter's own process while it is idle; a short-lived one of its own while a command
    // runs, so that command and its output stay untouched.
    QByteArray queryVersionNow()
    {
        if (process.state() == QProcess::NotRunning)
            return queryVersion(process);
        QProcess spare;
        return queryVersion(spare);
    }
};

Adapter::Adapter(const QString& program, QObject* parent)
    : Adapter(program, defaultQueryTimeout, parent)
{}

Adapter::Adapter(const QString& program, std::chrono::milliseconds queryTimeout, QObject* parent)
    : QObject(parent),
      d(std::make_unique<Impl>())
{
    d->program = program;
    d->queryTimeout = queryTimeout;
    if (program.isEmpty() || d->queryVersion(d->process).isEmpty()) {
        qWarning() << "MaintenanceTool for orvena VIZA is not found. Please check the install folder.";
        qWarning() << "MaintenanceTool:" << program;
        return;
    }
    current = Ready;
    connect(&d->process, &QProcess::finished, this, &Adapter::onProcessFinished);
    connect(&d->process, &QProcess::errorOccurred, this, &Adapter::onProcessError);
}

Adapter::~Adapter()
{
    // The process goes with the adapter; a command still running is ended rather than left
    // behind, and ends without reaching a half-destroyed adapter.
    d->process.disconnect(this);
    if (d->process.state() != QProcess::NotRunning) {
        d->process.kill();
        d->process.waitForFinished(1000);
    }
}

std::pair<QString, QStringList> Adapter::elevatedCommand(const QString& program, const QStringList& arguments)
{
#ifdef Q_OS_WIN
    return {QStringLiteral("powershell"), elevatedArguments(program, arguments)};
#else
    // No shell and no joined command line: the tool gets its argument vector as it is, and its
    // exit code is the command's.
    return {program, arguments};
#endif
}

void Adapter::setTempRepository(const QString& repository)
{
    d->tempRepository = repository;
}

QString Adapter::tempRepository() const
{
    return d->tempRepository;
}

QString Adapter::maintenanceToolPath() const
{
    return d->program;
}

QString Adapter::maintenanceToolDir() const
{
    return QFileInfo(d->program).absolutePath();
}

void Adapter::refreshPackages()
{
    if (current != Ready)
        return;
    connect(
        this, &Adapter::localPackagesUpdated, this,
        [this] {
            setState(Searching);
            d->startSearch();
        },
        Qt::SingleShotConnection);
    connect(
        this, &Adapter::remotePackagesUpdated, this,
        [this] {
            setState(CheckingUpdates);
            d->startCheckUpdates();
        },
        Qt::SingleShotConnection);
    connect(
        this, &Adapter::updatablePackagesUpdated, this, [this] { emit allPackagesUpdated(allPackages()); },
        Qt::SingleShotConnection);
    setState(Listing);
    d->startList();
}

QList<Package> Adapter::allPackages() const
{
    return d->remotePackages + d->localPackages;
}

Package Adapter::package(const QString& name) const
{
    Package merged;
    if (const Package* local = find(d->localPackages, name)) {
        merged.name = local->name;
        merged.displayName = local->displayName;
        merged.installedVersion = local->installedVersion;
        merged.size = local->size;
        merged.dependencies = local->dependencies;
        merged.totalSize = local->totalSize;
    }
    if (const Package* remote = find(d->remotePackages, name))
        merged = *remote;
    if (const Package* updatable = find(d->updatablePackages, name)) {
        merged.name = updatable->name;
        merged.displayName = updatable->displayName;
        merged.latestVersion = updatable->latestVersion;
        merged.size = updatable->size;
    }
    return merged;
}

void Adapter::install(const QString& name)
{
    if (current != Ready)
        return;
    if (find(d->localPackages, name)) {
        qDebug() << "Already installed:" << name;
        return;
    }
    if (find(d->remotePackages, name)) {
        setState(Installing);
        d->installingPackage = name;
        d->startChange(QStringLiteral("install"), name);
        return;
    }
    qDebug() << "Adapter::install: Not found " << name;
}

bool Adapter::update(const QString& name)
{
    if (current != Ready || !find(d->updatablePackages, name))
        return false;
    setState(Updating);
    d->startChange(QStringLiteral("update"), name);
    return true;
}

QString Adapter::version()
{
    if (current != Ready)
        return {};
    return QString::fromUtf8(d->queryVersionNow());
}

bool Adapter::isAvailable()
{
    return !d->queryVersionNow().isEmpty();
}

void Adapter::onProcessFinished(int exitCode, QProcess::ExitStatus exitStatus)
{
    if (current == WaitingForTool)
        return;
    if (exitCode != 0) {
        qDebug() << "Error occured in MaintenanceTool: Error Code" << exitCode << ", Exit Status"
                 << QMetaEnum::fromType<QProcess::ExitStatus>().valueToKey(exitStatus);
        qDebug() << d->process.readAllStandardOutput();
        setState(Error);
        return;
    }
    switch (current) {
    case Installing:
    case CheckingUpdates:
    case Updating:
    case Listing:
    case Searching:
        setState(Ready);
        break;
    default:
        break;
    }
}

void Adapter::onProcessError(QProcess::ProcessError error)
{
    // A command whose program cannot start never finishes: without this the state would wait
    // for ever. The version queries report their own failure as empty output.
    if (error != QProcess::FailedToStart)
        return;
    switch (current) {
    case Installing:
    case CheckingUpdates:
    case Updating:
    case Listing:
    case Searching:
        qDebug() << "MaintenanceTool could not be started:" << d->process.errorString();
        setState(Error);
        break;
    default:
        break;
    }
}

void Adapter::setState(State next)
{
    const State old = current;
    current = next;
    switch (next) {
    case Ready:
        switch (old) {
        case WaitingForTool:
            emit maintenanceToolUpdated();
            emit ready();
            break;
        case Installing:
            emit installed(d->installingPackage);
            emit ready();
            break;
        case CheckingUpdates:
            d->updatablePackages = parseUpdates(d->process.readAllStandardOutput());
            emit ready();
            emit updatablePackagesUpdated(d->updatablePackages);
            break;
        case Updating:
            current = WaitingForTool;
            startPoll();
            break;
        case Listing:
            d->localPackages = addDependencySizes(parseLocalPackages(d->process.readAllStandardOutput()));
            emit ready();
            emit localPackagesUpdated(d->localPackages);
            break;
        case Searching:
            d->remotePackages = addDependencySizes(parseAvailablePackages(d->process.readAllStandardOutput()));
            emit ready();
            emit remotePackagesUpdated(d->remotePackages);
            break;
        default:
            break;
        }
        break;
    case Error:
        emit errorOccured();
        break;
    case WaitingForTool:
        startPoll();
        break;
    default:
        break;
    }
}

void Adapter::startPoll()
{
    QTimer::singleShot(pollInterval, this,
                       [this] { setState(d->queryVersion(d->process).isEmpty() ? WaitingForTool : Ready); });
}

} // namespace Vexalo::Orvena::MaintenanceTool
