// 10^6 events that are not input, sent to a plain object, with the key-event filter of the
// program's windows installed on the application, beside the same events without it. Goal: at
// most 1.2 times the time without the filter (the filter decides by the event type first).
#include <array>

#include <benchmark/benchmark.h>

#include <QEvent>
#include <QGuiApplication>

#include "keyevent/KeyEventManager.h"

namespace {

constexpr int eventCount = 1'000'000;

// Types the filter passes at once and a plain object ignores.
const std::array<QEvent::Type, 4> types{QEvent::User, QEvent::UpdateRequest, QEvent::LanguageChange,
                                        QEvent::Type(QEvent::User + 1)};

void sendEvents(QObject& receiver)
{
    std::array<QEvent, 4> events{QEvent(types[0]), QEvent(types[1]), QEvent(types[2]), QEvent(types[3])};
    for (int i = 0; i < eventCount; ++i)
        QCoreApplication::sendEvent(&receiver, &events[std::size_t(i) % events.size()]);
}

void BM_NonInputEventsWithoutFilter(benchmark::State& state)
{
    QObject receiver;
    for (auto _ : state)
        sendEvents(receiver);
    state.SetItemsProcessed(state.iterations() * eventCount);
}

void BM_NonInputEventsWithFilter(benchmark::State& state)
{
    // The key-event manager installs its window handler, enabled, as the application's filter.
    Vexalo::Orvena::KeyEvent::KeyEventManager manager;
    QObject receiver;
    for (auto _ : state)
        sendEvents(receiver);
    state.SetItemsProcessed(state.iterations() * eventCount);
}

BENCHMARK(BM_NonInputEventsWithoutFilter)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NonInputEventsWithFilter)->Unit(benchmark::kMillisecond);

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
