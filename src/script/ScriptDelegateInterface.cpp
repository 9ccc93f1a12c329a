#include "script/ScriptDelegateInterface.h"

namespace Vexalo::Orvena::Framework {

namespace {
ScriptDelegateInterface* installed = nullptr;
}

void ScriptDelegateInterface::setInstance(ScriptDelegateInterface* delegate)
{
    installed = delegate;
}

ScriptDelegateInterface* ScriptDelegateInterface::instance()
{
    return installed;
}

} // namespace Vexalo::Orvena::Framework
