#include "online/model_uploader/FileApiManager.h"

namespace Vexalo::Orvena::ModelUploader {

FileApiManager::FileApiManager(QObject* parent)
    : QObject(parent)
{
}

FileApiManager::~FileApiManager() = default;

} // namespace Vexalo::Orvena::ModelUploader
