// The main window context's frame grab, under a display (Xvfb; llvmpipe with LP_NUM_THREADS=2
// for the figures): the demo character's stage in a 1920 x 1080 window, its process CPU time per
// frame in interleaved rounds of
// - no consumer, and no consumer with the streaming-program link switched on: no grab at all,
//   so both cost the frame alone;
// - a consumer taking every frame (a screenshot asked for each frame and let go of);
// - the floor of a grab: the frame alone, plus the window's picture read back after rendering
//   and copied once.
// The grab's cost is the consumer's frame less the frame alone, beside the floor's read-back
// and copy; the goal is 1.1 times at most.
#include <algorithm>
#include <atomic>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <memory>
#include <vector>

#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QNetworkAccessManager>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QQuickItem>
#include <QQuickWindow>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>

#include <benchmark/benchmark.h>

#include "core/VizaCore.h"
#include "core/scene/Scene.h"
#include "core/settings/Settings.h"
#include "demo-character/Generator.h"
#include "demo-character/Rig.h"
#include "framework/FrameworkStartup.h"
#include "StageBenchmarkMain.h"
#include "qml/MainContext.h"

namespace {

namespace Fw = Vexalo::Orvena::Framework;
namespace Viza = Vexalo::Orvena::Viza;

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;

std::int64_t cpuNanoseconds()
{
    timespec now = {};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return std::int64_t(now.tv_sec) * 1000000000 + now.tv_nsec;
}

QString demoModelJson()
{
    const auto folder = std::filesystem::temp_directory_path() / "viza-bench-grab-demo";
    const auto rig = demo::buildRig(demo::demoCharacter());
    if (!rig)
        return {};
    const auto written = demo::writeModelFolder(demo::demoCharacter(), *rig, folder.string());
    return written ? QString::fromStdString(*written) : QString();
}

enum Mode { Alone, LinkOn, Consumer, ReadBack, Modes };

struct Stage
{
    Stage()
    {
        core = std::make_unique<Viza::VizaCore>(&network);
        core->settings()->setAutoBlinkEnabled(false);
        core->settings()->setObsPluginEnabled(false);
        scene = core->createScene();
        if (!scene->addModel(QUrl::fromLocalFile(demoModelJson())))
            qFatal("The demo character did not load");
        context = new Viza::Qml::MainContext(core.get(), scene->id(), nullptr, nullptr);
        window = std::make_unique<QQuickWindow>();
        window->setColor(Qt::black);
        window->resize(kWidth, kHeight);
        window->setPosition(0, 0);
        auto* container = new QQuickItem(window->contentItem());
        container->setSize(QSizeF(kWidth, kHeight));
        context->createRhiTextureItem(container);
        context->setCaptureItems(container, container);
        // A consumer's screenshot goes as soon as it is made.
        QObject::connect(context, &Viza::Qml::MainContext::screenshotCaptured, context,
                         [this](const QString& key) { context->removeCaptureImage(key); });
        // The floor's read-back, on the render thread once the window is drawn.
        readBack.resize(std::size_t(kWidth) * kHeight * 4);
        copy.resize(readBack.size());
        QObject::connect(
            window.get(), &QQuickWindow::afterRendering, window.get(),
            [this] {
                if (!reading)
                    return;
                QOpenGLContext* gl = QOpenGLContext::currentContext();
                if (!gl)
                    return;
                gl->functions()->glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, readBack.data());
                std::memcpy(copy.data(), readBack.data(), readBack.size());
            },
            Qt::DirectConnection);
        window->show();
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
    void frame(Mode mode)
    {
        core->settings()->setObsPluginEnabled(mode == LinkOn);
        reading = mode == ReadBack;
        if (mode == Consumer)
            context->captureImage();
        core->update(clock.nsecsElapsed());
        QEventLoop loop;
        QObject::connect(window.get(), &QQuickWindow::frameSwapped, &loop, &QEventLoop::quit);
        QTimer::singleShot(1000, &loop, &QEventLoop::quit);
        window->update();
        loop.exec();
        // The grab's picture arrives after the frame that made it.
        QCoreApplication::processEvents();
    }

    QNetworkAccessManager network;
    std::unique_ptr<Viza::VizaCore> core;
    Viza::Scene* scene = nullptr;
    Viza::Qml::MainContext* context = nullptr;
    std::unique_ptr<QQuickWindow> window;
    QElapsedTimer clock;
    std::atomic<bool> reading{false};
    std::vector<unsigned char> readBack, copy;
};

std::unique_ptr<Stage> stage;

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0.0 : values[values.size() / 2];
}

// Rounds of a few frames of each mode, the first mode of a round turning round.
void BM_FrameGrab(benchmark::State& state)
{
    constexpr int kFramesPerTurn = 8;
    for (int i = 0; i < 30; ++i)
        stage->frame(Alone);
    std::vector<double> perFrame[Modes];
    int round = 0;
    for (auto _ : state) {
        for (int k = 0; k < Modes; ++k) {
            const auto mode = Mode((round + k) % Modes);
            stage->frame(mode); // settles the mode
            const std::int64_t start = cpuNanoseconds();
            for (int f = 0; f < kFramesPerTurn; ++f)
                stage->frame(mode);
            perFrame[mode].push_back(double(cpuNanoseconds() - start) / 1e6 / kFramesPerTurn);
        }
        ++round;
    }
    const double alone = median(perFrame[Alone]);
    state.counters["alone_cpu_ms"] = alone;
    state.counters["link_on_cpu_ms"] = median(perFrame[LinkOn]);
    state.counters["consumer_cpu_ms"] = median(perFrame[Consumer]);
    state.counters["read_back_cpu_ms"] = median(perFrame[ReadBack]);
    std::vector<double> grab, floor, ratio;
    for (std::size_t r = 0; r < perFrame[Alone].size(); ++r) {
        grab.push_back(perFrame[Consumer][r] - perFrame[Alone][r]);
        floor.push_back(perFrame[ReadBack][r] - perFrame[Alone][r]);
        if (floor.back() > 0)
            ratio.push_back(grab.back() / floor.back());
    }
    state.counters["grab_cost_ms"] = median(grab);
    state.counters["grab_cost_min_ms"] = *std::min_element(grab.begin(), grab.end());
    state.counters["grab_cost_max_ms"] = *std::max_element(grab.begin(), grab.end());
    state.counters["floor_cost_ms"] = median(floor);
    state.counters["grab_over_floor"] = median(ratio);
    state.counters["link_on_over_alone"] = median(perFrame[LinkOn]) / alone;
}
BENCHMARK(BM_FrameGrab)->Iterations(12)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return runStageBenchmarks(argc, argv, stage);
}
