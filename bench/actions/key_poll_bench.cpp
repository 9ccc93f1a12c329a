// One global poll over 64 watched keys (letters, digits, function keys and a few more) through
// the key-state layer of the X server, beside one XQueryKeymap and one XIQueryPointer on a
// connection of its own. Goal: at most 1.5 times the bare round trips: one read per poll and no
// request per key. Needs a display (run it under xvfb-run).
#include <benchmark/benchmark.h>

#include <array>

#include <QCoreApplication>
#include <QSet>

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

BENCHMARK(BM_PollOf64Keys)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BareKeymapAndPointerQuery)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
