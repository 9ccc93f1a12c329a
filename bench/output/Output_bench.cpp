// The picture outputs' cost per frame: the virtual camera's send beside the bare colour
// conversion it needs, and one record through the OBS plug-in's socket beside a plain write of
// the same bytes, with the window's hand-over alone.
#include <benchmark/benchmark.h>

#include <QImage>
#include <QThread>

#include <libyuv/convert_from_argb.h>
#include <linux/videodev2.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

#include "output/PipeManager.h"
#include "output/VCam.h"
#include "vcam/V4l2Output.h"

namespace {

using Vexalo::Orvena::VCam::VCam;
using Vexalo::Orvena::Viza::PipeManager;

QImage scenePicture()
{
    QImage image(1920, 1080, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < image.height(); ++y) {
        auto* row = reinterpret_cast<quint32*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            row[x] = 0xff000000u | quint32(x & 255) << 16 | quint32(y & 255) << 8 | quint32((x + y) & 255);
    }
    return image;
}

// One loopback output node whose writes go nowhere.
struct SwallowingNode
{
    static int open(void*, const char*, int) { return 42; }
    static int ioctl(void*, int, unsigned long request, void* argument)
    {
        if (request == VIDIOC_QUERYCAP) {
            auto* cap = static_cast<v4l2_capability*>(argument);
            std::strcpy(reinterpret_cast<char*>(cap->driver), "v4l2loopback");
            std::strcpy(reinterpret_cast<char*>(cap->card), "orvena VIZA Virtual Camera");
            cap->capabilities = V4L2_CAP_VIDEO_OUTPUT;
        }
        return 0;
    }
    static ssize_t write(void*, int, const void* bytes, size_t count)
    {
        benchmark::DoNotOptimize(bytes);
        return ssize_t(count);
    }
    static int close(void*, int) { return 0; }
};

void BM_VCamSendImage(benchmark::State& state)
{
    const auto root = std::filesystem::temp_directory_path() / ("bench-vcam-" + std::to_string(::getpid()));
    std::filesystem::create_directories(root);
    std::ofstream(root / "video0").put('\0');
    VCam::setKitBinderForTesting([root] {
        platform::vcam::V4l2OutputOptions options;
        options.deviceRoot = root.string();
        options.syscalls = {nullptr, SwallowingNode::open, SwallowingNode::ioctl, SwallowingNode::write,
                            SwallowingNode::close};
        options.idle.refresh = false;
        return platform::vcam::bindV4l2Loopback(options, [](const std::string&) {});
    });
    {
        VCam output;
        const QImage picture = scenePicture();
        // A new picture's frame each time: an output that has just been switched on sends the
        // first picture it gets at once (later ones go with the device's frame timer).
        for (auto _ : state) {
            output.setActive(true);
            output.sendImage(picture);
            state.PauseTiming();
            output.setActive(false);
            state.ResumeTiming();
        }
    }
    VCam::setKitBinderForTesting({});
    std::filesystem::remove_all(root);
}
BENCHMARK(BM_VCamSendImage)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ArgbToYuy2(benchmark::State& state)
{
    const QImage picture = scenePicture();
    std::vector<uint8_t> yuyv(1920 * 1080 * 2);
    for (auto _ : state) {
        libyuv::ARGBToYUY2(picture.constBits(), 1920 * 4, yuyv.data(), 1920 * 2, 1920, 1080);
        benchmark::DoNotOptimize(yuyv.data());
    }
}
BENCHMARK(BM_ArgbToYuy2)->Unit(benchmark::kMillisecond)->UseRealTime();

// Reads records of a known size from a connected socket and counts them.
struct CountingReader
{
    explicit CountingReader(int fd, std::size_t recordBytes)
        : fd(fd),
          thread([this, recordBytes] {
              std::vector<char> buffer(1 << 20);
              std::size_t inRecord = 0;
              for (;;) {
                  const ssize_t got = ::read(this->fd, buffer.data(), buffer.size());
                  if (got <= 0)
                      return;
                  inRecord += std::size_t(got);
                  while (inRecord >= recordBytes) {
                      inRecord -= recordBytes;
                      records.fetch_add(1);
                      records.notify_all();
                  }
              }
          })
    {}
    ~CountingReader()
    {
        ::shutdown(fd, SHUT_RDWR);
        thread.join();
        ::close(fd);
    }
    void waitFor(int count)
    {
        for (int seen = records.load(); seen < count; seen = records.load())
            records.wait(seen);
    }
    int fd;
    std::atomic<int> records{0};
    std::thread thread;
};

int connectTo(const QString& path)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray encoded = path.toLocal8Bit();
    std::memcpy(address.sun_path, encoded.constData(), std::size_t(encoded.size()));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address);
    return fd;
}

void BM_PipeRecordToReader(benchmark::State& state)
{
    PipeManager pipe(900);
    // At the highest rate the records' own cost is timed, not the wait for a frame time.
    pipe.setFrameRate(1000);
    CountingReader reader(connectTo(PipeManager::socketPath(900)), 8 + 1920 * 1080 * 4);
    while (!pipe.canWrite())
        QThread::msleep(1);
    const QImage picture = scenePicture();
    int sent = 0;
    double handOver = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        pipe.sendImage(picture);
        handOver += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        reader.waitFor(++sent);
    }
    // The window's share: how long the hand-over held it, per frame.
    state.counters["handover_us"] = benchmark::Counter(handOver * 1e6 / double(sent));
}
BENCHMARK(BM_PipeRecordToReader)->Unit(benchmark::kMillisecond)->UseRealTime();

// A window that draws unevenly, as a loaded machine does: three pictures within a few
// milliseconds, then none for 150 ms, for three seconds, with the link at 30 records a second.
// The reader should get 30 a second at even spacing (goal: records_per_s near 30, the longest
// gap near a frame time of 33 ms).
void BM_PipeRecordsOfAnUnevenWindow(benchmark::State& state)
{
    const QImage picture = scenePicture();
    double perSecond = 0, longestGapMs = 0;
    for (auto _ : state) {
        PipeManager pipe(901);
        pipe.setFrameRate(30);
        CountingReader reader(connectTo(PipeManager::socketPath(901)), 8 + 1920 * 1080 * 4);
        while (!pipe.canWrite())
            QThread::msleep(1);
        std::atomic<bool> done{false};
        std::thread watch([&] {
            int seen = reader.records.load();
            auto last = std::chrono::steady_clock::now();
            while (!done) {
                QThread::msleep(1);
                const int now = reader.records.load();
                const auto at = std::chrono::steady_clock::now();
                if (now != seen) {
                    if (seen > 0)
                        longestGapMs = std::max(longestGapMs, std::chrono::duration<double, std::milli>(at - last).count());
                    seen = now;
                    last = at;
                }
            }
        });
        const auto start = std::chrono::steady_clock::now();
        while (std::chrono::steady_clock::now() - start < std::chrono::seconds(3)) {
            for (int i = 0; i < 3; ++i) {
                pipe.sendImage(picture);
                QThread::msleep(2);
            }
            QThread::msleep(150);
        }
        const int got = reader.records.load();
        done = true;
        watch.join();
        perSecond += got / 3.0;
    }
    state.counters["records_per_s"] = perSecond / double(state.iterations());
    state.counters["longest_gap_ms"] = longestGapMs;
}
BENCHMARK(BM_PipeRecordsOfAnUnevenWindow)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

void BM_PlainSocketWrite(benchmark::State& state)
{
    int pair[2];
    ::socketpair(AF_UNIX, SOCK_STREAM, 0, pair);
    const std::size_t bytes = 8 + 1920 * 1080 * 4;
    CountingReader reader(pair[1], bytes);
    std::vector<char> record(bytes, 7);
    int sent = 0;
    for (auto _ : state) {
        std::size_t done = 0;
        while (done < bytes)
            done += std::size_t(::write(pair[0], record.data() + done, bytes - done));
        reader.waitFor(++sent);
    }
    ::close(pair[0]);
}
BENCHMARK(BM_PlainSocketWrite)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
