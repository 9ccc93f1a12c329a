#include "app/UploadManager.h"

#include <QNetworkAccessManager>

#include "online/model_uploader/FileApiManager.h"

namespace Vexalo::Orvena::Viza {

UploadManager::UploadManager(QNetworkAccessManager* network, ModelUploader::FileApiManager* files, QObject* third,
                             QObject* parent)
    : QObject(parent)
    , networkManager(network)
    , fileApi(files)
{
    Q_UNUSED(third);
}

UploadManager::~UploadManager() = default;

} // namespace Vexalo::Orvena::Viza
