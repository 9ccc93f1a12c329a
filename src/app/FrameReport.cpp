#include "app/FrameReport.h"

#include <cstdint>
#include <cstdio>
#include <ctime>
#include <memory>

#include <unistd.h>

#include <QDir>
#include <QFile>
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

// The least warm-up from the first frame, in ns.
std::int64_t warmUpTime()
{
    static const std::int64_t time = [] {
        bool ok = false;
        const int value = qEnvironmentVariableIntValue("VIZA_REPORT_AFTER_MS", &ok);
        return ok && value > 0 ? std::int64_t(value) * 1000000 : std::int64_t(0);
    }();
    return time;
}

// The CPU time the process's threads have run, in ns, by what they do: the GUI thread (the
// process's first), the face and hand analysis threads, the scene graph's render thread.
struct ThreadTimes
{
    std::int64_t gui = 0;
    std::int64_t tracker = 0;
    std::int64_t render = 0;
};

ThreadTimes threadTimes()
{
    ThreadTimes times;
    const QString tasks = QStringLiteral("/proc/self/task");
    const QString gui = QString::number(getpid());
    for (const QString& tid : QDir(tasks).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile schedstat(tasks + QLatin1Char('/') + tid + QStringLiteral("/schedstat"));
        QFile comm(tasks + QLatin1Char('/') + tid + QStringLiteral("/comm"));
        if (!schedstat.open(QIODevice::ReadOnly) || !comm.open(QIODevice::ReadOnly))
            continue;
        // The first figure is the time the thread ran, in nanoseconds.
        const std::int64_t ran = schedstat.readAll().split(' ').value(0).toLongLong();
        const QByteArray name = comm.readAll().trimmed();
        if (tid == gui)
            times.gui += ran;
        else if (name == "FaceAnalyzer" || name == "HandsAnalyzer")
            times.tracker += ran;
        else if (name == "QSGRenderThread")
            times.render += ran;
    }
    return times;
}

} // namespace

void reportFramesIfAsked(QQuickWindow* window, std::function<bool()> modelDrawn)
{
    const int measured = requestedFrames();
    if (!window || measured == 0)
        return;
    struct State
    {
        int frames = 0;
        // The frame being made draws a model, and one has been shown.
        bool modelFrame = false;
        bool firstShown = false;
        // The frame the measured ones start after, once the warm-up is over.
        int start = 0;
        std::int64_t first = 0;
        QMetaObject::Connection watch;
        std::int64_t wall = 0;
        std::int64_t cpu = 0;
        ThreadTimes threads;
    };
    auto state = std::make_shared<State>();
    state->modelFrame = !modelDrawn;
    if (modelDrawn) {
        // Synchronisation and swap both come on the render thread, one after the other.
        state->watch = QObject::connect(
            window, &QQuickWindow::afterSynchronizing, window,
            [state, modelDrawn = std::move(modelDrawn)] {
                if (!state->modelFrame && modelDrawn()) {
                    state->modelFrame = true;
                    QObject::disconnect(state->watch);
                }
            },
            Qt::DirectConnection);
    }
    // frameSwapped comes on the render thread; the counting stays there, in one connection.
    QObject::connect(
        window, &QQuickWindow::frameSwapped, window,
        [window, state, measured] {
            const int frame = ++state->frames;
            if (state->modelFrame && !state->firstShown) {
                state->firstShown = true;
                std::fprintf(stderr, "frame-report first-frame realtime_ns=%lld\n",
                             static_cast<long long>(nanoseconds(CLOCK_REALTIME)));
                std::fflush(stderr);
            }
            if (frame == 1)
                state->first = nanoseconds(CLOCK_MONOTONIC);
            if (state->start == 0 && frame >= 1 + warmUpFrames &&
                nanoseconds(CLOCK_MONOTONIC) - state->first >= warmUpTime()) {
                state->start = frame;
                state->threads = threadTimes();
                state->wall = nanoseconds(CLOCK_MONOTONIC);
                state->cpu = nanoseconds(CLOCK_PROCESS_CPUTIME_ID);
            }
            if (state->start > 0 && frame == state->start + measured) {
                const std::int64_t elapsed = nanoseconds(CLOCK_MONOTONIC) - state->wall;
                const double wall = double(elapsed) / 1e6 / measured;
                const double cpu = double(nanoseconds(CLOCK_PROCESS_CPUTIME_ID) - state->cpu) / 1e6 / measured;
                const ThreadTimes now = threadTimes();
                // Milliseconds of CPU per second of the run.
                const auto rate = [elapsed](std::int64_t from, std::int64_t to) {
                    return elapsed > 0 ? double(to - from) / double(elapsed) * 1000.0 : 0.0;
                };
                std::fprintf(stderr,
                             "frame-report frames=%d size=%dx%d wall_ms=%.3f cpu_ms=%.3f gui_ms_per_s=%.2f "
                             "tracker_ms_per_s=%.2f render_ms_per_s=%.2f\n",
                             measured, window->width(), window->height(), wall, cpu, rate(state->threads.gui, now.gui),
                             rate(state->threads.tracker, now.tracker), rate(state->threads.render, now.render));
                std::fflush(stderr);
            }
        },
        Qt::DirectConnection);
}

} // namespace Vexalo::Orvena::Viza
