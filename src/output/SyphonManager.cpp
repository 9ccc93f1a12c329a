#include "output/SyphonManager.h"

namespace Vexalo::Orvena::Syphon {

Manager::Manager(QObject* parent)
    : QObject(parent)
{
}

Manager::~Manager() = default;

void Manager::setEnabled(bool on)
{
    Q_UNUSED(on);
}

bool Manager::isEnabled() const
{
    return false;
}

} // namespace Vexalo::Orvena::Syphon
