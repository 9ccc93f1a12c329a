// The plug-in manager's frame event over a live core with the demo character: four enabled,
// subscribed and connected plug-ins, beside building the same frame values once and writing
// the event four times with the message writers, in the same run (goal: at most 1.3 times);
// and a frame with sixteen installed plug-ins and no subscriber, beside one pass over those
// sixteen rows (goal: at most twice); and one tracking-device request with 40 values reaching
// four models (from its text as the connection hands it on: parse, check, four pushes, answer)
// beside four pushes of the same values by name (goal: at most twice).
#include <chrono>
#include <filesystem>

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QStandardPaths>
#include <QTest>
#include <QWebSocket>

#include "core/CoreParts.h"
#include "core/VizaCore.h"
#include "core/model/Model.h"
#include "core/scene/Scene.h"
#include "core/scene/SceneManager.h"
#include "demo-character/Generator.h"
#include "demo-character/Rig.h"
#include "framework/FrameworkStartup.h"
#include "plugin/ApiPluginList.h"
#include "plugin/ApiPluginManager.h"
#include "plugin/api/Adapter.h"
#include "plugin/api/Connection.h"
#include "plugin/api/RecordWriters.h"
#include "support/PairedFrames.h"
#include "tracking/SourceAttributes.h"
#include "tracking/TrackingClock.h"
#include "tracking/control/ControlParameter.h"

using namespace Vexalo::Orvena;
using Viza::ApiPluginList;

namespace {

QString demoModelJson()
{
    static const QString path = [] {
        const auto folder = std::filesystem::temp_directory_path() / "viza-bench-plugin-demo";
        const auto rig = demo::buildRig(demo::demoCharacter());
        if (!rig)
            return QString();
        const auto written = demo::writeModelFolder(demo::demoCharacter(), *rig, folder.string());
        return written ? QString::fromStdString(*written) : QString();
    }();
    return path;
}

struct Stage
{
    QNetworkAccessManager network;
    std::unique_ptr<Viza::VizaCore> core = std::make_unique<Viza::VizaCore>(&network);
    Viza::Model* model = nullptr;
    Viza::ApiPluginManager* manager = core->apiPluginManager();

    bool load()
    {
        auto* scene = new Viza::Scene(core->sceneManager());
        auto added = scene->addModel(QUrl::fromLocalFile(demoModelJson()));
        if (!added || !manager)
            return false;
        model = *added;
        core->update(16'000'000);
        manager->setPort(0);
        manager->startListening();
        return manager->isListening();
    }
};

// A plug-in that registered, was enabled and subscribed to frames.
std::unique_ptr<QWebSocket> subscriber(Viza::ApiPluginManager* manager, int index)
{
    auto socket = std::make_unique<QWebSocket>();
    int answers = 0;
    QObject::connect(socket.get(), &QWebSocket::textMessageReceived, [&answers](const QString&) { ++answers; });
    socket->open(QUrl(QStringLiteral("ws://127.0.0.1:%1").arg(manager->port())));
    if (!QTest::qWaitFor([&] { return socket->state() == QAbstractSocket::ConnectedState; }, 5000))
        return nullptr;
    const auto send = [&](const QString& method, const QJsonObject& data) {
        const int before = answers;
        socket->sendTextMessage(QString::fromUtf8(
            QJsonDocument(QJsonObject{{"xWPlugin", "1.2.0"}, {"Timestamp", 0}, {"Id", "b"}, {"Type", "Request"},
                                      {"Method", method}, {"Data", data}})
                .toJson(QJsonDocument::Compact)));
        (void)QTest::qWaitFor([&] { return answers > before; }, 5000);
    };
    send("RegisterPlugin", {{"Name", QStringLiteral("Bench %1").arg(index)}});
    ApiPluginList* list = manager->pluginList();
    list->setData(list->index(list->rowCount() - 1), true, int(ApiPluginList::Role::pluginEnabled));
    send("NotifyFrameUpdated", {{"Enabled", true}});
    socket->disconnect();
    return socket;
}

void BM_FrameEventToFourPluginsBesideFourWrites(benchmark::State& state)
{
    Stage stage;
    if (!stage.load()) {
        state.SkipWithError("the stage could not be set up");
        return;
    }
    std::vector<std::unique_ptr<QWebSocket>> plugins;
    for (int n = 0; n < 4; ++n) {
        plugins.push_back(subscriber(stage.manager, n));
        if (!plugins.back()) {
            state.SkipWithError("a plug-in could not connect");
            return;
        }
    }
    std::size_t sink = 0;
    Viza::Model* model = stage.model;
    const auto event = [&] { stage.manager->sendFrameUpdated(); };
    const auto writes = [&] {
        PluginApi::FrameData frame;
        PluginApi::ModelFrame entry;
        entry.modelId = qulonglong(model->id());
        entry.vizaParameterValues = model->sourceValues().data();
        for (Viza::ControlParameter* control : model->controlParameters())
            entry.morvexParameterValues.insert(control->controlId(), control->value());
        frame.models.append(entry);
        const qint64 now = QDateTime::currentMSecsSinceEpoch();
        for (int n = 0; n < 4; ++n)
            sink += PluginApi::writeFrameMessage(frame, now).size();
    };
    viza::bench::PairedFrames paired(4096);
    for (int i = 0; i < 50; ++i)
        paired.round(event, writes);
    paired = viza::bench::PairedFrames(4096);
    for (auto _ : state) {
        for (int i = 0; i < 1000; ++i) {
            paired.round(event, writes);
            // What the sockets hold goes out between frames, as the event loop does it.
            if (i % 10 == 0)
                QCoreApplication::processEvents();
        }
    }
    benchmark::DoNotOptimize(sink);
    paired.report(state, "event", "writes", 1.3, 50);
    state.counters["model_parameters"] = double(model->controlParameters().size());
}

void BM_FrameWithoutSubscribersBesideOnePass(benchmark::State& state)
{
    Stage stage;
    if (!stage.load()) {
        state.SkipWithError("the stage could not be set up");
        return;
    }
    for (int n = 0; n < 16; ++n) {
        Viza::ApiPluginRecord record;
        record.token = QString(64, QChar(u'a' + n));
        record.name = QStringLiteral("Row %1").arg(n);
        record.enabled = n % 2 == 0;
        stage.manager->addPlugin(record);
    }
    ApiPluginList* list = stage.manager->pluginList();
    int seen = 0;
    const auto frame = [&] { stage.manager->sendFrameUpdated(); };
    const auto pass = [&] {
        for (int row = 0; row < list->rowCount(); ++row) {
            const Viza::ApiPluginRecord record = list->recordAt(row);
            seen += record.enabled && subscription(record.subscriptions, Viza::ApiPluginEvent::FrameUpdated);
        }
    };
    viza::bench::PairedFrames paired(65536);
    for (auto _ : state) {
        for (int i = 0; i < 20000; ++i)
            paired.round(frame, pass);
    }
    benchmark::DoNotOptimize(seen);
    paired.report(state, "frame", "pass", 2.0, 1000);
}

// A plug-in's connection whose answers are dropped.
struct QuietConnection : PluginApi::Connection
{
    using Connection::Connection;
    void send(const QJsonDocument&) override { ++sent; }
    int sent = 0;
};

void BM_TrackingValuesToFourModelsBesideFourPushes(benchmark::State& state)
{
    Stage stage;
    if (!stage.load()) {
        state.SkipWithError("the stage could not be set up");
        return;
    }
    auto* scene = qobject_cast<Viza::Scene*>(stage.model->scene());
    QList<Viza::Model*> models{stage.model};
    while (models.size() < 4) {
        auto added = scene->addModel(QUrl::fromLocalFile(demoModelJson()));
        if (!added) {
            state.SkipWithError("a model did not load");
            return;
        }
        models.append(*added);
    }
    Viza::ApiPluginRecord record;
    record.token = QString(64, u'T');
    record.name = QStringLiteral("Tracker");
    record.enabled = true;
    record.isTrackingDevice = true;
    stage.manager->addPlugin(record);
    for (Viza::Model* model : models)
        model->setPluginTrackingDeviceToken(record.token);
    QuietConnection connection;
    connection.token = record.token;

    QJsonArray values;
    Framework::SourceParameters parameters;
    const QList<Framework::SourceAttributes::Attribute> attributes = Framework::SourceAttributes::attributes();
    for (int i = 0; i < 40 && i < attributes.size(); ++i) {
        const float value = attributes[i].base + 0.25f;
        values.append(QJsonObject{{"Id", attributes[i].id}, {"Value", value}});
        parameters.insert(attributes[i].id, value);
    }
    // Each round a few milliseconds later, so no push is cut off as a runaway producer's.
    qint64 ms = QDateTime::currentMSecsSinceEpoch();
    const auto previous = Framework::TrackingClock::setSource([&ms] { return ms * 10000; });
    // A source of its own, so neither side's samples land in the other's buffer out of order.
    const QString source = QStringLiteral("Plugin") + QString(64, u'P');
    PluginApi::Adapter* adapter = stage.manager->adapter();
    // The request texts as a plug-in sends them, written before the timing starts.
    constexpr int rounds = 4050;
    QList<QByteArray> texts;
    for (int i = 1; i <= rounds; ++i) {
        const double time = double(ms + 4 * i - 2);
        texts.append(
            QJsonDocument(QJsonObject{{"xWPlugin", "1.2.0"},
                                      {"Timestamp", time},
                                      {"Id", "t"},
                                      {"Type", "Request"},
                                      {"Method", "SetTrackingParameterValues"},
                                      {"Data", QJsonObject{{"TrackingParameterValues", values}, {"Time", time}}}})
                .toJson(QJsonDocument::Compact));
    }
    qsizetype next = 0;
    const auto request = [&] {
        ms += 2;
        adapter->handleText(&connection, texts[next++ % rounds]);
    };
    const auto pushes = [&] {
        ms += 2;
        for (Viza::Model* model : models)
            model->pushSourceValues(source, parameters, {ms * 10000, 1.0f, std::nullopt});
    };
    viza::bench::PairedFrames paired(8192);
    for (int i = 0; i < 50; ++i)
        paired.round(request, pushes);
    paired = viza::bench::PairedFrames(8192);
    for (auto _ : state) {
        for (int i = 0; i < 4000; ++i) {
            paired.round(request, pushes);
            if (i % 100 == 0)
                stage.core->update(16'000'000 + qint64(i) * 16'000'000);
        }
    }
    Framework::TrackingClock::setSource(previous);
    paired.report(state, "request", "pushes", 2.0, 100);
    // The share of the request that is reading its JSON text alone, for the report beside it.
    std::size_t parsed = 0;
    const auto parseStart = std::chrono::steady_clock::now();
    for (const QByteArray& text : texts)
        parsed += QJsonDocument::fromJson(text).object().size();
    benchmark::DoNotOptimize(parsed);
    state.counters["parse_wall_ms"] =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - parseStart).count() / rounds;
    state.counters["answers"] = double(connection.sent);
}

} // namespace

BENCHMARK(BM_FrameEventToFourPluginsBesideFourWrites)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FrameWithoutSubscribersBesideOnePass)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TrackingValuesToFourModelsBesideFourPushes)->Iterations(1)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QGuiApplication application(argc, argv);
    QStandardPaths::setTestModeEnabled(true);
    Framework::startFramework();
    Viza::CoreParts parts;
    parts.apiPluginManager = &Viza::createApiPluginManager;
    Viza::CoreParts::install(parts);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    Viza::CoreParts::install({});
    Framework::disposeFramework();
    return 0;
}
