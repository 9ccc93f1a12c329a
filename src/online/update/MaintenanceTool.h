#pragma once
#include <QObject>
#include <QPointer>

class QNetworkAccessManager;

namespace Vexalo::Orvena::Viza {

// Updates through the installer's maintenance tool. This build starts no process.
class MaintenanceTool : public QObject
{
    Q_OBJECT
public:
    MaintenanceTool(QNetworkAccessManager* network, QObject* parent = nullptr);
    ~MaintenanceTool() override;

private:
    QPointer<QNetworkAccessManager> networkManager;
};

} // namespace Vexalo::Orvena::Viza
