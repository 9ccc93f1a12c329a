#pragma once
#include <QPointer>

#include "script/ScriptDelegateInterface.h"

namespace Vexalo::Orvena::Viza {
class VizaCore;
namespace Qml {
class VizaGui;
}

// The script objects' way into the live application: the live core and the GUI root. The
// program installs one at start, before the application scripts load.
class ScriptDelegate : public Framework::ScriptDelegateInterface
{
public:
    ScriptDelegate(VizaCore* core, Qml::VizaGui* gui);
    ~ScriptDelegate();

    VizaCore* liveCore() const;
    Qml::VizaGui* gui() const;

private:
    QPointer<VizaCore> core;
    QPointer<Qml::VizaGui> root;
};

} // namespace Vexalo::Orvena::Viza
