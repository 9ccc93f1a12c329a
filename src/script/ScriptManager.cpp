#include "script/ScriptManager.h"

#include <atomic>

#include <QLoggingCategory>
#include <QPointer>

#include "core/VizaCore.h"
#include "core/model/Model.h"
#include "core/scene/Scene.h"
#include "core/settings/DataFolders.h"
#include "online/content/DownloadManager.h"
#include "script/ImagePainter.h"
#include "script/ScriptContext.h"
#include "script/ScriptGlobalObject.h"

namespace Vexalo::Orvena::Viza {

namespace {
std::atomic<int> liveManagers{0};
}

struct ScriptManager::Impl
{
    QPointer<VizaCore> core;
    QStringList enabledPaths;
    QPointer<DownloadManager> downloads;
};

ScriptManager::ScriptManager(VizaCore* core, QObject* parent)
    : ScriptManagerPort(appScriptsDir(), nullptr, parent),
      d(std::make_unique<Impl>())
{
    if (liveManagers.fetch_add(1) > 0)
        qWarning() << "ScriptManager is already created";
    d->core = core;
    // The scenes scripts list are those of the live core; their pictures come from the scripts
    // folder.
    if (auto* global = qobject_cast<Framework::ScriptGlobalObject*>(globalObject()))
        global->setSceneRoot(core);
    Framework::ImagePainter::setImageBaseDir(appScriptsDir());
}

ScriptManager::~ScriptManager()
{
    liveManagers.fetch_sub(1);
}

VizaCore* ScriptManager::vizaCore() const
{
    return d->core;
}

void ScriptManager::setEnabledScriptPaths(const QStringList& paths)
{
    d->enabledPaths = paths;
}

QStringList ScriptManager::enabledScriptPaths() const
{
    return d->enabledPaths;
}

void ScriptManager::setScriptEnabledPath(const QString& path, bool enabled)
{
    if (enabled) {
        if (!d->enabledPaths.contains(path))
            d->enabledPaths.append(path);
    } else {
        d->enabledPaths.removeAll(path);
    }
}

void ScriptManager::bindDownloadManager()
{
    VizaCore* core = d->core;
    DownloadManager* downloads = core ? core->downloadManager() : nullptr;
    if (!downloads) {
        qWarning() << "DownloadManager not available for ScriptManager";
        return;
    }
    d->downloads = downloads;
}

} // namespace Vexalo::Orvena::Viza

namespace Vexalo::Orvena::Viza {

void ScriptManager::addContext(Framework::ScriptContext* context)
{
    if (!context)
        return;
    // A context handed over without an owner lives as long as the manager.
    if (!context->parent())
        context->setParent(this);
    // A context handed over twice is listed once.
    if (contexts().contains(context))
        return;
    Framework::ScriptManager::addContext(context);
    if (d->enabledPaths.contains(context->filePath()))
        context->setEnabled(true);
}

QList<Framework::ScriptContext*> ScriptManager::applicationContexts() const
{
    QList<Framework::ScriptContext*> result;
    for (const QPointer<Framework::ScriptContext>& c : contexts()) {
        if (c && c->type() == Framework::ScriptContext::ApplicationScript)
            result.append(c);
    }
    return result;
}

void ScriptManager::reloadModelScripts()
{
    VizaCore* core = d->core;
    if (!core)
        return;
    for (Scene* scene : core->scenes()) {
        for (Model* model : scene->models())
            model->refreshScripts();
    }
}

UpperPart<ScriptManagerPort, ScriptManager> createScriptManager(VizaCore* core)
{
    return upperPart<ScriptManagerPort>(new ScriptManager(core, core));
}

} // namespace Vexalo::Orvena::Viza
