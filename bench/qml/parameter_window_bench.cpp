// The parameter settings window on a writer-made model, under a display (Xvfb; llvmpipe with
// LP_NUM_THREADS=2 for the figures):
// - the frame time of a main window's stage (the core's frame and the stage's repaint) alone,
//   and with the parameter window open on a 500-parameter model whose add popup previews five
//   parameters while the context repaints its curve painter every 100 ms; the goal is 1.15
//   times the frame alone at most;
// - the time to open the window (made, shown and drawn once) for 50 and for 500 parameters; the
//   goal is 12 times at most for ten times the parameters.
#include <memory>

#include <QBuffer>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QImage>
#include <QJsonArray>
#include <QNetworkAccessManager>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QtQml/qqml.h>

#include <benchmark/benchmark.h>

#include "core/VizaCore.h"
#include "core/model/Model.h"
#include "core/scene/Scene.h"
#include "core/settings/Settings.h"
#include "framework/FrameworkStartup.h"
#include "StageBenchmarkMain.h"
#include "framework/model/ModelFiles.h"
#include "framework/vizasettings/VizaSettings.h"
#include "moc3writer/Moc3Writer.h"
#include "qml/MainContext.h"
#include "qml/parameter/ParameterSettingsContext.h"
#include "support/SolidPng.h"
#include "tracking/SourceAttributes.h"

namespace {

namespace Fw = Vexalo::Orvena::Framework;
namespace Viza = Vexalo::Orvena::Viza;

// What the window's text fields and the tutorial's language ask of the GUI root.
class BenchInput : public QObject
{
    Q_OBJECT
public:
    Q_INVOKABLE void setActiveTextField(QObject*) {}
    Q_INVOKABLE void unsetActiveTextField(QObject*) {}
    Q_INVOKABLE void setActiveKeySelector(QObject*) {}
    Q_INVOKABLE void unsetActiveKeySelector(QObject*) {}
};

class BenchGui : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QObject* input READ input CONSTANT)
    Q_PROPERTY(QObject* optionContext READ optionContext CONSTANT)
public:
    QObject* input() { return &inputObject; }
    QObject* optionContext() { return nullptr; }

private:
    BenchInput inputObject;
};

// The writer's sample model with `count` more parameters, four in five of them connected to the
// program's own tracking values (the general page's sources) in turn.
Fw::ModelFiles benchFiles(int count)
{
    viza::moc3::Model description = viza::moc3::sampleModel(6);
    for (int i = 0; i < count; ++i)
        description.parameters.push_back({.id = "BenchParam" + std::to_string(i), .minimum = -1.0f, .maximum = 1.0f});
    const viza::moc3::Moc3Image image = viza::moc3::writeMoc3(description, {.version = 6});
    Fw::ModelFiles files;
    files.moc = "bench.moc3";
    files.textures = {"bench.png"};
    files.home = QStringLiteral("/models/bench%1/").arg(count);
    files.url = QUrl::fromLocalFile(QStringLiteral("/models/bench%1/bench.model3.json").arg(count));
    files.entries.insert("bench.moc3",
                         QByteArray(reinterpret_cast<const char*>(image.data()), qsizetype(image.size())));
    files.entries.insert("bench.png", solidPngBytes(64, 64));
    return files;
}

void connect(Viza::Model* model, int count)
{
    QStringList sources;
    for (const Fw::SourceAttributes::Attribute& a : Fw::SourceAttributes::attributes()) {
        if (a.createdBy == QLatin1String("orvena VIZA"))
            sources.append(a.id);
    }
    Fw::ParameterSettings connections;
    for (int i = 0; i < count; ++i) {
        if (i % 5 == 4)
            continue;
        Fw::TrackingConnection c;
        c.sourceId = sources.at(i % sources.size());
        c.controlId = QStringLiteral("BenchParam%1").arg(i);
        connections.add(c);
    }
    model->vizaSettings()->setParameterSettings(connections);
}

// A core with one scene and a main window context whose stage is shown in a window of its own.
struct Stage
{
    Stage()
    {
        core = std::make_unique<Viza::VizaCore>(&network);
        core->settings()->setAutoBlinkEnabled(false);
        scene = core->createScene();
        for (int count : {50, 500}) {
            auto* model = new Viza::Model(scene, false, scene);
            if (model->setModelFiles(benchFiles(count)))
                qFatal("The writer-made model did not load");
            model->setupUi();
            connect(model, count);
            models[count] = model;
        }
        context = new Viza::Qml::MainContext(core.get(), scene->id(), nullptr, nullptr);
        window = std::make_unique<QQuickWindow>();
        window->setColor(Qt::black);
        window->resize(640, 480);
        window->setPosition(0, 0);
        auto* container = new QQuickItem(window->contentItem());
        container->setSize(QSizeF(640, 480));
        context->createRhiTextureItem(container);
        window->show();
        engine.addImportPath(QStringLiteral("qrc:/"));
        qmlRegisterSingletonInstance("XWContext", 1, 0, "VizaGui", &gui);
        clock.start();
    }
    ~Stage()
    {
        delete context;
        window.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        core.reset();
    }

    // One frame of the core, and the stage drawn and on the screen.
    void frame()
    {
        core->update(clock.nsecsElapsed());
        QEventLoop loop;
        QObject::connect(window.get(), &QQuickWindow::frameSwapped, &loop, &QEventLoop::quit);
        QTimer::singleShot(1000, &loop, &QEventLoop::quit);
        window->update();
        loop.exec();
    }

    // The parameter window over a context of the model, shown and drawn once.
    std::unique_ptr<QQuickWindow> openWindow(QObject* parameterContext)
    {
        QQmlComponent component(&engine, QUrl(QStringLiteral("qrc:/qml/parameter/ParameterSettingWindow.qml")));
        std::unique_ptr<QObject> object(component.createWithInitialProperties(
            {{QStringLiteral("paramCtx"), QVariant::fromValue(parameterContext)}}));
        auto* made = qobject_cast<QQuickWindow*>(object.get());
        if (!made)
            qFatal("%s", qPrintable(component.errorString()));
        object.release();
        std::unique_ptr<QQuickWindow> shown(made);
        shown->setPosition(660, 0);
        QEventLoop loop;
        QObject::connect(shown.get(), &QQuickWindow::frameSwapped, &loop, &QEventLoop::quit);
        QTimer::singleShot(10000, &loop, &QEventLoop::quit);
        shown->show();
        loop.exec();
        return shown;
    }

    BenchGui gui;
    QQmlEngine engine;
    QNetworkAccessManager network;
    std::unique_ptr<Viza::VizaCore> core;
    Viza::Scene* scene = nullptr;
    std::map<int, Viza::Model*> models;
    Viza::Qml::MainContext* context = nullptr;
    std::unique_ptr<QQuickWindow> window;
    QElapsedTimer clock;
};

std::unique_ptr<Stage> stage;

void BM_MainWindowFrame(benchmark::State& state)
{
    // 0: the stage alone; 1: with the parameter window previewing in its popup; 2: with the
    // window alone.
    const bool withWindow = state.range(0) != 0;
    const bool withPopup = state.range(0) == 1;
    Viza::Model* model = stage->models[500];
    Viza::Qml::ParameterSettingsContext parameters(model, stage->core->clipboard());
    std::unique_ptr<QQuickWindow> window;
    if (withWindow) {
        window = stage->openWindow(&parameters);
        // The add popup of the first source, previewing five free parameters.
        QObject* setting = window->property("parameterSetting").value<QObject*>();
        if (withPopup)
            QMetaObject::invokeMethod(setting, "openParameterAddPopup", Q_ARG(QVariant, QStringLiteral("Bench")),
                                      Q_ARG(QVariant, QVariant::fromValue<QObject*>(parameters.automation())));
    }
    for (int i = 0; i < 30; ++i)
        stage->frame();
    // Once the popup has opened (which empties the choice).
    if (withPopup)
        parameters.applySelectedParameterIds(
            QJsonArray{"BenchParam4", "BenchParam9", "BenchParam14", "BenchParam19", "BenchParam24"});
    for (auto _ : state)
        stage->frame();
    if (withWindow)
        state.counters["previewed"] = static_cast<double>(parameters.selectedParameterIds().size());
}

void BM_ParameterWindowOpening(benchmark::State& state)
{
    Viza::Model* model = stage->models[static_cast<int>(state.range(0))];
    Viza::Qml::ParameterSettingsContext parameters(model, stage->core->clipboard());
    for (auto _ : state) {
        std::unique_ptr<QQuickWindow> window = stage->openWindow(&parameters);
        state.PauseTiming();
        window.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.ResumeTiming();
    }
}

BENCHMARK(BM_MainWindowFrame)->Arg(0)->Arg(1)->Arg(2)->Iterations(300)->Repetitions(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParameterWindowOpening)->Arg(50)->Arg(500)->Iterations(3)->Repetitions(3)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return runStageBenchmarks(argc, argv, stage);
}

#include "parameter_window_bench.moc"
