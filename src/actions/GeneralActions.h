#pragma once
#include <memory>

#include <QObject>

namespace Vexalo::Orvena::Viza {

class HotkeyAction;
class HotkeysManager;
class Settings;

// The 26 application commands that belong to no model, each a plain hotkey action whose key is
// bound both ways to its text entry of the settings (group "Shortcut"): a key set on the action
// is stored, a stored key reaches the action. The actions only fire; the options screen, the
// main windows and the parameter settings window carry the commands out. None fires from a
// mouse button, and none while the program is in the background.
class GeneralActions : public QObject
{
    Q_OBJECT
public:
    GeneralActions(Settings* settings, HotkeysManager* hotkeys, QObject* parent = nullptr);
    ~GeneralActions() override;

    Settings* settings() const;
    HotkeysManager* hotkeysManager() const;

    HotkeyAction* screenshot() const;
    HotkeyAction* record() const;
    HotkeyAction* resetModel() const;
    HotkeyAction* resetScene() const;
    HotkeyAction* selectNextModel() const;
    HotkeyAction* selectNextSceneObject() const;
    HotkeyAction* maximizeWindow() const;
    // The camera calibrations, which every main window runs on its own camera context.
    HotkeyAction* resetFace() const;
    HotkeyAction* resetLeftHand() const;
    HotkeyAction* resetRightHand() const;
    HotkeyAction* resetBothHand() const;
    HotkeyAction* openModelWindow() const;
    HotkeyAction* openCameraWindow() const;
    HotkeyAction* openBackgroundWindow() const;
    HotkeyAction* openEffectWindow() const;
    HotkeyAction* openCollabWindow() const;
    HotkeyAction* openItemWindow() const;
    HotkeyAction* openSceneObjWindow() const;
    HotkeyAction* openMotionExpWindow() const;
    HotkeyAction* openParameterWindow() const;
    HotkeyAction* openAccountWindow() const;
    HotkeyAction* openOptionWindow() const;
    HotkeyAction* openPluginWindow() const;
    HotkeyAction* openScriptWindow() const;
    HotkeyAction* openMorvexWindow() const;
    HotkeyAction* openSceneWindow() const;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace Vexalo::Orvena::Viza
