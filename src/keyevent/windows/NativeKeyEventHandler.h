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
// Where the desktop also announces key events, a key pressed and released between two polls
// is reported as well, each press once.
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
    // While enabled, a descriptor that becomes readable when the desktop announces a key or
    // button change, so that polls can follow announcements; -1 where only a clock can drive them.
    static int eventDescriptor();
    // Announcements already taken off that descriptor that no poll has handled yet.
    static bool hasUntakenEvents();
    // The key state every handler reads; the desktop's X server unless replaced (tests).
    static void setKeyStateSource(std::shared_ptr<platform::keystate::KeyStateSource> source);

private:
    // Reports the edge, if any, from what was reported last.
    void setHeld(int code, bool held);

    QSet<int> m_pressedKeys;
    // The key codes the previous poll found held, from which announced changes are played.
    QSet<unsigned> m_keyCodesDown;
    int m_lastModifiers = 0;
};

} // namespace Vexalo::Orvena::KeyEvent::Windows
