// 1280 x 720 YUYV frames at 30 fps from the scripted fake camera into CameraHandler::updated:
// the time from the hand-over on the streaming thread to the signal on the GUI thread, and
// the allocations per frame on both threads, beside a bare libyuv conversion of the same
// buffer in the same run.
#include <benchmark/benchmark.h>

#include <linux/videodev2.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <vector>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include <libyuv/convert_argb.h>
#include <libyuv/convert_from_argb.h>

#include "camera/testing/FakeBackend.h"
#include "support/AllocationCounter.h"
#include "tracking/capture/Camera.h"
#include "tracking/capture/CameraHandler.h"

namespace {

namespace cam = platform::camera;
using Clock = std::chrono::steady_clock;
constexpr int kWidth = 1280, kHeight = 720, kFrames = 90;

QCoreApplication& application()
{
    static int argc = 1;
    static char name[] = "capture_latency_bench";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    return app;
}

std::vector<std::uint8_t> frameBytes()
{
    std::vector<std::uint8_t> bytes(std::size_t(kWidth) * kHeight * 2);
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = std::uint8_t((i * 7) & 0xff);
    return bytes;
}

void BM_BareConversion(benchmark::State& state)
{
    const auto source = frameBytes();
    std::vector<std::uint8_t> scratch(std::size_t(kWidth) * kHeight * 4);
    std::vector<std::uint8_t> rgb(std::size_t(kWidth) * kHeight * 3);
    for (auto _ : state) {
        libyuv::YUY2ToARGB(source.data(), kWidth * 2, scratch.data(), kWidth * 4, kWidth, kHeight);
        libyuv::ARGBToRAW(scratch.data(), kWidth * 4, rgb.data(), kWidth * 3, kWidth, kHeight);
        benchmark::DoNotOptimize(rgb.data());
    }
}
BENCHMARK(BM_BareConversion)->Unit(benchmark::kMillisecond);

void BM_FakeCameraIntoHandler(benchmark::State& state)
{
    application();
    auto backend = std::make_shared<cam::testing::FakeBackend>();
    const auto source = frameBytes();
    std::mutex mutex;
    std::vector<Clock::time_point> handedOver;
    std::vector<std::uint64_t> streamAllocations;
    cam::testing::FakeDeviceScript script;
    script.info = {.id = "bench", .description = "Bench", .unavailable = {}};
    script.formats = {{V4L2_PIX_FMT_YUYV, kWidth, kHeight, {{1, 30}}}};
    script.frameMaker = nullptr;
    script.beforeFrame = [&](std::uint64_t) {
        const std::uint64_t count = Viza::Bench::allocationCount();
        std::lock_guard lock(mutex);
        handedOver.push_back(Clock::now());
        streamAllocations.push_back(count);
    };
    backend->addDevice(script);
    cam::setBackend(backend);

    for (auto _ : state) {
        handedOver.clear();
        streamAllocations.clear();
        std::vector<double> latencies;
        std::uint64_t guiAllocations = 0;
        bool counting = false;
        std::uint64_t guiStart = 0;
        {
            Vexalo::Orvena::Viza::CameraHandler handler("bench");
            QObject::connect(&handler, &Vexalo::Orvena::Viza::CameraHandler::updated, &handler, [&](const QImage& image) {
                benchmark::DoNotOptimize(image.constBits());
                const auto now = Clock::now();
                std::lock_guard lock(mutex);
                const std::size_t index = latencies.size();
                if (index < handedOver.size())
                    latencies.push_back(std::chrono::duration<double, std::milli>(now - handedOver[index]).count());
                if (!counting) {
                    counting = true;
                    guiStart = Viza::Bench::allocationCount();
                }
            });
            QElapsedTimer timer;
            timer.start();
            while (timer.elapsed() < 10000) {
                {
                    std::lock_guard lock(mutex);
                    if (latencies.size() >= std::size_t(kFrames))
                        break;
                }
                QCoreApplication::processEvents(QEventLoop::AllEvents, 2);
                QThread::usleep(200);
            }
            guiAllocations = Viza::Bench::allocationCount() - guiStart;
        }
        std::lock_guard lock(mutex);
        const std::size_t frames = latencies.size();
        if (frames < 10) {
            state.SkipWithError("the fake camera delivered too few frames");
            break;
        }
        std::vector<double> sorted(latencies.begin() + 5, latencies.end());
        std::sort(sorted.begin(), sorted.end());
        double sum = 0;
        for (double value : sorted)
            sum += value;
        state.counters["latency_mean_ms"] = sum / double(sorted.size());
        state.counters["latency_p95_ms"] = sorted[sorted.size() * 95 / 100];
        state.counters["latency_max_ms"] = sorted.back();
        // Allocations between two hand-overs on the streaming thread: the conversion's image and
        // the posted call; steady frames allocate nothing else.
        const std::size_t n = streamAllocations.size();
        state.counters["stream_allocations_per_frame"] =
            n > 11 ? double(streamAllocations[n - 1] - streamAllocations[10]) / double(n - 11) : 0.0;
        state.counters["gui_allocations_per_frame"] = double(guiAllocations) / double(frames);
        state.counters["frames"] = double(frames);
    }
    cam::setBackend(nullptr);
}
BENCHMARK(BM_FakeCameraIntoHandler)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
