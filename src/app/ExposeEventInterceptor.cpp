#include "app/ExposeEventInterceptor.h"

#include <private/qguiapplication_p.h>
#include <private/qwindow_p.h>

namespace Vexalo::Orvena::Viza {

namespace {

// An Expose event that asks for pixels: part of the window was uncovered or damaged and must be
// drawn again. The X server sends one for every such part, also for a window long exposed.
bool asksForPixels(const QWindowSystemInterfacePrivate::ExposeEvent& expose)
{
    return expose.isExposed && !expose.region.isEmpty();
}

} // namespace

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
            // A window the program hid is told so: shown again, it is exposed anew.
            const bool hidden = !expose->isExposed && !window->isVisible();
            if (p->exposed && !asksForPixels(*expose) && !hidden) {
                if (p->resizeEventPending) {
                    exposedWindows.clear();
                    return true;
                }
                if (exposedWindows.contains(p) && !p->windowTitle.isEmpty())
                    return true;
                exposedWindows.insert(p);
            } else if (hidden) {
                exposedWindows.erase(p);
            } else if (p->exposed) {
                exposedWindows.insert(p);
            }
        }
    }
    QGuiApplicationPrivate::processWindowSystemEvent(event);
    return true;
}

} // namespace Vexalo::Orvena::Viza
