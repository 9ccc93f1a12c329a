// The motion recorder's costs. One sampled frame of a writer-made model of 300 parameters
// (every parameter read and kept by the plateau rule), beside reading the same 300 values alone
// in the same run: goal at most 1.5 times, and nothing allocated per frame but the points a
// changing value appends. And the fit of a ten-minute take of 100 parameters at 60 frames a
// second (reduction and Bezier segments), beside sorting the same curves: goal at most 20 times,
// which holds only while the reduction stays O(n log n). And playback's tick beside writing the
// override values it writes.
#include <benchmark/benchmark.h>

#include "support/Goal.h"

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <time.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QNetworkAccessManager>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>

#include "core/CoreParts.h"
#include "core/VizaCore.h"
#include "core/model/Model.h"
#include "core/scene/Scene.h"
#include "framework/FrameworkStartup.h"
#include "framework/model/Parameter.h"
#include "moc3writer/Moc3Writer.h"
#include "output/motionrecorder/BezierFit.h"
#include "output/motionrecorder/CurveReduction.h"
#include "qml/motionrecorder/MotionRecorderContext.h"
#include "support/AllocationCounter.h"

namespace {

using namespace Vexalo::Orvena;
namespace Live = Vexalo::Orvena::Viza;
namespace Take = Vexalo::Orvena::Viza::MotionRecorder;
using ::Viza::Bench::AllocationScope;

constexpr int kParameters = 300;

bool write(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QString writeModel(const QString& folder)
{
    namespace moc3 = viza::moc3;
    moc3::Model m;
    m.parts.push_back({.id = "Root"});
    for (int p = 0; p < kParameters; ++p)
        m.parameters.push_back({.id = "Bench" + std::to_string(p), .minimum = -1.0f, .maximum = 1.0f});
    m.artMeshes.push_back(moc3::ArtMesh::quad("Mesh", "Root", 0.1f));
    const moc3::Moc3Image image = moc3::writeMoc3(m, {.version = 4});
    QImage picture(16, 16, QImage::Format_RGBA8888);
    picture.fill(Qt::gray);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    const QDir dir(folder);
    if (!write(dir.filePath("bench.moc3"),
               QByteArray(reinterpret_cast<const char*>(image.data()), static_cast<qsizetype>(image.size()))) ||
        !write(dir.filePath("bench.png"), png) ||
        !write(dir.filePath("bench.model3.json"),
               R"({"Version": 3, "FileReferences": {"Moc": "bench.moc3", "Textures": ["bench.png"]}})"))
        return {};
    return dir.filePath("bench.model3.json");
}

std::chrono::nanoseconds threadTime()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec);
}

// The 300-parameter model, live in a scene of a core of its own.
struct LiveModel
{
    LiveModel()
    {
        scene = core.createScene();
        const QString path = folder.isValid() ? writeModel(folder.path()) : QString();
        if (!path.isEmpty()) {
            if (auto added = scene->addModel(QUrl::fromLocalFile(path)))
                model = *added;
        }
        if (model) {
            model->setupUi();
            context = std::make_unique<Live::Qml::MotionRecorderContext>(&core, static_cast<quint64>(scene->id()));
        }
    }
    bool ready(benchmark::State& state)
    {
        if (!model)
            state.SkipWithError("the model did not load");
        return model != nullptr;
    }

    QTemporaryDir folder;
    QNetworkAccessManager network;
    Live::VizaCore core{&network};
    Live::Scene* scene = nullptr;
    Live::Model* model = nullptr;
    std::unique_ptr<Live::Qml::MotionRecorderContext> context;
};

// "ratio" is the sampled frame over reading the values, both timed on this thread's clock in
// turn, so a busy machine slows both alike.
void BM_SampleFrameBesideReading(benchmark::State& state)
{
    LiveModel live;
    if (!live.ready(state))
        return;
    Live::VizaCore& core = live.core;
    Live::Model* model = live.model;
    Live::Qml::MotionRecorderContext& context = *live.context;
    context.selectModel(static_cast<int>(model->id()));
    context.start();
    for (int i = 0; i < 60; ++i)
        emit core.updated();
    std::chrono::nanoseconds reading{0};
    std::chrono::nanoseconds sampling{0};
    std::uint64_t allocations = 0;
    float sum = 0.0f;
    for (auto _ : state) {
        auto start = threadTime();
        for (int i = 0; i < kParameters; ++i)
            sum += model->parameterAt(i)->value();
        reading += threadTime() - start;
        start = threadTime();
        {
            AllocationScope counted;
            emit core.updated();
            allocations += counted.ownCount();
        }
        sampling += threadTime() - start;
    }
    benchmark::DoNotOptimize(sum);
    context.stop();
    const double n = double(state.iterations());
    state.counters["us_reading"] = double(reading.count()) / n / 1000.0;
    state.counters["us_sampling"] = double(sampling.count()) / n / 1000.0;
    state.counters["ratio"] = double(sampling.count()) / double(std::max<std::int64_t>(1, reading.count()));
    state.counters["goal_ratio"] = 1.5;
    state.counters["own_allocs_per_frame"] = allocations / n;
    state.counters["goal_allocs_per_frame"] = 0.0;
    viza::bench::Goals(state)
        .atMost("ratio", double(sampling.count()) / double(std::max<std::int64_t>(1, reading.count())), 1.5, "x")
        .atMost("own_allocs_per_frame", allocations / n, 0.0);
}
BENCHMARK(BM_SampleFrameBesideReading)->Unit(benchmark::kMicrosecond);

// What each playback tick does, applying the take at a position to all 300 parameters (a seek
// while paused does the same), with the fitted curves (range 1) and with the raw samples (range
// 0), beside writing the same 300 override values directly: goal at most 2 times, and nothing
// allocated per tick.
void BM_PlaybackBesideOverrides(benchmark::State& state)
{
    LiveModel live;
    if (!live.ready(state))
        return;
    Live::VizaCore& core = live.core;
    Live::Model* model = live.model;
    Live::Qml::MotionRecorderContext& context = *live.context;
    qint64 fakeNs = 1'000'000'000;
    context.setClockForTesting([&fakeNs] { return fakeNs; });
    context.setSmoothing(state.range(0) != 0 ? 0.5f : 0.0f);
    context.selectModel(static_cast<int>(model->id()));
    context.start();
    for (int f = 0; f < 600; ++f) {
        for (int i = 0; i < kParameters; ++i)
            model->parameterAt(i)->setValue(static_cast<float>(std::sin(f * 0.05 + i)));
        fakeNs += 16'000'000;
        emit core.updated();
    }
    context.stop();
    context.playAll();
    context.pause();
    const int duration = context.durationMs();
    std::chrono::nanoseconds writing{0};
    std::chrono::nanoseconds applying{0};
    std::uint64_t allocations = 0;
    int step = 0;
    for (auto _ : state) {
        const int position = (step++ * 37) % std::max(1, duration);
        auto start = threadTime();
        for (int i = 0; i < kParameters; ++i)
            model->parameterAt(i)->setOverrideValue(static_cast<float>(std::sin(position * 0.001 + i)));
        writing += threadTime() - start;
        start = threadTime();
        {
            AllocationScope counted;
            context.seekTo(position);
            allocations += counted.ownCount();
        }
        applying += threadTime() - start;
    }
    context.resetAllParameters();
    const double n = double(state.iterations());
    state.counters["us_writing"] = double(writing.count()) / n / 1000.0;
    state.counters["us_applying"] = double(applying.count()) / n / 1000.0;
    state.counters["ratio"] = double(applying.count()) / double(std::max<std::int64_t>(1, writing.count()));
    state.counters["goal_ratio"] = 2.0;
    state.counters["own_allocs_per_tick"] = allocations / n;
    state.counters["goal_allocs_per_tick"] = 0.0;
    viza::bench::Goals(state)
        .atMost("ratio", double(applying.count()) / double(std::max<std::int64_t>(1, writing.count())), 2.0, "x")
        .atMost("own_allocs_per_tick", allocations / n, 0.0);
}
BENCHMARK(BM_PlaybackBesideOverrides)->ArgName("fitted")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// Ten minutes at 60 frames a second of 100 parameters that wander and swing, so few samples
// fall to the plateau rule.
Take::RecordedMotion tenMinuteTake()
{
    Take::RecordedMotion take;
    constexpr int kCurves = 100;
    constexpr int kFrames = 10 * 60 * 60;
    for (int c = 0; c < kCurves; ++c) {
        const QString id = QStringLiteral("Param%1").arg(c);
        take.parameters.push_back({.id = id, .name = {}, .minimum = -30.0f, .maximum = 30.0f});
        take.indexById.insert(id, c);
        Take::RecordedCurve curve{id, {}};
        curve.points.reserve(kFrames);
        std::uint32_t noise = 12345u + static_cast<std::uint32_t>(c);
        for (int f = 0; f < kFrames; ++f) {
            noise = noise * 1664525u + 1013904223u;
            const double jitter = double(noise >> 8) / double(1u << 24) - 0.5;
            const float v = static_cast<float>(std::sin(f * 0.01 * (1 + c % 7)) * 20.0 + jitter);
            Take::appendSample(curve, f * 1000LL / 60, v);
        }
        take.curves.push_back(std::move(curve));
    }
    return take;
}

void BM_FitBesideSorting(benchmark::State& state)
{
    Take::RecordedMotion take = tenMinuteTake();
    std::chrono::nanoseconds sorting{0};
    std::chrono::nanoseconds fitting{0};
    std::size_t kept = 0;
    for (auto _ : state) {
        auto start = threadTime();
        for (const Take::RecordedCurve& curve : take.curves)
            kept += Take::sortedPoints(curve.points).size();
        sorting += threadTime() - start;
        start = threadTime();
        Take::fitBezierCurves(take, 0.5);
        fitting += threadTime() - start;
    }
    benchmark::DoNotOptimize(kept);
    std::size_t segments = 0;
    for (const Take::FittedCurve& curve : take.fittedCurves)
        segments += curve.segments.size();
    const double n = double(state.iterations());
    state.counters["points"] = double(Take::maxPointCount(take.curves));
    state.counters["segments"] = double(segments);
    state.counters["ms_sorting"] = double(sorting.count()) / n / 1e6;
    state.counters["ms_fitting"] = double(fitting.count()) / n / 1e6;
    state.counters["ratio"] = double(fitting.count()) / double(std::max<std::int64_t>(1, sorting.count()));
    state.counters["goal_ratio"] = 20.0;
    viza::bench::Goals(state).atMost(
        "ratio", double(fitting.count()) / double(std::max<std::int64_t>(1, sorting.count())), 20.0, "x");
}
BENCHMARK(BM_FitBesideSorting)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QGuiApplication app(argc, argv);
    QStandardPaths::setTestModeEnabled(true);
    Framework::startFramework();
    Live::CoreParts::install({});
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    Framework::disposeFramework();
    return 0;
}
