// The face tracker on a 1280 x 720 frame of the drawn head through the fiducial back-end, beside
// the back-end call alone on the same pixels in the same run: the tracker's own share of the
// time and its allocations per frame.
#include <benchmark/benchmark.h>

#include <chrono>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include "camera/SyntheticCamera.h"
#include "landmarks/LandmarkLibrary.h"
#include "support/AllocationCounter.h"
#include "tracking/mediapipe/FaceTracker.h"
#include "tracking/mediapipe/ModelFiles.h"

namespace {

namespace mp = Vexalo::Orvena::MediaPipe;
using Clock = std::chrono::steady_clock;
constexpr int kWidth = 1280, kHeight = 720;

// A program folder whose face configuration picks the fiducial back-end, with the built library.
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
    QTemporaryDir dir;
};

QImage drawnFrame()
{
    QImage image(kWidth, kHeight, QImage::Format_RGB888);
    platform::camera::synthetic::HeadPose pose;
    pose.yawDegrees = 15;
    pose.pitchDegrees = 5;
    platform::camera::synthetic::drawPose(pose, 1, kWidth, kHeight, image.bits(), int(image.bytesPerLine()));
    return image;
}

void BM_FaceTrackerBesideBackend(benchmark::State& state)
{
    FiducialProgram program;
    const QImage frame = drawnFrame();
    auto tracker = mp::FaceTracker::create();
    auto library = platform::landmarks::LandmarkLibrary::load(mp::libraryFilePath());
    if (!tracker->hasHandle() || !library) {
        state.SkipWithError("the landmark library could not be created");
        return;
    }
    const mp_facemesh_config config{tracker->modelPath().c_str(), 1, 0.5f, 0.75f, 1, 1};
    mp_handle handle = 0;
    if ((*library)->facemeshCreate(&config, &handle) != 0) {
        state.SkipWithError("the back-end could not be created");
        return;
    }
    constexpr int kRounds = 20;
    // Warm up both, so buffers and samplers exist before counting.
    for (int i = 0; i < 5; ++i) {
        tracker->processImage(frame);
        benchmark::DoNotOptimize(tracker->parameters());
    }
    double backendSeconds = 0, trackerSeconds = 0;
    std::uint64_t allocations = 0, frames = 0;
    for (auto _ : state) {
        auto start = Clock::now();
        for (int i = 0; i < kRounds; ++i) {
            const mp_landmark* landmarks = nullptr;
            std::uint64_t count = 0;
            (*library)->facemeshProcess(handle, frame.constBits(), kWidth, kHeight);
            (*library)->facemeshGetLandmarks(handle, &landmarks, &count);
            benchmark::DoNotOptimize(landmarks);
        }
        backendSeconds += std::chrono::duration<double>(Clock::now() - start).count();

        start = Clock::now();
        const Viza::Bench::AllocationScope scope;
        for (int i = 0; i < kRounds; ++i) {
            tracker->processImage(frame);
            if (tracker->landmarkCount() > 0) {
                benchmark::DoNotOptimize(tracker->parameters());
                benchmark::DoNotOptimize(tracker->landmark(1));
                benchmark::DoNotOptimize(tracker->calibrationDue());
            }
        }
        allocations += scope.count();
        trackerSeconds += std::chrono::duration<double>(Clock::now() - start).count();
        frames += kRounds;
    }
    (*library)->facemeshDestroy(handle);
    state.counters["backend_ms"] = backendSeconds * 1000.0 / double(frames);
    state.counters["tracker_ms"] = trackerSeconds * 1000.0 / double(frames);
    state.counters["tracker_share_percent"] = 100.0 * (trackerSeconds - backendSeconds) / trackerSeconds;
    state.counters["allocations_per_frame"] = double(allocations) / double(frames);
    state.counters["face_found"] = tracker->landmarkCount() > 0 ? 1 : 0;
    mp::setProgramDirectory(QString());
}
BENCHMARK(BM_FaceTrackerBesideBackend)->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace
