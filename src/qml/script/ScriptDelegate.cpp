#include "qml/script/ScriptDelegate.h"

#include "core/VizaCore.h"
#include "qml/VizaGui.h"

namespace Vexalo::Orvena::Viza {

ScriptDelegate::ScriptDelegate(VizaCore* core, Qml::VizaGui* gui)
    : core(core)
    , root(gui)
{
}

ScriptDelegate::~ScriptDelegate()
{
    // A delegate that goes leaves the script objects to their defaults, never to a dangling one.
    if (Framework::ScriptDelegateInterface::instance() == this)
        Framework::ScriptDelegateInterface::setInstance(nullptr);
}

VizaCore* ScriptDelegate::liveCore() const
{
    return core;
}

Qml::VizaGui* ScriptDelegate::gui() const
{
    return root;
}

} // namespace Vexalo::Orvena::Viza
