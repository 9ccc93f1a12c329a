#include "app/FrameReport.h"

#include <cstdint>
#include <cstdio>
#include <ctime>
#include <memory>

#include <QObject>
#include <QQuickWindow>

namespace Vexalo::Orvena::Viza {

namespace {

// Frames before the measured ones: the first frames upload textures and compile shaders.
constexpr int warmUpFrames = 30;

std::int64_t nanoseconds(clockid_t clock)
{
    timespec now = {};
    clock_gettime(clock, &now);
    return std::int64_t(now.tv_sec) * 1000000000 + now.tv_nsec;
}

int requestedFrames()
{
    static const int frames = [] {
        bool ok = false;
        const int value = qEnvironmentVariableIntValue("VIZA_REPORT_FRAMES", &ok);
        return ok && value > 0 ? value : 0;
    }();
    return frames;
}

} // namespace

void reportFramesIfAsked(QQuickWindow* window)
{
    const int measured = requestedFrames();
    if (!window || measured == 0)
        return;
    struct State
    {
        int frames = 0;
        std::int64_t wall = 0;
        std::int64_t cpu = 0;
    };
    auto state = std::make_shared<State>();
    // frameSwapped comes on the render thread; the counting stays there, in one connection.
    QObject::connect(
        window, &QQuickWindow::frameSwapped, window,
        [window, state, measured] {
            const int frame = ++state->frames;
            if (frame == 1) {
                std::fprintf(stderr, "frame-report first-frame realtime_ns=%lld\n",
                             static_cast<long long>(nanoseconds(CLOCK_REALTIME)));
                std::fflush(stderr);
            }
            if (frame == 1 + warmUpFrames) {
                state->wall = nanoseconds(CLOCK_MONOTONIC);
                state->cpu = nanoseconds(CLOCK_PROCESS_CPUTIME_ID);
            }
            if (frame == 1 + warmUpFrames + measured) {
                const double wall = double(nanoseconds(CLOCK_MONOTONIC) - state->wall) / 1e6 / measured;
                const double cpu = double(nanoseconds(CLOCK_PROCESS_CPUTIME_ID) - state->cpu) / 1e6 / measured;
                std::fprintf(stderr, "frame-report frames=%d size=%dx%d wall_ms=%.3f cpu_ms=%.3f\n", measured,
                             window->width(), window->height(), wall, cpu);
                std::fflush(stderr);
            }
        },
        Qt::DirectConnection);
}

} // namespace Vexalo::Orvena::Viza
