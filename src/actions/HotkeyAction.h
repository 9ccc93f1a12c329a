#pragma once
#include <QPointer>

#include "actions/Action.h"
#include "actions/HotkeyTrigger.h"

namespace Vexalo::Orvena::Viza {

class HotkeysManager;

// An action with a hotkey: pressing the key emits activated(), releasing it deactivated(), a
// click triggered().
class HotkeyAction : public Action
{
    Q_OBJECT
public:
    HotkeyAction(HotkeysManager* hotkeys, QObject* parent = nullptr);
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
