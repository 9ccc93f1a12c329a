#include "online/update/MaintenanceTool.h"

#include <QNetworkAccessManager>

namespace Vexalo::Orvena::Viza {

MaintenanceTool::MaintenanceTool(QNetworkAccessManager* network, QObject* parent)
    : QObject(parent)
    , networkManager(network)
{
}

MaintenanceTool::~MaintenanceTool() = default;

} // namespace Vexalo::Orvena::Viza
