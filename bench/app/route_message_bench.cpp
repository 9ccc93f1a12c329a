// The message handler against the bare log file: 10^5 distinct lines through routeMessage beside
// the same lines written straight to a rotating file sink of the logging library, and 10^5
// identical lines, which write nothing until their run ends.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <spdlog/pattern_formatter.h>
#include <spdlog/sinks/rotating_file_sink.h>
#include <spdlog/spdlog.h>

#include <QCoreApplication>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "app/logging/FileLogger.h"
#include "app/logging/MessageRouting.h"

namespace {

using namespace Vexalo::Orvena::Viza;

constexpr int lineCount = 100000;

void discard(QtMsgType, const QMessageLogContext&, const QString&) {}

// The log folder lies in a temporary application data folder; what Qt's own handler would print
// is discarded, so only the log file is measured.
struct Setup
{
    Setup()
    {
        qputenv("XDG_DATA_HOME", dir.path().toLocal8Bit());
        QCoreApplication::setOrganizationName(QStringLiteral("Vexalo"));
        QCoreApplication::setApplicationName(QStringLiteral("orvena VIZA bench"));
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

void BM_RouteMessageDistinct(benchmark::State& state)
{
    Setup& s = setup();
    for (auto _ : state) {
        setFileLogger(std::make_shared<FileLogger>());
        for (const QString& message : s.messages)
            routeMessage(QtWarningMsg, context, message);
        releaseFileLogger();
    }
    state.SetItemsProcessed(state.iterations() * lineCount);
}

// The same formatted lines, straight into the same kind of sink.
void BM_BareSinkDistinct(benchmark::State& state)
{
    Setup& s = setup();
    std::vector<std::string> lines;
    for (const QString& message : s.messages)
        lines.push_back(qFormatLogMessage(QtWarningMsg, context, message).toStdString());
    const std::string path = (s.dir.path() + QStringLiteral("/bare.txt")).toStdString();
    for (auto _ : state) {
        auto sink = std::make_shared<spdlog::sinks::rotating_file_sink_mt>(path, 1048576, 5, false);
        spdlog::logger logger("bare", sink);
        logger.set_formatter(std::make_unique<spdlog::pattern_formatter>("%v", spdlog::pattern_time_type::local, "\r\n"));
        for (const std::string& line : lines)
            logger.log(spdlog::level::warn, spdlog::string_view_t(line));
        logger.flush();
    }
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

} // namespace
