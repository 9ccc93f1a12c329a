#include "tracking/mobile/MocopiManager.h"

#include <QPointer>

#include "core/settings/Settings.h"

namespace Vexalo::Orvena::Viza {

struct MocopiManager::Impl
{
    QPointer<Settings> settings;
    bool enabled = false;
};

MocopiManager::MocopiManager(Settings* settings, QObject* parent)
    : QObject(parent)
    , d(std::make_unique<Impl>())
{
    d->settings = settings;
}

MocopiManager::~MocopiManager() = default;

void MocopiManager::setEnabled(bool on)
{
    if (d->enabled == on)
        return;
    d->enabled = on;
    emit enabledChanged(on);
}

bool MocopiManager::isEnabled() const
{
    return d->enabled;
}

} // namespace Vexalo::Orvena::Viza
