#include "actions/GeneralActions.h"

#include <QPointer>

#include "actions/HotkeyAction.h"
#include "actions/HotkeysManager.h"
#include "core/settings/Settings.h"

// The commands in their order, each with the settings entry its key is bound to (getter, and
// the name its setter and change signal are made of).
#define VIZA_GENERAL_ACTIONS(X) \
    X(screenshot, screenshotKey, ScreenshotKey) \
    X(record, recordKey, RecordKey) \
    X(resetModel, resetModelKey, ResetModelKey) \
    X(resetScene, resetSceneKey, ResetSceneKey) \
    X(selectNextModel, selectNextModelKey, SelectNextModelKey) \
    X(selectNextSceneObject, selectNextSceneObjectKey, SelectNextSceneObjectKey) \
    X(maximizeWindow, maximizeWindowKey, MaximizeWindowKey) \
    X(resetFace, resetFaceKey, ResetFaceKey) \
    X(resetLeftHand, resetLeftHandKey, ResetLeftHandKey) \
    X(resetRightHand, resetRightHandKey, ResetRightHandKey) \
    X(resetBothHand, resetBothHandKey, ResetBothHandKey) \
    X(openModelWindow, openModelWindowKey, OpenModelWindowKey) \
    X(openCameraWindow, openCameraWindowKey, OpenCameraWindowKey) \
    X(openBackgroundWindow, openBackgroundWindowKey, OpenBackgroundWindowKey) \
    X(openEffectWindow, openEffectWindowKey, OpenEffectWindowKey) \
    X(openCollabWindow, openCollabWindowKey, OpenCollabWindowKey) \
    X(openItemWindow, openItemWindowKey, OpenItemWindowKey) \
    X(openSceneObjWindow, openSceneObjWindowKey, OpenSceneObjWindowKey) \
    X(openMotionExpWindow, openMotionExpWindowKey, OpenMotionExpWindowKey) \
    X(openParameterWindow, openParameterWindowKey, OpenParameterWindowKey) \
    X(openAccountWindow, openAccountWindowKey, OpenAccountWindowKey) \
    X(openOptionWindow, openOptionWindowKey, OpenOptionWindowKey) \
    X(openPluginWindow, openPluginWindowKey, OpenPluginWindowKey) \
    X(openScriptWindow, openScriptWindowKey, OpenScriptWindowKey) \
    X(openMorvexWindow, openMorvexWindowKey, OpenMorvexWindowKey) \
    X(openSceneWindow, openSceneWindowKey, OpenSceneWindowKey)

namespace Vexalo::Orvena::Viza {

struct GeneralActions::Impl
{
    QPointer<Settings> settings;
    QPointer<HotkeysManager> hotkeys;
#define VIZA_GENERAL_ACTION_MEMBER(command, key, Key) QPointer<HotkeyAction> command;
    VIZA_GENERAL_ACTIONS(VIZA_GENERAL_ACTION_MEMBER)
#undef VIZA_GENERAL_ACTION_MEMBER
};

namespace {

// One command's action, its key bound both ways to the settings entry. The key is read before
// the connections are made, so construction writes nothing into the settings.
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
#define VIZA_GENERAL_ACTION_BIND(command, key, Key) \
    d->command = boundAction(this, settings, hotkeys, &Settings::key, &Settings::set##Key, &Settings::key##Changed);
    VIZA_GENERAL_ACTIONS(VIZA_GENERAL_ACTION_BIND)
#undef VIZA_GENERAL_ACTION_BIND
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

#define VIZA_GENERAL_ACTION_GETTER(command, key, Key) \
    HotkeyAction* GeneralActions::command() const { return d->command; }
VIZA_GENERAL_ACTIONS(VIZA_GENERAL_ACTION_GETTER)
#undef VIZA_GENERAL_ACTION_GETTER

} // namespace Vexalo::Orvena::Viza
