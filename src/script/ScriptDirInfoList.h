#pragma once
#include <optional>

#include <QList>
#include <QObject>
#include <QString>

#include "framework/scene/SceneObject.h"
#include "script/ScriptContext.h"

namespace Vexalo::Orvena::Framework {

class Model;

// One folder scripts live in.
struct ScriptDirInfo
{
    QString dir;
    // A resource path or a local file; empty when the model's icon is not a local file.
    QString icon;
    QString name;
    ScriptContext::ScriptType type = ScriptContext::DeveloperScript;
    std::optional<SceneId> modelId;
};

// The folders the script window groups scripts by: the application's scripts folder first, then
// the "scripts" folder of every loaded model that has a home folder.
class ScriptDirInfoList : public QObject
{
    Q_OBJECT
public:
    ScriptDirInfoList(const QString& scriptsDir, QObject* parent = nullptr);
    ~ScriptDirInfoList() override;

    // The model's "scripts" folder, whether or not it exists yet; false when the model has an
    // entry already or no home folder. `home`, when given, stands for the model's home folder:
    // the scripts of a model read from an archive are listed under the archive's path.
    bool addModel(const Model* model, const QString& home = {});
    // Removes the first entry of that model; false when there is none.
    bool removeModel(SceneId modelId);
    QList<ScriptDirInfo> entries() const;
    int count() const;

signals:
    void appended();
    void removed();

private:
    QList<ScriptDirInfo> list;
};

} // namespace Vexalo::Orvena::Framework
