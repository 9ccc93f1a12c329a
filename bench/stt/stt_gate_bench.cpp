// One second of 48 kHz float mono speech as the microphone hands it to the speech manager in
// 100 ms blocks (conversion, boost, the voice gate with its pitch analysis, the utterances), at
// each noise suppression level,
// timed beside the conversion alone (toFloatSamples and resampleLinear of the same blocks) in
// the same run. Counters: both times per second, their ratio (goal: at most 3) and the
// allocations per block of the manager's thread once warmed (goal: none, but for the utterances
// the gate hands on).
//
// The manager captures from a real input, so the benchmark runs against a private sound server:
//   tests/tracking/audio/with-pulseaudio.sh build/bench/stt/stt_gate_bench

#include <chrono>
#include <cstdint>
#include <vector>

#include <QAudioDevice>
#include <QByteArray>
#include <QCoreApplication>
#include <QDebug>
#include <QElapsedTimer>
#include <QMediaDevices>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <benchmark/benchmark.h>

#include "support/Goal.h"

#include "online/stt/SpeechLibrary.h"
#include "online/stt/SttManager.h"
#include "support/AllocationCounter.h"
#include "tracking/audio/AudioConversion.h"
#include "tracking/audio/MicrophoneInput.h"
#include "vowels/VowelSynth.h"

namespace {

using namespace Vexalo::Orvena;
using Clock = std::chrono::steady_clock;
constexpr int kBlock = 4800;

// Ten blocks: half a second of vowels, half a second of silence.
std::vector<QByteArray> secondOfSpeech()
{
    std::vector<float> speech;
    for (char v : {'a', 'i', 'u', 'e', 'o'}) {
        const std::vector<float> part = viza::vowels::vowel(v, {.rate = 48000, .pitch = 140.0f, .seconds = 0.1f});
        speech.insert(speech.end(), part.begin(), part.end());
    }
    speech.resize(48000, 0.0f);
    std::vector<QByteArray> blocks;
    for (std::size_t at = 0; at + kBlock <= speech.size(); at += kBlock)
        blocks.emplace_back(reinterpret_cast<const char*>(speech.data() + at), kBlock * qsizetype(sizeof(float)));
    return blocks;
}

template <typename Condition>
bool waitFor(Condition condition, int ms)
{
    QElapsedTimer clock;
    clock.start();
    while (!condition() && clock.elapsed() < ms) {
        QCoreApplication::processEvents();
        QThread::msleep(5);
    }
    return condition();
}

bool plugPipeSource()
{
    for (const QAudioDevice& device : QMediaDevices::audioInputs())
        if (device.id() == "stt-bench")
            return true;
    const QString root = qEnvironmentVariable("VIZA_PULSE_ROOT");
    if (root.isEmpty())
        return false;
    QProcess pactl;
    pactl.start(QStringLiteral("pactl"),
                {QStringLiteral("load-module"), QStringLiteral("module-pipe-source"),
                 QStringLiteral("source_name=stt-bench"), QStringLiteral("file=%1/stt-bench.fifo").arg(root),
                 QStringLiteral("rate=48000"), QStringLiteral("channels=1"), QStringLiteral("format=float32le")});
    if (!pactl.waitForFinished(10000) || pactl.exitCode() != 0)
        return false;
    return waitFor(
        [] {
            for (const QAudioDevice& device : QMediaDevices::audioInputs())
                if (device.id() == "stt-bench")
                    return true;
            return false;
        },
        5000);
}

void BM_SttGateSecond(benchmark::State& state)
{
    if (!plugPipeSource()) {
        state.SkipWithError("no private sound server: run through tests/tracking/audio/with-pulseaudio.sh");
        return;
    }
    QTemporaryDir data;
    qputenv("XDG_DATA_HOME", QFile::encodeName(data.path()));
    Stt::Library::setLibraryFolder(QStringLiteral(VIZA_PROGRAM_DIR));
    QProcess make;
    make.start(
        QStringLiteral("/usr/bin/python3"),
        {QStringLiteral(TINY_MODEL_SCRIPT), Vexalo::Orvena::Viza::SttManager::modelsRootDirectory() + "/tiny-tdnn"});
    if (!make.waitForFinished(60000) || make.exitCode() != 0) {
        state.SkipWithError("the tiny model could not be made (python3-onnx)");
        return;
    }
    Vexalo::Orvena::Viza::SttManager manager(nullptr);
    manager.setNoiseSuppression(int(state.range(0)));
    manager.setInputDeviceId("stt-bench");
    manager.start();
    if (!waitFor([&] { return manager.isRunning(); }, 20000)) {
        state.SkipWithError("listening did not start");
        return;
    }
    Audio::MicrophoneInput* microphone = manager.microphoneInput();
    const QAudioFormat format = manager.captureFormat();
    const std::vector<QByteArray> blocks = secondOfSpeech();
    // Warm-up: a second through both paths sizes every buffer.
    for (const QByteArray& block : blocks)
        emit microphone->dataReady(block);
    std::vector<float> samples, resampled;

    double managerUs = 0.0, conversionUs = 0.0;
    std::uint64_t managerAllocations = 0, seconds = 0;
    for (auto _ : state) {
        ::Viza::Bench::AllocationScope scope;
        const auto t0 = Clock::now();
        for (const QByteArray& block : blocks)
            emit microphone->dataReady(block);
        const auto t1 = Clock::now();
        managerAllocations += scope.count();
        const auto t2 = Clock::now();
        for (const QByteArray& block : blocks) {
            samples = Audio::toFloatSamples(block, format);
            resampled = Audio::resampleLinear(samples, 48000, 16000);
            benchmark::DoNotOptimize(resampled.data());
        }
        const auto t3 = Clock::now();
        managerUs += std::chrono::duration<double, std::micro>(t1 - t0).count();
        conversionUs += std::chrono::duration<double, std::micro>(t3 - t2).count();
        ++seconds;
    }
    state.counters["manager_us_per_second"] = managerUs / double(seconds);
    state.counters["conversion_us_per_second"] = conversionUs / double(seconds);
    state.counters["ratio"] = conversionUs > 0.0 ? managerUs / conversionUs : 0.0;
    viza::bench::Goals(state).atMost("ratio", conversionUs > 0.0 ? managerUs / conversionUs : 0.0, 3.0, "x");
    state.counters["allocs_per_block"] = double(managerAllocations) / double(seconds * blocks.size());
    manager.stop();
}

// Off, Standard and Strong: the two stricter levels analyse the pitch of every loud frame.
BENCHMARK(BM_SttGateSecond)->Arg(0)->Arg(1)->Arg(2)->Repetitions(5);

} // namespace
