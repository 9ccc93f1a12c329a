#include "qml/shortcut/ShortcutItem.h"

#include "actions/HotkeyAction.h"
#include "actions/HotkeyTrigger.h"

namespace Vexalo::Orvena::Viza::Qml {

ShortcutItem::ShortcutItem(HotkeyAction* action, QObject* parent)
    : QObject(parent)
    , m_action(action)
{
    if (!action)
        return;
    HotkeyTrigger* trigger = action->trigger();
    connect(trigger, &HotkeyTrigger::keyCombinationStringChanged, this, &ShortcutItem::keyCombinationChanged);
    connect(trigger, &HotkeyTrigger::backgroundEnabledChanged, this, &ShortcutItem::backgroundEnabledChanged);
    connect(trigger, &HotkeyTrigger::duplicateChanged, this, &ShortcutItem::duplicateChanged);
}

ShortcutItem::~ShortcutItem() = default;

QString ShortcutItem::key() const
{
    const HotkeyAction* action = m_action;
    return action ? action->trigger()->keyCombinationString() : QString();
}

void ShortcutItem::setKey(const QString& text)
{
    if (HotkeyAction* action = m_action)
        action->trigger()->setKeyCombinationString(text);
}

bool ShortcutItem::backgroundEnabled() const
{
    const HotkeyAction* action = m_action;
    return action && action->trigger()->backgroundEnabled();
}

void ShortcutItem::setBackgroundEnabled(bool enabled)
{
    if (HotkeyAction* action = m_action)
        action->trigger()->setBackgroundEnabled(enabled);
}

bool ShortcutItem::duplicate() const
{
    const HotkeyAction* action = m_action;
    return action && action->trigger()->duplicate();
}

} // namespace Vexalo::Orvena::Viza::Qml
