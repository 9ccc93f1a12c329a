// A 50 MB answer streamed by the loopback LLM server as fast as the line carries it, read by the
// LLM client up to its limit, in deltas of 2,000 and of 40 characters. Counters: the longest
// turn of the event loop meanwhile (the longest wait of a precise 1 ms timer; goal: within a
// frame, 16 ms), the deltas handed out (goal: at most one a frame) and the milliseconds until
// the answer was given up at its limit.
//
//   build/bench/ai/llm_stream_bench

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QNetworkAccessManager>
#include <QTimer>
#include <benchmark/benchmark.h>

#include "support/Goal.h"

#include "online/ai/LlmClient.h"
#include "online/ai/LlmFixtureProcess.h"

namespace {

using namespace Vexalo::Orvena;

void BM_RunawayStream(benchmark::State& state)
{
    LlmFixtureProcess fixture;
    const QString line = QStringLiteral("A sentence of the answer that never ends. ");
    if (!fixture.isRunning() || !fixture.set({{"answer", line},
                                              {"answer-repeat", QString::number(50'000'000 / line.size())},
                                              {"piece-chars", QString::number(state.range(0))}})) {
        state.SkipWithError("the LLM fixture does not run");
        return;
    }
    QNetworkAccessManager network;
    Llm::LlmClient client(&network);
    const QList<Llm::ChatMessage> question{{QStringLiteral("user"), QStringLiteral("tell me everything")}};
    qint64 longest = 0;
    qint64 took = 0;
    int deltas = 0;
    for (auto _ : state) {
        bool ended = false;
        longest = 0;
        deltas = 0;
        QObject context;
        QObject::connect(&client, &Llm::LlmClient::deltaReceived, &context, [&] { ++deltas; });
        QObject::connect(&client, &Llm::LlmClient::errorOccurred, &context, [&] { ended = true; });
        QObject::connect(&client, &Llm::LlmClient::finished, &context, [&] { ended = true; });
        QElapsedTimer beat;
        QTimer ticker;
        ticker.setTimerType(Qt::PreciseTimer);
        QObject::connect(&ticker, &QTimer::timeout, &context, [&] { longest = std::max(longest, beat.restart()); });
        QElapsedTimer clock;
        clock.start();
        client.startRequest(question, QStringLiteral("model-a"), fixture.url(), std::nullopt, {});
        beat.start();
        ticker.start(1);
        while (!ended && clock.elapsed() < 120000)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        took = clock.elapsed();
        if (!ended)
            state.SkipWithError("the answer did not end");
    }
    state.counters["longest_turn_ms"] = double(longest);
    state.counters["deltas"] = deltas;
    state.counters["ms"] = double(took);
    // A frame is 16 ms at 60 a second: the loop turns within one, and hands out at most one delta in each.
    viza::bench::Goals(state)
        .atMost("longest_turn", double(longest), 16.0, " ms")
        .atMost("deltas", double(deltas), double(took) * 60.0 / 1000.0);
}

BENCHMARK(BM_RunawayStream)->Arg(2000)->Arg(40)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
