#include "qml/stt/SttContext.h"

#include "actions/HotkeyAction.h"
#include "core/VizaCore.h"
#include "core/settings/Settings.h"

namespace Vexalo::Orvena::Viza::Qml {

namespace {

// A speech hotkey: never from a mouse button, also in the background, its key read from the
// settings before the two directions of the binding are connected.
HotkeyAction* speechAction(SttContext* owner, VizaCore* core, QString (Settings::*get)() const,
                           void (Settings::*set)(const QString&), void (Settings::*changed)(const QString&))
{
    auto* action = new HotkeyAction(core ? core->hotkeysManager() : nullptr, owner, false);
    HotkeyTrigger* trigger = action->trigger();
    trigger->setBackgroundEnabled(true);
    if (Settings* settings = core ? core->settings() : nullptr) {
        trigger->setKeyCombinationString((settings->*get)());
        QObject::connect(trigger, &HotkeyTrigger::keyCombinationStringChanged, settings, set);
        QObject::connect(settings, changed, trigger, &HotkeyTrigger::setKeyCombinationString);
    }
    return action;
}

} // namespace

SttContext::SttContext(VizaCore* core, QObject* parent)
    : QObject(parent)
    , core(core)
{
    pushToTalk = speechAction(this, core, &Settings::sttPushToTalkKey, &Settings::setSttPushToTalkKey,
                              &Settings::sttPushToTalkKeyChanged);
    pushToTalkItem = new ShortcutItem(pushToTalk, this);
    toggleToTalk = speechAction(this, core, &Settings::sttToggleToTalkKey, &Settings::setSttToggleToTalkKey,
                                &Settings::sttToggleToTalkKeyChanged);
    toggleToTalkItem = new ShortcutItem(toggleToTalk, this);
}

SttContext::~SttContext() = default;

VizaCore* SttContext::liveCore() const
{
    return core;
}

HotkeyAction* SttContext::pushToTalkAction() const
{
    return pushToTalk;
}

HotkeyAction* SttContext::toggleToTalkAction() const
{
    return toggleToTalk;
}

ShortcutItem* SttContext::pushToTalkKey() const
{
    return pushToTalkItem;
}

ShortcutItem* SttContext::toggleToTalkKey() const
{
    return toggleToTalkItem;
}

} // namespace Vexalo::Orvena::Viza::Qml
