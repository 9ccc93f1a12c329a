#include "script/FrameworkScriptManager.h"

#include <atomic>

namespace Vexalo::Orvena::Framework {

namespace {
std::atomic<bool> scriptingEnabled{false};
}

ScriptManager::ScriptManager(QObject* parent)
    : QObject(parent)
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

} // namespace Vexalo::Orvena::Framework
