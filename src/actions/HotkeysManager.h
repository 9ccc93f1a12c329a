#pragma once
#include <memory>

#include <QKeyCombination>
#include <QObject>
#include <QPoint>

class QEvent;

namespace Vexalo::Orvena::KeyEvent {
class KeyEventManager;
}

namespace Vexalo::Orvena::Viza {

class Hotkey;

// The registry of the key combinations that fire actions. Matches key and mouse-button presses
// exactly against the held modifiers: those of the program's windows that no control used, for
// every hotkey, and while no window of the program has the keyboard those of global polling,
// for the hotkeys that work in the background. Marks combinations registered more than once,
// runs global polling while background hotkeys are on and no key selector captures, and in
// capture reports the pressed combination instead.
class HotkeysManager : public QObject
{
    Q_OBJECT
public:
    enum SelectionMode { Normal = 0, KeySelector = 1, TextField = 2 };
    Q_ENUM(SelectionMode)

    explicit HotkeysManager(QObject* parent = nullptr);
    ~HotkeysManager() override;

    Hotkey* registerHotkey(int combination, QObject* parent);
    void unregisterHotkey(Hotkey* hotkey);
    // Renews the watched keys and the duplicate marks of one combination.
    void refreshDuplicates(int combination);
    // The desktop's key state is polled for the keys of hotkeys that work in the background, and
    // only while there are any.
    void refreshWatchedKeys();
    int countHotkeys(int combination) const;

    void setEnabled(bool on);
    bool isEnabled() const;
    void setSelectionMode(int mode);
    int selectionMode() const;
    bool nativeEventPermission() const;
    bool nativeEventEnabled() const;
    KeyEvent::KeyEventManager* keyEventManager() const;

signals:
    void nativeEventPermissionChanged(bool permitted);
    void nativeEventEnabledChanged(bool enabled);
    void keySelected(QKeyCombination combination);
    void mouseButtonSelected(QKeyCombination combination, QPoint globalPos);

private:
    void onKeyArriving(Qt::Key key, QEvent* event);
    void onKeyPressed(Qt::Key key, QEvent* event);
    void onKeyReleased(Qt::Key key, QEvent* event);
    void onNativeKeyPressed(Qt::Key key, QEvent* event);
    void onNativeKeyReleased(Qt::Key key, QEvent* event);
    void onMouseButtonPressed(Qt::MouseButton button, QEvent* event);
    void onMouseButtonReleased(Qt::MouseButton button, QEvent* event);
    // Modifier bookkeeping and the key selector's capture; true when the selector took the key.
    bool select(int key);
    void fire(bool native, int key);
    bool handleKeyRelease(bool native, int key);

    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace Vexalo::Orvena::Viza
