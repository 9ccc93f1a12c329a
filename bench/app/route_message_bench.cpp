// The message handler against the bare log file: 10^5 distinct lines through routeMessage beside
// the same lines written straight to a rotating file sink of the logging library (alone and in
// interleaved pairs, whose median ratio is the figure to read), and 10^5 identical lines, which
// write nothing until their run ends.
#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <spdlog/pattern_formatter.h>
#include <spdlog/sinks/rotating_file_sink.h>
#include <spdlog/spdlog.h>

#include <QCoreApplication>
#include <QFileInfo>
#include <QTemporaryDir>

#include "app/logging/FileLogger.h"
#include "app/logging/MessageRouting.h"

namespace {

using namespace Vexalo::Orvena::Viza;

constexpr int lineCount = 100000;

void discard(QtMsgType, const QMessageLogContext&, const QString&) {}

// The log folder lies in a temporary application data folder; what Qt's own handler would print
// is discarded, so only the log file is measured. Both paths run beside the logging library's
// periodic flush thread, as the program always does: alone in its process, the bare sink would
// take its locks in the C library's single-thread shortcut, which no logging program has.
struct Setup
{
    Setup()
    {
        qputenv("XDG_DATA_HOME", dir.path().toLocal8Bit());
        QCoreApplication::setOrganizationName(QStringLiteral("Vexalo"));
        QCoreApplication::setApplicationName(QStringLiteral("orvena VIZA bench"));
        spdlog::flush_every(std::chrono::seconds(5));
        applyMessagePattern();
        qInstallMessageHandler(discard);
        installMessageHandler();
        for (int i = 0; i < lineCount; ++i)
            messages.append(QStringLiteral("[Scene::update] frame %1 took longer than its period").arg(i));
    }
    QTemporaryDir dir;
    QList<QString> messages;
};

Setup& setup()
{
    static Setup s;
    return s;
}

const QMessageLogContext context("scene.cpp", 120, "void Scene::update()", "orvena.main");

// One run of the distinct lines through the message handler, from a new file logger to its
// release.
void routeDistinct(const Setup& s)
{
    setFileLogger(std::make_shared<FileLogger>());
    for (const QString& message : s.messages)
        routeMessage(QtWarningMsg, context, message);
    releaseFileLogger();
}

// The same lines as the file logger formats them, written straight into the same kind of sink
// with the same pattern, from a new sink to its flush.
struct BareSink
{
    explicit BareSink(const Setup& s)
        : path((s.dir.path() + QStringLiteral("/bare.txt")).toStdString())
    {
        for (const QString& message : s.messages)
            lines.push_back(qFormatLogMessage(QtWarningMsg, context, message).toStdString());
    }
    void run() const
    {
        auto sink = std::make_shared<spdlog::sinks::rotating_file_sink_mt>(path, 1048576, 5, false);
        spdlog::logger logger("bare", sink);
        logger.set_formatter(std::make_unique<spdlog::pattern_formatter>("%v", spdlog::pattern_time_type::local, "\r\n"));
        for (const std::string& line : lines)
            logger.log(spdlog::level::warn, spdlog::string_view_t(line));
        logger.flush();
    }
    std::string path;
    std::vector<std::string> lines;
};

void BM_RouteMessageDistinct(benchmark::State& state)
{
    Setup& s = setup();
    for (auto _ : state)
        routeDistinct(s);
    state.SetItemsProcessed(state.iterations() * lineCount);
}

void BM_BareSinkDistinct(benchmark::State& state)
{
    const BareSink bare(setup());
    for (auto _ : state)
        bare.run();
    state.SetItemsProcessed(state.iterations() * lineCount);
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// The goal's figure on a shared machine: each iteration runs the handler and the bare sink
// back to back, so both halves of a pair see the same load; the ratio is the median of the
// pairs' ratios, with the smallest and largest beside it.
void BM_RouteOverBareSinkPaired(benchmark::State& state)
{
    Setup& s = setup();
    const BareSink bare(s);
    std::vector<double> routed;
    std::vector<double> bared;
    std::vector<double> ratios;
    const auto millisecondsOf = [](const auto& run) {
        const auto start = std::chrono::steady_clock::now();
        run();
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    };
    for (auto _ : state) {
        // Which half goes first alternates, so neither always finds the other's warm caches.
        if (routed.size() % 2 == 0) {
            routed.push_back(millisecondsOf([&] { routeDistinct(s); }));
            bared.push_back(millisecondsOf([&] { bare.run(); }));
        } else {
            bared.push_back(millisecondsOf([&] { bare.run(); }));
            routed.push_back(millisecondsOf([&] { routeDistinct(s); }));
        }
        ratios.push_back(routed.back() / bared.back());
    }
    state.counters["route_ms"] = median(routed);
    state.counters["bare_ms"] = median(bared);
    state.counters["ratio"] = median(ratios);
    state.counters["ratio_min"] = *std::min_element(ratios.begin(), ratios.end());
    state.counters["ratio_max"] = *std::max_element(ratios.begin(), ratios.end());
    state.SetItemsProcessed(state.iterations() * lineCount);
}

void BM_RouteMessageRepeated(benchmark::State& state)
{
    Setup& s = setup();
    const QString message = s.messages.first();
    const QString log = s.dir.path() + QStringLiteral("/Vexalo/orvena VIZA bench/log/log.txt");
    double duringRuns = 0;
    double atEnds = 0;
    for (auto _ : state) {
        setFileLogger(std::make_shared<FileLogger>());
        routeMessage(QtWarningMsg, context, message);
        spdlog::get("file")->flush();
        const qint64 before = QFileInfo(log).size();
        for (int i = 1; i < lineCount; ++i)
            routeMessage(QtWarningMsg, context, message);
        spdlog::get("file")->flush();
        const qint64 during = QFileInfo(log).size();
        // The run's summary line.
        releaseFileLogger();
        duringRuns += static_cast<double>(during - before);
        atEnds += static_cast<double>(QFileInfo(log).size() - during);
    }
    const double runs = static_cast<double>(state.iterations());
    state.counters["bytes_during_run"] = benchmark::Counter(duringRuns / runs);
    state.counters["bytes_at_end"] = benchmark::Counter(atEnds / runs);
    state.SetItemsProcessed(state.iterations() * lineCount);
}

BENCHMARK(BM_RouteMessageDistinct)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_BareSinkDistinct)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_RouteMessageRepeated)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_RouteOverBareSinkPaired)->Unit(benchmark::kMillisecond)->Iterations(21);

} // namespace
