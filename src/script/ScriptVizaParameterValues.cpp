#include "script/ScriptVizaParameterValues.h"

#include <utility>

#include "script/ScriptCalls.h"

namespace Vexalo::Orvena::Framework {

ScriptVizaParameterValues::ScriptVizaParameterValues(QObject* parent)
    : QObject(parent)
{}

ScriptVizaParameterValues::~ScriptVizaParameterValues() = default;

QHash<QString, float> ScriptVizaParameterValues::takeWritten()
{
    return std::exchange(m_written, {});
}

bool ScriptVizaParameterValues::event(QEvent* event)
{
    return isScriptDeletion(event) || QObject::event(event);
}

} // namespace Vexalo::Orvena::Framework
