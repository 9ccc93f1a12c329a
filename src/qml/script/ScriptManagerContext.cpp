#include "qml/script/ScriptManagerContext.h"

#include "script/ScriptManager.h"

namespace Vexalo::Orvena::Viza::Qml {

ScriptManagerContext::ScriptManagerContext(ScriptManager* manager, QObject* parent)
    : QObject(parent)
    , target(manager)
{
}

ScriptManagerContext::~ScriptManagerContext() = default;

ScriptManager* ScriptManagerContext::manager() const
{
    return target;
}

} // namespace Vexalo::Orvena::Viza::Qml
