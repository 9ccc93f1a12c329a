#include "qml/option/GeneralShortcut.h"

#include "actions/GeneralActions.h"
#include "actions/HotkeyAction.h"
#include "core/VizaCore.h"

namespace Vexalo::Orvena::Viza::Qml {

GeneralShortcut::GeneralShortcut(VizaCore* core, QObject* parent)
    : QObject(parent)
{
    GeneralActions* actions = core ? core->generalActions() : nullptr;
    if (HotkeyAction* screenshot = actions ? actions->screenshot() : nullptr)
        connect(screenshot, &Action::triggered, this, &GeneralShortcut::screenshotExecuted);
}

GeneralShortcut::~GeneralShortcut() = default;

} // namespace Vexalo::Orvena::Viza::Qml
