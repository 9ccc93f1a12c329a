// One screen capture fanned out to three sinks, beside one shared-memory image of the same
// rectangle from the X server. Needs a display of at least 1920 x 1080.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QGuiApplication>
#include <QVideoSink>

#include <sys/ipc.h>
#include <sys/shm.h>
#include <xcb/shm.h>
#include <xcb/xcb.h>

#include <chrono>
#include <cstdlib>

#include "BenchApplication.h"
#include "output/MediaManager.h"
#include "output/media/Capture.h"

namespace {

namespace Media = Vexalo::Orvena::Viza::Media;

void BM_ScreenCaptureToThreeSinks(benchmark::State& state)
{
    if (!std::getenv("DISPLAY")) {
        state.SkipWithError("needs an X display");
        return;
    }
    ensureBenchApplication();
    Media::setCaptureSourceForTesting(platform::capture::x11Source(1000), [] {
        return QList<Media::ScreenInfo>{{"Bench", "1", "bench", QRect(0, 0, 1920, 1080), {}}};
    });
    MediaManager media;
    QVideoSink sinks[3];
    int frames = 0;
    QObject::connect(&sinks[2], &QVideoSink::videoFrameChanged, [&] { ++frames; });
    for (QVideoSink& sink : sinks)
        media.startScreenCapture(&sink, QStringLiteral("Bench1"));
    for (auto _ : state) {
        const int wanted = frames + 1;
        while (frames < wanted)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    }
    for (QVideoSink& sink : sinks)
        media.stopCapture(&sink);
    Media::setCaptureSourceForTesting({});
}
BENCHMARK(BM_ScreenCaptureToThreeSinks)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

void BM_SharedMemoryImage(benchmark::State& state)
{
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection)) {
        state.SkipWithError("needs an X display");
        xcb_disconnect(connection);
        return;
    }
    const std::size_t bytes = 1920u * 1080u * 4u;
    const int id = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
    void* memory = shmat(id, nullptr, 0);
    shmctl(id, IPC_RMID, nullptr);
    const xcb_shm_seg_t segment = xcb_generate_id(connection);
    xcb_shm_attach(connection, segment, std::uint32_t(id), 0);
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    for (auto _ : state) {
        auto* reply = xcb_shm_get_image_reply(
            connection,
            xcb_shm_get_image(connection, root, 0, 0, 1920, 1080, ~0u, XCB_IMAGE_FORMAT_Z_PIXMAP, segment, 0), nullptr);
        benchmark::DoNotOptimize(memory);
        std::free(reply);
    }
    xcb_shm_detach(connection, segment);
    shmdt(memory);
    xcb_disconnect(connection);
}
BENCHMARK(BM_SharedMemoryImage)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
