// Camera frame to tracking values: 1280 x 720 YUYV frames of the drawn head at 30 fps from the
// scripted fake camera through the conversion, the camera handler, the image source, the shared
// analysis thread, the face tracker over the fiducial back-end and the face source up to
// parametersChanged. Reports the p50 and p95 latency from the hand-over on the streaming thread,
// each stage's share, and frames that waited behind another, beside the conversion plus the
// landmark call alone on the same frame in the same run.
#include <benchmark/benchmark.h>

#include <linux/videodev2.h>

#include <algorithm>
#include <chrono>
#include <mutex>
#include <vector>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QTemporaryDir>
#include <QThread>

#include <libyuv/convert_argb.h>
#include <libyuv/convert_from_argb.h>

#include "camera/SyntheticCamera.h"
#include "camera/testing/FakeBackend.h"
#include "landmarks/LandmarkLibrary.h"
#include "tracking/camera/AnalysisThreads.h"
#include "tracking/camera/FaceAnalyzerSource.h"
#include "tracking/camera/FaceAnalyzerWorker.h"
#include "tracking/camera/MediaPipeFaceMesh.h"
#include "tracking/mediapipe/ModelFiles.h"

namespace {

namespace cam = platform::camera;
namespace mp = Vexalo::Orvena::MediaPipe;
namespace Fw = Vexalo::Orvena::Framework;
using Clock = std::chrono::steady_clock;
constexpr int kWidth = 1280, kHeight = 720, kFrames = 150;

QGuiApplication& application()
{
    static int argc = 1;
    static char name[] = "camera_tracking_latency_bench";
    static char* argv[] = {name, nullptr};
    static QGuiApplication app(argc, argv);
    return app;
}

struct FiducialProgram {
    FiducialProgram()
    {
        QDir(dir.path()).mkpath(QStringLiteral("mediapipe/models"));
        QFile::link(QStringLiteral(VIZA_PROGRAM_DIR "/mediapipe/libmediapipe.so"),
                    dir.filePath(QStringLiteral("mediapipe/libmediapipe.so")));
        QFile task(dir.filePath(QStringLiteral("mediapipe/models/face_landmarker_2.task")));
        task.open(QIODevice::WriteOnly);
        task.write("backend = fiducial\n");
        task.close();
        mp::setProgramDirectory(dir.path());
    }
    ~FiducialProgram() { mp::setProgramDirectory(QString()); }
    QTemporaryDir dir;
};

// The drawn head as the camera would deliver it.
std::vector<std::uint8_t> yuyvFrame()
{
    std::vector<std::uint8_t> rgb(std::size_t(kWidth) * kHeight * 3);
    cam::synthetic::HeadPose pose;
    pose.yawDegrees = 15;
    cam::synthetic::drawPose(pose, 1, kWidth, kHeight, rgb.data(), kWidth * 3);
    std::vector<std::uint8_t> argb(std::size_t(kWidth) * kHeight * 4);
    std::vector<std::uint8_t> yuyv(std::size_t(kWidth) * kHeight * 2);
    libyuv::RAWToARGB(rgb.data(), kWidth * 3, argb.data(), kWidth * 4, kWidth, kHeight);
    libyuv::ARGBToYUY2(argb.data(), kWidth * 4, yuyv.data(), kWidth * 2, kWidth, kHeight);
    return yuyv;
}

double percentile(std::vector<double> values, int p)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, values.size() * std::size_t(p) / 100)];
}

// The program's face tracker with the time of each analysis taken around it.
class TimedTracker : public Fw::FaceTrackingInterface
{
public:
    QString name() const override { return mesh.name(); }
    bool process(const QImage& image, int index) override
    {
        const auto start = Clock::now();
        const bool found = mesh.process(image, index);
        std::lock_guard lock(mutex);
        starts.push_back(start);
        ends.push_back(Clock::now());
        return found;
    }
    int state(int index) override { return mesh.state(index); }
    bool calibrate(const QImage& image, int index) override { return mesh.calibrate(image, index); }
    Fw::FaceParameters result(int index) override { return mesh.result(index); }
    Fw::AnalyzerDisplayInfo displayInfo(int index) override { return mesh.displayInfo(index); }
    void setAdjusterJson(const QJsonObject& json, int index) override { mesh.setAdjusterJson(json, index); }
    QJsonObject adjusterJson(int index) override { return mesh.adjusterJson(index); }
    bool isAdjusterJsonUpdated(int index) override { return mesh.isAdjusterJsonUpdated(index); }

    Vexalo::Orvena::Viza::MediaPipeFaceMesh mesh;
    std::mutex mutex;
    std::vector<Clock::time_point> starts, ends;
};

void BM_ConversionAndLandmarkCallAlone(benchmark::State& state)
{
    FiducialProgram program;
    const auto yuyv = yuyvFrame();
    auto library = platform::landmarks::LandmarkLibrary::load(mp::libraryFilePath());
    const std::string model = mp::modelFilePath(QStringLiteral("face_landmarker_2.task"));
    const mp_facemesh_config config{model.c_str(), 1, 0.5f, 0.75f, 1, 1};
    mp_handle handle = 0;
    if (!library || (*library)->facemeshCreate(&config, &handle) != 0) {
        state.SkipWithError("the landmark library could not be created");
        return;
    }
    std::vector<std::uint8_t> argb(std::size_t(kWidth) * kHeight * 4);
    std::vector<std::uint8_t> rgb(std::size_t(kWidth) * kHeight * 3);
    std::uint64_t found = 0;
    for (auto _ : state) {
        libyuv::YUY2ToARGB(yuyv.data(), kWidth * 2, argb.data(), kWidth * 4, kWidth, kHeight);
        libyuv::ARGBToRAW(argb.data(), kWidth * 4, rgb.data(), kWidth * 3, kWidth, kHeight);
        const mp_landmark* landmarks = nullptr;
        std::uint64_t count = 0;
        (*library)->facemeshProcess(handle, rgb.data(), kWidth, kHeight);
        (*library)->facemeshGetLandmarks(handle, &landmarks, &count);
        found += count > 0;
        benchmark::DoNotOptimize(landmarks);
    }
    (*library)->facemeshDestroy(handle);
    state.counters["face_found"] = found > 0 ? 1 : 0;
}
BENCHMARK(BM_ConversionAndLandmarkCallAlone)->Unit(benchmark::kMillisecond);

void BM_CameraFrameToTrackingValues(benchmark::State& state)
{
    application();
    FiducialProgram program;
    const auto yuyv = yuyvFrame();
    auto backend = std::make_shared<cam::testing::FakeBackend>();
    std::mutex mutex;
    std::vector<Clock::time_point> handedOver;
    cam::testing::FakeDeviceScript script;
    script.info = {"bench", "Bench"};
    script.formats = {{V4L2_PIX_FMT_YUYV, kWidth, kHeight, {{1, 30}}}};
    script.frameMaker = [&](const cam::StreamFormat&, std::uint64_t) { return yuyv; };
    script.beforeFrame = [&](std::uint64_t) {
        std::lock_guard lock(mutex);
        handedOver.push_back(Clock::now());
    };
    backend->addDevice(script);
    cam::setBackend(backend);

    for (auto _ : state) {
        auto tracker = std::make_shared<TimedTracker>();
        std::vector<Clock::time_point> emitted, published;
        {
            Vexalo::Orvena::Viza::FaceAnalyzerSource source(nullptr);
            source.setAnalyzer(tracker);
            QObject::connect(&source, &Vexalo::Orvena::Viza::AbstractTrackingSource::parametersChanged, &source,
                             [&](const Fw::SourceParameters& values) {
                                 if (values.size() > 1)
                                     published.push_back(Clock::now());
                             });
            if (!source.setCameraId(QStringLiteral("bench"))) {
                state.SkipWithError("the fake camera did not open");
                break;
            }
            auto record = Vexalo::Orvena::Viza::acquireFaceAnalyzerThread(tracker, 0, QStringLiteral("bench"), {});
            QObject::connect(&record->source, &Vexalo::Orvena::Viza::ImageSource::updated, &record->source,
                             [&](const QImage&) { emitted.push_back(Clock::now()); });
            QElapsedTimer timer;
            timer.start();
            while (timer.elapsed() < 20000 && published.size() < std::size_t(kFrames)) {
                QCoreApplication::processEvents(QEventLoop::AllEvents, 2);
                QThread::usleep(200);
            }
        }
        Vexalo::Orvena::Viza::finishAnalysisThreads();
        std::lock_guard lock(mutex);
        std::lock_guard trackerLock(tracker->mutex);
        const std::size_t frames = std::min({handedOver.size(), emitted.size(), tracker->starts.size(), published.size()});
        if (frames < 20) {
            state.SkipWithError("too few frames reached the source");
            break;
        }
        // Skip the first frames (the tracker's first frame builds its buffers).
        std::vector<double> total, convert, toWorker, track, toSource;
        const auto ms = [](Clock::time_point a, Clock::time_point b) {
            return std::chrono::duration<double, std::milli>(b - a).count();
        };
        for (std::size_t i = 5; i < frames; ++i) {
            total.push_back(ms(handedOver[i], published[i]));
            convert.push_back(ms(handedOver[i], emitted[i]));
            toWorker.push_back(ms(emitted[i], tracker->starts[i]));
            track.push_back(ms(tracker->starts[i], tracker->ends[i]));
            toSource.push_back(ms(tracker->ends[i], published[i]));
        }
        const auto mean = [](const std::vector<double>& v) {
            double sum = 0;
            for (double x : v)
                sum += x;
            return sum / double(v.size());
        };
        const double all = mean(total);
        state.counters["latency_p50_ms"] = percentile(total, 50);
        state.counters["latency_p95_ms"] = percentile(total, 95);
        state.counters["share_conversion_handler_percent"] = 100.0 * mean(convert) / all;
        state.counters["share_queue_to_worker_percent"] = 100.0 * mean(toWorker) / all;
        state.counters["share_face_tracker_percent"] = 100.0 * mean(track) / all;
        state.counters["share_queue_to_source_percent"] = 100.0 * mean(toSource) / all;
        // Frames announced but never analysed: each waited behind a newer one and was dropped.
        state.counters["frames_skipped"] = double(emitted.size() - tracker->starts.size());
        state.counters["frames"] = double(frames);
        handedOver.clear();
    }
    cam::setBackend(nullptr);
}
BENCHMARK(BM_CameraFrameToTrackingValues)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
