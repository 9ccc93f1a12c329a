#pragma once
#include <expected>

#include <QByteArray>
#include <QObject>
#include <QString>

#include "framework/loading/LoadErrors.h"
#include "framework/model/ModelFiles.h"

namespace Vexalo::Orvena::Framework {

class ModelLoadProgress;
class ModelLoadRequest;

// Loads models' files, synchronously on the calling thread; keeps nothing between loads.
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
    Result load(const QString& path, ModelLoadProgress* progress);

signals:
    void loadingBegan(const Vexalo::Orvena::Framework::ModelLoadRequest& request,
                      Vexalo::Orvena::Framework::ModelLoadProgress* progress);
};

} // namespace Vexalo::Orvena::Framework
