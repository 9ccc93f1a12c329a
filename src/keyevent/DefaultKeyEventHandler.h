#pragma once
#include <QSet>

#include "keyevent/KeyEventHandler.h"

namespace Vexalo::Orvena::KeyEvent {

// Reports the keys and mouse buttons of the program's own windows, as an event filter on the
// application. A receiver consumes a key by accepting the event during the report.
class DefaultKeyEventHandler : public KeyEventHandler
{
    Q_OBJECT
public:
    explicit DefaultKeyEventHandler(QObject* parent = nullptr);

    bool eventFilter(QObject* watched, QEvent* event) override;

signals:
    bool qtKeyPressed(Qt::Key key);
    void qtKeyReleased(Qt::Key key);
    void mouseButtonPressed(Qt::MouseButton button, QEvent* event = nullptr);
    void mouseButtonReleased(Qt::MouseButton button, QEvent* event = nullptr);

private:
    QSet<int> m_pressedKeys;
    QSet<int> m_pressedMouseButtons;
};

} // namespace Vexalo::Orvena::KeyEvent
