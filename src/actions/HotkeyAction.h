#pragma once
#include <QPointer>

#include "actions/Action.h"
#include "actions/HotkeyTrigger.h"

namespace Vexalo::Orvena::Viza {

class HotkeysManager;

// An action with a hotkey: pressing the key emits triggered() and then activated(), releasing it
// deactivated().
class HotkeyAction : public Action
{
    Q_OBJECT
public:
    HotkeyAction(HotkeysManager* hotkeys, QObject* parent, bool acceptsMouseButtons);
    ~HotkeyAction() override;

    HotkeyTrigger* trigger() const { return m_trigger; }
    HotkeysManager* hotkeysManager() const;

signals:
    void activated();
    void deactivated();

private:
    HotkeyTrigger* m_trigger;
    QPointer<HotkeysManager> m_hotkeys;
};

} // namespace Vexalo::Orvena::Viza
