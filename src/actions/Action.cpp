#include "actions/Action.h"

namespace Vexalo::Orvena::Viza {

Action::Action(QObject* parent)
    : QObject(parent)
{
}

Action::~Action() = default;

} // namespace Vexalo::Orvena::Viza
