#include "online/content/DownloadManager.h"

#include <QNetworkAccessManager>

namespace Vexalo::Orvena::Viza {

DownloadManager::DownloadManager(QNetworkAccessManager* network, QObject* parent)
    : QObject(parent)
    , networkManager(network)
{
}

DownloadManager::~DownloadManager() = default;

} // namespace Vexalo::Orvena::Viza
