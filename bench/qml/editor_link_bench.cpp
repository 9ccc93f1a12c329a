// One parameter streaming step of the editor link for the demo character (approved, delay on,
// five seconds of 60 fps frames in its history), beside building and serialising the same
// parameter array alone, in the same run. Goal: the step costs at most 1.5 times the array.
#include <benchmark/benchmark.h>

#include "support/Goal.h"

#include <chrono>
#include <time.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QNetworkAccessManager>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>

#include "core/VizaCore.h"
#include "core/model/Model.h"
#include "core/settings/Settings.h"
#include "demo-character/Generator.h"
#include "demo-character/Rig.h"
#include "fake-editor/FakeEditor.h"
#include "framework/FrameworkStartup.h"
#include "framework/model/Parameter.h"
#include "qml/morvex/MorvexContext.h"
#include "qml/morvex/MorvexEnvelope.h"

namespace {

using namespace Vexalo::Orvena;
namespace Live = Vexalo::Orvena::Viza;

constexpr qint64 kFrameMs = 16;

std::chrono::nanoseconds threadTime()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec);
}

// The array and message the step builds, without the link.
QByteArray buildAndSerialise(const Live::Model* model)
{
    QJsonArray parameters;
    for (const Framework::Parameter* parameter : model->parameters()) {
        if (!parameter->isPhysicsOutput())
            Live::Qml::Morvex::appendParameter(parameters, parameter->id(), parameter->value());
    }
    return Live::Qml::Morvex::request(
        QStringLiteral("SetParameterValues"),
        {{QStringLiteral("ModelUID"), QStringLiteral("bench")}, {QStringLiteral("Parameters"), parameters}});
}

// A live core with the demo character, and the link approved by the stand-in editor.
struct Streaming
{
    explicit Streaming(benchmark::State& state)
    {
        const auto rig = demo::buildRig(demo::demoCharacter());
        const auto written = rig ? demo::writeModelFolder(demo::demoCharacter(), *rig,
                                                          QDir(folder.path()).filePath("Nori").toStdString())
                                 : std::expected<std::string, std::string>(std::unexpected(std::string("no rig")));
        if (!written) {
            state.SkipWithError("the demo character was not written");
            return;
        }
        editor.setApproved(true);
        editor.setModelUid(QStringLiteral("bench"));
        editor.setSilent(false);
        editor.listen();
        Live::Settings* settings = core.settings();
        settings->setMorvexPort(editor.port());
        settings->setMorvexSendingParameters(true);
        settings->setMorvexInsertDelay(true);
        settings->setMorvexDelayMs(1000);
        link = std::make_unique<Live::Qml::MorvexContext>(&core, nullptr);
        link->setClock([this] { return now; });
        link->setActive(true);
        // Loaded once the link exists, which tracks the model that becomes current.
        model = core.loadModelFromUrl(QUrl::fromLocalFile(QString::fromStdString(*written))).first;
        QElapsedTimer waited;
        waited.start();
        while (editor.receivedWith(QStringLiteral("SetParameterValues")).isEmpty() && waited.elapsed() < 10000) {
            step();
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        }
        if (!model || editor.receivedWith(QStringLiteral("SetParameterValues")).isEmpty()) {
            state.SkipWithError("the link streams nothing");
            model = nullptr;
            return;
        }
        // Five seconds of frames: the history is full from here on.
        for (int i = 0; i < 5000 / kFrameMs + 1; ++i)
            step();
        drain();
    }

    void step()
    {
        now += kFrameMs;
        emit core.updated();
    }
    // What the editor was sent, taken off the socket; outside the measured time.
    void drain()
    {
        QCoreApplication::processEvents();
        editor.clearReceived();
    }

    QTemporaryDir folder;
    QNetworkAccessManager network;
    Live::VizaCore core{&network};
    Live::Model* model = nullptr;
    Tools::FakeEditor editor;
    std::unique_ptr<Live::Qml::MorvexContext> link;
    qint64 now = 1'000'000;
};

void BM_BuildAndSerialise(benchmark::State& state)
{
    Streaming live(state);
    if (!live.model)
        return;
    for (auto _ : state)
        benchmark::DoNotOptimize(buildAndSerialise(live.model));
}
BENCHMARK(BM_BuildAndSerialise)->Unit(benchmark::kMicrosecond);

void BM_StreamingStep(benchmark::State& state)
{
    Streaming live(state);
    if (!live.model)
        return;
    int i = 0;
    for (auto _ : state) {
        live.step();
        if (++i % 64 == 0) {
            state.PauseTiming();
            live.drain();
            state.ResumeTiming();
        }
    }
}
BENCHMARK(BM_StreamingStep)->Unit(benchmark::kMicrosecond);

// Both, alternately in the same loop, so that the ratio holds on a loaded machine.
void BM_StreamingStepBesideArray(benchmark::State& state)
{
    Streaming live(state);
    if (!live.model)
        return;
    std::chrono::nanoseconds stepping{0};
    std::chrono::nanoseconds building{0};
    int i = 0;
    for (auto _ : state) {
        auto start = threadTime();
        live.step();
        auto middle = threadTime();
        benchmark::DoNotOptimize(buildAndSerialise(live.model));
        auto end = threadTime();
        stepping += middle - start;
        building += end - middle;
        if (++i % 64 == 0) {
            state.PauseTiming();
            live.drain();
            state.ResumeTiming();
        }
    }
    state.counters["step_us"] = double(stepping.count()) / 1000.0 / double(state.iterations());
    state.counters["array_us"] = double(building.count()) / 1000.0 / double(state.iterations());
    state.counters["ratio"] = building.count() > 0 ? double(stepping.count()) / double(building.count()) : 0.0;
    viza::bench::Goals(state).atMost(
        "ratio", building.count() > 0 ? double(stepping.count()) / double(building.count()) : 0.0, 1.5, "x");
}
BENCHMARK(BM_StreamingStepBesideArray)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QStandardPaths::setTestModeEnabled(true);
    Framework::startFramework();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    Framework::disposeFramework();
    return 0;
}
