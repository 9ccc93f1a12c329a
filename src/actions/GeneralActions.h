#pragma once
#include <memory>

#include <QObject>

namespace Vexalo::Orvena::Viza {

class HotkeyAction;
class HotkeysManager;
class Settings;

// The application-wide actions (scene switches and the like) and their hotkeys. It reaches the
// settings and the hotkeys manager only through guarded pointers, since both may go first.
class GeneralActions : public QObject
{
    Q_OBJECT
public:
    GeneralActions(Settings* settings, HotkeysManager* hotkeys, QObject* parent = nullptr);
    ~GeneralActions() override;

    Settings* settings() const;
    HotkeysManager* hotkeysManager() const;

    // The screenshot shortcut: its key is the setting screenshotKey and follows it.
    HotkeyAction* screenshot() const;
    // The camera-reset commands, each bound both ways to its key of the settings (resetFaceKey,
    // resetLeftHandKey, resetRightHandKey, resetBothHandKey). Every main window calibrates its
    // own camera context on them.
    HotkeyAction* resetFace() const;
    HotkeyAction* resetLeftHand() const;
    HotkeyAction* resetRightHand() const;
    HotkeyAction* resetBothHand() const;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace Vexalo::Orvena::Viza
