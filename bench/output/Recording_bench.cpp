// The recorder's cost: 300 full-HD frames through addFrame and the encoder, beside ffmpeg's own
// program encoding the same frames with the same settings; and what addFrame costs the window.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QTemporaryDir>

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <thread>

#include "BenchApplication.h"
#include "core/settings/Settings.h"
#include "output/Recorder.h"
#include "output/RecorderHost.h"

namespace {

using namespace Vexalo::Orvena::Viza;

constexpr int kFrames = 300;
constexpr int kDistinct = 10;

class BenchHost : public QObject, public RecorderHost
{
public:
    BenchHost() { settings.setAnimationFps(30); }
    Settings* recorderSettings() const override { return &settings; }
    SceneView recorderScene(qint64) const override { return {true, QSize(1920, 1080)}; }
    mutable Settings settings{nullptr};
};

std::vector<QImage> frames()
{
    std::vector<QImage> made;
    for (int n = 0; n < kDistinct; ++n) {
        QImage image(1920, 1080, QImage::Format_ARGB32_Premultiplied);
        for (int y = 0; y < 1080; ++y) {
            auto* row = reinterpret_cast<quint32*>(image.scanLine(y));
            for (int x = 0; x < 1920; ++x)
                row[x] = 0xff000000u | quint32((x + n * 7) & 255) << 16 | quint32((y + n * 3) & 255) << 8 |
                         quint32((x ^ y) & 255);
        }
        made.push_back(image);
    }
    return made;
}

double cpuSeconds(int who)
{
    rusage usage{};
    getrusage(who, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

void BM_RecorderEncode300(benchmark::State& state)
{
    ensureBenchApplication();
    const std::vector<QImage> pictures = frames();
    double cpu = 0, handOver = 0;
    for (auto _ : state) {
        QTemporaryDir folder;
        BenchHost host;
        host.settings.setRecordDir(folder.path());
        Recorder recorder(&host, 0);
        qint64 clockMs = 0;
        recorder.setClockForTesting([&] { return clockMs; });
        const double before = cpuSeconds(RUSAGE_SELF);
        recorder.start();
        for (int i = 0; i < kFrames; ++i) {
            // Paced by the encoder, so every frame is encoded, as a window at 30 frames a
            // second would be on a machine that keeps up.
            while (recorder.pendingFrames() > 2)
                QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
            clockMs = (i + 1) * 1000 / 30;
            const auto start = std::chrono::steady_clock::now();
            recorder.addFrame(pictures[std::size_t(i % kDistinct)]);
            handOver += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        }
        bool finished = false;
        QObject::connect(&recorder, &Recorder::recordingFinished, [&] { finished = true; });
        recorder.stop();
        while (!finished)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        cpu += cpuSeconds(RUSAGE_SELF) - before;
    }
    state.counters["cpu_s"] = cpu / double(state.iterations());
    state.counters["addFrame_us"] = handOver * 1e6 / double(kFrames * state.iterations());
}
BENCHMARK(BM_RecorderEncode300)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

// A window that drew one full-HD picture and nothing more for ten seconds of real time: that
// picture is written again for every frame at 60 a second as the time passes, so the stop that
// follows has little left to write and ends well within the recorder's recovery time of five
// seconds. Timed from the stop to the finished file.
void BM_RecorderStopAfterAHeldPicture(benchmark::State& state)
{
    ensureBenchApplication();
    const QImage picture = frames().front();
    for (auto _ : state) {
        QTemporaryDir folder;
        BenchHost host;
        host.settings.setAnimationFps(60);
        host.settings.setRecordDir(folder.path());
        Recorder recorder(&host, 0);
        recorder.start();
        recorder.addFrame(picture);
        const auto held = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (std::chrono::steady_clock::now() < held)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        bool finished = false;
        QObject::connect(&recorder, &Recorder::recordingFinished, [&] { finished = true; });
        const auto start = std::chrono::steady_clock::now();
        recorder.stop();
        while (!finished && recorder.state() != Recorder::Idle)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        if (!finished)
            state.SkipWithError("the stop did not finish the file");
    }
}
BENCHMARK(BM_RecorderStopAfterAHeldPicture)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

void BM_FfmpegProgramEncode300(benchmark::State& state)
{
    const std::vector<QImage> pictures = frames();
    double cpu = 0;
    for (auto _ : state) {
        QTemporaryDir folder;
        const QByteArray out = QDir(folder.path()).filePath(QStringLiteral("peer.mp4")).toLocal8Bit();
        int input[2];
        if (pipe(input) != 0) {
            state.SkipWithError("no pipe");
            return;
        }
        const double before = cpuSeconds(RUSAGE_CHILDREN);
        const pid_t child = fork();
        if (child == 0) {
            dup2(input[0], 0);
            close(input[1]);
            execlp("ffmpeg", "ffmpeg", "-v", "error", "-y", "-f", "rawvideo", "-pix_fmt", "bgra", "-s", "1920x1080",
                   "-r", "30", "-i", "-", "-c:v", "libx264", "-preset", "veryfast", "-crf", "20", "-pix_fmt", "yuv420p",
                   out.constData(), static_cast<char*>(nullptr));
            _exit(127);
        }
        close(input[0]);
        signal(SIGPIPE, SIG_IGN);
        for (int i = 0; i < kFrames; ++i) {
            const QImage& picture = pictures[std::size_t(i % kDistinct)];
            const char* bytes = reinterpret_cast<const char*>(picture.constBits());
            std::size_t left = std::size_t(picture.sizeInBytes());
            while (left > 0) {
                const ssize_t n = write(input[1], bytes, left);
                if (n <= 0)
                    break;
                bytes += n;
                left -= std::size_t(n);
            }
        }
        close(input[1]);
        int status = 0;
        waitpid(child, &status, 0);
        cpu += cpuSeconds(RUSAGE_CHILDREN) - before;
    }
    state.counters["cpu_s"] = cpu / double(state.iterations());
}
BENCHMARK(BM_FfmpegProgramEncode300)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

} // namespace
