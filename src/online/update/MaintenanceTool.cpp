#include "online/update/MaintenanceTool.h"

#include <QDir>
#include <QNetworkAccessManager>

namespace Vexalo::Orvena::Viza {

MaintenanceTool::MaintenanceTool(QNetworkAccessManager* network, QObject* parent)
    : QObject(parent)
    , networkManager(network)
{
}

MaintenanceTool::~MaintenanceTool() = default;

QString MaintenanceTool::installationLogFileName()
{
    return QStringLiteral("NotExistDir") + QDir::separator() + QStringLiteral("InstallationLog.txt");
}

} // namespace Vexalo::Orvena::Viza
