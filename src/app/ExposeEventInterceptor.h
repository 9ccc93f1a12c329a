#pragma once
#include <unordered_set>

#include <qpa/qwindowsysteminterface_p.h>

QT_BEGIN_NAMESPACE
class QWindowPrivate;
QT_END_NAMESPACE

namespace Vexalo::Orvena::Viza {

// Sits between the platform and Qt's window-system event queue and drops repeated Expose events
// of windows that are exposed already, so that a covered or minimised window goes on drawing:
// a titled window gets its first repeat, the rest are dropped until some exposed window is
// exposed again while a resize is pending, which drops that event and lets every window start
// over. First exposures, untitled windows, every Expose that asks for pixels (a part uncovered
// or damaged) and the news that the program hid a window always pass.
// Installed before the application object exists; removed again by its destruction.
class ExposeEventInterceptor : public QWindowSystemEventHandler
{
public:
    ExposeEventInterceptor();
    ~ExposeEventInterceptor() override;

    bool sendEvent(QWindowSystemInterfacePrivate::WindowSystemEvent* event) override;

private:
    // Compared by address only, never dereferenced: an entry may outlive its window.
    std::unordered_set<const QWindowPrivate*> exposedWindows;
};

} // namespace Vexalo::Orvena::Viza
