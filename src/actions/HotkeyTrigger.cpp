#include "actions/HotkeyTrigger.h"

#include "actions/Hotkey.h"
#include "actions/HotkeysManager.h"
#include "framework/util/HotkeyText.h"

namespace Vexalo::Orvena::Viza {

HotkeyTrigger::HotkeyTrigger(HotkeysManager* manager, QObject* parent, bool acceptsMouseButtons)
    : Trigger(parent)
    , m_manager(manager)
    , m_acceptsMouseButtons(acceptsMouseButtons)
{
}

HotkeyTrigger::~HotkeyTrigger() = default;

void HotkeyTrigger::setKeyCombination(QKeyCombination combination)
{
    if (combination == m_combination)
        return;
    m_combination = combination;
    HotkeysManager* manager = m_manager;
    if (Hotkey* old = m_hotkey) {
        m_hotkey = nullptr;
        // A held hotkey is released first, which deactivates this trigger.
        if (manager)
            manager->unregisterHotkey(old);
        else
            old->deleteLater();
    }
    const int code = combination.toCombined();
    const bool mouse = Framework::isMouseButtonCode(code & 0x01FFFFFF);
    if (manager && (m_acceptsMouseButtons || !mouse)) {
        if (Hotkey* hotkey = manager->registerHotkey(code, this)) {
            m_hotkey = hotkey;
            connect(this, &HotkeyTrigger::backgroundEnabledChanged, hotkey, &Hotkey::setBackgroundEnabled);
            connect(hotkey, &Hotkey::pressed, this, [this] { setActive(true); });
            connect(hotkey, &Hotkey::released, this, [this] { setActive(false); });
            connect(hotkey, &Hotkey::duplicateChanged, this, &HotkeyTrigger::duplicateChanged);
            hotkey->setBackgroundEnabled(m_backgroundEnabled);
        }
    }
    emit keyCombinationChanged(combination);
    emit keyCombinationStringChanged(keyCombinationString());
    emit duplicateChanged(duplicate());
}

QString HotkeyTrigger::keyCombinationString() const
{
    return Framework::keyCombinationToText(m_combination);
}

void HotkeyTrigger::setKeyCombinationString(const QString& text)
{
    setKeyCombination(Framework::keyCombinationFromText(text));
}

void HotkeyTrigger::setBackgroundEnabled(bool enabled)
{
    if (enabled == m_backgroundEnabled)
        return;
    m_backgroundEnabled = enabled;
    emit backgroundEnabledChanged(enabled);
}

bool HotkeyTrigger::duplicate() const
{
    const Hotkey* hotkey = m_hotkey;
    return hotkey && hotkey->duplicate();
}

} // namespace Vexalo::Orvena::Viza
