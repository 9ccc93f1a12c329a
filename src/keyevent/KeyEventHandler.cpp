#include "keyevent/KeyEventHandler.h"

namespace Vexalo::Orvena::KeyEvent {

KeyEventHandler::KeyEventHandler(QObject* parent)
    : QObject(parent)
{
}

bool KeyEventHandler::enabled() const
{
    return m_enabled;
}

void KeyEventHandler::setEnabled(bool on)
{
    if (on == m_enabled)
        return;
    m_enabled = on;
    emit enabledChanged(on);
}

} // namespace Vexalo::Orvena::KeyEvent
