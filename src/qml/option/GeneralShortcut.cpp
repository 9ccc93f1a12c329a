#include "qml/option/GeneralShortcut.h"

#include "actions/GeneralActions.h"
#include "actions/HotkeyAction.h"
#include "core/VizaCore.h"

namespace Vexalo::Orvena::Viza::Qml {

struct GeneralShortcut::Impl
{
    ShortcutItem* screenshot = nullptr;
    ShortcutItem* record = nullptr;
    ShortcutItem* resetModel = nullptr;
    ShortcutItem* resetScene = nullptr;
    ShortcutItem* selectNextModel = nullptr;
    ShortcutItem* selectNextSceneObject = nullptr;
    ShortcutItem* maximizeWindow = nullptr;
    ShortcutItem* resetFace = nullptr;
    ShortcutItem* resetLeftHand = nullptr;
    ShortcutItem* resetRightHand = nullptr;
    ShortcutItem* resetBothHand = nullptr;
    ShortcutItem* openModelWindow = nullptr;
    ShortcutItem* openCameraWindow = nullptr;
    ShortcutItem* openBackgroundWindow = nullptr;
    ShortcutItem* openEffectWindow = nullptr;
    ShortcutItem* openCollabWindow = nullptr;
    ShortcutItem* openItemWindow = nullptr;
    ShortcutItem* openSceneObjWindow = nullptr;
    ShortcutItem* openMotionExpWindow = nullptr;
    ShortcutItem* openParameterWindow = nullptr;
    ShortcutItem* openAccountWindow = nullptr;
    ShortcutItem* openOptionWindow = nullptr;
    ShortcutItem* openPluginWindow = nullptr;
    ShortcutItem* openScriptWindow = nullptr;
    ShortcutItem* openMorvexWindow = nullptr;
    ShortcutItem* openSceneWindow = nullptr;
};

GeneralShortcut::GeneralShortcut(VizaCore* core, QObject* parent)
    : QObject(parent)
    , d(std::make_unique<Impl>())
{
    GeneralActions* actions = core ? core->generalActions() : nullptr;
    if (!actions)
        return;
    // The item of one command, whose action's triggered() becomes the command's signal.
    auto item = [this](HotkeyAction* action, void (GeneralShortcut::*executed)()) {
        if (action)
            connect(action, &Action::triggered, this, executed);
        return new ShortcutItem(action, this);
    };
    d->screenshot = item(actions->screenshot(), &GeneralShortcut::screenshotExecuted);
    d->record = item(actions->record(), &GeneralShortcut::recordExecuted);
    d->resetModel = item(actions->resetModel(), &GeneralShortcut::resetModelExecuted);
    d->resetScene = item(actions->resetScene(), &GeneralShortcut::resetSceneExecuted);
    d->selectNextModel = item(actions->selectNextModel(), &GeneralShortcut::selectNextModelExecuted);
    d->selectNextSceneObject = item(actions->selectNextSceneObject(), &GeneralShortcut::selectNextSceneObjectExecuted);
    d->maximizeWindow = item(actions->maximizeWindow(), &GeneralShortcut::maximizeWindowExecuted);
    d->resetFace = new ShortcutItem(actions->resetFace(), this);
    d->resetLeftHand = new ShortcutItem(actions->resetLeftHand(), this);
    d->resetRightHand = new ShortcutItem(actions->resetRightHand(), this);
    d->resetBothHand = new ShortcutItem(actions->resetBothHand(), this);
    d->openModelWindow = item(actions->openModelWindow(), &GeneralShortcut::openModelWindowExecuted);
    d->openCameraWindow = item(actions->openCameraWindow(), &GeneralShortcut::openCameraWindowExecuted);
    d->openBackgroundWindow = item(actions->openBackgroundWindow(), &GeneralShortcut::openBackgroundWindowExecuted);
    d->openEffectWindow = item(actions->openEffectWindow(), &GeneralShortcut::openEffectWindowExecuted);
    d->openCollabWindow = item(actions->openCollabWindow(), &GeneralShortcut::openCollabWindowExecuted);
    d->openItemWindow = item(actions->openItemWindow(), &GeneralShortcut::openItemWindowExecuted);
    d->openSceneObjWindow = item(actions->openSceneObjWindow(), &GeneralShortcut::openSceneObjWindowExecuted);
    d->openMotionExpWindow = item(actions->openMotionExpWindow(), &GeneralShortcut::openMotionExpWindowExecuted);
    d->openParameterWindow = item(actions->openParameterWindow(), &GeneralShortcut::openParameterWindowExecuted);
    d->openAccountWindow = item(actions->openAccountWindow(), &GeneralShortcut::openAccountWindowExecuted);
    d->openOptionWindow = item(actions->openOptionWindow(), &GeneralShortcut::openOptionWindowExecuted);
    d->openPluginWindow = item(actions->openPluginWindow(), &GeneralShortcut::openPluginWindowExecuted);
    d->openScriptWindow = item(actions->openScriptWindow(), &GeneralShortcut::openScriptWindowExecuted);
    d->openMorvexWindow = item(actions->openMorvexWindow(), &GeneralShortcut::openMorvexWindowExecuted);
    d->openSceneWindow = item(actions->openSceneWindow(), &GeneralShortcut::openSceneWindowExecuted);
}

GeneralShortcut::~GeneralShortcut() = default;

ShortcutItem* GeneralShortcut::screenshot() const
{
    return d->screenshot;
}

ShortcutItem* GeneralShortcut::record() const
{
    return d->record;
}

ShortcutItem* GeneralShortcut::resetModel() const
{
    return d->resetModel;
}

ShortcutItem* GeneralShortcut::resetScene() const
{
    return d->resetScene;
}

ShortcutItem* GeneralShortcut::selectNextModel() const
{
    return d->selectNextModel;
}

ShortcutItem* GeneralShortcut::selectNextSceneObject() const
{
    return d->selectNextSceneObject;
}

ShortcutItem* GeneralShortcut::maximizeWindow() const
{
    return d->maximizeWindow;
}

ShortcutItem* GeneralShortcut::resetFace() const
{
    return d->resetFace;
}

ShortcutItem* GeneralShortcut::resetLeftHand() const
{
    return d->resetLeftHand;
}

ShortcutItem* GeneralShortcut::resetRightHand() const
{
    return d->resetRightHand;
}

ShortcutItem* GeneralShortcut::resetBothHand() const
{
    return d->resetBothHand;
}

ShortcutItem* GeneralShortcut::openModelWindow() const
{
    return d->openModelWindow;
}

ShortcutItem* GeneralShortcut::openCameraWindow() const
{
    return d->openCameraWindow;
}

ShortcutItem* GeneralShortcut::openBackgroundWindow() const
{
    return d->openBackgroundWindow;
}

ShortcutItem* GeneralShortcut::openEffectWindow() const
{
    return d->openEffectWindow;
}

ShortcutItem* GeneralShortcut::openCollabWindow() const
{
    return d->openCollabWindow;
}

ShortcutItem* GeneralShortcut::openItemWindow() const
{
    return d->openItemWindow;
}

ShortcutItem* GeneralShortcut::openSceneObjWindow() const
{
    return d->openSceneObjWindow;
}

ShortcutItem* GeneralShortcut::openMotionExpWindow() const
{
    return d->openMotionExpWindow;
}

ShortcutItem* GeneralShortcut::openParameterWindow() const
{
    return d->openParameterWindow;
}

ShortcutItem* GeneralShortcut::openAccountWindow() const
{
    return d->openAccountWindow;
}

ShortcutItem* GeneralShortcut::openOptionWindow() const
{
    return d->openOptionWindow;
}

ShortcutItem* GeneralShortcut::openPluginWindow() const
{
    return d->openPluginWindow;
}

ShortcutItem* GeneralShortcut::openScriptWindow() const
{
    return d->openScriptWindow;
}

ShortcutItem* GeneralShortcut::openMorvexWindow() const
{
    return d->openMorvexWindow;
}

ShortcutItem* GeneralShortcut::openSceneWindow() const
{
    return d->openSceneWindow;
}

} // namespace Vexalo::Orvena::Viza::Qml
