#pragma once
#include <memory>

#include <QSet>

#include "keyevent/KeyEventHandler.h"

namespace platform::keystate {
class KeyStateSource;
}

namespace Vexalo::Orvena::KeyEvent::Windows {

// Reports presses and releases of the watched keys and mouse buttons, and of Shift, Control and
// Alt, from the desktop's key state, whichever program has the focus. A "virtual key" here is
// the keyboard's key code; conversions go through the current keyboard layout at each call.
class NativeKeyEventHandler : public KeyEventHandler
{
    Q_OBJECT
public:
    explicit NativeKeyEventHandler(QObject* parent = nullptr);

    // One step over the watched key codes: a single read of the desktop's key state.
    void poll(const QSet<int>& watched);

    static bool isKeyDown(int code);
    static int currentModifiers();
    static int qtKeyToVirtualKey(int qtKey);
    static int virtualKeyToQtKey(int virtualKey);
    static int scanCodeToQtKey(int scanCode);

    // Whether the desktop's key state can be read.
    static bool available();
    // The key state every handler reads; the desktop's X server unless replaced (tests).
    static void setKeyStateSource(std::shared_ptr<platform::keystate::KeyStateSource> source);

private:
    QSet<int> m_pressedKeys;
    int m_lastModifiers = 0;
};

} // namespace Vexalo::Orvena::KeyEvent::Windows
