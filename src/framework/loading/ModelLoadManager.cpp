#include "framework/loading/ModelLoadManager.h"

#include <QFileInfo>

#include "framework/loading/ModelLoadRequest.h"
#include "framework/loading/ModelLoader.h"

namespace Vexalo::Orvena::Framework {

ModelLoadManager::ModelLoadManager(QObject* parent) : QObject(parent) {}

ModelLoadManager::~ModelLoadManager() = default;

ModelLoadManager::Result ModelLoadManager::load(const ModelLoadRequest& request, ModelLoadProgress* progress)
{
    emit loadingBegan(request, progress);
    return loadModelFiles(request, progress);
}

ModelLoadManager::Result ModelLoadManager::load(const QByteArray& zipData, ModelLoadProgress* progress)
{
    ModelLoadRequest request;
    request.zipData = zipData;
    return load(request, progress);
}

ModelLoadManager::Result ModelLoadManager::load(const QString& path, ModelLoadProgress* progress)
{
    ModelLoadRequest request;
    if (path.endsWith(QLatin1String(".zip"), Qt::CaseInsensitive)) {
        request.zipPath = path;
    } else {
        const QFileInfo file(path);
        request.path = file.path();
        request.modelJsonPath = file.fileName();
    }
    return load(request, progress);
}

} // namespace Vexalo::Orvena::Framework
