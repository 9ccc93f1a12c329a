#include "actions/HotkeysManager.h"

namespace Vexalo::Orvena::Viza {

struct HotkeysManager::Impl
{
    bool enabled = false;
};

HotkeysManager::HotkeysManager(QObject* parent)
    : QObject(parent)
    , d(std::make_unique<Impl>())
{
}

HotkeysManager::~HotkeysManager() = default;

void HotkeysManager::setEnabled(bool on)
{
    if (d->enabled == on)
        return;
    d->enabled = on;
    emit enabledChanged(on);
}

bool HotkeysManager::isEnabled() const
{
    return d->enabled;
}

} // namespace Vexalo::Orvena::Viza
