#include "keyevent/DefaultKeyEventHandler.h"

#include <algorithm>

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

constexpr qsizetype maxPending = 16;

bool isTabKey(int key)
{
    return key == Qt::Key_Tab || key == Qt::Key_Backtab;
}

// The handlers the application object's delivery reports reach; all on the GUI thread.
QList<DefaultKeyEventHandler*>& liveHandlers()
{
    static QList<DefaultKeyEventHandler*> handlers;
    return handlers;
}

bool& reportsPromised()
{
    static bool promised = false;
    return promised;
}

} // namespace

DefaultKeyEventHandler::DefaultKeyEventHandler(QObject* parent)
    : KeyEventHandler(parent)
{
    if (QCoreApplication* app = QCoreApplication::instance())
        app->installEventFilter(this);
    liveHandlers().append(this);
}

DefaultKeyEventHandler::~DefaultKeyEventHandler()
{
    liveHandlers().removeAll(this);
}

void DefaultKeyEventHandler::setDeliveriesReported(bool on)
{
    reportsPromised() = on;
}

bool DefaultKeyEventHandler::deliveriesReported()
{
    return reportsPromised();
}

void DefaultKeyEventHandler::reportDelivery(QObject* receiver, QEvent* event)
{
    if (!event || event->type() != QEvent::KeyPress)
        return;
    // A handler may go while another one reports.
    const QList<DefaultKeyEventHandler*> handlers = liveHandlers();
    for (DefaultKeyEventHandler* handler : handlers) {
        if (liveHandlers().contains(handler))
            handler->delivered(receiver, event);
    }
}

void DefaultKeyEventHandler::delivered(QObject* receiver, QEvent* event)
{
    const auto it = std::find_if(m_pending.begin(), m_pending.end(), [receiver, event](const Pending& p) {
        return p.receiver == receiver && p.event == event;
    });
    if (it == m_pending.end())
        return;
    const Pending press = *it;
    m_pending.erase(it);
    // Tab moves the keyboard focus between controls where nothing else takes it; the hotkey of
    // the key still counts (the stage's Tab selects the next model).
    const bool focusMoved =
        isTabKey(static_cast<QKeyEvent*>(event)->key()) && QGuiApplication::focusObject() != press.focusBefore;
    if (event->isAccepted() && !focusMoved)
        return;
    if (enabled())
        emit keyPressed(press.key, nullptr);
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
        const Qt::Key reported = reportedKey(key);
        // The receivers see the event as it came whenever no report takes it.
        const bool accepted = event->isAccepted();
        event->setAccepted(false);
        emit keyArriving(reported, event);
        if (event->isAccepted())
            return true;
        if (deliveriesReported()) {
            // A report that never comes (a receiver that went with its loop) leaves no more
            // than a few entries behind.
            if (m_pending.size() >= maxPending)
                m_pending.removeFirst();
            m_pending.append(
                {.receiver = watched, .event = event, .key = reported, .focusBefore = QGuiApplication::focusObject()});
        } else {
            emit keyPressed(reported, event);
            if (event->isAccepted())
                return true;
        }
        emit qtKeyPressed(Qt::Key(k));
        event->setAccepted(accepted);
        return false;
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
