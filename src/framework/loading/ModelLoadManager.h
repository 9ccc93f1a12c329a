#pragma once
#include <expected>
#include <memory>

#include <QByteArray>
#include <QFuture>
#include <QObject>
#include <QString>

#include "framework/loading/LoadErrors.h"
#include "framework/model/ModelFiles.h"

namespace Vexalo::Orvena::Framework {

class ModelLoadProgress;
class ModelLoadRequest;

class LoadTasks;

// Loads models' files, synchronously on the calling thread or on load threads of its own;
// keeps nothing between loads.
class ModelLoadManager : public QObject
{
    Q_OBJECT

public:
    using Result = std::expected<ModelFiles, Vexalo::Morvex::Framework::Ex::ModelLoadError>;

    explicit ModelLoadManager(QObject* parent = nullptr);
    ~ModelLoadManager() override;

    Result load(const ModelLoadRequest& request, ModelLoadProgress* progress);
    // A .zip archive held in memory.
    Result load(const QByteArray& zipData, ModelLoadProgress* progress);
    // A path ending in ".zip" (any letter case) is an archive; any other is a .model3.json.
    // `vizaJsonName` chooses among several .viza.json files of the model's folder.
    Result load(const QString& path, ModelLoadProgress* progress, const QString& vizaJsonName = {});

    // As load(path), on a load thread, with a progress object of its own. The load belongs to
    // `requester`: once it is destroyed the load ends with a Cancelled error. A manager that
    // goes cancels its loads and waits for them first.
    QFuture<Result> loadAsync(const QString& path, QObject* requester, const QString& vizaJsonName = {});
    // Loads that have not ended yet.
    int runningLoads() const;
    // Cancels every load and waits until all have ended.
    void cancelLoads();

signals:
    void loadingBegan(const Vexalo::Orvena::Framework::ModelLoadRequest& request,
                      Vexalo::Orvena::Framework::ModelLoadProgress* progress);

private:
    std::unique_ptr<LoadTasks> m_tasks;
};

} // namespace Vexalo::Orvena::Framework
