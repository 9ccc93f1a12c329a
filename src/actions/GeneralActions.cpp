#include "actions/GeneralActions.h"

#include <QPointer>

#include "actions/HotkeysManager.h"
#include "core/settings/Settings.h"

namespace Vexalo::Orvena::Viza {

struct GeneralActions::Impl
{
    QPointer<Settings> settings;
    QPointer<HotkeysManager> hotkeys;
};

GeneralActions::GeneralActions(Settings* settings, HotkeysManager* hotkeys, QObject* parent)
    : QObject(parent)
    , d(std::make_unique<Impl>())
{
    d->settings = settings;
    d->hotkeys = hotkeys;
}

GeneralActions::~GeneralActions() = default;

Settings* GeneralActions::settings() const
{
    return d->settings;
}

HotkeysManager* GeneralActions::hotkeysManager() const
{
    return d->hotkeys;
}

} // namespace Vexalo::Orvena::Viza
