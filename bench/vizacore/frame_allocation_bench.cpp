// Allocations of one warmed-up frame, beside the goal of none: the object layer's update of the
// demo character (with the automatic idle motion off and on; the character has no "Idle"
// motion, so with it on every frame looks for one), one frame of the live core with that model
// driven by three tracking sources, and one phone push into the live model. The value sets are
// made before the loop, as a source hands over a set it filled.

#include <benchmark/benchmark.h>

#include "support/Goal.h"

#include <cmath>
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
#include "framework/loading/ModelLoadManager.h"
#include "framework/model/Model.h"
#include "online/collaboration/CollaborationReceiveSource.h"
#include "online/rooms/CollaborationManager.h"
#include "plugin/ApiPluginManager.h"
#include "script/ScriptManager.h"
#include "support/AllocationCounter.h"
#include "tracking/SourceAttributes.h"
#include "tracking/TrackingClock.h"
#include "tracking/mobile/MobileFaceValues.h"
#include "tracking/mobile/MobileReceiveSource.h"

namespace {

using namespace Vexalo::Orvena;
using ::Viza::Bench::AllocationScope;

constexpr qint64 kFrameTicks = 166'667; // 60 Hz in 100-ns ticks

QString demoModelJson()
{
    static const QString path = [] {
        const auto folder = std::filesystem::temp_directory_path()
                            / ("viza-bench-frame-alloc-" + std::to_string(QCoreApplication::applicationPid()));
        const auto rig = demo::buildRig(demo::demoCharacter());
        if (!rig)
            return QString();
        const auto written = demo::writeModelFolder(demo::demoCharacter(), *rig, folder.string());
        return written ? QString::fromStdString(*written) : QString();
    }();
    return path;
}

void report(benchmark::State& state, std::uint64_t allocations, std::int64_t counted)
{
    state.counters["allocs_per_frame"] = counted ? double(allocations) / double(counted) : 0.0;
    state.counters["goal"] = 0.0;
    viza::bench::Goals(state).atMost("allocs_per_frame", counted ? double(allocations) / double(counted) : 0.0, 0.0);
}

// Two sets of each source, filled once and taken in turn, so a push hands over a set no one
// else writes.
struct Sources
{
    Sources()
    {
        const auto attributes = Framework::SourceAttributes::attributes();
        QList<QString> phoneIds;
        for (qsizetype i = 15; i < 67 && i < attributes.size(); ++i)
            phoneIds.append(attributes[i].id);
        const auto phoneLayout = std::make_shared<const Framework::SourceLayout>(phoneIds);
        for (int turn = 0; turn < 2; ++turn) {
            phoneRow[turn] = Framework::SourceRow(phoneLayout);
            for (qsizetype i = 0; i < attributes.size(); ++i) {
                Framework::SourceParameters& set = i < 15 ? face[turn] : (i < 67 ? phone[turn] : hands[turn]);
                set.insert(attributes[i].id, turn == 0 ? 0.25f : 0.75f);
                if (i >= 15 && i < 67)
                    phoneRow[turn].set(i - 15, turn == 0 ? 0.25f : 0.75f);
            }
        }
    }
    Framework::SourceParameters face[2], phone[2], hands[2];
    // The phone's values by its layout, as the program's phone source pushes them.
    Framework::SourceRow phoneRow[2];
};

void BM_ObjectLayerFrameAllocations(benchmark::State& state)
{
    const QString modelJson = demoModelJson();
    Framework::ModelLoadManager loader;
    const Framework::ModelLoadManager::Result files = loader.load(modelJson, nullptr);
    if (modelJson.isEmpty() || !files) {
        state.SkipWithError("the demo character could not be written or read");
        return;
    }
    Framework::Model model;
    if (model.setModelFiles(*files)) {
        state.SkipWithError("the demo character did not build");
        return;
    }
    model.setIdleMotionEnabled(state.range(0) != 0);
    for (int i = 0; i < 120; ++i)
        model.update(kFrameTicks * 100, 60.0f);
    std::uint64_t allocations = 0;
    for (auto _ : state) {
        AllocationScope counted;
        model.update(kFrameTicks * 100, 60.0f);
        allocations += counted.count();
    }
    report(state, allocations, state.iterations());
}
BENCHMARK(BM_ObjectLayerFrameAllocations)->ArgName("idle")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

struct LiveModel
{
    explicit LiveModel(benchmark::State& state)
    {
        previous = Framework::TrackingClock::setSource([this] { return now; });
        scene = new Vexalo::Orvena::Viza::Scene(core.sceneManager());
        const QString modelJson = demoModelJson();
        if (!modelJson.isEmpty()) {
            if (auto added = scene->addModel(QUrl::fromLocalFile(modelJson)))
                model = *added;
        }
        if (!model)
            state.SkipWithError("the demo character did not load");
    }
    ~LiveModel() { Framework::TrackingClock::setSource(previous); }

    void push(int turn)
    {
        model->pushSourceValues(QStringLiteral("Face1"), sources.face[turn], {now, 1.0f, std::nullopt});
        model->pushSourceValues(QStringLiteral("Mobile1"), sources.phone[turn], {now, 1.0f, std::nullopt});
        model->pushSourceValues(QStringLiteral("Hands1"), sources.hands[turn], {now, 1.0f, std::nullopt});
    }
    void advance()
    {
        now += kFrameTicks;
        frameNs += kFrameTicks * 100;
    }

    qint64 now = 1'700'000'000'000LL * 10000;
    qint64 frameNs = 1;
    Framework::TrackingClock::Source previous;
    QNetworkAccessManager network;
    Vexalo::Orvena::Viza::VizaCore core{&network};
    Vexalo::Orvena::Viza::Scene* scene = nullptr;
    Vexalo::Orvena::Viza::Model* model = nullptr;
    Sources sources;
};

// The pushes come between frames, outside the count.
void BM_LiveFrameAllocations(benchmark::State& state)
{
    LiveModel live(state);
    if (!live.model)
        return;
    for (int i = 0; i < 120; ++i) {
        live.push(i % 2);
        live.core.update(live.frameNs);
        live.advance();
    }
    std::uint64_t allocations = 0;
    int turn = 0;
    for (auto _ : state) {
        live.push(turn ^= 1);
        AllocationScope counted;
        live.core.update(live.frameNs);
        allocations += counted.count();
        live.advance();
    }
    report(state, allocations, state.iterations());
}
BENCHMARK(BM_LiveFrameAllocations)->Unit(benchmark::kMicrosecond);

// One phone push, the frames between outside the count.
void BM_PhonePushAllocations(benchmark::State& state)
{
    LiveModel live(state);
    if (!live.model)
        return;
    for (int i = 0; i < 120; ++i) {
        live.push(i % 2);
        live.core.update(live.frameNs);
        live.advance();
    }
    const QString key = QStringLiteral("Mobile1");
    std::uint64_t allocations = 0;
    int turn = 0;
    for (auto _ : state) {
        turn ^= 1;
        {
            AllocationScope counted;
            live.model->pushSourceValues(key, live.sources.phone[turn], {live.now, 1.0f, std::nullopt});
            allocations += counted.count();
        }
        live.core.update(live.frameNs);
        live.advance();
    }
    report(state, allocations, state.iterations());
}
BENCHMARK(BM_PhonePushAllocations)->Unit(benchmark::kMicrosecond);

// The same push by the phone's layout.
void BM_PhoneRowPushAllocations(benchmark::State& state)
{
    LiveModel live(state);
    if (!live.model)
        return;
    const QString key = QStringLiteral("Mobile1");
    for (int i = 0; i < 120; ++i) {
        live.model->pushSourceRow(key, live.sources.phoneRow[i % 2], {live.now, 1.0f, std::nullopt});
        live.core.update(live.frameNs);
        live.advance();
    }
    std::uint64_t allocations = 0;
    int turn = 0;
    for (auto _ : state) {
        turn ^= 1;
        {
            AllocationScope counted;
            live.model->pushSourceRow(key, live.sources.phoneRow[turn], {live.now, 1.0f, std::nullopt});
            allocations += counted.count();
        }
        live.core.update(live.frameNs);
        live.advance();
    }
    report(state, allocations, state.iterations());
}
BENCHMARK(BM_PhoneRowPushAllocations)->Unit(benchmark::kMicrosecond);

// One phone packet's values (every id a phone sends) as the phone receiver hands them over,
// through the model's phone source into its buffer; the frames between outside the count.
void BM_PhoneReceiveAllocations(benchmark::State& state)
{
    LiveModel live(state);
    if (!live.model)
        return;
    Framework::SourceParameters packets[2];
    for (int turn = 0; turn < 2; ++turn)
        for (const QString& id : Vexalo::Orvena::Viza::phoneValuesLayout()->ids())
            packets[turn].insert(id, turn == 0 ? 0.25f : 0.75f);
    const QString phone = QStringLiteral("phone-1");
    const QString name = QStringLiteral("phone");
    live.model->setMobileUserId(phone);
    for (int i = 0; i < 120; ++i) {
        Vexalo::Orvena::Viza::MobileReceiveSource::receiveParameters(phone, name, packets[i % 2]);
        live.core.update(live.frameNs);
        live.advance();
    }
    std::uint64_t allocations = 0;
    int turn = 0;
    for (auto _ : state) {
        turn ^= 1;
        {
            AllocationScope counted;
            Vexalo::Orvena::Viza::MobileReceiveSource::receiveParameters(phone, name, packets[turn]);
            allocations += counted.count();
        }
        live.core.update(live.frameNs);
        live.advance();
    }
    report(state, allocations, state.iterations());
}
BENCHMARK(BM_PhoneReceiveAllocations)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QGuiApplication app(argc, argv);
    QStandardPaths::setTestModeEnabled(true);
    Framework::startFramework();
    // The core's frame as the program has it: with the managers above the core installed.
    Vexalo::Orvena::Viza::CoreParts parts;
    parts.collaborationManager = &Vexalo::Orvena::Viza::createCollaborationManager;
    parts.apiPluginManager = &Vexalo::Orvena::Viza::createApiPluginManager;
    parts.scriptManager = &Vexalo::Orvena::Viza::createScriptManager;
    parts.collaborationReceiveSource = &Vexalo::Orvena::Viza::createCollaborationReceiveSource;
    Vexalo::Orvena::Viza::CoreParts::install(parts);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    Framework::disposeFramework();
    return 0;
}
