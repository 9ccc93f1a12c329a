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

private:
    QPointer<QNetworkAccessManager> networkManager;
};

} // namespace Vexalo::Orvena::Viza
