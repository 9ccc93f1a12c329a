#include "core/model/ModelScripts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QLoggingCategory>
#include <QVariant>

#include "core/model/Model.h"
#include "script/ScriptContext.h"
#include "script/ScriptDirInfoList.h"
#include "script/ScriptModel.h"
#include "tracking/TrackingClock.h"

namespace Vexalo::Orvena::Viza {

ModelScripts::~ModelScripts()
{
    ScriptManagerPort* manager = scriptManager;
    if (manager && scriptModel && model)
        manager->dirInfoList()->removeModel(model->Framework::Model::id());
}

void ModelScripts::registerScriptDir()
{
    if (ScriptManagerPort* manager = scriptManager)
        manager->dirInfoList()->addModel(model, archive.isEmpty() ? QString() : homeDir);
}

Framework::ScriptContext* ModelScripts::createContext()
{
    auto* context = new Framework::ModelScriptContext(scriptModel, nullptr, model);
    context->setApproved(approved);
    // New code in a script of a model from outside needs the user's approval again.
    QObject::connect(context, &Framework::ScriptContext::scriptFileChanged, model, [this] {
        if (model->origin() != Model::Origin::Folder)
            setApproved(false);
    });
    return context;
}

void ModelScripts::adopt(Framework::ScriptContext* context)
{
    contexts.append(context);
    if (ScriptManagerPort* manager = scriptManager)
        manager->addContext(context);
}

void ModelScripts::loadFromFiles(const Framework::ModelFiles& files)
{
    for (auto it = files.entries.cbegin(); it != files.entries.cend(); ++it) {
        const QString& key = it.key();
        if (!key.startsWith(QStringLiteral("scripts/")) || !key.endsWith(QStringLiteral(".js")))
            continue;
        Framework::ScriptContext* context = createContext();
        context->setName(QFileInfo(key).fileName());
        context->setFilePath(homeDir + key);
        context->setSource(it.value());
        // Scripts of an archive have no file of their own; a relative path would watch
        // whatever lies in the working folder.
        if (!homeDir.isEmpty() && archive.isEmpty())
            context->watchFile();
        adopt(context);
    }
}

QString ModelScripts::scriptsDir() const
{
    return homeDir + QStringLiteral("scripts");
}

void ModelScripts::removeByPath(const QString& path)
{
    contexts.removeIf([&](const QPointer<Framework::ScriptContext>& c) { return !c || c->filePath() == path; });
    if (ScriptManagerPort* manager = scriptManager) {
        manager->removeContext(path);
        manager->setScriptEnabledPath(path, false);
    }
}

void ModelScripts::refresh(bool initial)
{
    // An archive's scripts are its entries alone; there is no folder to keep in step with.
    if (homeDir.isEmpty() || !archive.isEmpty())
        return;
    const QDir dir(scriptsDir());
    if (!dir.exists()) {
        const QList<QPointer<Framework::ScriptContext>> all = contexts;
        for (const QPointer<Framework::ScriptContext>& c : all) {
            if (c && scriptManager)
                scriptManager->removeContext(c->filePath());
        }
        contexts.clear();
        return;
    }
    QStringList onDisk;
    for (const QFileInfo& info : dir.entryInfoList({QStringLiteral("*.js")},
                                                   QDir::Files | QDir::NoSymLinks | QDir::NoDotAndDotDot, QDir::Name))
        onDisk.append(info.absoluteFilePath());
    QStringList known;
    for (const QPointer<Framework::ScriptContext>& c : std::as_const(contexts)) {
        if (c)
            known.append(c->filePath());
    }
    bool changed = false;
    for (const QString& path : std::as_const(onDisk)) {
        if (known.contains(path))
            continue;
        Framework::ScriptContext* context = createContext();
        context->load(path);
        adopt(context);
        changed = true;
    }
    for (const QString& path : std::as_const(known)) {
        if (onDisk.contains(path))
            continue;
        removeByPath(path);
        changed = true;
    }
    // What the user approved was the folder as it was; the first look at load sets that state.
    if (changed && !initial)
        setApproved(false);
    if (!watcher) {
        watcher = new QFileSystemWatcher({dir.absolutePath()}, model);
        QObject::connect(watcher, &QFileSystemWatcher::directoryChanged, model,
                         [this](const QString& path) { onScriptsDirChanged(path); });
    }
}

void ModelScripts::onScriptsDirChanged(const QString& path)
{
    qDebug() << "Directory Changed" << path;
    const QFileInfoList entries = QDir(path).entryInfoList({QStringLiteral("*.js")});
    bool changed = false;
    for (const QFileInfo& info : entries) {
        const QString file = info.absoluteFilePath();
        ScriptManagerPort* manager = scriptManager;
        if (manager && manager->contains(file))
            continue;
        QFile probe(file);
        if (!probe.open(QIODevice::ReadOnly)) {
            qWarning() << "Failed to open script!" << info;
            continue;
        }
        qDebug() << "Load Script" << info;
        Framework::ScriptContext* context = createContext();
        context->load(file);
        adopt(context);
        changed = true;
    }
    QStringList listed;
    for (const QFileInfo& info : entries)
        listed.append(info.absoluteFilePath());
    const QList<QPointer<Framework::ScriptContext>> current = contexts;
    for (const QPointer<Framework::ScriptContext>& c : current) {
        if (!c || listed.contains(c->filePath()))
            continue;
        qDebug() << "Remove Script" << c->filePath();
        removeByPath(c->filePath());
        changed = true;
    }
    // Any change of what the folder holds needs the user's approval again, even for the user's
    // own folder: a file dropped in by another program is not what the user approved.
    if (changed)
        setApproved(false);
}

void ModelScripts::setApproved(bool on)
{
    approved = on;
    for (const QPointer<Framework::ScriptContext>& c : std::as_const(contexts)) {
        if (c)
            c->setApproved(on);
    }
}

void ModelScripts::update(const Framework::SourceParameters& trackingValues)
{
    Framework::ScriptModel* object = scriptModel;
    if (object)
        object->vizaParameters()->setValues(trackingValues.data());
    for (const QPointer<Framework::ScriptContext>& c : std::as_const(contexts)) {
        auto* context = qobject_cast<Framework::ModelScriptContext*>(c.data());
        if (!context || !context->isActive() || !context->hasFunction(QStringLiteral("update")))
            continue;
        context->updateModel();
    }
}

void ModelScripts::releaseInput()
{
    if (Framework::ScriptModel* object = scriptModel)
        object->vizaParameters()->setValues({});
}

void ModelScripts::mergeWritten(Framework::SourceParameters& values)
{
    Framework::ScriptModel* object = scriptModel;
    Framework::ScriptVizaParameterValues* written = object ? object->vizaParameters() : nullptr;
    if (!written)
        return;
    // A NaN a script wrote leaves the tracking value in force (the set ignores NaN).
    const QHash<QString, float> taken = written->takeWritten();
    for (auto it = taken.cbegin(); it != taken.cend(); ++it)
        values.insert(it.key(), it.value());
}

void ModelScripts::collectParameterValues()
{
    Framework::ScriptModel* object = scriptModel;
    if (!object)
        return;
    if (Framework::ScriptManager::isEnabled()) {
        scriptParameterValues.push(object->scriptValues(), Framework::TrackingClock::nowTicks());
        object->clearAutoResetValues();
    } else {
        scriptParameterValues.entries.clear();
    }
}

void ModelScripts::userEvent(const QString& text)
{
    const QString name = QStringLiteral("userEvent");
    for (const QPointer<Framework::ScriptContext>& c : std::as_const(contexts)) {
        if (c && c->isActive() && c->hasFunction(name))
            c->userEvent(scriptModel, text);
    }
    if (ScriptManagerPort* manager = scriptManager) {
        for (Framework::ScriptContext* c : manager->applicationContexts()) {
            if (c && c->isActive() && c->hasFunction(name))
                c->userEvent(scriptModel, text);
        }
    }
}

} // namespace Vexalo::Orvena::Viza
