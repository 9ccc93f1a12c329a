// One 40 ms block of 48 kHz float mono speech as the microphone hands it to the lip-sync
// manager (trimming to the newest 10 ms, the analyser, publishing the eight values and the
// previews), timed beside the analyser's own processing of the same 10 ms in the same run.
// Counters: both times per block, their ratio (goal: at most 1.1) and the allocations per block
// of each path; the manager's beyond the analyser's are the published set (goal: nothing else).
//
// The manager captures from a real input, so the benchmark runs against a private sound server:
//   tests/tracking/audio/with-pulseaudio.sh build/bench/lipsync/lipsync_manager_bench

#include <chrono>
#include <cstdint>
#include <vector>

#include <QAudioFormat>
#include <QByteArray>
#include <QCoreApplication>
#include <QDebug>
#include <QMediaDevices>
#include <QProcess>
#include <QThread>
#include <benchmark/benchmark.h>

#include "support/Goal.h"

#include "support/AllocationCounter.h"
#include "tracking/TrackingClock.h"
#include "tracking/audio/LipSyncManager.h"
#include "tracking/audio/MicrophoneInput.h"
#include "tracking/audio/lipsync/LipSync.h"
#include "vowels/VowelSynth.h"

namespace {

using namespace Vexalo::Orvena;
using Clock = std::chrono::steady_clock;

std::int64_t fakeMs = 1'000'000;

// 40 ms blocks of vowels, float mono 48 kHz.
std::vector<QByteArray> speechBlocks()
{
    std::vector<float> speech;
    for (char v : {'a', 'i', 'u', 'e', 'o'}) {
        const std::vector<float> part = viza::vowels::vowel(v, {.rate = 48000, .pitch = 140.0f, .seconds = 0.2f});
        speech.insert(speech.end(), part.begin(), part.end());
    }
    std::vector<QByteArray> blocks;
    for (std::size_t at = 0; at + 1920 <= speech.size(); at += 1920)
        blocks.emplace_back(reinterpret_cast<const char*>(speech.data() + at), 1920 * qsizetype(sizeof(float)));
    return blocks;
}

bool plugPipeSource()
{
    // The benchmark runs more than once; the source stays plugged in between.
    for (const QAudioDevice& device : QMediaDevices::audioInputs())
        if (device.id() == "bench")
            return true;
    const QString root = qEnvironmentVariable("VIZA_PULSE_ROOT");
    if (root.isEmpty())
        return false;
    QProcess pactl;
    pactl.start(QStringLiteral("pactl"),
                {QStringLiteral("load-module"), QStringLiteral("module-pipe-source"), QStringLiteral("source_name=bench"),
                 QStringLiteral("file=%1/bench.fifo").arg(root), QStringLiteral("rate=48000"),
                 QStringLiteral("channels=1"), QStringLiteral("format=float32le")});
    if (!pactl.waitForFinished(10000) || pactl.exitCode() != 0) {
        qWarning() << "pactl:" << pactl.readAllStandardError();
        return false;
    }
    for (int i = 0; i < 500; ++i) {
        for (const QAudioDevice& device : QMediaDevices::audioInputs())
            if (device.id() == "bench")
                return true;
        QCoreApplication::processEvents();
        QThread::msleep(10);
    }
    return false;
}

void BM_LipSyncManagerBlock(benchmark::State& state)
{
    if (!plugPipeSource()) {
        state.SkipWithError("no private sound server: run through tests/tracking/audio/with-pulseaudio.sh");
        return;
    }
    Framework::TrackingClock::setSource([] { return fakeMs * 10000; });
    const std::vector<QByteArray> blocks = speechBlocks();

    Vexalo::Orvena::Viza::LipSyncManager manager;
    manager.analyser()->setLibraryDirectory(QStringLiteral(VIZA_PROGRAM_DIR));
    for (const QAudioDevice& device : QMediaDevices::audioInputs())
        if (device.id() == "bench")
            manager.setInputDevice(device);
    manager.start();
    if (!manager.lipSyncEnabled() || manager.audioFormat().sampleFormat() != QAudioFormat::Float) {
        state.SkipWithError("the lip sync did not start in 48 kHz float");
        return;
    }
    int published = 0;
    QObject::connect(&manager, &Vexalo::Orvena::Viza::LipSyncManager::sourceParametersChanged, [&] { ++published; });
    Audio::MicrophoneInput* microphone = manager.microphoneInput();

    // The analyser alone, on the same newest 10 ms of each block.
    LipSync::LipSync bare;
    bare.setLibraryDirectory(QStringLiteral(VIZA_PROGRAM_DIR));
    bare.initialize(manager.audioFormat(), 10000);
    std::vector<QByteArray> tails;
    for (const QByteArray& block : blocks)
        tails.push_back(block.last(1920));

    fakeMs += 10;
    emit microphone->dataReady(blocks[0]); // the first block sizes the buffers
    bare.process(tails[0]);

    double managerUs = 0.0, bareUs = 0.0;
    std::uint64_t managerAllocations = 0, bareAllocations = 0, count = 0;
    std::size_t next = 1;
    for (auto _ : state) {
        const std::size_t i = next;
        next = (next + 1) % blocks.size();
        fakeMs += 10;
        ::Viza::Bench::AllocationScope managerScope;
        const auto t0 = Clock::now();
        emit microphone->dataReady(blocks[i]);
        const auto t1 = Clock::now();
        managerAllocations += managerScope.count();
        ::Viza::Bench::AllocationScope bareScope;
        const auto t2 = Clock::now();
        bare.process(tails[i]);
        const auto t3 = Clock::now();
        bareAllocations += bareScope.count();
        managerUs += std::chrono::duration<double, std::micro>(t1 - t0).count();
        bareUs += std::chrono::duration<double, std::micro>(t3 - t2).count();
        ++count;
    }
    if (count == 0 || published == 0) {
        state.SkipWithError("the manager published nothing");
        return;
    }
    // What building the emitted set alone allocates: the manager's allocations beyond the
    // analyser's should be these and nothing else.
    const Framework::SourceParameters snapshot = manager.sourceParameters();
    std::uint64_t setAllocations = 0;
    {
        const QList<QString> names = snapshot.keys();
        ::Viza::Bench::AllocationScope setScope;
        Framework::SourceParameters set;
        for (const QString& name : names)
            set.insert(name, 0.5f);
        setAllocations = setScope.count();
        benchmark::DoNotOptimize(set);
    }
    state.counters["emitted_set_allocs"] = double(setAllocations);
    state.counters["manager_us"] = managerUs / double(count);
    state.counters["analyser_us"] = bareUs / double(count);
    state.counters["ratio"] = bareUs > 0.0 ? managerUs / bareUs : 0.0;
    state.counters["manager_allocs_per_block"] = double(managerAllocations) / double(count);
    state.counters["analyser_allocs_per_block"] = double(bareAllocations) / double(count);
    // Beyond the analyser's, the manager allocates the published set alone.
    viza::bench::Goals(state)
        .atMost("ratio", bareUs > 0.0 ? managerUs / bareUs : 0.0, 1.1, "x")
        .atMost("allocs_beyond_the_set",
                double(managerAllocations) / double(count) - double(bareAllocations) / double(count) -
                    double(setAllocations),
                0.0);
    Framework::TrackingClock::setSource({});
}

BENCHMARK(BM_LipSyncManagerBlock);

} // namespace
