// Building the drawable editor's part tree, its flat drawable list (every row's display text
// read, as a view shows them) and the developer tools' structure tree for a writer-made model
// of 2000 drawables under 500 nested parts (and four times that), beside one plain pass over
// the same parts, drawables and offscreens in the same run. Each build should stay within a
// few plain passes and grow linearly with the model.
#include <map>
#include <memory>
#include <string>

#include <QBuffer>
#include <QGuiApplication>
#include <QImage>
#include <QUrl>

#include <benchmark/benchmark.h>

#include "framework/FrameworkStartup.h"
#include "framework/model/Drawable.h"
#include "framework/model/Model.h"
#include "framework/model/ModelFiles.h"
#include "framework/model/Offscreen.h"
#include "framework/model/Part.h"
#include "moc3writer/Moc3Writer.h"
#include "qml/develop/ModelStructureTreeModel.h"
#include "qml/drawable/DrawableList.h"
#include "qml/drawable/PartDrawableTreeModel.h"
#include "sdk/framework/MorvexFramework.h"
#include "support/SolidPng.h"

namespace {

namespace Fw = Vexalo::Orvena::Framework;
namespace moc3 = viza::moc3;
using Vexalo::Orvena::Viza::ModelStructureTreeModel;
using Vexalo::Orvena::Viza::Qml::DrawableList;
using Vexalo::Orvena::Viza::Qml::PartDrawableTreeModel;

// 500 * scale parts in a tree four wide, four drawables under each, an offscreen group on
// every tenth part.
QByteArray mocOf(int scale)
{
    moc3::Model description;
    description.parameters.push_back({.id = "ParamAngleX", .minimum = -30.0f, .maximum = 30.0f});
    const int parts = 500 * scale;
    for (int i = 0; i < parts; ++i) {
        description.parts.push_back(
            {.id = "Part" + std::to_string(i), .parent = i == 0 ? std::string() : "Part" + std::to_string((i - 1) / 4)});
        for (int k = 0; k < 4; ++k)
            description.artMeshes.push_back(moc3::ArtMesh::quad("Mesh" + std::to_string(i * 4 + k),
                                                                "Part" + std::to_string(i), 0.1f, 500.0f));
        if (i % 10 == 0)
            description.offscreens.push_back({.ownerPart = "Part" + std::to_string(i)});
    }
    const moc3::Moc3Image image = moc3::writeMoc3(description, {.version = 6});
    return QByteArray(reinterpret_cast<const char*>(image.data()), static_cast<qsizetype>(image.size()));
}

Fw::Model& modelOf(int scale)
{
    static std::map<int, std::unique_ptr<Fw::Model>> models;
    auto& slot = models[scale];
    if (!slot) {
        if (!Fw::isFrameworkStarted())
            Fw::startFramework(nullptr, Vexalo::Morvex::Framework::MorvexFrameworkOption{nullptr, Vexalo::Morvex::Framework::MorvexLogLevel_Silent});
        Fw::ModelFiles files;
        files.moc = "bench.moc3";
        files.textures = {"bench.png"};
        files.home = QStringLiteral("/models/bench/");
        files.url = QUrl::fromLocalFile(QStringLiteral("/models/bench/bench.model3.json"));
        files.entries.insert(QStringLiteral("bench.moc3"), mocOf(scale));
        files.entries.insert(QStringLiteral("bench.png"), solidPngBytes());
        slot = std::make_unique<Fw::Model>();
        if (slot->setModelFiles(files))
            std::abort();
    }
    return *slot;
}

void setCounters(benchmark::State& state, const Fw::Model& model)
{
    state.counters["drawables"] = model.drawableCount();
    state.counters["parts"] = model.partCount();
}

// What any view of these objects must at least do: each one's id and its parent's index.
void BM_PlainPass(benchmark::State& state)
{
    const Fw::Model& model = modelOf(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        qsizetype sum = 0;
        for (const Fw::Part* part : model.parts())
            sum += part->id().size() + part->parentPartIndex();
        for (const Fw::Offscreen* offscreen : model.offscreens())
            sum += offscreen->id().size() + offscreen->ownerIndex();
        for (const Fw::Drawable* drawable : model.drawables())
            sum += drawable->id().size() + drawable->parentPartIndex();
        benchmark::DoNotOptimize(sum);
    }
    setCounters(state, model);
}

void BM_PartTree(benchmark::State& state)
{
    Fw::Model& model = modelOf(static_cast<int>(state.range(0)));
    PartDrawableTreeModel tree;
    for (auto _ : state) {
        tree.setModel(&model);
        benchmark::DoNotOptimize(tree.rowCount());
    }
    setCounters(state, model);
}

void BM_DrawableList(benchmark::State& state)
{
    Fw::Model& model = modelOf(static_cast<int>(state.range(0)));
    DrawableList list;
    for (auto _ : state) {
        list.setModel(nullptr);
        list.setModel(&model);
        qsizetype sum = 0;
        for (int row = 0, n = list.rowCount(); row < n; ++row)
            sum += list.data(list.index(row), Qt::DisplayRole).toString().size();
        benchmark::DoNotOptimize(sum);
    }
    setCounters(state, model);
}

void BM_StructureTree(benchmark::State& state)
{
    Fw::Model& model = modelOf(static_cast<int>(state.range(0)));
    ModelStructureTreeModel tree;
    for (auto _ : state) {
        tree.setModel(&model);
        benchmark::DoNotOptimize(tree.rowCount());
    }
    setCounters(state, model);
}

BENCHMARK(BM_PlainPass)->Arg(1)->Arg(4)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PartTree)->Arg(1)->Arg(4)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DrawableList)->Arg(1)->Arg(4)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StructureTree)->Arg(1)->Arg(4)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
