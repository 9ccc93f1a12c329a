// One model-state frame of the live demo character as a sharer sends it and a participant
// rebuilds it: the state taken from the model, written as a frame, reduced to its changes and
// merged by the receiver, beside copying the same frame's two lists into new ones, in turns in
// the same run. Goal: the frame at most 3 times the copy, and no allocation per frame once the
// lists' lengths are steady. Then the receiving side: such a frame played into a participant's
// copy of the model beside that copy's own per-frame update.
#include <benchmark/benchmark.h>

#include "support/Goal.h"

#include <cstdlib>
#include <filesystem>
#include <string>

#include <QGuiApplication>
#include <QNetworkAccessManager>
#include <QStandardPaths>
#include <QUrl>

#include "core/CoreParts.h"
#include "core/VizaCore.h"
#include "core/model/Model.h"
#include "core/scene/Scene.h"
#include "core/scene/SceneManager.h"
#include "demo-character/Generator.h"
#include "demo-character/Rig.h"
#include "framework/FrameworkStartup.h"
#include "online/collaboration/CollaborationReceiveSource.h"
#include "online/collaboration/CommonDataReceiver.h"
#include "online/collaboration/FrameEncoder.h"
#include "online/collaboration/VexaloData.h"
#include "support/AllocationCounter.h"
#include "support/PairedFrames.h"
#include "tracking/TrackingClock.h"

namespace {

using namespace Vexalo::Orvena;
namespace Core = Vexalo::Orvena::Viza;
using ::Viza::Bench::AllocationScope;

constexpr qint64 kFrameTicks = 166'667; // 60 Hz in 100-ns ticks
// Sharers timed together per turn, so the clock's own cost is small beside what is timed.
constexpr int kSharers = 64;

std::filesystem::path modelFolder()
{
    return std::filesystem::temp_directory_path() /
           ("viza-bench-collaboration-" + std::to_string(QCoreApplication::applicationPid()));
}

QString demoModelJson()
{
    const auto rig = demo::buildRig(demo::demoCharacter());
    if (!rig)
        return {};
    const auto written = demo::writeModelFolder(demo::demoCharacter(), *rig, modelFolder().string());
    return written ? QString::fromStdString(*written) : QString();
}

// What one sharer keeps between frames, and the participant's side of it.
struct Sharer
{
    Core::Collaboration::VexaloData state;
    Core::Collaboration::FrameEncoder encoder;
    Core::CommonData frame;
    Photon::FrameData record;
    Core::CommonDataReceiver receiver;

    void send(Core::Model& model)
    {
        state.update(model);
        state.toCommonData(frame);
        encoder.encode(frame, record);
        benchmark::DoNotOptimize(receiver.apply(record));
    }
};

struct LiveModel
{
    explicit LiveModel(benchmark::State& state)
    {
        previous = Framework::TrackingClock::setSource([this] { return now; });
        scene = new Core::Scene(core.sceneManager());
        if (auto added = scene->addModel(QUrl::fromLocalFile(demoModelJson())))
            model = *added;
        if (!model)
            state.SkipWithError("the demo character did not load");
    }
    ~LiveModel() { Framework::TrackingClock::setSource(previous); }

    // The model moves between frames (breath, blinks, physics), as a shared one does.
    void frame()
    {
        now += kFrameTicks;
        frameNs += kFrameTicks * 100;
        scene->update(frameNs);
    }

    qint64 now = 1'700'000'000'000LL * 10000;
    qint64 frameNs = 1;
    Framework::TrackingClock::Source previous;
    QNetworkAccessManager network;
    Core::VizaCore core{&network};
    Core::Scene* scene = nullptr;
    Core::Model* model = nullptr;
};

void BM_ModelStateFrame(benchmark::State& state)
{
    LiveModel live(state);
    if (!live.model)
        return;
    std::vector<Sharer> sharers(kSharers);
    // Warm: every list at its length, every receiver complete.
    for (int i = 0; i < 30; ++i) {
        live.frame();
        for (Sharer& s : sharers)
            s.send(*live.model);
    }
    const Core::CommonData& sent = sharers.front().frame;
    std::vector<QList<qint16>> intCopies(kSharers);
    std::vector<QList<float>> floatCopies(kSharers);
    viza::bench::PairedFrames frames(1u << 16);
    std::uint64_t allocations = 0;
    std::uint64_t sends = 0;
    for (auto _ : state) {
        live.frame();
        frames.round(
            [&] {
                AllocationScope counted;
                for (Sharer& s : sharers)
                    s.send(*live.model);
                allocations += counted.count();
                sends += kSharers;
            },
            [&] {
                for (int k = 0; k < kSharers; ++k) {
                    intCopies[k] = QList<qint16>(sent.intValues.cbegin(), sent.intValues.cend());
                    floatCopies[k] = QList<float>(sent.floatValues.cbegin(), sent.floatValues.cend());
                }
                benchmark::DoNotOptimize(intCopies.data());
                benchmark::DoNotOptimize(floatCopies.data());
            });
    }
    viza::bench::Goals goals(state);
    frames.report(state, "frame", "copy", 3.0, 50, &goals);
    state.counters["ints"] = double(sent.intValues.size());
    state.counters["floats"] = double(sent.floatValues.size());
    state.counters["allocs_per_frame"] = sends ? double(allocations) / double(sends) : 0.0;
    state.counters["allocs_goal"] = 0.0;
    goals.atMost("allocs_per_frame", sends ? double(allocations) / double(sends) : 0.0, 0.0);
    state.counters["complete"] = sharers.back().receiver.isComplete() ? 1.0 : 0.0;
}
BENCHMARK(BM_ModelStateFrame)->Iterations(5000)->Unit(benchmark::kMillisecond);

// One complete model-state frame of the demo character through the dispatcher into the one
// source of its participant (record merge, state read, placement, the model's buffers), beside
// the receiving model's own per-frame update, in turns in the same run. Goal: at most half the
// update.
void BM_DispatchModelState(benchmark::State& state)
{
    Core::CoreParts parts;
    parts.collaborationReceiveSource = &Core::createCollaborationReceiveSource;
    Core::CoreParts::install(parts);
    {
        LiveModel live(state);
        if (!live.model)
            return;
        Core::Model* copy = live.scene->addModel(QUrl::fromLocalFile(demoModelJson())).value_or(nullptr);
        if (!copy) {
            state.SkipWithError("the participant's copy did not load");
            return;
        }
        constexpr int participant = 3;
        copy->setupCollaborationModel(participant, QMatrix4x4());
        Sharer sharer;
        // Warm: the participant's record complete, the copy's buffers full.
        for (int i = 0; i < 80; ++i) {
            live.frame();
            sharer.send(*live.model);
            sharer.record.time = live.now / 10000;
            Core::CollaborationReceiveSource::dispatchFrameData(participant, sharer.record, false);
        }
        viza::bench::PairedFrames frames(1u << 16);
        qint64 updateNs = live.frameNs;
        for (auto _ : state) {
            live.frame();
            sharer.send(*live.model);
            sharer.record.time = live.now / 10000;
            frames.round(
                [&] { Core::CollaborationReceiveSource::dispatchFrameData(participant, sharer.record, false); },
                [&] {
                    updateNs += kFrameTicks * 100;
                    copy->update(updateNs, live.now);
                });
        }
        frames.report(state, "dispatch", "update", 0.5, 50);
        state.counters["ints"] = double(sharer.record.intChanges.size());
    }
    Core::CoreParts::install({});
}
BENCHMARK(BM_DispatchModelState)->Iterations(3000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QGuiApplication app(argc, argv);
    // A home of the test locations, never the user's own.
    QStandardPaths::setTestModeEnabled(true);
    Framework::startFramework();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    Framework::disposeFramework();
    std::filesystem::remove_all(modelFolder());
    return 0;
}
