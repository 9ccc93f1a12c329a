#pragma once
#include <memory>

#include <QObject>

#include "qml/shortcut/ShortcutItem.h"

namespace Vexalo::Orvena::Viza {
class VizaCore;
}

namespace Vexalo::Orvena::Viza::Qml {

// The application commands as the options screen and the windows see them: one shortcut item
// per command, in the order of the general actions, and a signal per command on which the QML
// windows carry it out. The four camera calibrations have no signal: every main window context
// runs them itself. Without general actions every item is null.
class GeneralShortcut : public QObject
{
    Q_OBJECT
    Q_PROPERTY(Vexalo::Orvena::Viza::Qml::ShortcutItem* screenshot READ screenshot CONSTANT)
    Q_PROPERTY(Vexalo::Orvena::Viza::Qml::ShortcutItem* record READ record CONSTANT)
    Q_PROPERTY(Vexalo::Orvena::Viza::Qml::ShortcutItem* resetModel READ resetModel CONSTANT)
    Q_PROPERTY(Vexalo::Orvena::Viza::Qml::ShortcutItem* resetScene READ resetScene CONSTANT)
    Q_PROPERTY(Vexalo::Orvena::Viza::Qml::ShortcutItem* selectNextModel READ selectNextModel CONSTANT)
    Q_PROPERTY(Vexalo::Orvena::Viza::Qml::ShortcutItem* selectNextSceneObject READ selectNextSceneObject CONSTANT)
    Q_PROPERTY(Vexalo::Orvena::Viza::Qml::ShortcutItem* maximizeWindow READ maximizeWindow CONSTANT)
    Q_PROPERTY(Vexalo::Orvena::Viza::Qml::ShortcutItem* resetFace READ resetFace CONSTANT)
    Q_PROPERTY(Vexalo::Orvena::Viza::Qml::ShortcutItem* resetLeftHand READ resetLeftHand CONSTANT)
    Q_PROPERTY(Vexalo::Orvena::Viza::Qml::ShortcutItem* resetRightHand READ resetRightHand CONSTANT)
    Q_PROPERTY(Vexalo::Orvena::Viza::Qml::ShortcutItem* resetBothHand READ resetBothHand CONSTANT)
    Q_PROPERTY(Vexalo::Orvena::Viza::Qml::ShortcutItem* openModelWindow READ openModelWindow CONSTANT)
    Q_PROPERTY(Vexalo::Orvena::Viza::Qml::ShortcutItem* openCameraWindow READ openCameraWindow CONSTANT)
    Q_PROPERTY(Vexalo::Orvena::Viza::Qml::ShortcutItem* openBackgroundWindow READ openBackgroundWindow CONSTANT)
    Q_PROPERTY(Vexalo::Orvena::Viza::Qml::ShortcutItem* openEffectWindow READ openEffectWindow CONSTANT)
    Q_PROPERTY(Vexalo::Orvena::Viza::Qml::ShortcutItem* openCollabWindow READ openCollabWindow CONSTANT)
    Q_PROPERTY(Vexalo::Orvena::Viza::Qml::ShortcutItem* openItemWindow READ openItemWindow CONSTANT)
    Q_PROPERTY(Vexalo::Orvena::Viza::Qml::ShortcutItem* openSceneObjWindow READ openSceneObjWindow CONSTANT)
    Q_PROPERTY(Vexalo::Orvena::Viza::Qml::ShortcutItem* openMotionExpWindow READ openMotionExpWindow CONSTANT)
    Q_PROPERTY(Vexalo::Orvena::Viza::Qml::ShortcutItem* openParameterWindow READ openParameterWindow CONSTANT)
    Q_PROPERTY(Vexalo::Orvena::Viza::Qml::ShortcutItem* openAccountWindow READ openAccountWindow CONSTANT)
    Q_PROPERTY(Vexalo::Orvena::Viza::Qml::ShortcutItem* openOptionWindow READ openOptionWindow CONSTANT)
    Q_PROPERTY(Vexalo::Orvena::Viza::Qml::ShortcutItem* openPluginWindow READ openPluginWindow CONSTANT)
    Q_PROPERTY(Vexalo::Orvena::Viza::Qml::ShortcutItem* openScriptWindow READ openScriptWindow CONSTANT)
    Q_PROPERTY(Vexalo::Orvena::Viza::Qml::ShortcutItem* openMorvexWindow READ openMorvexWindow CONSTANT)
    Q_PROPERTY(Vexalo::Orvena::Viza::Qml::ShortcutItem* openSceneWindow READ openSceneWindow CONSTANT)
public:
    explicit GeneralShortcut(VizaCore* core, QObject* parent = nullptr);
    ~GeneralShortcut() override;

    ShortcutItem* screenshot() const;
    ShortcutItem* record() const;
    ShortcutItem* resetModel() const;
    ShortcutItem* resetScene() const;
    ShortcutItem* selectNextModel() const;
    ShortcutItem* selectNextSceneObject() const;
    ShortcutItem* maximizeWindow() const;
    ShortcutItem* resetFace() const;
    ShortcutItem* resetLeftHand() const;
    ShortcutItem* resetRightHand() const;
    ShortcutItem* resetBothHand() const;
    ShortcutItem* openModelWindow() const;
    ShortcutItem* openCameraWindow() const;
    ShortcutItem* openBackgroundWindow() const;
    ShortcutItem* openEffectWindow() const;
    ShortcutItem* openCollabWindow() const;
    ShortcutItem* openItemWindow() const;
    ShortcutItem* openSceneObjWindow() const;
    ShortcutItem* openMotionExpWindow() const;
    ShortcutItem* openParameterWindow() const;
    ShortcutItem* openAccountWindow() const;
    ShortcutItem* openOptionWindow() const;
    ShortcutItem* openPluginWindow() const;
    ShortcutItem* openScriptWindow() const;
    ShortcutItem* openMorvexWindow() const;
    ShortcutItem* openSceneWindow() const;

signals:
    void screenshotExecuted();
    void recordExecuted();
    void resetModelExecuted();
    void resetSceneExecuted();
    void selectNextModelExecuted();
    void selectNextSceneObjectExecuted();
    void maximizeWindowExecuted();
    void openModelWindowExecuted();
    void openCameraWindowExecuted();
    void openBackgroundWindowExecuted();
    void openEffectWindowExecuted();
    void openCollabWindowExecuted();
    void openItemWindowExecuted();
    void openSceneObjWindowExecuted();
    void openMotionExpWindowExecuted();
    void openParameterWindowExecuted();
    void openAccountWindowExecuted();
    void openOptionWindowExecuted();
    void openPluginWindowExecuted();
    void openScriptWindowExecuted();
    void openMorvexWindowExecuted();
    void openSceneWindowExecuted();

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace Vexalo::Orvena::Viza::Qml
