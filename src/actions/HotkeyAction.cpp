#include "actions/HotkeyAction.h"
#include "actions/HotkeysManager.h"

namespace Vexalo::Orvena::Viza {

HotkeyAction::HotkeyAction(HotkeysManager* hotkeys, QObject* parent)
    : Action(parent)
    , m_trigger(new HotkeyTrigger(this))
    , m_hotkeys(hotkeys)
{
}

HotkeyAction::~HotkeyAction() = default;

HotkeysManager* HotkeyAction::hotkeysManager() const
{
    return m_hotkeys;
}

} // namespace Vexalo::Orvena::Viza
