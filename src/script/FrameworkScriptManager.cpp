#include "script/FrameworkScriptManager.h"

#include <atomic>

#include "script/ScriptContext.h"
#include "script/ScriptDirInfoList.h"

namespace Vexalo::Orvena::Framework {

namespace {
std::atomic<bool> scriptingEnabled{false};
}

ScriptManager::ScriptManager(QObject* parent)
    : QObject(parent)
    , dirInfoList(new ScriptDirInfoList(this))
{
}

ScriptManager::~ScriptManager() = default;

void ScriptManager::setEnabled(bool on)
{
    scriptingEnabled = on;
}

bool ScriptManager::isEnabled()
{
    return scriptingEnabled;
}

bool ScriptManager::isStarted() const
{
    return started;
}

void ScriptManager::start()
{
    started = true;
    if (isEnabled()) {
        for (const QPointer<ScriptContext>& context : contexts()) {
            if (context && context->isEnabled())
                context->start();
        }
    }
    emit startEventOccurred();
}

void ScriptManager::dispatchApplicationUpdate()
{
    if (!isEnabled())
        return;
    emit applicationUpdateEventOccurred();
}

void ScriptManager::dispatchPaint()
{
    if (!isEnabled())
        return;
    emit paintEventOccurred();
}

QList<QPointer<ScriptContext>> ScriptManager::contexts() const
{
    return contextList;
}

bool ScriptManager::hasContext(const QString& filePath) const
{
    for (const QPointer<ScriptContext>& c : contextList) {
        if (c && c->filePath() == filePath)
            return true;
    }
    return false;
}

void ScriptManager::removeContext(const QString& filePath)
{
    for (qsizetype i = 0; i < contextList.size(); ++i) {
        ScriptContext* c = contextList[i];
        if (c && c->filePath() == filePath) {
            contextList.removeAt(i);
            c->setEnabled(false);
            c->deleteLater();
            return;
        }
    }
}

void ScriptManager::registerContext(ScriptContext* context)
{
    contextList.removeIf([](const QPointer<ScriptContext>& c) { return c.isNull(); });
    if (context && !contextList.contains(context))
        contextList.append(context);
}

} // namespace Vexalo::Orvena::Framework
