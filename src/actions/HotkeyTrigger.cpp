#include "actions/HotkeyTrigger.h"

namespace Vexalo::Orvena::Viza {

HotkeyTrigger::HotkeyTrigger(QObject* parent)
    : QObject(parent)
    , m_keyCombination(Qt::Key_unknown)
{
}

HotkeyTrigger::~HotkeyTrigger() = default;

int HotkeyTrigger::keyCombination() const
{
    return m_keyCombination;
}

void HotkeyTrigger::setKeyCombination(int combination)
{
    if (combination == m_keyCombination)
        return;
    m_keyCombination = combination;
    emit keyCombinationChanged(combination);
}

bool HotkeyTrigger::isBackgroundEnabled() const
{
    return m_backgroundEnabled;
}

void HotkeyTrigger::setBackgroundEnabled(bool enabled)
{
    if (enabled == m_backgroundEnabled)
        return;
    m_backgroundEnabled = enabled;
    emit backgroundEnabledChanged(enabled);
}

} // namespace Vexalo::Orvena::Viza
