#include "actions/HotkeysManager.h"

namespace Vexalo::Orvena::Viza {

struct HotkeysManager::Impl
{
    bool enabled = false;
    int selectionMode = 0;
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

void HotkeysManager::setSelectionMode(int mode)
{
    d->selectionMode = mode;
}

int HotkeysManager::selectionMode() const
{
    return d->selectionMode;
}

} // namespace Vexalo::Orvena::Viza
