#pragma once
#include <QObject>
#include <QPointer>
#include <QString>

class QNetworkAccessManager;

namespace Vexalo::Orvena::Viza {

// Updates through the installer's maintenance tool. This build starts no process.
class MaintenanceTool : public QObject
{
    Q_OBJECT
public:
    MaintenanceTool(QNetworkAccessManager* network, QObject* parent = nullptr);
    ~MaintenanceTool() override;

    // What follows "LogFileName=" when the tool is started.
    static QString installationLogFileName();

    // The newest version the tool's package list names; empty until a list has arrived, which
    // never happens in this build (there is no maintenance tool beside the program).
    QString latestVersion() const { return latest; }

signals:
    // After each evaluated package list, also when the version stayed the same.
    void latestVersionChanged();
    // Only ever with true: a newer version than the installed one is available.
    void latestVersionAvailableChanged(bool available);

private:
    QPointer<QNetworkAccessManager> networkManager;
    QString latest;
};

} // namespace Vexalo::Orvena::Viza
