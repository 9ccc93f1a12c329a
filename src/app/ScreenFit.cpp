#include "app/ScreenFit.h"

#include <algorithm>

#include <QCoreApplication>
#include <QEvent>
#include <QScreen>
#include <QVariant>
#include <QWindow>

namespace Vexalo::Orvena::Viza {

QRect fitOnScreen(const QRect& window, const QMargins& frame, const QSize& minimum, const QRect& available)
{
    if (available.isEmpty())
        return window;
    const int frameWidth = frame.left() + frame.right();
    const int frameHeight = frame.top() + frame.bottom();
    const int width = std::min(window.width(),
                               std::max(available.width() - frameWidth, std::min(minimum.width(), available.width())));
    const int height = std::min(
        window.height(), std::max(available.height() - frameHeight, std::min(minimum.height(), available.height())));
    // The frame's left and top edges inside the area, then its right and bottom ones where the
    // window leaves room.
    int x = std::min(window.x(), available.right() + 1 - width - frame.right());
    int y = std::min(window.y(), available.bottom() + 1 - height - frame.bottom());
    x = std::max(x, available.left() + frame.left());
    y = std::max(y, available.top() + frame.top());
    return QRect(x, y, width, height);
}

ScreenFit::ScreenFit(QObject* parent)
    : QObject(parent)
{
    QCoreApplication::instance()->installEventFilter(this);
}

bool ScreenFit::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if ((type != QEvent::Show && type != QEvent::Expose) || !watched->isWindowType())
        return false;
    auto* window = static_cast<QWindow*>(watched);
    // A window manager's frame is known only once the window shows on screen: the first
    // exposure after a show fits the window again, frame and all.
    const char* const pending = "vizaScreenFitPending";
    if (type == QEvent::Show) {
        window->setProperty(pending, true);
    } else if (!window->property(pending).toBool()) {
        return false;
    } else {
        window->setProperty(pending, QVariant());
    }
    const Qt::WindowType kind = window->type();
    // Pop-ups, tool tips and the like place themselves against their owner.
    if (window->parent() || kind == Qt::Popup || kind == Qt::ToolTip || kind == Qt::SplashScreen ||
        window->windowState() & (Qt::WindowFullScreen | Qt::WindowMaximized))
        return false;
    QScreen* screen = window->screen();
    if (!screen)
        return false;
    const QRect fitted =
        fitOnScreen(window->geometry(), window->frameMargins(), window->minimumSize(), screen->availableGeometry());
    if (fitted != window->geometry())
        window->setGeometry(fitted);
    return false;
}

} // namespace Vexalo::Orvena::Viza
