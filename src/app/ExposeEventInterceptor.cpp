#include "app/ExposeEventInterceptor.h"

#include <private/qguiapplication_p.h>
#include <private/qwindow_p.h>

namespace Vexalo::Orvena::Viza {

ExposeEventInterceptor::ExposeEventInterceptor()
{
    QWindowSystemInterfacePrivate::installWindowSystemEventHandler(this);
}

ExposeEventInterceptor::~ExposeEventInterceptor() = default;

bool ExposeEventInterceptor::sendEvent(QWindowSystemInterfacePrivate::WindowSystemEvent* event)
{
    if (event && event->type == QWindowSystemInterfacePrivate::Expose) {
        auto* expose = static_cast<QWindowSystemInterfacePrivate::ExposeEvent*>(event);
        if (QWindow* window = expose->window.data()) {
            const QWindowPrivate* p = qt_window_private(window);
            if (p->exposed) {
                if (p->resizeEventPending) {
                    exposedWindows.clear();
                    return true;
                }
                if (exposedWindows.contains(p) && !p->windowTitle.isEmpty())
                    return true;
                exposedWindows.insert(p);
            }
        }
    }
    QGuiApplicationPrivate::processWindowSystemEvent(event);
    return true;
}

} // namespace Vexalo::Orvena::Viza
