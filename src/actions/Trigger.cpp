#include "actions/Trigger.h"

namespace Vexalo::Orvena::Viza {

Trigger::Trigger(QObject* parent)
    : QObject(parent)
{
}

Trigger::~Trigger() = default;

void Trigger::setActive(bool active)
{
    if (active == m_active)
        return;
    m_active = active;
    emit activeChanged(active);
    if (active)
        emit activated();
    else
        emit deactivated();
}

} // namespace Vexalo::Orvena::Viza
