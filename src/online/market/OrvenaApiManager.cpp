#include "online/market/OrvenaApiManager.h"

#include <QNetworkAccessManager>

namespace Vexalo::Orvena::Viza {

OrvenaApiManager::OrvenaApiManager(QNetworkAccessManager* network, QObject* parent)
    : QObject(parent)
    , networkManager(network)
{
}

OrvenaApiManager::~OrvenaApiManager() = default;

QNetworkAccessManager* OrvenaApiManager::network() const
{
    return networkManager;
}

} // namespace Vexalo::Orvena::Viza
