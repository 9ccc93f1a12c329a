// Building a parameter settings context for a writer-made model with 500 parameters, 120
// attributes and 400 connections, and reading every row of every list of it once (each row's
// control id and name, as the window shows them), beside one pass of the live model's
// connectedControlParameters over every source the lists show, in the same run. The context
// should stay within 5 times that pass; the second argument grows the model 4 times over.
#include <memory>

#include <QBuffer>
#include <QGuiApplication>
#include <QImage>
#include <QNetworkAccessManager>
#include <QStandardPaths>

#include <benchmark/benchmark.h>

#include "app/Clipboard.h"
#include "core/VizaCore.h"
#include "core/model/Model.h"
#include "core/scene/Scene.h"
#include "core/scene/SceneManager.h"
#include "framework/FrameworkStartup.h"
#include "framework/model/ModelFiles.h"
#include "framework/vizasettings/VizaSettings.h"
#include "moc3writer/Moc3Writer.h"
#include "qml/parameter/ControlParameterList.h"
#include "qml/parameter/ParameterSettingsContext.h"
#include "qml/parameter/SourceParameterList.h"
#include "qml/parameter/SourceParameterTree.h"
#include "support/SolidPng.h"
#include "tracking/SourceAttributes.h"

namespace {

namespace Fw = Vexalo::Orvena::Framework;
namespace Viza = Vexalo::Orvena::Viza;
using Viza::Qml::ControlParameterList;
using Viza::Qml::ParameterSettingsContext;
using Viza::Qml::SourceParameterList;
using Viza::Qml::SourceParameterTree;

// A live model of 500 * scale parameters, 120 * scale plug-in attributes and 400 * scale
// tracking connections from them, spread over the attributes.
struct LiveSettings
{
    explicit LiveSettings(int scale)
    {
        viza::moc3::Model description = viza::moc3::sampleModel(6);
        for (int i = 0; i < 500 * scale; ++i)
            description.parameters.push_back({.id = "BenchParam" + std::to_string(i), .minimum = -1.0f, .maximum = 1.0f});
        const viza::moc3::Moc3Image image = viza::moc3::writeMoc3(description, {.version = 6});
        core = std::make_unique<Viza::VizaCore>(&network);
        scene = new Viza::Scene(core->sceneManager());
        model = new Viza::Model(scene, false, scene);
        Fw::ModelFiles files;
        files.moc = "bench.moc3";
        files.textures = {"bench.png"};
        files.home = "/models/bench/";
        files.url = QUrl::fromLocalFile("/models/bench/bench.model3.json");
        files.entries.insert("bench.moc3", QByteArray(reinterpret_cast<const char*>(image.data()), qsizetype(image.size())));
        files.entries.insert("bench.png", solidPngBytes());
        if (model->setModelFiles(files))
            qFatal("The writer-made model did not load");
        model->setupUi();

        const QString source = QStringLiteral("BenchPlugin%1").arg(scale);
        for (int i = 0; i < 120 * scale; ++i) {
            const QString id = QStringLiteral("Bench%1Attribute%2").arg(scale).arg(i);
            Fw::SourceAttributes::append({id, source, QStringLiteral("Bench"), 1.0f, 0.0f, 0.0f, false});
            attributes.append(id);
        }
        Fw::ParameterSettings connections;
        for (int i = 0; i < 400 * scale; ++i) {
            Fw::TrackingConnection c;
            c.sourceId = attributes.at(i % attributes.size());
            c.controlId = QStringLiteral("BenchParam%1").arg(i);
            connections.add(c);
        }
        model->vizaSettings()->setParameterSettings(connections);
    }
    ~LiveSettings()
    {
        delete scene;
        core.reset();
        for (const QString& id : attributes)
            Fw::SourceAttributes::remove(id);
    }

    QNetworkAccessManager network;
    std::unique_ptr<Viza::VizaCore> core;
    Viza::Scene* scene = nullptr;
    Viza::Model* model = nullptr;
    QStringList attributes;
};

std::map<int, std::unique_ptr<LiveSettings>> models;

LiveSettings& live(int scale)
{
    std::unique_ptr<LiveSettings>& slot = models[scale];
    if (!slot)
        slot = std::make_unique<LiveSettings>(scale);
    return *slot;
}

// The number of rows; the texts read go to sink.
int readRows(QAbstractItemModel* list, qsizetype& sink)
{
    const int rows = list->rowCount();
    for (int row = 0; row < rows; ++row) {
        const QModelIndex index = list->index(row, 0);
        sink += list->data(index, Qt::UserRole).toString().size();
        sink += list->data(index, Qt::UserRole + 1).toString().size();
    }
    return rows;
}

// Every connection list of the context: the sources of every category of every tree, and the
// automatic, physics and time lists.
QList<ControlParameterList*> listsOf(ParameterSettingsContext& context)
{
    QList<ControlParameterList*> lists;
    for (QAbstractListModel* tree : {context.generalSourceTree(), context.handsSourceTree(), context.arkitSourceTree(),
                                     context.mocopiSourceTree(), context.userSourceTree()}) {
        for (int row = 0; row < tree->rowCount(); ++row) {
            auto* category = qobject_cast<SourceParameterList*>(
                tree->data(tree->index(row), SourceParameterTree::SourceListRole).value<QObject*>());
            lists += category->sources();
        }
    }
    for (QAbstractListModel* list : {context.automation(), context.physics(), context.time24h(), context.time12h()})
        lists.append(static_cast<ControlParameterList*>(list));
    return lists;
}

void BM_ConnectedControlParametersOfEverySource(benchmark::State& state)
{
    LiveSettings& settings = live(static_cast<int>(state.range(0)));
    Viza::Clipboard clipboard;
    QStringList sources;
    {
        ParameterSettingsContext context(settings.model, &clipboard);
        for (ControlParameterList* list : listsOf(context))
            sources.append(list->sourceId());
    }
    for (auto _ : state) {
        qsizetype found = 0;
        for (const QString& source : sources)
            found += settings.model->connectedControlParameters(source).size();
        benchmark::DoNotOptimize(found);
    }
    state.counters["sources"] = static_cast<double>(sources.size());
}

void BM_ContextBuiltAndEveryRowRead(benchmark::State& state)
{
    LiveSettings& settings = live(static_cast<int>(state.range(0)));
    Viza::Clipboard clipboard;
    qsizetype rows = 0;
    for (auto _ : state) {
        ParameterSettingsContext context(settings.model, &clipboard);
        qsizetype read = 0;
        rows = 0;
        for (ControlParameterList* list : listsOf(context))
            rows += readRows(list, read);
        benchmark::DoNotOptimize(read);
    }
    state.counters["rows"] = static_cast<double>(rows);
}

BENCHMARK(BM_ConnectedControlParametersOfEverySource)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ContextBuiltAndEveryRowRead)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QStandardPaths::setTestModeEnabled(true);
    QGuiApplication app(argc, argv);
    Fw::startFramework();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    models.clear();
    Fw::disposeFramework();
    return 0;
}
