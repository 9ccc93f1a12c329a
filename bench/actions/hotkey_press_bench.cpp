// A key press and release sent to an object, through the key-event filter and the hotkeys
// manager to the one hotkey of that key, with 1000 hotkeys registered on other keys beside that
// hotkey alone. Goal: at most 1.1 times the time of the single hotkey (a key looks up only the
// hotkeys of its own key code).
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QKeyEvent>

#include "actions/Hotkey.h"
#include "actions/HotkeysManager.h"

namespace {

using Vexalo::Orvena::Viza::Hotkey;
using Vexalo::Orvena::Viza::HotkeysManager;

constexpr int keysPerIteration = 1000;

void BM_KeyPressAndRelease(benchmark::State& state)
{
    QObject owner;
    HotkeysManager manager;
    // Other keys: key codes of characters that no keyboard event below reports.
    for (int i = 0; i < state.range(0); ++i)
        manager.registerHotkey(0x4E00 + i, &owner);
    Hotkey* k = manager.registerHotkey(Qt::Key_K, &owner);
    k->setBackgroundEnabled(false);
    long fired = 0;
    QObject::connect(k, &Hotkey::pressed, &owner, [&fired] { ++fired; });
    QObject receiver;
    for (auto _ : state) {
        for (int i = 0; i < keysPerIteration; ++i) {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_K, Qt::NoModifier);
            QCoreApplication::sendEvent(&receiver, &press);
            QKeyEvent release(QEvent::KeyRelease, Qt::Key_K, Qt::NoModifier);
            QCoreApplication::sendEvent(&receiver, &release);
        }
    }
    if (fired != state.iterations() * keysPerIteration)
        state.SkipWithError("the hotkey did not fire on every press");
    state.SetItemsProcessed(state.iterations() * keysPerIteration);
}

BENCHMARK(BM_KeyPressAndRelease)->Arg(0)->Arg(1000)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
