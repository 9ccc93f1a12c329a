// The live model's interface refresh (at most every 33 ms, it tells every control of its value)
// on a writer-made model of 500 parameters, with an expression editor whose 500 rows are all
// output, beside the same refresh without an editor in the same run. Goal: the editor adds at
// most 30 % to the refresh and allocates nothing per refresh once warmed up.
#include <benchmark/benchmark.h>

#include "support/Goal.h"

#include <chrono>
#include <cstdlib>
#include <string>
#include <time.h>

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QBuffer>
#include <QNetworkAccessManager>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>

#include "core/CoreParts.h"
#include "core/VizaCore.h"
#include "core/model/Model.h"
#include "core/scene/Scene.h"
#include "core/scene/SceneManager.h"
#include "framework/FrameworkStartup.h"
#include "moc3writer/Moc3Writer.h"
#include "qml/motion/EditorItem.h"
#include "qml/motion/ExpressionEditor.h"
#include "support/AllocationCounter.h"
#include "tracking/TrackingClock.h"

namespace {

using namespace Vexalo::Orvena;
namespace Live = Vexalo::Orvena::Viza;
using ::Viza::Bench::AllocationScope;

constexpr int kParameters = 500;
constexpr qint64 kRefreshMs = 34;

bool write(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// A model folder: 500 parameters, each moving one of 50 quads between two keys.
QString writeModel(const QString& folder)
{
    namespace moc3 = viza::moc3;
    moc3::Model m;
    m.parts.push_back({.id = "Root"});
    for (int p = 0; p < kParameters; ++p)
        m.parameters.push_back({.id = "Bench" + std::to_string(p), .minimum = -1.0f, .maximum = 1.0f});
    for (int i = 0; i < 50; ++i) {
        moc3::ArtMesh mesh = moc3::ArtMesh::quad("Mesh" + std::to_string(i), "Root", 0.1f);
        mesh.axes = {{"Bench" + std::to_string(i * 10), {-1.0f, 1.0f}}};
        moc3::ArtMeshKeyform moved = mesh.keyforms[0];
        for (std::size_t v = 0; v < moved.positions.size(); v += 2)
            moved.positions[v] += 0.1f;
        mesh.keyforms = {mesh.keyforms[0], moved};
        m.artMeshes.push_back(mesh);
    }
    const moc3::Moc3Image image = moc3::writeMoc3(m, {.version = 4});
    QImage picture(16, 16, QImage::Format_RGBA8888);
    picture.fill(Qt::gray);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    const QDir dir(folder);
    if (!write(dir.filePath("bench.moc3"), QByteArray(reinterpret_cast<const char*>(image.data()),
                                                     static_cast<qsizetype>(image.size())))
        || !write(dir.filePath("bench.png"), png)
        || !write(dir.filePath("bench.model3.json"),
                  R"({"Version": 3, "FileReferences": {"Moc": "bench.moc3", "Textures": ["bench.png"]}})"))
        return {};
    return dir.filePath("bench.model3.json");
}

struct LiveModel
{
    explicit LiveModel(benchmark::State& state)
    {
        previous = Framework::TrackingClock::setSource([this] { return now; });
        const QString path = folder.isValid() ? writeModel(folder.path()) : QString();
        scene = new Live::Scene(core.sceneManager());
        if (!path.isEmpty()) {
            if (auto added = scene->addModel(QUrl::fromLocalFile(path)))
                model = *added;
        }
        if (model)
            model->setupUi();
        else
            state.SkipWithError("the model did not load");
    }
    ~LiveModel()
    {
        delete scene;
        Framework::TrackingClock::setSource(previous);
    }

    void refresh()
    {
        now += kRefreshMs * 10'000;
        frameNs += kRefreshMs * 1'000'000;
        model->update(frameNs, now);
    }

    QTemporaryDir folder;
    qint64 now = 1'700'000'000'000LL * 10'000;
    qint64 frameNs = 1;
    Framework::TrackingClock::Source previous;
    QNetworkAccessManager network;
    Live::VizaCore core{&network};
    Live::Scene* scene = nullptr;
    Live::Model* model = nullptr;
};

std::unique_ptr<Live::Qml::ExpressionEditor> editorWithOutputRows(Live::Model* model, benchmark::State& state)
{
    auto editor = std::make_unique<Live::Qml::ExpressionEditor>(model, nullptr);
    int i = 0;
    for (QObject* object : editor->editableParamList()) {
        auto* row = static_cast<Live::Qml::EditorItem*>(object);
        row->setBlendTypeIndex(i % 3);
        row->setExpressionValue(0.5f);
        row->setIsOutput(true);
        ++i;
    }
    state.counters["rows"] = i;
    return editor;
}

std::chrono::nanoseconds threadTime()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec);
}

void BM_InterfaceRefresh(benchmark::State& state)
{
    LiveModel live(state);
    if (!live.model)
        return;
    std::unique_ptr<Live::Qml::ExpressionEditor> editor;
    if (state.range(0) != 0)
        editor = editorWithOutputRows(live.model, state);
    for (int i = 0; i < 60; ++i)
        live.refresh();
    std::uint64_t allocations = 0;
    for (auto _ : state) {
        AllocationScope counted;
        live.refresh();
        allocations += counted.ownCount();
    }
    state.counters["own_allocs_per_refresh"] = double(allocations) / double(state.iterations());
}
BENCHMARK(BM_InterfaceRefresh)->ArgName("editor")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// Two such models in turn, one with the editor, each refresh timed on this thread's clock, so a
// busy machine slows both alike: "ratio" is the refresh with the editor over the one without,
// "allocs_added" what the editor adds per refresh.
void BM_InterfaceRefreshBesideNone(benchmark::State& state)
{
    LiveModel plain(state);
    LiveModel edited(state);
    if (!plain.model || !edited.model)
        return;
    const auto editor = editorWithOutputRows(edited.model, state);
    for (int i = 0; i < 60; ++i) {
        plain.refresh();
        edited.refresh();
    }
    std::chrono::nanoseconds without{0};
    std::chrono::nanoseconds with{0};
    std::int64_t allocations = 0;
    for (auto _ : state) {
        auto start = threadTime();
        {
            AllocationScope counted;
            plain.refresh();
            allocations -= std::int64_t(counted.ownCount());
        }
        without += threadTime() - start;
        start = threadTime();
        {
            AllocationScope counted;
            edited.refresh();
            allocations += std::int64_t(counted.ownCount());
        }
        with += threadTime() - start;
    }
    const double n = double(state.iterations());
    state.counters["us_without"] = double(without.count()) / n / 1000.0;
    state.counters["us_with"] = double(with.count()) / n / 1000.0;
    state.counters["ratio"] = double(with.count()) / double(std::max<std::int64_t>(1, without.count()));
    state.counters["goal_ratio"] = 1.3;
    state.counters["allocs_added"] = double(allocations) / n;
    state.counters["goal_allocs_added"] = 0.0;
    viza::bench::Goals(state)
        .atMost("ratio", double(with.count()) / double(std::max<std::int64_t>(1, without.count())), 1.3, "x")
        .atMost("allocs_added", double(allocations) / n, 0.0);
}
BENCHMARK(BM_InterfaceRefreshBesideNone)->Unit(benchmark::kMicrosecond);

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
