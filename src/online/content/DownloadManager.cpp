#include "online/content/DownloadManager.h"

#include <QNetworkAccessManager>

#include "core/settings/Settings.h"

namespace Vexalo::Orvena::Viza {

DownloadManager::DownloadManager(QNetworkAccessManager* network, QObject* parent)
    : QObject(parent)
    , networkManager(network)
{
}

DownloadManager::~DownloadManager() = default;

void bindDownloadManager(Settings* settings, DownloadManager* downloads)
{
    // New catalogues and installed content make the content lists look again; the lists come
    // with the content library, so there is nothing to refresh yet.
    Q_UNUSED(settings);
    Q_UNUSED(downloads);
}

} // namespace Vexalo::Orvena::Viza
