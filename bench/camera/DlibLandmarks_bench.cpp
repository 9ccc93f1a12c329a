// The dlib back-end on 640 x 480 and 1280 x 720 camera frames (the head of OpenCV's example
// portrait, made as large as a webcam shows a face, and a room with nobody in it): the first
// frame through the detector and the shape predictor; the steady state, where a followed box
// stands in for the detector on most frames; a head that sways and tilts as a person's does in
// front of a webcam; a 30 fps camera showing nobody, its frames handed over as the analysis
// thread does (the newest one when the last is done, the others dropped); the ten seconds after
// a face left; and beside them decoding the same frame from JPEG alone. The goal: on average at
// most 25 % of one core at 30 fps, and no frame dropped while the search looks for a face. Each
// case reports the mean, the median and the 95th percentile per frame beside its goal.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <string>
#include <vector>

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>

#include "landmarks/LandmarkLibrary.h"

namespace {

using platform::landmarks::LandmarkLibrary;

const char* kPortrait = "/usr/share/doc/opencv-doc/examples/data/messi5.jpg";
const char* kRoom = "/usr/share/doc/opencv-doc/examples/data/home.jpg";
const char* kModel = "/usr/share/dlib/shape_predictor_68_face_landmarks.dat";
constexpr double kFrameMs = 1000.0 / 30.0;
constexpr double kGoalCoreShare = 0.25;
// The frame shapes measured: a webcam's 4:3 and its 16:9 at 720p (benchmark argument 0 and 1).
constexpr int kShapes[][2] = {{640, 480}, {1280, 720}};
// Frames of the swaying head: two seconds at 30 fps.
constexpr int kSwayFrames = 60;

// The portrait's head at `headShare` of the frame's height (the portrait's head is 62 pixels
// wide), turned counter-clockwise by `roll` degrees and moved `shift` pixels from the middle.
QImage headFrame(const QImage& portrait, int width, int height, double roll = 0, QPointF shift = {})
{
    QImage frame(width, height, QImage::Format_RGB888);
    frame.fill(Qt::black);
    QPainter painter(&frame);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.translate(QPointF(width / 2.0, height / 2.0) + shift);
    painter.rotate(-roll);
    // About 180 pixels of a 480-pixel picture, as a person half a metre from a webcam.
    const double scale = 5.0 * height / 480.0;
    painter.scale(scale, scale);
    painter.translate(-245, -112);
    painter.drawImage(QPointF(0, 0), portrait);
    return frame;
}

struct Shape
{
    QImage frame;             // RGB888, tightly packed
    QImage room;              // the same, nobody in view
    std::vector<QImage> sway; // the head swaying and tilting
};

struct Fixture
{
    QByteArray jpeg;
    std::vector<Shape> shapes;
    std::string configuration;
    std::shared_ptr<const LandmarkLibrary> library;
    std::string error;

    Fixture()
    {
        const QImage portrait = QImage(QString::fromUtf8(kPortrait)).convertToFormat(QImage::Format_RGB888);
        const QImage room = QImage(QString::fromUtf8(kRoom)).convertToFormat(QImage::Format_RGB888);
        if (portrait.isNull() || room.isNull() || !QFile::exists(QString::fromUtf8(kModel))) {
            error = "install opencv-doc and libdlib-data";
            return;
        }
        for (const auto& [width, height] : kShapes) {
            Shape shape{headFrame(portrait, width, height),
                        room.scaled(width, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation),
                        {}};
            // A tilt of 10 degrees either way and a sway of a twentieth of the picture, once
            // in two seconds.
            for (int i = 0; i < kSwayFrames; ++i) {
                const double phase = 2 * std::numbers::pi * i / kSwayFrames;
                shape.sway.push_back(headFrame(portrait, width, height, 10 * std::sin(phase),
                                               QPointF(width / 20.0 * std::sin(2 * phase), 0)));
            }
            shapes.push_back(std::move(shape));
        }
        QBuffer buffer(&jpeg);
        buffer.open(QIODevice::WriteOnly);
        shapes.front().frame.save(&buffer, "JPEG", 90);
        configuration = QDir::temp().filePath(QStringLiteral("dlib-bench.task")).toStdString();
        QFile file(QString::fromStdString(configuration));
        file.open(QIODevice::WriteOnly | QIODevice::Truncate);
        file.write(QByteArray("backend = dlib\nmodel = ") + kModel + "\n");
        file.close();
        auto loaded = LandmarkLibrary::load(VIZA_LANDMARK_LIBRARY);
        if (!loaded) {
            error = loaded.error();
            return;
        }
        library = *loaded;
    }

    mp_handle create() const
    {
        const mp_facemesh_config config{configuration.c_str(), 1, 0.5f, 0.75f, 1, 1};
        mp_handle handle = 0;
        return library->facemeshCreate(&config, &handle) == 0 ? handle : 0;
    }

    bool process(mp_handle handle, const QImage& picture) const
    {
        const mp_landmark* points = nullptr;
        std::uint64_t count = 0;
        return library->facemeshProcess(handle, picture.constBits(), picture.width(), picture.height()) == 0 &&
               library->facemeshGetLandmarks(handle, &points, &count) == 0 && count > 0;
    }

    // Frames of `picture` until the search has found its face.
    bool settle(mp_handle handle, const QImage& picture) const
    {
        for (int i = 0; i < 200; ++i) {
            if (process(handle, picture))
                return true;
        }
        return false;
    }
};

double millisecondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// The mean, median, 95th percentile and longest of the times per frame, and the share of one
// core they take at 30 fps, as counters and as a line beside the goal.
void reportFrames(benchmark::State& state, std::vector<double> ms, const std::string& more = {})
{
    if (ms.empty())
        return;
    std::sort(ms.begin(), ms.end());
    double sum = 0;
    for (const double t : ms)
        sum += t;
    const double mean = sum / double(ms.size());
    const double median = ms[ms.size() / 2];
    const double p95 = ms[std::min(ms.size() - 1, ms.size() * 95 / 100)];
    const double share = mean / kFrameMs;
    state.counters["mean_ms"] = mean;
    state.counters["median_ms"] = median;
    state.counters["p95_ms"] = p95;
    state.counters["max_ms"] = ms.back();
    state.counters["core_share_at_30fps"] = share;
    state.counters["goal_core_share"] = kGoalCoreShare;
    char line[256];
    std::snprintf(line, sizeof line, "mean %.1f ms, p95 %.1f ms: %.0f%% of a core at 30 fps (goal <= %.0f%%)%s", mean,
                  p95, 100 * share, 100 * kGoalCoreShare, share <= kGoalCoreShare ? "" : " MISSED");
    state.SetLabel(line + more);
}

const Fixture& fixture()
{
    static Fixture f;
    return f;
}

const Shape& shapeOf(const benchmark::State& state)
{
    return fixture().shapes[std::size_t(state.range(0))];
}

void BM_DecodeFrameAlone(benchmark::State& state)
{
    const Fixture& f = fixture();
    if (!f.error.empty())
        return state.SkipWithError(f.error.c_str());
    for (auto _ : state) {
        QImage decoded = QImage::fromData(f.jpeg, "JPEG");
        benchmark::DoNotOptimize(decoded.constBits());
    }
}
BENCHMARK(BM_DecodeFrameAlone)->Unit(benchmark::kMillisecond);

// A fresh handle each time: the whole picture searched, then the points placed. The model file
// is loaded once and shared, as the program's trackers share it.
void BM_FirstFrameDetectorAndPredictor(benchmark::State& state)
{
    const Fixture& f = fixture();
    if (!f.error.empty())
        return state.SkipWithError(f.error.c_str());
    const mp_handle keeper = f.create(); // holds the loaded model
    for (auto _ : state) {
        state.PauseTiming();
        const mp_handle handle = f.create();
        state.ResumeTiming();
        if (!f.process(handle, shapeOf(state).frame))
            state.SkipWithError("no face found");
        state.PauseTiming();
        f.library->facemeshDestroy(handle);
        state.ResumeTiming();
    }
    f.library->facemeshDestroy(keeper);
}
BENCHMARK(BM_FirstFrameDetectorAndPredictor)->Unit(benchmark::kMillisecond)->DenseRange(0, 1);

// One handle on a stream of frames: the followed box, and the detector near it every few frames.
void BM_SteadyStateFollowedBox(benchmark::State& state)
{
    const Fixture& f = fixture();
    if (!f.error.empty())
        return state.SkipWithError(f.error.c_str());
    const QImage& frame = shapeOf(state).frame;
    const mp_handle handle = f.create();
    if (!f.settle(handle, frame))
        return state.SkipWithError("no face found");
    std::vector<double> ms;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const bool found = f.process(handle, frame);
        ms.push_back(millisecondsSince(start));
        if (!found)
            state.SkipWithError("the face was lost");
    }
    reportFrames(state, std::move(ms));
    f.library->facemeshDestroy(handle);
}
BENCHMARK(BM_SteadyStateFollowedBox)->Unit(benchmark::kMillisecond)->MinTime(2.0)->DenseRange(0, 1);

// A head that sways and tilts, frame after frame: the followed box moves with it, and the
// detector confirms it where it moved.
void BM_SwayingHead(benchmark::State& state)
{
    const Fixture& f = fixture();
    if (!f.error.empty())
        return state.SkipWithError(f.error.c_str());
    const std::vector<QImage>& sway = shapeOf(state).sway;
    const mp_handle handle = f.create();
    if (!f.settle(handle, sway.front()))
        return state.SkipWithError("no face found");
    std::vector<double> ms;
    std::size_t next = 0;
    long lost = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        lost += !f.process(handle, sway[next]);
        ms.push_back(millisecondsSince(start));
        next = (next + 1) % sway.size();
    }
    state.counters["frames_without_face"] = double(lost);
    reportFrames(state, std::move(ms), ", " + std::to_string(lost) + " frames without the face");
    f.library->facemeshDestroy(handle);
}
BENCHMARK(BM_SwayingHead)->Unit(benchmark::kMillisecond)->Iterations(600)->DenseRange(0, 1);

// A 30 fps camera showing nobody for 30 s, on a clock of its own: a frame comes every 33.3 ms;
// when the analysis of one is done, the newest frame that came is analysed next, and those that
// came before it are dropped. The search for a face runs all the while.
void BM_NobodyInViewAt30Fps(benchmark::State& state)
{
    const Fixture& f = fixture();
    if (!f.error.empty())
        return state.SkipWithError(f.error.c_str());
    const QImage& room = shapeOf(state).room;
    const mp_handle handle = f.create();
    std::vector<double> ms;
    double now = 0; // the camera's clock, in milliseconds
    long next = 0;  // the first frame not yet analysed or dropped
    long dropped = 0;
    long found = 0;
    for (auto _ : state) {
        long newest = long(now / kFrameMs);
        if (newest < next) {
            newest = next; // idle until it comes
            now = double(next) * kFrameMs;
        }
        dropped += newest - next;
        const auto start = std::chrono::steady_clock::now();
        found += f.process(handle, room);
        const double took = millisecondsSince(start);
        ms.push_back(took);
        now += took;
        next = newest + 1;
    }
    f.library->facemeshDestroy(handle);
    if (found > 0)
        return state.SkipWithError("a face was found in the empty room");
    state.counters["frames"] = double(next);
    state.counters["frames_dropped"] = double(dropped);
    state.counters["goal_frames_dropped"] = 0;
    reportFrames(state, std::move(ms),
                 ", " + std::to_string(dropped) + " of " + std::to_string(next) + " frames dropped (goal 0)" +
                     (dropped == 0 ? "" : " MISSED"));
}
BENCHMARK(BM_NobodyInViewAt30Fps)->Unit(benchmark::kMillisecond)->Iterations(900)->DenseRange(0, 1);

// The ten seconds after a face left a 30 fps camera's picture: the search goes on, and the frames
// between its steps look where the face was lost.
void BM_AfterTheFaceLeft(benchmark::State& state)
{
    const Fixture& f = fixture();
    if (!f.error.empty())
        return state.SkipWithError(f.error.c_str());
    const Shape& shape = shapeOf(state);
    std::vector<double> ms;
    long found = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const mp_handle handle = f.create();
        const bool seen = f.settle(handle, shape.frame);
        state.ResumeTiming();
        if (!seen) {
            state.SkipWithError("no face found");
            break;
        }
        for (int i = 0; i < 300; ++i) {
            const auto start = std::chrono::steady_clock::now();
            found += f.process(handle, shape.room);
            ms.push_back(millisecondsSince(start));
        }
        state.PauseTiming();
        f.library->facemeshDestroy(handle);
        state.ResumeTiming();
    }
    if (found > 0)
        return state.SkipWithError("a face was found in the empty room");
    reportFrames(state, std::move(ms));
}
BENCHMARK(BM_AfterTheFaceLeft)->Unit(benchmark::kMillisecond)->Iterations(3)->DenseRange(0, 1);

} // namespace

// The picture formats come from Qt's plug-ins, which an application object finds.
int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
