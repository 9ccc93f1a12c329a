#include "app/ExposeEventInterceptor.h"

#include <QWindow>
#include <private/qwindow_p.h>
#include <gtest/gtest.h>

namespace {

using Vexalo::Orvena::Viza::ExposeEventInterceptor;

// Counts the Expose events Qt delivers to it.
class CountingWindow : public QWindow
{
public:
    int exposes = 0;

protected:
    void exposeEvent(QExposeEvent*) override { ++exposes; }
};

struct WindowState
{
    bool exposed;
    bool resizePending;
};

// One Expose event from the platform for a window in the given state; true when Qt delivered it.
bool expose(ExposeEventInterceptor& interceptor, CountingWindow& window, WindowState state)
{
    QWindowPrivate* p = qt_window_private(&window);
    p->exposed = state.exposed;
    p->resizeEventPending = state.resizePending;
    p->receivedExpose = true;
    QWindowSystemInterfacePrivate::ExposeEvent event(&window, QRegion(0, 0, 10, 10));
    event.isExposed = true;
    const int before = window.exposes;
    EXPECT_TRUE(interceptor.sendEvent(&event));
    return window.exposes > before;
}

constexpr WindowState shown{true, false};
constexpr WindowState hidden{false, false};
constexpr WindowState resizing{true, true};

TEST(ExposeEventInterceptor, ATitledWindowGetsItsFirstRepeatAndNoMore)
{
    ExposeEventInterceptor interceptor;
    CountingWindow window;
    window.setTitle(QStringLiteral("orvena VIZA"));
    EXPECT_TRUE(expose(interceptor, window, hidden)) << "a first exposure always passes";
    EXPECT_TRUE(expose(interceptor, window, shown)) << "the first repeat passes";
    EXPECT_FALSE(expose(interceptor, window, shown));
    EXPECT_FALSE(expose(interceptor, window, shown));
    EXPECT_TRUE(expose(interceptor, window, hidden)) << "a window that is not exposed always gets it";
}

TEST(ExposeEventInterceptor, AnExposeDuringAResizeIsDroppedAndEveryWindowStartsOver)
{
    ExposeEventInterceptor interceptor;
    CountingWindow main;
    CountingWindow other;
    main.setTitle(QStringLiteral("main"));
    other.setTitle(QStringLiteral("other"));
    EXPECT_TRUE(expose(interceptor, main, shown));
    EXPECT_TRUE(expose(interceptor, other, shown));
    EXPECT_FALSE(expose(interceptor, other, shown));

    EXPECT_FALSE(expose(interceptor, main, resizing));
    EXPECT_FALSE(expose(interceptor, main, resizing));
    EXPECT_TRUE(expose(interceptor, main, shown)) << "known again only after the next exposure";
    EXPECT_FALSE(expose(interceptor, main, shown));
    EXPECT_TRUE(expose(interceptor, other, shown)) << "the resize of one window emptied the set for all";
}

TEST(ExposeEventInterceptor, AnUntitledWindowGetsEveryExpose)
{
    ExposeEventInterceptor interceptor;
    CountingWindow popup;
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(expose(interceptor, popup, shown));
}

TEST(ExposeEventInterceptor, OtherEventsAndGoneWindowsPassThrough)
{
    ExposeEventInterceptor interceptor;
    auto window = std::make_unique<CountingWindow>();
    QWindowSystemInterfacePrivate::ExposeEvent event(window.get(), QRegion(0, 0, 1, 1));
    window.reset();
    EXPECT_TRUE(interceptor.sendEvent(&event));

    CountingWindow titled;
    titled.setTitle(QStringLiteral("t"));
    QWindowSystemInterfacePrivate::WindowScreenChangedEvent screenChanged(&titled, titled.screen());
    EXPECT_TRUE(interceptor.sendEvent(&screenChanged));
}

} // namespace
