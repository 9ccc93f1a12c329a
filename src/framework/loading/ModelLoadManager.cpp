#include "framework/loading/ModelLoadManager.h"

#include <QFileInfo>

#include "framework/loading/LoadTasks.h"
#include "framework/loading/ModelLoadProgress.h"
#include "framework/loading/ModelLoadRequest.h"
#include "framework/loading/ModelLoader.h"

namespace Vexalo::Orvena::Framework {

namespace {

// The request the path form of load makes.
void fillPathRequest(ModelLoadRequest& request, const QString& path, const QString& vizaJsonName)
{
    request.vizaJsonName = vizaJsonName;
    if (path.endsWith(QLatin1String(".zip"), Qt::CaseInsensitive)) {
        request.zipPath = path;
    } else {
        const QFileInfo file(path);
        request.path = file.path();
        request.modelJsonPath = file.fileName();
    }
}

} // namespace

ModelLoadManager::ModelLoadManager(QObject* parent) : QObject(parent), m_tasks(std::make_unique<LoadTasks>(this)) {}

ModelLoadManager::~ModelLoadManager()
{
    m_tasks->stopAndWait();
}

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

ModelLoadManager::Result ModelLoadManager::load(const QString& path, ModelLoadProgress* progress,
                                                const QString& vizaJsonName)
{
    ModelLoadRequest request;
    fillPathRequest(request, path, vizaJsonName);
    return load(request, progress);
}

QFuture<ModelLoadManager::Result> ModelLoadManager::loadAsync(const QString& path, QObject* requester,
                                                              const QString& vizaJsonName)
{
    {
        ModelLoadRequest request;
        fillPathRequest(request, path, vizaJsonName);
        emit loadingBegan(request, nullptr);
    }
    return m_tasks->run(requester, [path, vizaJsonName](std::stop_token stop) {
        ModelLoadRequest request;
        fillPathRequest(request, path, vizaJsonName);
        ModelLoadProgress progress;
        return loadModelFiles(request, &progress, LoadLimits(), stop);
    });
}

int ModelLoadManager::runningLoads() const
{
    return m_tasks->running();
}

void ModelLoadManager::cancelLoads()
{
    m_tasks->stopAndWait();
}

} // namespace Vexalo::Orvena::Framework
