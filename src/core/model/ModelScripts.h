#pragma once
#include <QList>
#include <QPointer>
#include <QString>

#include "core/CoreParts.h"
#include "framework/model/ModelFiles.h"
#include "tracking/SourceParameters.h"
#include "tracking/TimedSourceValues.h"

class QFileSystemWatcher;

namespace Vexalo::Orvena::Framework {
class ScriptContext;
class ScriptModel;
} // namespace Vexalo::Orvena::Framework

namespace Vexalo::Orvena::Viza {

class Model;

// The scripts of one live model: a context per file of the model's "scripts" folder, kept in
// step with the folder, the model's script object and the parameter values its scripts set.
struct ModelScripts
{
    ModelScripts() = default;
    ModelScripts(const ModelScripts&) = delete;
    ModelScripts& operator=(const ModelScripts&) = delete;
    ~ModelScripts();

    QList<QPointer<Framework::ScriptContext>> contexts;
    QPointer<Framework::ScriptModel> scriptModel;
    QPointer<QFileSystemWatcher> watcher;
    Framework::TimedSourceValues scriptParameterValues{1, 500};
    QPointer<ScriptManagerPort> scriptManager;
    QString homeDir;
    // The archive the model was read from, empty for a model in a folder. Its scripts have no
    // folder on disk: they are named by the archive's path followed by their entry's.
    QString archive;
    // The model the record belongs to; set once by the model's constructor.
    Model* model = nullptr;
    // Whether the user allowed these scripts to run; any change of the folder's content clears it.
    bool approved = false;

    void registerScriptDir();
    void loadFromFiles(const Framework::ModelFiles& files);
    // `initial`: the synchronisation right after load, which defines the approved state.
    void refresh(bool initial = false);
    QString scriptsDir() const;
    void onScriptsDirChanged(const QString& path);

    void update(const Framework::SourceParameters& trackingValues);
    // Drops the scripts' share of the last tracking values until the next update hands them on.
    void releaseInput();
    // What the scripts wrote of the tracking values, over the frame's values; the written set is
    // emptied.
    void mergeWritten(Framework::SourceParameters& values);
    void collectParameterValues();
    void userEvent(const QString& text);

    void setApproved(bool on);

private:
    Framework::ScriptContext* createContext();
    void adopt(Framework::ScriptContext* context);
    void removeByPath(const QString& path);
};

} // namespace Vexalo::Orvena::Viza
