// The dlib back-end on one 640 x 480 camera frame (the head of OpenCV's example portrait, made
// as large as a webcam shows a face): the frame through the detector and the shape predictor,
// as on a first frame; the steady state, where a followed box stands in for the detector on
// most frames; and beside them decoding the same frame from JPEG alone. The goal: a 30 fps
// camera tracked at its own rate on one core, the tracking under 30 % of it (10 ms a frame).
#include <benchmark/benchmark.h>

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
const char* kModel = "/usr/share/dlib/shape_predictor_68_face_landmarks.dat";

struct Fixture
{
    QByteArray jpeg;
    QImage frame; // RGB888, tightly packed
    std::string configuration;
    std::shared_ptr<const LandmarkLibrary> library;
    std::string error;

    Fixture()
    {
        const QImage portrait(QString::fromUtf8(kPortrait));
        if (portrait.isNull() || !QFile::exists(QString::fromUtf8(kModel))) {
            error = "install opencv-doc and libdlib-data";
            return;
        }
        // The head at about 180 pixels, as a person half a metre from a webcam.
        frame = QImage(640, 480, QImage::Format_RGB888);
        frame.fill(Qt::black);
        QPainter painter(&frame);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.translate(320, 240);
        painter.scale(5.0, 5.0);
        painter.translate(-245, -112);
        painter.drawImage(QPointF(0, 0), portrait);
        painter.end();
        QBuffer buffer(&jpeg);
        buffer.open(QIODevice::WriteOnly);
        frame.save(&buffer, "JPEG", 90);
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

    bool process(mp_handle handle) const
    {
        const mp_landmark* points = nullptr;
        std::uint64_t count = 0;
        return library->facemeshProcess(handle, frame.constBits(), frame.width(), frame.height()) == 0 &&
               library->facemeshGetLandmarks(handle, &points, &count) == 0 && count > 0;
    }
};

const Fixture& fixture()
{
    static Fixture f;
    return f;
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
        if (!f.process(handle))
            state.SkipWithError("no face found");
        state.PauseTiming();
        f.library->facemeshDestroy(handle);
        state.ResumeTiming();
    }
    f.library->facemeshDestroy(keeper);
}
BENCHMARK(BM_FirstFrameDetectorAndPredictor)->Unit(benchmark::kMillisecond);

// One handle on a stream of frames: the followed box, and the detector near it every few frames.
void BM_SteadyStateFollowedBox(benchmark::State& state)
{
    const Fixture& f = fixture();
    if (!f.error.empty())
        return state.SkipWithError(f.error.c_str());
    const mp_handle handle = f.create();
    f.process(handle);
    for (auto _ : state) {
        if (!f.process(handle))
            state.SkipWithError("the face was lost");
    }
    // The share of one core a 30 fps camera costs.
    state.counters["core_share_at_30fps"] = benchmark::Counter(
        double(state.iterations()) / 30.0, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    f.library->facemeshDestroy(handle);
}
BENCHMARK(BM_SteadyStateFollowedBox)->Unit(benchmark::kMillisecond)->MinTime(2.0);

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
