#include "script/FrameworkScriptManager.h"

#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>

#include "script/ScriptContext.h"
#include "script/ScriptDirInfoList.h"
#include "script/ScriptGlobalObject.h"
#include "script/ScriptTemplateList.h"

namespace Vexalo::Orvena::Framework {

namespace {
// Process-wide, read and written on the GUI thread.
bool scriptingEnabled = false;
QPointer<QObject> processGlobalObject;
} // namespace

struct ScriptManager::Impl
{
    bool initialized = false;
    bool started = false;
    QPointer<QObject> globalObject;
    QList<QPointer<ScriptContext>> contextList;
    QPointer<ScriptDirInfoList> dirInfoList;
    QPointer<ScriptTemplateList> templateList;
};

ScriptManager::ScriptManager(const QString& scriptsDir, QObject* globalObject, QObject* parent)
    : QObject(parent),
      d(std::make_unique<Impl>())
{
    d->dirInfoList = new ScriptDirInfoList(scriptsDir, this);
    d->templateList = new ScriptTemplateList(this);
    if (globalObject) {
        if (!globalObject->parent())
            globalObject->setParent(this);
    } else {
        globalObject = new ScriptGlobalObject(this);
    }
    d->globalObject = globalObject;
    processGlobalObject = globalObject;
}

ScriptManager::~ScriptManager() = default;

void ScriptManager::initialize()
{}

void ScriptManager::addContext(ScriptContext* context)
{
    if (!context)
        return;
    if (!d->initialized) {
        initialize();
        d->initialized = true;
    }
    d->contextList.append(context);
    connect(context, &ScriptContext::enabledChanged, this, [this, context](bool value) {
        if (context->isApproved())
            onContextSwitched(context, value);
    });
    // Approval works as a second switch: a script from outside starts once the user allows it.
    connect(context, &ScriptContext::approvedChanged, this, [this, context](bool value) {
        if (context->isEnabled())
            onContextSwitched(context, value);
    });
    connect(context, &QObject::destroyed, this, [this, path = context->filePath()] {
        if (d->contextList.removeIf([](const QPointer<ScriptContext>& c) { return c.isNull(); }) > 0)
            emit removed(path);
    });
    emit appended(context);
}

void ScriptManager::onContextSwitched(ScriptContext* context, bool on)
{
    if (!isEnabled())
        return;
    if (on) {
        context->activate();
        if (d->started)
            context->start();
    } else {
        context->deactivate();
    }
}

void ScriptManager::removeContext(const QString& path)
{
    for (const QPointer<ScriptContext>& context : std::as_const(d->contextList)) {
        if (context && context->filePath() == path) {
            context->deleteLater();
            return;
        }
    }
}

void ScriptManager::deleteScript(const QString& path)
{
    const qsizetype dropped = d->contextList.removeIf(
        [&](const QPointer<ScriptContext>& context) { return context && context->filePath() == path; });
    if (dropped == 0)
        return;
    if (!QFile::remove(path))
        qWarning() << "Failed to remove!" << QFileInfo(path).fileName();
    qDebug() << "removed" << d->contextList.size();
    emit removed(path);
}

QList<QPointer<ScriptContext>> ScriptManager::contexts() const
{
    return d->contextList;
}

int ScriptManager::count() const
{
    return int(d->contextList.size());
}

bool ScriptManager::contains(const QString& path) const
{
    for (const QPointer<ScriptContext>& context : std::as_const(d->contextList)) {
        if (context && context->filePath() == path)
            return true;
    }
    return false;
}

ScriptDirInfoList* ScriptManager::dirInfoList() const
{
    return d->dirInfoList;
}

ScriptTemplateList* ScriptManager::templateList() const
{
    return d->templateList;
}

void ScriptManager::setEnabled(bool value)
{
    if (scriptingEnabled == value)
        return;
    scriptingEnabled = value;
    if (auto* global = qobject_cast<ScriptGlobalObject*>(d->globalObject))
        global->clearCaches();
    const QList<QPointer<ScriptContext>> list = d->contextList;
    for (const QPointer<ScriptContext>& context : list) {
        if (!context || !context->isEnabled() || !context->isApproved())
            continue;
        if (value) {
            context->activate();
            if (d->started && context)
                context->start();
        } else {
            context->deactivate();
        }
    }
    emit enabledChanged(value);
}

bool ScriptManager::isEnabled()
{
    return scriptingEnabled;
}

QObject* ScriptManager::globalObject()
{
    return processGlobalObject;
}

bool ScriptManager::isStarted() const
{
    return d->started;
}

void ScriptManager::start()
{
    d->started = true;
    if (!isEnabled())
        return;
    fanOut([](ScriptContext* context) { context->start(); });
    emit startEventOccurred();
}

// Walks a copy of the list, so contexts added or removed by a script's callback change nothing
// of this walk: a context gone meanwhile is skipped, one added meanwhile gets the next event. A
// context whose own call waits in a nested event loop is skipped for that time.
template <class Call>
void ScriptManager::fanOut(Call call)
{
    const QList<QPointer<ScriptContext>> list = d->contextList;
    for (const QPointer<ScriptContext>& entry : list) {
        ScriptContext* context = entry;
        if (context && context->isActive() && !context->isBusy())
            call(context);
    }
}

void ScriptManager::applicationUpdate()
{
    if (!isEnabled())
        return;
    if (auto* global = qobject_cast<ScriptGlobalObject*>(d->globalObject))
        global->clearCaches();
    fanOut([](ScriptContext* context) {
        if (context->type() != ScriptContext::ModelScript)
            context->update();
    });
    emit applicationUpdateEventOccurred();
}

void ScriptManager::paint()
{
    if (!isEnabled())
        return;
    fanOut([](ScriptContext* context) { context->paint(); });
    emit paintEventOccurred();
}

void ScriptManager::keyPressed(const QString& key)
{
    if (!isEnabled())
        return;
    fanOut([&](ScriptContext* context) { context->onKeyDown(key); });
    emit keyPressEventOccurred(key);
}

void ScriptManager::keyReleased(const QString& key)
{
    if (!isEnabled())
        return;
    fanOut([&](ScriptContext* context) { context->onKeyUp(key); });
    emit keyReleaseEventOccurred(key);
}

void ScriptManager::mousePressed(float x, float y, Qt::MouseButton button)
{
    if (!isEnabled())
        return;
    fanOut([&](ScriptContext* context) { context->onMouseDown(x, y, int(button)); });
    emit mousePressEventOccurred(x, y, button);
}

void ScriptManager::mouseReleased(float x, float y, Qt::MouseButton button)
{
    if (!isEnabled())
        return;
    fanOut([&](ScriptContext* context) { context->onMouseUp(x, y, int(button)); });
    emit mouseReleaseEventOccurred(x, y, button);
}

void ScriptManager::mouseMoved(float x, float y)
{
    if (!isEnabled())
        return;
    fanOut([&](ScriptContext* context) { context->onMouseMove(x, y); });
    emit mouseMoveEventOccurred(x, y);
}

void ScriptManager::mouseWheel(float x, float y)
{
    if (!isEnabled())
        return;
    fanOut([&](ScriptContext* context) { context->onWheel(x, y); });
    emit mouseWheelEventOccurred(x, y);
}

} // namespace Vexalo::Orvena::Framework
