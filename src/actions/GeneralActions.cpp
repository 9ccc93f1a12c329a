#include "actions/GeneralActions.h"

#include <QPointer>

#include "actions/HotkeyAction.h"
#include "actions/HotkeysManager.h"
#include "core/settings/Settings.h"

namespace Vexalo::Orvena::Viza {

struct GeneralActions::Impl
{
    QPointer<Settings> settings;
    QPointer<HotkeysManager> hotkeys;
    HotkeyAction* screenshot = nullptr;
};

GeneralActions::GeneralActions(Settings* settings, HotkeysManager* hotkeys, QObject* parent)
    : QObject(parent)
    , d(std::make_unique<Impl>())
{
    d->settings = settings;
    d->hotkeys = hotkeys;
    d->screenshot = new HotkeyAction(hotkeys, this, false);
    if (settings) {
        HotkeyTrigger* trigger = d->screenshot->trigger();
        trigger->setKeyCombinationString(settings->screenshotKey());
        connect(settings, &Settings::screenshotKeyChanged, trigger, &HotkeyTrigger::setKeyCombinationString);
    }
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

HotkeyAction* GeneralActions::screenshot() const
{
    return d->screenshot;
}

} // namespace Vexalo::Orvena::Viza
