#include "actions/Hotkey.h"

#include "actions/HotkeysManager.h"

namespace Vexalo::Orvena::Viza {

void Hotkey::setBackgroundEnabled(bool on)
{
    if (on == m_background)
        return;
    m_background = on;
    if (HotkeysManager* manager = m_manager.data())
        manager->refreshWatchedKeys();
}

} // namespace Vexalo::Orvena::Viza
