// Camera frame to tracking values: 1280 x 720 YUYV frames of the drawn head at 30 fps from the
// scripted fake camera through the conversion, the camera handler, the image source, the shared
// analysis thread, the face tracker over the fiducial back-end and the face source up to
// parametersChanged. Every frame carries its number in its top strip, so each stage's time is
// taken for the frame it actually handles. Reports the p50 and p95 latency from the hand-over on
// the streaming thread over the frames that produced values, each stage's share, and the frames
// that produced none (those that waited behind another among them), apart from the warm-up
// frames; beside it the conversion plus the landmark call alone on the same frame in the same run.
#include <benchmark/benchmark.h>

#include <linux/videodev2.h>

#include <algorithm>
#include <chrono>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <utility>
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
// The first frames build the tracker's buffers; their times and losses are kept apart.
constexpr std::uint64_t kWarmupFrames = 5;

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

cam::synthetic::HeadPose benchPose()
{
    cam::synthetic::HeadPose pose;
    pose.yawDegrees = 15;
    return pose;
}

// The drawn head as the camera would deliver it.
std::vector<std::uint8_t> yuyvFrame()
{
    std::vector<std::uint8_t> rgb(std::size_t(kWidth) * kHeight * 3);
    cam::synthetic::drawPose(benchPose(), 1, kWidth, kHeight, rgb.data(), kWidth * 3);
    std::vector<std::uint8_t> argb(std::size_t(kWidth) * kHeight * 4);
    std::vector<std::uint8_t> yuyv(std::size_t(kWidth) * kHeight * 2);
    libyuv::RAWToARGB(rgb.data(), kWidth * 3, argb.data(), kWidth * 4, kWidth, kHeight);
    libyuv::ARGBToYUY2(argb.data(), kWidth * 4, yuyv.data(), kWidth * 2, kWidth, kHeight);
    return yuyv;
}

// Frame `number` of the drawn head. Below the number strip every frame is the same picture, so
// only the strip's rows are converted again (the streaming thread should spend little before the
// hand-over the latency is measured from). Streaming thread only.
class NumberedFrames
{
public:
    NumberedFrames()
        : m_picture(yuyvFrame())
        , m_rgb(std::size_t(kWidth) * kHeight * 3)
        , m_argb(std::size_t(kWidth) * cam::synthetic::stripHeight(kHeight) * 4)
    {
    }

    std::vector<std::uint8_t> operator()(std::uint64_t number)
    {
        const int strip = cam::synthetic::stripHeight(kHeight);
        cam::synthetic::drawPose(benchPose(), number, kWidth, kHeight, m_rgb.data(), kWidth * 3);
        std::vector<std::uint8_t> yuyv = m_picture;
        libyuv::RAWToARGB(m_rgb.data(), kWidth * 3, m_argb.data(), kWidth * 4, kWidth, strip);
        libyuv::ARGBToYUY2(m_argb.data(), kWidth * 4, yuyv.data(), kWidth * 2, kWidth, strip);
        return yuyv;
    }

private:
    std::vector<std::uint8_t> m_picture, m_rgb, m_argb;
};

// The number a converted frame carries in its strip.
std::optional<std::uint64_t> frameNumber(const QImage& image)
{
    if (image.isNull() || image.depth() < 24)
        return std::nullopt;
    const auto number = cam::synthetic::readFrameNumber(image.constBits(), image.width(), image.height(),
                                                        int(image.bytesPerLine()), image.depth() / 8);
    return number ? std::optional<std::uint64_t>(*number) : std::nullopt;
}

// When each stage handled one frame; a stage the frame never reached stays empty.
struct FrameTimes {
    std::optional<Clock::time_point> handedOver, emitted, trackStart, trackEnd, published;
    bool analysed = false;
    bool found = false;
};

// The times of every frame by its number, written from the streaming, GUI and analysis threads.
struct Timeline {
    void set(std::uint64_t number, std::optional<Clock::time_point> FrameTimes::*stage, Clock::time_point at)
    {
        std::lock_guard lock(mutex);
        frames[number].*stage = at;
    }

    std::mutex mutex;
    std::map<std::uint64_t, FrameTimes> frames;
};

double percentile(std::vector<double> values, int p)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, values.size() * std::size_t(p) / 100)];
}

// The program's face tracker with the time of each analysis taken around it, for the frame it
// analysed. The worker reports each analysis (its values or their loss, then frameProcessed)
// through queued signals in the order of the analyses, so the frames analysed wait here in that
// order until the face source's frameProcessed takes them.
class TimedTracker : public Fw::FaceTrackingInterface
{
public:
    explicit TimedTracker(Timeline& timeline) : timeline(timeline) {}

    QString name() const override { return mesh.name(); }
    bool process(const QImage& image, int index) override
    {
        const std::optional<std::uint64_t> number = frameNumber(image);
        const auto start = Clock::now();
        const bool found = mesh.process(image, index);
        const auto end = Clock::now();
        std::lock_guard lock(timeline.mutex);
        if (number) {
            FrameTimes& times = timeline.frames[*number];
            times.trackStart = start;
            times.trackEnd = end;
            times.analysed = true;
            times.found = found;
        }
        analysed.push_back(number);
        return found;
    }
    // The frame whose analysis the worker reported next (under the timeline's mutex).
    std::optional<std::uint64_t> takeAnalysed()
    {
        if (analysed.empty())
            return std::nullopt;
        const std::optional<std::uint64_t> number = analysed.front();
        analysed.pop_front();
        return number;
    }
    int state(int index) override { return mesh.state(index); }
    bool calibrate(const QImage& image, int index) override { return mesh.calibrate(image, index); }
    Fw::FaceParameters result(int index) override { return mesh.result(index); }
    Fw::AnalyzerDisplayInfo displayInfo(int index) override { return mesh.displayInfo(index); }
    void setAdjusterJson(const QJsonObject& json, int index) override { mesh.setAdjusterJson(json, index); }
    QJsonObject adjusterJson(int index) override { return mesh.adjusterJson(index); }
    bool isAdjusterJsonUpdated(int index) override { return mesh.isAdjusterJsonUpdated(index); }

    Vexalo::Orvena::Viza::MediaPipeFaceMesh mesh;
    Timeline& timeline;
    std::deque<std::optional<std::uint64_t>> analysed;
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
    auto backend = std::make_shared<cam::testing::FakeBackend>();
    Timeline timeline;
    auto frames = std::make_shared<NumberedFrames>();
    cam::testing::FakeDeviceScript script;
    script.info = {.id = "bench", .description = "Bench", .unavailable = {}};
    script.formats = {{V4L2_PIX_FMT_YUYV, kWidth, kHeight, {{1, 30}}}};
    script.frameMaker = [frames](const cam::StreamFormat&, std::uint64_t number) { return (*frames)(number); };
    script.beforeFrame = [&](std::uint64_t number) { timeline.set(number, &FrameTimes::handedOver, Clock::now()); };
    backend->addDevice(script);
    cam::setBackend(backend);

    for (auto _ : state) {
        {
            std::lock_guard lock(timeline.mutex);
            timeline.frames.clear();
        }
        auto tracker = std::make_shared<TimedTracker>(timeline);
        std::size_t measured = 0;
        // Values published since the last analysis the source heard of belong to the next one it
        // hears of: the worker sends an analysis' values before its frameProcessed.
        std::optional<Clock::time_point> published;
        {
            Vexalo::Orvena::Viza::FaceAnalyzerSource source(nullptr);
            source.setAnalyzer(tracker);
            QObject::connect(&source, &Vexalo::Orvena::Viza::AbstractTrackingSource::parametersChanged, &source,
                             [&](const Fw::SourceParameters& values) {
                                 if (values.size() > 1)
                                     published = Clock::now();
                             });
            QObject::connect(&source, &Vexalo::Orvena::Viza::FaceAnalyzerSource::frameProcessed, &source, [&] {
                const std::optional<Clock::time_point> at = std::exchange(published, std::nullopt);
                std::lock_guard lock(timeline.mutex);
                const std::optional<std::uint64_t> number = tracker->takeAnalysed();
                if (!number || !at)
                    return;
                FrameTimes& times = timeline.frames[*number];
                if (!times.found)
                    return;
                times.published = at;
                if (*number >= kWarmupFrames)
                    ++measured;
            });
            if (!source.setCameraId(QStringLiteral("bench"))) {
                state.SkipWithError("the fake camera did not open");
                break;
            }
            auto record = Vexalo::Orvena::Viza::acquireFaceAnalyzerThread(tracker, 0, QStringLiteral("bench"), {});
            QObject::connect(&record->source, &Vexalo::Orvena::Viza::ImageSource::updated, &record->source,
                             [&](const QImage& image) {
                                 const auto at = Clock::now();
                                 if (const std::optional<std::uint64_t> number = frameNumber(image))
                                     timeline.set(*number, &FrameTimes::emitted, at);
                             });
            QElapsedTimer timer;
            timer.start();
            while (timer.elapsed() < 20000 && measured < std::size_t(kFrames)) {
                QCoreApplication::processEvents(QEventLoop::AllEvents, 2);
                QThread::usleep(200);
            }
        }
        Vexalo::Orvena::Viza::finishAnalysisThreads();
        std::lock_guard lock(timeline.mutex);
        // Frames after the last one that produced values were still on their way when the run
        // ended; every earlier frame without values lost them for good.
        std::optional<std::uint64_t> last;
        for (const auto& [number, times] : timeline.frames)
            if (times.published)
                last = number;
        std::vector<double> total, convert, toWorker, track, toSource;
        const auto ms = [](Clock::time_point a, Clock::time_point b) {
            return std::chrono::duration<double, std::milli>(b - a).count();
        };
        int dropped = 0, droppedInWarmup = 0, waitedBehindAnother = 0, withoutFace = 0;
        for (const auto& [number, t] : timeline.frames) {
            if (!last || number > *last)
                break;
            const bool complete = t.handedOver && t.emitted && t.trackStart && t.trackEnd && t.published;
            if (number < kWarmupFrames) {
                droppedInWarmup += !t.published;
                continue;
            }
            if (!complete) {
                ++dropped;
                if (t.emitted && !t.analysed)
                    ++waitedBehindAnother;
                else if (t.analysed && !t.found)
                    ++withoutFace;
                continue;
            }
            total.push_back(ms(*t.handedOver, *t.published));
            convert.push_back(ms(*t.handedOver, *t.emitted));
            toWorker.push_back(ms(*t.emitted, *t.trackStart));
            track.push_back(ms(*t.trackStart, *t.trackEnd));
            toSource.push_back(ms(*t.trackEnd, *t.published));
        }
        if (total.size() < 20) {
            state.SkipWithError("too few frames produced tracking values");
            break;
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
        state.counters["frames"] = double(total.size());
        // After the warm-up: frames that produced no values, and among them those announced but
        // never analysed because a newer one was already pending, and those analysed without a face.
        state.counters["frames_dropped"] = dropped;
        state.counters["frames_skipped"] = waitedBehindAnother;
        state.counters["frames_without_face"] = withoutFace;
        state.counters["frames_dropped_warmup"] = droppedInWarmup;
    }
    cam::setBackend(nullptr);
}
BENCHMARK(BM_CameraFrameToTrackingValues)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
