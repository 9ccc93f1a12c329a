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
    QPointer<HotkeyAction> resetFace;
    QPointer<HotkeyAction> resetLeftHand;
    QPointer<HotkeyAction> resetRightHand;
    QPointer<HotkeyAction> resetBothHand;
};

namespace {

// One action whose key follows its settings entry and writes its changes back. The key is read
// before the connections are made, so construction writes nothing into the settings.
HotkeyAction* boundAction(GeneralActions* owner, Settings* settings, HotkeysManager* hotkeys,
                          QString (Settings::*get)() const, void (Settings::*set)(const QString&),
                          void (Settings::*changed)(const QString&))
{
    auto* action = new HotkeyAction(hotkeys, owner, false);
    if (!settings)
        return action;
    HotkeyTrigger* trigger = action->trigger();
    trigger->setKeyCombinationString((settings->*get)());
    QObject::connect(trigger, &HotkeyTrigger::keyCombinationStringChanged, settings, set);
    QObject::connect(settings, changed, trigger, &HotkeyTrigger::setKeyCombinationString);
    return action;
}

} // namespace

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
    d->resetFace = boundAction(this, settings, hotkeys, &Settings::resetFaceKey, &Settings::setResetFaceKey,
                               &Settings::resetFaceKeyChanged);
    d->resetLeftHand = boundAction(this, settings, hotkeys, &Settings::resetLeftHandKey,
                                   &Settings::setResetLeftHandKey, &Settings::resetLeftHandKeyChanged);
    d->resetRightHand = boundAction(this, settings, hotkeys, &Settings::resetRightHandKey,
                                    &Settings::setResetRightHandKey, &Settings::resetRightHandKeyChanged);
    d->resetBothHand = boundAction(this, settings, hotkeys, &Settings::resetBothHandKey,
                                   &Settings::setResetBothHandKey, &Settings::resetBothHandKeyChanged);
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

HotkeyAction* GeneralActions::resetFace() const
{
    return d->resetFace;
}

HotkeyAction* GeneralActions::resetLeftHand() const
{
    return d->resetLeftHand;
}

HotkeyAction* GeneralActions::resetRightHand() const
{
    return d->resetRightHand;
}

HotkeyAction* GeneralActions::resetBothHand() const
{
    return d->resetBothHand;
}

} // namespace Vexalo::Orvena::Viza
