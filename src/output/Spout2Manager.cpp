#include "output/Spout2Manager.h"

namespace Vexalo::Orvena::Spout2 {

Manager::Manager(QObject* parent)
    : QObject(parent)
{
}

Manager::~Manager() = default;

bool Manager::isAvailable()
{
    return false;
}

void Manager::setEnabled(bool on)
{
    if (enabled == on)
        return;
    enabled = on;
    emit enabledChanged(on);
}

bool Manager::isEnabled() const
{
    return enabled;
}

bool Manager::addCaptureItem(QObject* item, const QString& name)
{
    Q_UNUSED(name);
    return item && isAvailable();
}

} // namespace Vexalo::Orvena::Spout2
