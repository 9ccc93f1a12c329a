#include "keyevent/DefaultKeyEventHandler.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>

#include "keyevent/windows/NativeKeyEventHandler.h"

namespace Vexalo::Orvena::KeyEvent {
namespace {

bool isReportedButton(int button)
{
    return button == Qt::LeftButton || button == Qt::RightButton || button == Qt::MiddleButton
        || button == Qt::BackButton || button == Qt::ForwardButton;
}

// With Shift held the key is the one of the physical key's unshifted level, so that Shift+1
// is Key_1 on every layout. On X11 the key code comes as the native scan code; without one
// (offscreen) the event's own key stays.
Qt::Key reportedKey(const QKeyEvent* event)
{
    if (!(event->modifiers() & Qt::ShiftModifier))
        return Qt::Key(event->key());
    if (const quint32 code = event->nativeScanCode(); code != 0) {
        const int key = Windows::NativeKeyEventHandler::virtualKeyToQtKey(int(code));
        if (key != Qt::Key_unknown)
            return Qt::Key(key);
    }
    return Qt::Key(event->key());
}

} // namespace

DefaultKeyEventHandler::DefaultKeyEventHandler(QObject* parent)
    : KeyEventHandler(parent)
{
    if (QCoreApplication* app = QCoreApplication::instance())
        app->installEventFilter(this);
}

bool DefaultKeyEventHandler::eventFilter(QObject* watched, QEvent* event)
{
    // Every event of the program passes here: the type decides first, and all but five types
    // leave at once.
    const QEvent::Type type = event->type();
    if (type != QEvent::KeyPress && type != QEvent::KeyRelease && type != QEvent::MouseButtonPress
        && type != QEvent::MouseButtonRelease && type != QEvent::FocusOut)
        return false;
    if (!enabled())
        return QObject::eventFilter(watched, event);
    switch (type) {
    case QEvent::KeyPress: {
        auto* key = static_cast<QKeyEvent*>(event);
        const int k = key->key();
        if (key->isAutoRepeat() || m_pressedKeys.contains(k))
            break;
        m_pressedKeys.insert(k);
        event->setAccepted(false);
        emit keyPressed(reportedKey(key), event);
        emit qtKeyPressed(Qt::Key(k));
        return event->isAccepted();
    }
    case QEvent::KeyRelease: {
        auto* key = static_cast<QKeyEvent*>(event);
        const int k = key->key();
        if (key->isAutoRepeat() || !m_pressedKeys.remove(k))
            break;
        event->setAccepted(false);
        emit keyReleased(reportedKey(key), event);
        emit qtKeyReleased(Qt::Key(k));
        return event->isAccepted();
    }
    case QEvent::MouseButtonPress: {
        const int b = static_cast<QMouseEvent*>(event)->button();
        if (!isReportedButton(b) || m_pressedMouseButtons.contains(b))
            break;
        m_pressedMouseButtons.insert(b);
        emit mouseButtonPressed(Qt::MouseButton(b), event);
        break;
    }
    case QEvent::MouseButtonRelease: {
        const int b = static_cast<QMouseEvent*>(event)->button();
        if (isReportedButton(b) && m_pressedMouseButtons.remove(b))
            emit mouseButtonReleased(Qt::MouseButton(b), event);
        break;
    }
    case QEvent::FocusOut: {
        if (QGuiApplication::focusWindow())
            break;
        event->setAccepted(false);
        const QSet<int> keys = std::exchange(m_pressedKeys, {});
        for (int k : keys)
            emit keyReleased(Qt::Key(k), event);
        const QSet<int> buttons = std::exchange(m_pressedMouseButtons, {});
        for (int b : buttons)
            emit mouseButtonReleased(Qt::MouseButton(b), event);
        return event->isAccepted();
    }
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace Vexalo::Orvena::KeyEvent
