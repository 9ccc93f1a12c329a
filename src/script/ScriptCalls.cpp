#include "script/ScriptCalls.h"

namespace Vexalo::Orvena::Framework {

bool isScriptDeletion(const QEvent* event)
{
    return event->type() == QEvent::DeferredDelete;
}

} // namespace Vexalo::Orvena::Framework
