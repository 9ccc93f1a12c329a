#include "script/ScriptManager.h"

#include <utility>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QPointer>
#include <QStandardPaths>
#include <QTimer>

#include "core/VizaCore.h"
#include "core/model/Model.h"
#include "core/scene/Scene.h"
#include "core/settings/DataFolders.h"
#include "core/settings/Settings.h"
#include "online/content/DownloadManager.h"
#include "script/AppScriptEventHandler.h"
#include "script/ImagePainter.h"
#include "script/ScriptContext.h"
#include "script/ScriptDelegateInterface.h"
#include "script/ScriptDownloadList.h"
#include "script/ScriptEntryMark.h"
#include "script/ScriptGlobalObject.h"
#include "script/ScriptLogPool.h"

namespace Vexalo::Orvena::Viza {

namespace {
// GUI thread only, as every script object.
ScriptManager* currentManager = nullptr;
} // namespace

struct ScriptManager::Impl
{
    QPointer<AppScriptEventHandler> eventHandler;
    QStringList pathsToEnable;
    QStringList enabledPaths;
    QPointer<VizaCore> core;
    QPointer<ScriptDownloadList> downloadList;
    // The script the previous run ended inside; whether it was taken off the enabled paths and
    // the stored settings still list it; whether the script console and the main window are
    // still to be told, once the scripts start.
    QString leftOff;
    bool leftOffApplied = false;
    bool storeEnabledPaths = false;
    bool noticeDue = false;
};

ScriptManager::ScriptManager(VizaCore* core, QObject* parent)
    : ScriptManagerPort(appScriptsDir(), nullptr, parent),
      d(std::make_unique<Impl>())
{
    d->core = core;
    d->downloadList = new ScriptDownloadList(core, this);
    if (currentManager)
        qWarning() << "ScriptManager is already created";
    // The scenes scripts list are those of the live core; their pictures come from the scripts
    // folder.
    if (auto* global = qobject_cast<Framework::ScriptGlobalObject*>(globalObject()))
        global->setSceneRoot(core);
    Framework::ImagePainter::setImageBaseDir(appScriptsDir());
    currentManager = this;
    d->leftOff = Framework::ScriptEntryMark::open(entryMarkPath(), this);
}

ScriptManager::~ScriptManager()
{
    // The run ends in order: no script is to blame for it.
    Framework::ScriptEntryMark::close(this);
    if (currentManager == this)
        currentManager = nullptr;
}

QString ScriptManager::entryMarkPath()
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    QDir().mkpath(folder);
    return QDir(folder).filePath(QStringLiteral("script-entry.mark"));
}

QString ScriptManager::scriptLeftOff() const
{
    return d->leftOff;
}

ScriptManager* ScriptManager::instance()
{
    return currentManager;
}

VizaCore* ScriptManager::vizaCore() const
{
    return d->core;
}

void ScriptManager::setEnabledScriptPaths(const QStringList& paths)
{
    d->pathsToEnable = paths;
    d->enabledPaths = paths;
    d->enabledPaths.removeDuplicates();
    if (d->leftOff.isEmpty() || d->leftOffApplied)
        return;
    // A script that took the program down would do so at every start: it waits for the user.
    d->leftOffApplied = true;
    const QString& path = d->leftOff;
    if (!d->pathsToEnable.contains(path)) {
        qWarning().noquote() << "[ScriptManager] the previous run ended inside" << path << "which is not switched on";
        return;
    }
    d->pathsToEnable.removeAll(path);
    d->enabledPaths.removeAll(path);
    d->storeEnabledPaths = true;
    qWarning().noquote() << "[ScriptManager] the previous run ended inside the script" << path
                         << "; it stays off until it is switched on again";
    // The core is made before the interface's language is loaded: the notice is worded when
    // the scripts start.
    d->noticeDue = true;
}

QStringList ScriptManager::enabledScriptPaths() const
{
    return d->enabledPaths;
}

void ScriptManager::setScriptEnabledPath(const QString& path, bool enabled)
{
    if (enabled)
        d->pathsToEnable.append(path);
    else
        d->pathsToEnable.removeAll(path);
}

void ScriptManager::bindDownloadManager()
{
    VizaCore* core = d->core;
    DownloadManager* downloads = core ? core->downloadManager() : nullptr;
    if (!downloads) {
        qWarning() << "DownloadManager not available for ScriptManager";
        return;
    }
    connect(downloads, &DownloadManager::updateInfoChanged, this, &ScriptManager::updateDownloadList);
    connect(downloads, &DownloadManager::scriptInfoDownloaded, this, &ScriptManager::updateDownloadList);
    if (ScriptDownloadList* list = d->downloadList)
        list->connectSettings();
}

ScriptDownloadList* ScriptManager::downloadList() const
{
    return d->downloadList;
}

void ScriptManager::updateDownloadList()
{
    VizaCore* core = d->core;
    DownloadManager* downloads = core ? core->downloadManager() : nullptr;
    ScriptDownloadList* list = d->downloadList;
    if (!downloads || !list)
        return;
    const QList<OfficialScriptInfo> infos = downloads->scriptInfos();
    if (infos.isEmpty())
        return;
    list->clear();
    for (const OfficialScriptInfo& info : infos) {
        QHash<QString, QString> descriptions;
        for (auto it = info.descriptions.cbegin(); it != info.descriptions.cend(); ++it)
            descriptions.insert(it.key(), it.value());
        list->append({info.name, info.file, info.hash, descriptions, info.target, info.version.toString()});
    }
}

void ScriptManager::initialize()
{
    auto* handler = new AppScriptEventHandler(this, this);
    d->eventHandler = handler;
    if (QCoreApplication* app = QCoreApplication::instance())
        app->installEventFilter(handler);
    // Stored before the first script runs: should another script end this run too, the next
    // start still finds the first one off.
    VizaCore* core = d->core;
    Settings* settings = core ? core->settings() : nullptr;
    if (d->storeEnabledPaths && settings) {
        d->storeEnabledPaths = false;
        settings->setEnabledScriptPaths(d->enabledPaths);
        settings->save();
    }
}

void ScriptManager::start()
{
    Framework::ScriptManager::start();
    if (!std::exchange(d->noticeDue, false))
        return;
    const QString text = tr("スクリプト「%1」の実行中に前回アプリが終了したため、このスクリプトをオフにしました")
                             .arg(QFileInfo(d->leftOff).fileName());
    Framework::ScriptLogPool::LogItem line;
    line.type = QtCriticalMsg;
    line.message = text;
    line.fileName = d->leftOff;
    Framework::ScriptLogPool::instance()->append(line);
    // The main window of the first scene is made with it; the message waits for its loop.
    QTimer::singleShot(0, this, [text] {
        if (Framework::ScriptDelegateInterface* delegate = Framework::ScriptDelegateInterface::instance())
            delegate->showMessage(text);
    });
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
    // What is switched on now follows every switch of every script, for the next run.
    connect(context, &Framework::ScriptContext::enabledChanged, this, [this, context](bool on) {
        const QString path = context->filePath();
        if (on) {
            if (!d->enabledPaths.contains(path))
                d->enabledPaths.append(path);
        } else {
            d->enabledPaths.removeAll(path);
        }
        emit contextEnabledChanged(path, on);
    });
    Framework::ScriptManager::addContext(context);
    if (d->pathsToEnable.contains(context->filePath()))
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
        for (Model* model : scene->allModels())
            model->refreshScripts();
    }
}

void ScriptManager::reloadScripts()
{
    VizaCore* core = d->core;
    if (!core)
        return;
    core->initialLoad();
    reloadModelScripts();
}

UpperPart<ScriptManagerPort, ScriptManager> createScriptManager(VizaCore* core)
{
    return upperPart<ScriptManagerPort>(new ScriptManager(core, core));
}

} // namespace Vexalo::Orvena::Viza
