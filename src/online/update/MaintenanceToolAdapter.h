#pragma once
#include <chrono>
#include <memory>

#include <QList>
#include <QObject>
#include <QProcess>
#include <QString>
#include <QStringList>

#include "online/update/MaintenanceToolPackage.h"

namespace Vexalo::Orvena::MaintenanceTool {

// Drives the installer's maintenance tool through one process: which packages are installed,
// offered and updatable, and the install or update of one of them. Everything runs on the GUI
// thread; the commands end in the process's finished signal, the version query blocks.
class Adapter : public QObject
{
    Q_OBJECT
public:
    enum State {
        NotFound = 0,
        WaitingForTool = 1,
        Ready = 2,
        Installing = 3,
        CheckingUpdates = 4,
        Updating = 5,
        Listing = 6,
        Searching = 7,
        Error = 8,
    };
    Q_ENUM(State)

    // Blocks for the version query: a tool that answers makes the adapter ready.
    Adapter(const QString& program, QObject* parent = nullptr);
    // The same with another limit for each of the version query's two waits (tests).
    Adapter(const QString& program, std::chrono::milliseconds queryTimeout, QObject* parent = nullptr);
    ~Adapter() override;

    void setTempRepository(const QString& repository);
    QString tempRepository() const;
    QString maintenanceToolPath() const;
    QString maintenanceToolDir() const;
    State state() const { return current; }

    // list, search and check-updates one after the other, then allPackagesUpdated; only when
    // ready.
    void refreshPackages();
    // The offered packages followed by the installed ones, each list in its own order.
    QList<Package> allPackages() const;
    // One record merged from the installed, offered and updatable lists.
    Package package(const QString& name) const;
    void install(const QString& name);
    bool update(const QString& name);
    // The tool's answer to "--version" while ready; empty otherwise.
    QString version();
    // Whether the tool answers "--version" now, whatever the state.
    bool isAvailable();

    // How the install and update commands start the tool with administrator rights: the
    // program and its arguments (Windows: through PowerShell; elsewhere the tool itself).
    static std::pair<QString, QStringList> elevatedCommand(const QString& program, const QStringList& arguments);

signals:
    void ready();
    void localPackagesUpdated(QList<Vexalo::Orvena::MaintenanceTool::Package> localPackages);
    void remotePackagesUpdated(QList<Vexalo::Orvena::MaintenanceTool::Package> remotePackages);
    void updatablePackagesUpdated(QList<Vexalo::Orvena::MaintenanceTool::Package> updatablePackages);
    void allPackagesUpdated(QList<Vexalo::Orvena::MaintenanceTool::Package> packages);
    void maintenanceToolUpdated();
    void installed(QString installedPackage);
    void errorOccured();

private:
    struct Impl;

    void setState(State next);
    void onProcessFinished(int exitCode, QProcess::ExitStatus exitStatus);
    void onProcessError(QProcess::ProcessError error);
    void startPoll();

    std::unique_ptr<Impl> d;
    State current = NotFound;
};

} // namespace Vexalo::Orvena::MaintenanceTool
