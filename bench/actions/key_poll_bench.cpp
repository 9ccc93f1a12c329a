// One global poll over 64 watched keys (letters, digits, function keys and a few more) through
// the key-state layer of the X server, beside one XQueryKeymap and one XIQueryPointer on a
// connection of its own. Goal: at most 1.5 times the bare round trips: one read per poll and no
// request per key. And an idle second of the GUI thread with those keys watched for a background
// hotkey: polled on the old 16 ms clock beside polled after the X server's announcements (the
// thread's CPU time and event-loop wake-ups per second; goal: nothing while no key moves).
// Needs a display (run it under xvfb-run).
#include <benchmark/benchmark.h>

#include <array>
#include <ctime>

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QEventLoop>
#include <QList>
#include <QSet>
#include <QTimer>

#include "keyevent/KeyEventManager.h"
#include "keyevent/windows/NativeKeyEventHandler.h"

// After Qt: the X headers define names that Qt's own use.
#include <X11/Xlib.h>
#include <X11/extensions/XInput2.h>

namespace {

using Vexalo::Orvena::KeyEvent::Windows::NativeKeyEventHandler;

QSet<int> watchedKeys()
{
    QSet<int> keys;
    for (int k = Qt::Key_A; k <= Qt::Key_Z; ++k)
        keys.insert(k);
    for (int k = Qt::Key_0; k <= Qt::Key_9; ++k)
        keys.insert(k);
    for (int k = Qt::Key_F1; k <= Qt::Key_F24; ++k)
        keys.insert(k);
    keys += QSet<int>{Qt::Key_Space, Qt::Key_Return, Qt::Key_Tab, Qt::Key_Escape};
    return keys;
}

void BM_PollOf64Keys(benchmark::State& state)
{
    if (!NativeKeyEventHandler::available()) {
        state.SkipWithError("no X display");
        return;
    }
    const QSet<int> watched = watchedKeys();
    NativeKeyEventHandler handler;
    handler.setEnabled(true);
    for (auto _ : state)
        handler.poll(watched);
    state.counters["keys"] = double(watched.size());
}

void BM_BareKeymapAndPointerQuery(benchmark::State& state)
{
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        state.SkipWithError("no X display");
        return;
    }
    int pointer = -1;
    int count = 0;
    XIDeviceInfo* devices = XIQueryDevice(display, XIAllMasterDevices, &count);
    for (int i = 0; i < count; ++i)
        if (devices[i].use == XIMasterPointer)
            pointer = devices[i].deviceid;
    XIFreeDeviceInfo(devices);
    for (auto _ : state) {
        std::array<char, 32> map{};
        XQueryKeymap(display, map.data());
        benchmark::DoNotOptimize(map);
        Window root = 0, child = 0;
        double rootX = 0, rootY = 0, winX = 0, winY = 0;
        XIButtonState buttons{};
        XIModifierState mods{};
        XIGroupState group{};
        XIQueryPointer(display, pointer, DefaultRootWindow(display), &root, &child, &rootX, &rootY, &winX, &winY,
                       &buttons, &mods, &group);
        if (buttons.mask)
            XFree(buttons.mask);
    }
    XCloseDisplay(display);
}

double threadCpuMs()
{
    timespec now = {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

// One second of the event loop per iteration; the figures are per second.
void idleSeconds(benchmark::State& state)
{
    int wakeUps = 0;
    const QMetaObject::Connection counting = QObject::connect(
        QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::awake, [&wakeUps] { ++wakeUps; });
    double cpu = 0;
    for (auto _ : state) {
        QEventLoop loop;
        QTimer::singleShot(1000, &loop, &QEventLoop::quit);
        const double start = threadCpuMs();
        loop.exec();
        cpu += threadCpuMs() - start;
    }
    QObject::disconnect(counting);
    const double seconds = double(state.iterations());
    state.counters["gui_cpu_ms_per_s"] = cpu / seconds;
    state.counters["wakeups_per_s"] = double(wakeUps) / seconds;
}

void BM_IdleSecondPolledOnTheClock(benchmark::State& state)
{
    if (!NativeKeyEventHandler::available()) {
        state.SkipWithError("no X display");
        return;
    }
    const QSet<int> watched = watchedKeys();
    NativeKeyEventHandler handler;
    handler.setEnabled(true);
    QTimer clock;
    QObject::connect(&clock, &QTimer::timeout, &handler, [&] { handler.poll(watched); });
    clock.start(16);
    idleSeconds(state);
}

void BM_IdleSecondPolledOnAnnouncements(benchmark::State& state)
{
    if (!NativeKeyEventHandler::available()) {
        state.SkipWithError("no X display");
        return;
    }
    const QSet<int> watched = watchedKeys();
    Vexalo::Orvena::KeyEvent::KeyEventManager manager;
    manager.setWatchedKeys(QList<int>(watched.begin(), watched.end()));
    manager.start();
    if (!manager.pollsOnAnnouncements()) {
        state.SkipWithError("the X server announces no key events");
        return;
    }
    idleSeconds(state);
}

BENCHMARK(BM_PollOf64Keys)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BareKeymapAndPointerQuery)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_IdleSecondPolledOnTheClock)->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IdleSecondPolledOnAnnouncements)->Iterations(5)->Unit(benchmark::kMillisecond);

} // namespace
