#pragma once
#include <QObject>
#include <QPointer>
#include <QString>

class QNetworkAccessManager;

namespace Vexalo::Orvena::MaintenanceTool {
class Adapter;
struct Package;
} // namespace Vexalo::Orvena::MaintenanceTool

namespace Vexalo::Orvena::Viza {

// The update notice: asks the installer's maintenance tool beside the program whether a newer
// version of the program is offered, announces it, and starts the tool's updater as the
// program quits once the user asked for the update.
class MaintenanceTool : public QObject
{
    Q_OBJECT
public:
    // The tool is looked for in the program's own folder.
    MaintenanceTool(QNetworkAccessManager* network, QObject* parent = nullptr);
    // The same with the tool looked for in FOLDER (tests).
    MaintenanceTool(QNetworkAccessManager* network, const QString& folder, QObject* parent = nullptr);
    ~MaintenanceTool() override;

    // The tool's file name on this platform, and its full path in FOLDER; empty when absent.
    static QString toolFileName();
    static QString toolPath(const QString& folder);
    // The package that stands for the program itself.
    static QString rootPackageName();
    // What follows "LogFileName=" when the tool is started.
    static QString installationLogFileName();

    // The newest version the tool offers for the program; empty until a list has arrived.
    QString latestVersion() const { return latest; }
    QNetworkAccessManager* networkManager() const;
    Orvena::MaintenanceTool::Adapter* adapter() const;

    // A new package refresh.
    Q_INVOKABLE void reset();
    // Arms the tool's updater to start as the program quits; once.
    Q_INVOKABLE void setupUpdate();

signals:
    // After each evaluated package list, also when the version stayed the same.
    void latestVersionChanged();
    // Only ever with true: a newer version than the installed one is available.
    void latestVersionAvailableChanged(bool available);

private:
    void onPackagesUpdated();

    QPointer<QNetworkAccessManager> network;
    QPointer<Orvena::MaintenanceTool::Adapter> tool;
    QString latest;
    bool updateArmed = false;
};

} // namespace Vexalo::Orvena::Viza
