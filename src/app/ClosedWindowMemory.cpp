#include "app/ClosedWindowMemory.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QQuickWindow>

#include "framework/FreedMemory.h"

namespace Vexalo::Orvena::Viza {

ClosedWindowMemory::ClosedWindowMemory(QObject* parent)
    : QObject(parent)
{
    if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        app->installEventFilter(this);
}

ClosedWindowMemory::~ClosedWindowMemory()
{
    if (QCoreApplication::instance())
        QCoreApplication::instance()->removeEventFilter(this);
}

bool ClosedWindowMemory::releasesWhenHidden(const QWindow& window)
{
    return !window.objectName().startsWith(QLatin1String("RootWindow"));
}

bool ClosedWindowMemory::eventFilter(QObject* watched, QEvent* event)
{
    // Every event of the application passes here: the type is looked at first.
    const QEvent::Type type = event->type();
    if (type != QEvent::Show && type != QEvent::Hide)
        return false;
    auto* window = qobject_cast<QQuickWindow*>(watched);
    if (!window)
        return false;
    if (type == QEvent::Show) {
        // Set before the window shows, so the render loop reads them when it next hides it; a
        // window named a scene window after it was made is set back.
        const bool release = releasesWhenHidden(*window);
        window->setPersistentSceneGraph(!release);
        window->setPersistentGraphics(!release);
    } else if (releasesWhenHidden(*window)) {
        // The render loop releases the window's graphics after this filter, in the window's own
        // handling of the event.
        Framework::returnFreedMemorySoon();
    }
    return false;
}

} // namespace Vexalo::Orvena::Viza
