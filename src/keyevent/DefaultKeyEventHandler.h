#pragma once
#include <QList>
#include <QPointer>
#include <QSet>

#include "keyevent/KeyEventHandler.h"

namespace Vexalo::Orvena::KeyEvent {

// Reports the keys and mouse buttons of the program's own windows, as an event filter on the
// application. A press is told twice: keyArriving as it reaches the program, before any window
// has it (a receiver that accepts it there takes it from the windows), and keyPressed once it
// counts for the hotkeys: after the window it was typed into has had it, and only when none of
// the window's controls used it (a popup, a drop-down, a field, a dialog's own keys). Moving
// the keyboard focus with Tab is no use of the key. That order needs the application object's
// word after each delivery (reportDelivery); where none is promised (setDeliveriesReported),
// keyPressed follows keyArriving at once, and accepting it there takes the key too.
class DefaultKeyEventHandler : public KeyEventHandler
{
    Q_OBJECT
public:
    explicit DefaultKeyEventHandler(QObject* parent = nullptr);
    ~DefaultKeyEventHandler() override;

    bool eventFilter(QObject* watched, QEvent* event) override;

    // The application object promises to report every key event after its delivery; from
    // then on the presses of its windows count only once reported unused.
    static void setDeliveriesReported(bool on);
    static bool deliveriesReported();
    // Called by the application object once an event has been delivered to its receiver, with
    // the event's accepted state as the receiver left it.
    static void reportDelivery(QObject* receiver, QEvent* event);

signals:
    void keyArriving(Qt::Key key, QEvent* event);
    bool qtKeyPressed(Qt::Key key);
    void qtKeyReleased(Qt::Key key);
    void mouseButtonPressed(Qt::MouseButton button, QEvent* event = nullptr);
    void mouseButtonReleased(Qt::MouseButton button, QEvent* event = nullptr);

private:
    // A press on its way through the window it was typed into.
    struct Pending
    {
        QObject* receiver = nullptr;
        const QEvent* event = nullptr;
        Qt::Key key = Qt::Key_unknown;
        QPointer<QObject> focusBefore;
    };

    void delivered(QObject* receiver, QEvent* event);

    QSet<int> m_pressedKeys;
    QSet<int> m_pressedMouseButtons;
    // Deliveries nest (a key may open a dialog with a loop of its own), so more than one can wait.
    QList<Pending> m_pending;
};

} // namespace Vexalo::Orvena::KeyEvent
