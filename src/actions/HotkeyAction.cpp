#include "actions/HotkeyAction.h"
#include "actions/HotkeysManager.h"

namespace Vexalo::Orvena::Viza {

HotkeyAction::HotkeyAction(HotkeysManager* hotkeys, QObject* parent, bool acceptsMouseButtons)
    : Action(parent)
    , m_trigger(new HotkeyTrigger(hotkeys, this, acceptsMouseButtons))
    , m_hotkeys(hotkeys)
{
    connect(m_trigger, &Trigger::activated, this, &Action::triggered);
    connect(m_trigger, &Trigger::activated, this, &HotkeyAction::activated);
    connect(m_trigger, &Trigger::deactivated, this, &HotkeyAction::deactivated);
}

HotkeyAction::~HotkeyAction() = default;

HotkeysManager* HotkeyAction::hotkeysManager() const
{
    return m_hotkeys;
}

} // namespace Vexalo::Orvena::Viza
