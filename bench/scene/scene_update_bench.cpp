// One frame of a scene with eight demo characters and ten items (seven pictures, three item
// models, two of the items worn by a character), beside the sum of the same objects' own
// updates in the same run: what the scene adds on top of its objects, and what it allocates
// per frame while it holds no received items.

#include <benchmark/benchmark.h>

#include "support/Goal.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <QGuiApplication>
#include <QImage>
#include <QNetworkAccessManager>
#include <QStandardPaths>
#include <QUrl>

#include "support/AllocationCounter.h"
#include "core/CoreParts.h"
#include "core/VizaCore.h"
#include "core/model/Model.h"
#include "core/scene/Image.h"
#include "core/scene/Item.h"
#include "core/scene/Scene.h"
#include "core/scene/SceneManager.h"
#include "core/settings/Settings.h"
#include "demo-character/Generator.h"
#include "demo-character/Rig.h"
#include "framework/FrameworkStartup.h"
#include "online/collaboration/CollaborationReceiveSource.h"
#include "online/rooms/CollaborationManager.h"
#include "plugin/ApiPluginManager.h"
#include "script/ScriptManager.h"
#include "tracking/TrackingClock.h"

namespace {

namespace Framework = Vexalo::Orvena::Framework;
namespace Viza = Vexalo::Orvena::Viza;
using AllocationScope = ::Viza::Bench::AllocationScope;
using Clock = std::chrono::steady_clock;

constexpr qint64 kFrameTicks = 166'667; // 60 Hz in 100-ns ticks
constexpr int kModels = 8;
constexpr int kPictures = 7;
constexpr int kItemModels = 3;

std::filesystem::path benchFolder()
{
    static const auto folder = std::filesystem::temp_directory_path()
                               / ("viza-bench-scene-" + std::to_string(QCoreApplication::applicationPid()));
    return folder;
}

QString demoModelJson()
{
    static const QString path = [] {
        const auto rig = demo::buildRig(demo::demoCharacter());
        if (!rig)
            return QString();
        const auto written = demo::writeModelFolder(demo::demoCharacter(), *rig, (benchFolder() / "demo").string());
        return written ? QString::fromStdString(*written) : QString();
    }();
    return path;
}

QString pictureFile(int index)
{
    QImage picture(64, 64, QImage::Format_ARGB32);
    picture.fill(QColor::fromHsv(index * 40 % 360, 200, 220));
    const QString path = QString::fromStdString((benchFolder() / ("picture" + std::to_string(index) + ".png")).string());
    picture.save(path);
    return path;
}

struct SceneOfTen
{
    explicit SceneOfTen(benchmark::State& state)
    {
        previous = Framework::TrackingClock::setSource([this] { return now; });
        core.settings()->setAutoBlinkEnabled(false);
        scene = new Viza::Scene(core.sceneManager());
        const QString modelJson = demoModelJson();
        if (modelJson.isEmpty()) {
            state.SkipWithError("the demo character could not be written");
            return;
        }
        for (int i = 0; i < kModels; ++i) {
            if (!scene->addModel(QUrl::fromLocalFile(modelJson))) {
                state.SkipWithError("the demo character did not load");
                return;
            }
        }
        for (int i = 0; i < kPictures; ++i)
            scene->addItem(QUrl::fromLocalFile(pictureFile(i)));
        for (int i = 0; i < kItemModels; ++i)
            scene->addItem(QUrl::fromLocalFile(modelJson));
        if (scene->items().size() != kPictures + kItemModels) {
            state.SkipWithError("the items did not load");
            return;
        }
        // Two items worn by the first character, at its centre.
        Viza::Model* wearer = scene->models().first();
        for (int i = 0; i < 2; ++i) {
            wearer->update(frameNs, now);
            if (!wearer->attachAt(scene->items()[i * kPictures], wearer->mapToView(QVector2D(0.0f, 0.0f))).isEmpty())
                ++attached;
        }
    }
    ~SceneOfTen() { Framework::TrackingClock::setSource(previous); }

    void advance()
    {
        now += kFrameTicks;
        frameNs += kFrameTicks * 100;
    }
    // What the scene's frame calls of its objects, called directly.
    void ownUpdates()
    {
        for (Viza::Model* model : scene->models())
            model->update(frameNs, now);
        for (Viza::Item* item : scene->items()) {
            if (Viza::Model* model = item->model())
                model->update(frameNs, now);
            else if (Viza::Image* image = item->image())
                image->update(frameNs);
        }
    }

    qint64 now = 1'700'000'000'000LL * 10000;
    qint64 frameNs = 1;
    Framework::TrackingClock::Source previous;
    QNetworkAccessManager network;
    Viza::VizaCore core{&network};
    Viza::Scene* scene = nullptr;
    int attached = 0;
};

// Each iteration times one scene frame and one round of the same objects' own updates, taking
// turns at going first, so both see the same machine and caches; the counters give the share
// the scene adds.
void BM_SceneFrameBesideOwnUpdates(benchmark::State& state)
{
    SceneOfTen fixture(state);
    if (!fixture.scene || state.error_occurred())
        return;
    for (int i = 0; i < 120; ++i) {
        fixture.scene->update(fixture.frameNs);
        fixture.advance();
    }
    Clock::duration sceneTime{}, ownTime{};
    std::uint64_t allocations = 0, ownAllocations = 0;
    std::int64_t turn = 0;
    for (auto _ : state) {
        // The two halves take turns at going first, so neither gains from the caches the
        // other leaves warm.
        const bool sceneFirst = (turn++ & 1) == 0;
        for (int half = 0; half < 2; ++half) {
            const auto start = Clock::now();
            if ((half == 0) == sceneFirst) {
                AllocationScope counted;
                fixture.scene->update(fixture.frameNs);
                allocations += counted.count();
                sceneTime += Clock::now() - start;
            } else {
                AllocationScope counted;
                fixture.ownUpdates();
                ownAllocations += counted.count();
                ownTime += Clock::now() - start;
            }
            fixture.advance();
        }
    }
    const double frames = double(state.iterations());
    const double sceneUs = std::chrono::duration<double, std::micro>(sceneTime).count() / frames;
    const double ownUs = std::chrono::duration<double, std::micro>(ownTime).count() / frames;
    state.counters["scene_us"] = sceneUs;
    state.counters["own_us"] = ownUs;
    state.counters["added_pct"] = ownUs > 0.0 ? (sceneUs - ownUs) / ownUs * 100.0 : 0.0;
    state.counters["goal_pct"] = 5.0;
    state.counters["allocs_per_frame"] = frames > 0 ? double(allocations) / frames : 0.0;
    state.counters["own_allocs_per_frame"] = frames > 0 ? double(ownAllocations) / frames : 0.0;
    // What the scene allocates beyond its objects (their own updates also list the objects).
    state.counters["added_allocs_per_frame"] =
        frames > 0 ? (double(allocations) - double(ownAllocations)) / frames : 0.0;
    state.counters["goal_added_allocs"] = 0.0;
    viza::bench::Goals(state)
        .atMost("added", ownUs > 0.0 ? (sceneUs - ownUs) / ownUs * 100.0 : 0.0, 5.0, " %")
        .atMost("added_allocs_per_frame", frames > 0 ? (double(allocations) - double(ownAllocations)) / frames : 0.0,
                0.0);
    state.counters["attached"] = fixture.attached;
}
BENCHMARK(BM_SceneFrameBesideOwnUpdates)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

} // namespace

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QGuiApplication app(argc, argv);
    QStandardPaths::setTestModeEnabled(true);
    Vexalo::Orvena::Framework::startFramework();
    std::filesystem::create_directories(benchFolder());
    // The core as the program has it: with the managers above the core installed.
    Vexalo::Orvena::Viza::CoreParts parts;
    parts.collaborationManager = &Vexalo::Orvena::Viza::createCollaborationManager;
    parts.apiPluginManager = &Vexalo::Orvena::Viza::createApiPluginManager;
    parts.scriptManager = &Vexalo::Orvena::Viza::createScriptManager;
    parts.collaborationReceiveSource = &Vexalo::Orvena::Viza::createCollaborationReceiveSource;
    Vexalo::Orvena::Viza::CoreParts::install(parts);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    Vexalo::Orvena::Framework::disposeFramework();
    std::error_code ignored;
    std::filesystem::remove_all(benchFolder(), ignored);
    return 0;
}
