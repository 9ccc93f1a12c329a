// The face tracker over the dlib back-end on real pixels: a clip made from one photograph that
// Debian ships (turned and moved the way a head tilts and shifts), played by a scripted camera
// through the camera handler, the analysis thread, the face tracker and the face source.
#include <linux/videodev2.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <ctime>
#include <functional>
#include <map>
#include <mutex>
#include <numeric>
#include <optional>
#include <vector>

#include <gtest/gtest.h>

#include <QFile>
#include <QPainter>
#include <QSignalSpy>
#include <QTransform>

#include "../capture/FakeCameras.h"
#include "../mediapipe/LandmarkFixture.h"
#include "CameraTestSupport.h"
#include "support/CaptureLog.h"
#include "tracking/TrackingClock.h"
#include "tracking/camera/FaceAnalyzerSource.h"
#include "tracking/camera/MediaPipeFaceMesh.h"
#include "tracking/mediapipe/FaceTracker.h"

namespace {

// An RGB888 picture's rows as the camera sends them, without the rows' padding.
std::vector<std::uint8_t> rgbBytes(const QImage& frame)
{
    std::vector<std::uint8_t> bytes;
    for (int y = 0; y < frame.height(); ++y)
        bytes.insert(bytes.end(), frame.constScanLine(y), frame.constScanLine(y) + frame.width() * 3);
    return bytes;
}

using Vexalo::Orvena::Framework::FaceParameters;
using Vexalo::Orvena::Framework::SourceParameters;
using Vexalo::Orvena::Framework::TrackingClock;
using Vexalo::Orvena::MediaPipe::FaceTracker;
using Vexalo::Orvena::Viza::AbstractTrackingSource;
using Vexalo::Orvena::Viza::FaceAnalyzerSource;
using Vexalo::Orvena::Viza::MediaPipeFaceMesh;

const QString kPortrait = QStringLiteral("/usr/share/doc/opencv-doc/examples/data/messi5.jpg");
const QString kModel = QStringLiteral("/usr/share/dlib/shape_predictor_68_face_landmarks.dat");
constexpr int kSide = 320;

QString dlibTask()
{
    return QStringLiteral("backend = dlib\nmodel = %1\n").arg(kModel);
}

#define REQUIRE_PORTRAIT_AND_MODEL()                                                             \
    if (!QFile::exists(kPortrait))                                                               \
        GTEST_SKIP() << "OpenCV's example pictures are missing: install the package opencv-doc"; \
    if (!QFile::exists(kModel))                                                                  \
    GTEST_SKIP() << "the face shape predictor is missing: install the package libdlib-data"

// The portrait's head made `scale` times as large (62 pixels wide at 1) in a width x height
// picture, turned counter-clockwise by `roll` degrees about itself and placed at `at`.
QImage placedHead(const QImage& portrait, int width, int height, double roll, QPointF at, double scale = 2.0)
{
    QImage frame(width, height, QImage::Format_RGB888);
    frame.fill(Qt::black);
    QPainter painter(&frame);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QPointF head(245, 112); // in the 548 x 342 portrait
    painter.translate(at);
    painter.rotate(-roll);
    painter.scale(scale, scale);
    painter.translate(-head);
    painter.drawImage(QPointF(0, 0), portrait);
    return frame;
}

// One frame of the clip: the head in a square picture, turned by `roll` and moved `shift` pixels
// to the right.
QImage clipFrame(const QImage& portrait, double roll, double shift)
{
    return placedHead(portrait, kSide, kSide, roll, QPointF(kSide / 2.0 + shift, kSide / 2.0));
}

// More frames than a whole search for a face takes on any camera's picture: the search reads a
// part of the picture on every other frame.
constexpr int kWholeSearch = 100;

// The program's face tracker behind a test's look at the frames it is given.
class WatchedFaceMesh : public Vexalo::Orvena::Framework::FaceTrackingInterface
{
public:
    QString name() const override { return mesh.name(); }
    int state(int index) override { return mesh.state(index); }
    bool calibrate(const QImage& image, int index) override { return mesh.calibrate(image, index); }
    FaceParameters result(int index) override { return mesh.result(index); }
    Vexalo::Orvena::Framework::AnalyzerDisplayInfo displayInfo(int index) override { return mesh.displayInfo(index); }
    void setAdjusterJson(const QJsonObject& json, int index) override { mesh.setAdjusterJson(json, index); }
    QJsonObject adjusterJson(int index) override { return mesh.adjusterJson(index); }
    bool isAdjusterJsonUpdated(int index) override { return mesh.isAdjusterJsonUpdated(index); }

protected:
    MediaPipeFaceMesh mesh;
};

// The program's face tracker, noting whether it saw a face in the last frame it was given.
class SeeingFaceMesh : public WatchedFaceMesh
{
public:
    bool process(const QImage& image, int index) override
    {
        const bool found = mesh.process(image, index);
        seen = found;
        return found;
    }

    std::atomic<bool> seen{false};
};

// The tracking path's clock stands for a 30 fps camera's while a clip plays: it moves on by a
// frame with each frame the camera sends, so the face source's holds and blends span the same
// frames however long the analysis takes.
class CameraClock
{
public:
    static constexpr std::int64_t kFrameTicks = 10'000'000 / 30; // 100-ns ticks
    CameraClock()
        : ticks(TrackingClock::nowTicks()),
          previous(TrackingClock::setSource([this] { return ticks.load(); }))
    {}
    ~CameraClock() { TrackingClock::setSource(previous); }
    void nextFrame() { ticks += kFrameTicks; }

private:
    std::atomic<std::int64_t> ticks;
    TrackingClock::Source previous;
};

// What the face source published for each frame of a clip, and whether the tracker saw a face
// in it.
struct Played
{
    std::vector<SourceParameters> values;
    std::vector<bool> seen;
};

// The values the face source publishes for each frame of a clip, played one frame at a time by
// a scripted camera through the camera handler, the analysis thread and the face tracker; the
// clip's first frame is shown until the face source found its face, and the clip ends early
// after the first values for which `last` is true.
Played playThroughFaceSource(const std::vector<QImage>& clip,
                             const std::function<bool(const SourceParameters&)>& last = {})
{
    Played played;
    std::vector<SourceParameters>& values = played.values;
    const QSize size = clip.front().size();
    CameraClock clock;
    AnalysisThreadsGuard threads;
    FakeCameras cameras;
    auto device = script("clip-cam", {caps(V4L2_PIX_FMT_RGB24, size.width(), size.height())}, false);
    std::atomic<std::size_t> showing{0};
    device.frameMaker = [&clip, &showing](const platform::camera::StreamFormat&, std::uint64_t) {
        const QImage& frame = clip[std::min(showing.load(), clip.size() - 1)];
        return rgbBytes(frame);
    };
    cameras.backend->addDevice(device);
    LandmarkProgram program(dlibTask());
    auto mesh = std::make_shared<SeeingFaceMesh>();

    FaceAnalyzerSource source(nullptr);
    source.setAnalyzer(mesh);
    QSignalSpy published(&source, &AbstractTrackingSource::parametersChanged);
    QSignalSpy processed(&source, &FaceAnalyzerSource::frameProcessed);
    EXPECT_TRUE(source.setCameraId(QStringLiteral("clip-cam")));
    if (!waitFor([&] { return cameras.openedDevice("clip-cam") != nullptr; }))
        return played;
    // One frame at a time, so the analysis skips none.
    auto play = [&](qsizetype frames) {
        published.clear();
        clock.nextFrame();
        cameras.openedDevice("clip-cam")->push();
        if (!waitFor([&] { return processed.count() == frames; }, 60000)) {
            ADD_FAILURE() << "frame " << frames << " was not analysed";
            return false;
        }
        // The frame's values, if any, came before the word that it was analysed: the worker
        // sends both to this thread in that order. A face source that has published its loss
        // says nothing more until the face is back, and its last values stand.
        if (!published.isEmpty())
            values.push_back(published.last().first().value<SourceParameters>());
        else
            values.push_back(values.empty() ? SourceParameters{} : values.back());
        played.seen.push_back(mesh->seen);
        return true;
    };
    qsizetype frames = 0;
    do {
        values.clear();
        played.seen.clear();
        if (frames == kWholeSearch) {
            ADD_FAILURE() << "the clip's first face was never found";
            return played;
        }
        if (!play(++frames))
            return played;
    } while (values.back().value(QStringLiteral("FaceFound")) != 1.0f);
    for (std::size_t i = 1; i < clip.size() && !(last && last(values.back())); ++i) {
        showing = i;
        if (!play(++frames))
            return played;
    }
    return played;
}

struct Step
{
    double roll;
    double shift;
};

TEST(DlibClip, HeadAnglesAndPlaceFollowTheClip)
{
    REQUIRE_PORTRAIT_AND_MODEL();
    const QImage portrait = QImage(kPortrait).convertToFormat(QImage::Format_RGB888);
    ASSERT_FALSE(portrait.isNull());
    // Upright, tilted one way, the other way, then moved to the right.
    std::vector<Step> steps;
    for (int i = 0; i < 4; ++i)
        steps.push_back({0, 0});
    for (int i = 1; i <= 5; ++i)
        steps.push_back({3.0 * i, 0});
    for (int i = 0; i < 4; ++i)
        steps.push_back({15, 0});
    for (int i = 1; i <= 10; ++i)
        steps.push_back({15 - 3.0 * i, 0});
    for (int i = 0; i < 4; ++i)
        steps.push_back({-15, 0});
    for (int i = 1; i <= 10; ++i)
        steps.push_back({-15 + 1.5 * i, 6.0 * i});
    for (int i = 0; i < 4; ++i)
        steps.push_back({0, 60});
    std::vector<QImage> clip;
    for (const Step& step : steps)
        clip.push_back(clipFrame(portrait, step.roll, step.shift));

    const std::vector<SourceParameters> values = playThroughFaceSource(clip).values;
    ASSERT_EQ(values.size(), clip.size());

    auto mean = [&](const char* name, std::size_t first, std::size_t count) {
        double sum = 0;
        for (std::size_t i = first; i < first + count; ++i) {
            EXPECT_EQ(values[i].value(QStringLiteral("FaceFound")), 1.0f) << i;
            sum += values[i].value(QString::fromUtf8(name));
        }
        return sum / double(count);
    };
    const double upright = mean("Roll", 0, 4);
    const double uprightX = mean("PositionX", 0, 4);
    EXPECT_NEAR(mean("Roll", 9, 4) - upright, 15.0, 4.0);
    EXPECT_NEAR(mean("Roll", 23, 4) - upright, -15.0, 4.0);
    EXPECT_NEAR(mean("Roll", 37, 4) - upright, 0.0, 4.0);
    // The head moved 60 of 320 pixels to the right: the position goes the other way.
    EXPECT_NEAR(mean("PositionX", 37, 4) - uprightX, -60.0 / kSide, 0.05);
    // The tilt and the place pass through the frames between in order, never jumping back.
    int jumps = 0;
    for (std::size_t i = 1; i < values.size(); ++i) {
        const float previous = values[i - 1].value(QStringLiteral("Roll"));
        const float now = values[i].value(QStringLiteral("Roll"));
        jumps += std::abs(now - previous) > 8.0f;
        jumps += std::abs(values[i].value(QStringLiteral("PositionX")) -
                          values[i - 1].value(QStringLiteral("PositionX"))) > 0.05f;
    }
    EXPECT_EQ(jumps, 0);
}

// What the tracker gives for one frame, and the raw measures behind the eyes and the mouth.
struct Reading
{
    bool found = false;
    FaceParameters values;
    FaceTracker::Measures measures;
};

Reading read(FaceTracker& tracker, const QImage& frame)
{
    tracker.processImage(frame);
    Reading reading;
    reading.found = tracker.found();
    if (reading.found) {
        reading.values = tracker.parameters();
        reading.measures = tracker.measures();
    }
    return reading;
}

// The frame shown until the tracker's search found its face.
Reading settle(FaceTracker& tracker, const QImage& frame)
{
    Reading reading;
    for (int i = 0; i < kWholeSearch && !reading.found; ++i)
        reading = read(tracker, frame);
    return reading;
}

TEST(DlibClip, TiltNodEyesAndMouthReadTheSameOnEveryFrameShape)
{
    REQUIRE_PORTRAIT_AND_MODEL();
    const QImage portrait = QImage(kPortrait).convertToFormat(QImage::Format_RGB888);
    LandmarkProgram program(dlibTask());
    // The same head in pixels on a square, a 4:3 and a 16:9 picture of one width, tilted in
    // steps of 5 degrees through every stop, as far as 40 degrees, held for three frames at each.
    const QSize shapes[] = {{640, 640}, {640, 480}, {640, 360}};
    const double stops[] = {0, 10, 20, 30, 40, 20, 0, -10, -20, -30, -40};
    std::map<std::pair<int, int>, Reading> held; // (shape, stop) -> the last frame held there
    for (int shape = 0; shape < 3; ++shape) {
        const QSize size = shapes[shape];
        auto tracker = FaceTracker::create();
        ASSERT_TRUE(
            settle(*tracker, placedHead(portrait, size.width(), size.height(), 0, QPointF(320, size.height() / 2.0)))
                .found);
        double roll = 0;
        auto frame = [&](double at) {
            const Reading reading = read(
                *tracker, placedHead(portrait, size.width(), size.height(), at, QPointF(320, size.height() / 2.0)));
            EXPECT_TRUE(reading.found) << size.width() << "x" << size.height() << " at " << at;
            return reading;
        };
        for (const double stop : stops) {
            while (std::abs(stop - roll) > 0.1) {
                roll += stop > roll ? 5 : -5;
                frame(roll);
            }
            Reading reading;
            for (int i = 0; i < 3; ++i)
                reading = frame(stop);
            held.emplace(std::pair{shape, int(stop)}, reading);
        }
    }
    const Reading& upright = held.at({0, 0});
    for (const auto& [key, reading] : held) {
        const auto [shape, stop] = key;
        SCOPED_TRACE(testing::Message() << shapes[shape].width() << "x" << shapes[shape].height() << " tilted "
                                        << stop);
        const Reading& square = held.at({0, stop});
        const FaceParameters& v = reading.values;
        EXPECT_NEAR(v[FaceParameters::Roll] - upright.values[FaceParameters::Roll], stop, 3.0);
        // Past 30 degrees the head frame's yaw and pitch grow with the tilt, and small differences
        // of the fit grow with them.
        if (std::abs(stop) > 30)
            continue;
        // The predictor places lids and lips to about a pixel, which is what the bands allow.
        EXPECT_NEAR(v[FaceParameters::Pitch], square.values[FaceParameters::Pitch], 2.5);
        EXPECT_NEAR(v[FaceParameters::Yaw], square.values[FaceParameters::Yaw], 2.5);
        EXPECT_NEAR(reading.measures.eyeLeft, square.measures.eyeLeft, 0.05);
        EXPECT_NEAR(reading.measures.eyeRight, square.measures.eyeRight, 0.05);
        EXPECT_NEAR(reading.measures.mouthOpen, square.measures.mouthOpen, 0.2);
        EXPECT_NEAR(v[FaceParameters::EyeOpenLeft], square.values[FaceParameters::EyeOpenLeft], 0.3);
        EXPECT_NEAR(v[FaceParameters::EyeOpenRight], square.values[FaceParameters::EyeOpenRight], 0.3);
    }
}

TEST(DlibClip, AFrontalFaceReadsFrontalAnywhereInThePicture)
{
    REQUIRE_PORTRAIT_AND_MODEL();
    const QImage portrait = QImage(kPortrait).convertToFormat(QImage::Format_RGB888);
    LandmarkProgram program(dlibTask());
    // The head of a 640 x 480 picture in its middle and towards each corner.
    const QPointF places[] = {{320, 240}, {470, 320}, {170, 320}, {470, 160}, {170, 160}, {520, 380}, {120, 100}};
    std::vector<std::pair<double, double>> angles; // yaw, pitch
    for (const QPointF& at : places) {
        auto tracker = FaceTracker::create();
        ASSERT_TRUE(settle(*tracker, placedHead(portrait, 640, 480, 0, at)).found) << at.x() << ", " << at.y();
        double yaw = 0, pitch = 0;
        for (int i = 0; i < 4; ++i) {
            const Reading reading = read(*tracker, placedHead(portrait, 640, 480, 0, at));
            ASSERT_TRUE(reading.found) << at.x() << ", " << at.y();
            yaw += reading.values[FaceParameters::Yaw] / 4;
            pitch += reading.values[FaceParameters::Pitch] / 4;
        }
        angles.emplace_back(yaw, pitch);
    }
    for (std::size_t i = 1; i < angles.size(); ++i) {
        SCOPED_TRACE(testing::Message() << places[i].x() << ", " << places[i].y());
        EXPECT_NEAR(angles[i].first, angles[0].first, 3.0);
        EXPECT_NEAR(angles[i].second, angles[0].second, 3.0);
    }
}

TEST(DlibClip, AFaceThatLeavesIsLostWithinTwoFrames)
{
    REQUIRE_PORTRAIT_AND_MODEL();
    const QImage portrait = QImage(kPortrait).convertToFormat(QImage::Format_RGB888);
    LandmarkProgram program(dlibTask());
    const QImage centred = placedHead(portrait, 640, 480, 0, QPointF(320, 240));
    QImage black(640, 480, QImage::Format_RGB888);
    black.fill(Qt::black);
    QImage dim = centred;
    for (int y = 0; y < dim.height(); ++y) {
        uchar* row = dim.scanLine(y);
        for (int x = 0; x < dim.width() * 3; ++x)
            row[x] = uchar(row[x] / 40);
    }
    struct Case
    {
        const char* name;
        std::function<QImage(int)> away; // frame i after the face began to leave
        std::size_t seen;                // how many of them still show the whole face
        std::size_t gone;                // the first of them without a face in the picture
    };
    const Case cases[] = {
        {"out of the picture at once", [&](int) { return placedHead(portrait, 640, 480, 0, QPointF(-300, 240)); }, 0,
         0},
        {"the camera covered", [&](int) { return black; }, 0, 0},
        {"the light gone", [&](int) { return dim; }, 0, 0},
        // 40 pixels a frame: the head's middle leaves the picture on the eighth frame.
        {"slid out sideways", [&](int i) { return placedHead(portrait, 640, 480, 0, QPointF(280 - 40 * i, 240)); }, 4,
         7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto tracker = FaceTracker::create();
        ASSERT_TRUE(settle(*tracker, centred).found);
        for (int i = 0; i < 6; ++i)
            ASSERT_TRUE(read(*tracker, centred).found) << i;
        std::vector<bool> found;
        for (int i = 0; i < 12; ++i)
            found.push_back(read(*tracker, c.away(i)).found);
        for (std::size_t i = 0; i < c.seen; ++i)
            EXPECT_TRUE(found[i]) << "frame " << i;
        // Lost by the second frame without a face, and never found again.
        for (std::size_t i = c.gone + 1; i < found.size(); ++i)
            EXPECT_FALSE(found[i]) << "frame " << i;
    }
}

TEST(DlibClip, TheFaceSourceHoldsTheLastValuesWhileTheFaceIsAway)
{
    REQUIRE_PORTRAIT_AND_MODEL();
    const QImage portrait = QImage(kPortrait).convertToFormat(QImage::Format_RGB888);
    // The head in the middle, then gone from the picture; the last frame repeats until the face
    // source has published the loss.
    std::vector<QImage> clip(6, placedHead(portrait, 640, 480, 0, QPointF(320, 240)));
    clip.resize(400, placedHead(portrait, 640, 480, 0, QPointF(-300, 240)));
    const std::vector<SourceParameters> values = playThroughFaceSource(clip, [](const SourceParameters& values) {
                                                     return values.value(QStringLiteral("FaceFound")) == 0.0f;
                                                 }).values;
    ASSERT_GT(values.size(), std::size_t(6));
    ASSERT_LT(values.size(), clip.size()) << "the loss was never published";
    const SourceParameters& last = values[5];
    ASSERT_EQ(last.value(QStringLiteral("FaceFound")), 1.0f);
    for (std::size_t i = 6; i < values.size(); ++i) {
        EXPECT_EQ(values[i].value(QStringLiteral("FaceFound")), i + 1 == values.size() ? 0.0f : 1.0f) << i;
        for (const QString& name :
             {QStringLiteral("Yaw"), QStringLiteral("Pitch"), QStringLiteral("Roll"), QStringLiteral("PositionX"),
              QStringLiteral("PositionY"), QStringLiteral("EyeOpenLeft"), QStringLiteral("EyeOpenRight"),
              QStringLiteral("MouthOpen")})
            EXPECT_EQ(values[i].value(name), last.value(name)) << name.toStdString() << " at " << i;
    }
}

// One of the clips a head goes through in a 640 x 480 picture: its frames, the head's tilt in
// each, and the first frame the face is gone from, where it goes.
struct HeadClip
{
    const char* name;
    std::vector<QImage> frames;
    std::vector<double> tilt;
    std::optional<std::size_t> gone;
    bool poseStays = true; // the head neither tilts nor turns: its angles stay the upright head's
};

// The portrait turned counter-clockwise by `roll` about its head, placed at `at` in 640 x 480,
// each channel scaled by `light`.
QImage headFrame(const QImage& portrait, double roll, QPointF at, double light = 1.0)
{
    QImage frame = placedHead(portrait, 640, 480, roll, at);
    if (light < 1.0) {
        for (int y = 0; y < frame.height(); ++y) {
            uchar* row = frame.scanLine(y);
            for (int x = 0; x < frame.width() * 3; ++x)
                row[x] = uchar(std::lround(row[x] * light));
        }
    }
    return frame;
}

// Frames of a still head a clip begins with: the tracker's first levels for the eyes and the
// mouth come from its first frames of a face, and the values step once they have come.
constexpr int kStill = 15;

// A still head, then `moving` frames made by `frame(i)`; `gone(i)` says whether the face has left
// the picture in moving frame i.
HeadClip headClip(const char* name, const QImage& still, int moving, const std::function<QImage(int)>& frame,
                  const std::function<double(int)>& tilt, const std::function<bool(int)>& gone)
{
    HeadClip clip{name, std::vector<QImage>(kStill, still), std::vector<double>(kStill, 0.0), std::nullopt};
    for (int i = 0; i < moving; ++i) {
        clip.frames.push_back(frame(i));
        clip.tilt.push_back(tilt(i));
        if (!clip.gone && gone(i))
            clip.gone = clip.frames.size() - 1;
    }
    return clip;
}

TEST(DlibClip, AHeadSlidingOutFadingOrTiltingGivesTrueValuesOrNone)
{
    REQUIRE_PORTRAIT_AND_MODEL();
    const QImage portrait = QImage(kPortrait).convertToFormat(QImage::Format_RGB888);
    ASSERT_FALSE(portrait.isNull());
    // 4 pixels a frame is a slow slide at 30 fps; 2 degrees a frame a quick but ordinary tilt.
    constexpr double kSlide = 4.0, kTiltStep = 2.0;
    const auto upright = [](int) { return 0.0; };
    const auto never = [](int) { return false; };
    std::vector<HeadClip> clips;
    // The head's middle (between the eyes) leaves the picture at its edge; the clip goes on until
    // the whole head is out.
    clips.push_back(headClip(
        "slides out to the left", headFrame(portrait, 0, {200, 240}), 75,
        [&](int i) {
            return headFrame(portrait, 0, {200 - kSlide * (i + 1), 240});
        },
        upright, [&](int i) { return 200 - kSlide * (i + 1) <= 0; }));
    clips.push_back(headClip(
        "slides out to the right", headFrame(portrait, 0, {440, 240}), 75,
        [&](int i) {
            return headFrame(portrait, 0, {440 + kSlide * (i + 1), 240});
        },
        upright, [&](int i) { return 440 + kSlide * (i + 1) >= 640; }));
    // The light stepped down to nothing over 20 frames, then the dark held.
    clips.push_back(headClip(
        "fades to dark", headFrame(portrait, 0, {320, 240}), 34,
        [&](int i) {
            return headFrame(portrait, 0, {320, 240}, std::max(0.0, 1.0 - (i + 1) / 20.0));
        },
        upright, [](int i) { return i + 1 >= 20; }));
    for (const double side : {1.0, -1.0}) {
        const auto tilt = [=](int i) { return side * std::min(60.0, kTiltStep * (i + 1)); };
        clips.push_back(headClip(
            side > 0 ? "tilts to +60 degrees" : "tilts to -60 degrees", headFrame(portrait, 0, {320, 240}), 40,
            [&, tilt](int i) {
                return headFrame(portrait, tilt(i), {320, 240});
            },
            tilt, never));
        clips.back().poseStays = false;
    }

    // The face source eases into its loss over a quarter of a second, unless the face was moving
    // fast; a 30 fps camera sends this many frames meanwhile.
    constexpr std::size_t kHoldFrames = 8;
    // What a real head moving that slowly changes from one frame to the next, with the fit's
    // own unrest: degrees (beside the tilt's own step, which a tilted head's yaw and nod take a
    // part of), picture widths and heights, and the eyes' and mouth's ranges, as fast as a blink.
    constexpr float kAngleStep = 4.0f, kPlaceStep = 0.02f, kFeatureStep = 0.5f;
    // How far from the upright head's a value that comes from the head itself may read.
    constexpr float kTrueAngle = 5.0f, kTrueRoll = 4.0f;

    for (const HeadClip& clip : clips) {
        SCOPED_TRACE(clip.name);
        const Played played = playThroughFaceSource(clip.frames);
        ASSERT_EQ(played.values.size(), clip.frames.size());
        const std::vector<SourceParameters>& values = played.values;
        auto value = [&](std::size_t i, int type) { return values[i].value(FaceParameters::typeName(type)); };
        // The upright head's values, from the still frames after the first levels came.
        constexpr std::size_t kSettled = kStill - 4;
        double uprightYaw = 0, uprightPitch = 0, uprightRoll = 0;
        for (std::size_t i = kSettled; i < kStill; ++i) {
            ASSERT_TRUE(played.seen[i]) << i;
            uprightYaw += value(i, FaceParameters::Yaw) / 4;
            uprightPitch += value(i, FaceParameters::Pitch) / 4;
            uprightRoll += value(i, FaceParameters::Roll) / 4;
        }
        for (std::size_t i = kSettled + 1; i < values.size(); ++i) {
            SCOPED_TRACE(testing::Message() << "frame " << i << ", tilt " << clip.tilt[i]);
            if (!played.seen[i]) {
                // Away: whatever the source eases or drops, the values stay those of the last frame.
                for (int type = FaceParameters::Yaw; type < FaceParameters::Count; ++type)
                    EXPECT_EQ(value(i, type), value(i - 1, type)) << FaceParameters::typeName(type).toStdString();
                continue;
            }
            EXPECT_EQ(value(i, FaceParameters::FaceFound), 1.0f);
            if (played.seen[i - 1]) {
                const double tiltStep = std::abs(clip.tilt[i] - clip.tilt[i - 1]);
                for (const int type : {FaceParameters::Yaw, FaceParameters::Pitch, FaceParameters::Roll})
                    EXPECT_LE(std::abs(value(i, type) - value(i - 1, type)), tiltStep + kAngleStep)
                        << FaceParameters::typeName(type).toStdString();
                for (const int type : {FaceParameters::PositionX, FaceParameters::PositionY})
                    EXPECT_LE(std::abs(value(i, type) - value(i - 1, type)), kPlaceStep)
                        << FaceParameters::typeName(type).toStdString();
                // The eyes and the mouth of a head tilted steeply are read by levels learnt upright
                // until the levels of that pose have come: they are bound only while the head's
                // pose stays.
                if (clip.poseStays) {
                    for (const int type :
                         {FaceParameters::EyeOpenLeft, FaceParameters::EyeOpenRight, FaceParameters::MouthOpen})
                        EXPECT_LE(std::abs(value(i, type) - value(i - 1, type)), kFeatureStep)
                            << FaceParameters::typeName(type).toStdString();
                }
            }
            // Found, the roll is the head's, never the other way.
            EXPECT_NEAR(value(i, FaceParameters::Roll) - uprightRoll, clip.tilt[i], kTrueRoll);
            if (clip.poseStays) {
                EXPECT_NEAR(value(i, FaceParameters::Yaw), uprightYaw, kTrueAngle);
                EXPECT_NEAR(value(i, FaceParameters::Pitch), uprightPitch, kTrueAngle);
            }
        }
        if (clip.gone) {
            for (std::size_t i = *clip.gone + 1; i < values.size(); ++i) {
                EXPECT_FALSE(played.seen[i])
                    << "the tracker still sees a face in frame " << i << ", the face gone in " << *clip.gone;
                if (i >= *clip.gone + 1 + kHoldFrames) {
                    EXPECT_EQ(value(i, FaceParameters::FaceFound), 0.0f) << "frame " << i;
                }
            }
        }
    }
}

// The program's face tracker, noting the number of each frame it is given (drawn into the
// frame's first two pixels).
class NumberingFaceMesh : public WatchedFaceMesh
{
public:
    QString name() const override { return QStringLiteral("Numbering FaceMesh"); }
    bool process(const QImage& image, int index) override
    {
        {
            std::lock_guard lock(mutex);
            numbers.push_back(image.pixelColor(0, 0).red() + 256 * image.pixelColor(1, 0).red());
        }
        const double before = threadSeconds();
        const bool found = mesh.process(image, index);
        const double spent = threadSeconds() - before;
        std::lock_guard lock(mutex);
        costs.push_back(spent);
        return found;
    }

    std::vector<int> processed()
    {
        std::lock_guard lock(mutex);
        return numbers;
    }
    // The analysing thread's own processor time for each frame, in seconds: what the analysis
    // costs, whatever else the machine is doing.
    std::vector<double> spent()
    {
        std::lock_guard lock(mutex);
        return costs;
    }

private:
    static double threadSeconds()
    {
        timespec now{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
        return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
    }
    std::mutex mutex;
    std::vector<int> numbers;
    std::vector<double> costs;
};

TEST(DlibClip, WithNobodyInViewTheSearchHoldsNoFrameBack)
{
    REQUIRE_PORTRAIT_AND_MODEL();
    // A room without anyone in it, from a camera that sends 30 frames a second by itself: the
    // search for a face goes on all the while, spread evenly over the frames. A search of the
    // whole picture at once held the analysis of one frame for about 190 ms, some twenty times
    // an average frame's, and the five or six frames that came meanwhile were never analysed.
    // The frames' costs are compared by the analysing thread's own processor time, so a loaded
    // or sanitized machine, where every frame costs more, reads the same. A crowded machine can
    // still charge one frame several times its work (its memory served late, its caches cold on
    // another core: one frame of 90 ms among frames of 17 in one of thirty runs at twice as many
    // processes as cores), so the second costliest frame is what is bounded: the whole search
    // came back every few dozen frames, so several frames would be held.
    const QString roomPicture = QStringLiteral("/usr/share/doc/opencv-doc/examples/data/home.jpg");
    const QImage room = QImage(roomPicture)
                            .convertToFormat(QImage::Format_RGB888)
                            .scaled(640, 480, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    ASSERT_FALSE(room.isNull());
    AnalysisThreadsGuard threads;
    FakeCameras cameras;
    auto device = script("room-cam", {{V4L2_PIX_FMT_RGB24, 640, 480, {{1, 30}}}});
    device.frameMaker = [&room](const platform::camera::StreamFormat&, std::uint64_t number) {
        QImage frame = room;
        frame.setPixelColor(0, 0, QColor(int(number % 256), 0, 0));
        frame.setPixelColor(1, 0, QColor(int(number / 256 % 256), 0, 0));
        return rgbBytes(frame);
    };
    cameras.backend->addDevice(device);
    LandmarkProgram program(dlibTask());
    auto mesh = std::make_shared<NumberingFaceMesh>();
    FaceAnalyzerSource source(nullptr);
    source.setAnalyzer(mesh);
    QSignalSpy published(&source, &AbstractTrackingSource::parametersChanged);
    ASSERT_TRUE(source.setCameraId(QStringLiteral("room-cam")));
    // Frames that came while the tracker was still being built are not counted: from the first
    // one analysed, three whole searches.
    constexpr int kFrames = 200;
    ASSERT_TRUE(waitFor([&] { return !mesh->processed().empty(); }, 60000));
    const int first = mesh->processed().front();
    ASSERT_TRUE(
        waitFor([&] { return !mesh->processed().empty() && mesh->processed().back() >= first + kFrames; }, 120000));
    const std::vector<int> numbers = mesh->processed();
    const std::vector<double> spent = mesh->spent();
    ASSERT_GE(spent.size(), numbers.size() - 1);
    std::vector<double> costs;
    for (std::size_t i = 1; i < numbers.size() && i < spent.size() && numbers[i] <= first + kFrames; ++i) {
        ASSERT_GT(numbers[i], numbers[i - 1]) << "frames out of order";
        costs.push_back(spent[i]);
    }
    ASSERT_GT(costs.size(), 10u);
    const double mean = std::accumulate(costs.begin(), costs.end(), 0.0) / double(costs.size());
    std::sort(costs.begin(), costs.end(), std::greater<>());
    EXPECT_LE(costs[1], 5 * mean) << "two frames took " << costs[0] * 1000 << " and " << costs[1] * 1000
                                  << " ms of the analysing thread, the frames " << mean * 1000 << " ms on average";
    // Nobody was found, and the face source said so.
    ASSERT_FALSE(published.isEmpty());
    EXPECT_EQ(published.last().first().value<SourceParameters>().value(QStringLiteral("FaceFound")), 0.0f);
}

// The angles the tracker reads for a still frame, once found: the mean of four frames.
struct Angles
{
    double yaw = 0, pitch = 0, roll = 0;
};

std::optional<Angles> stillAngles(FaceTracker& tracker, const QImage& frame)
{
    if (!settle(tracker, frame).found)
        return std::nullopt;
    Angles angles;
    for (int i = 0; i < 4; ++i) {
        const Reading reading = read(tracker, frame);
        if (!reading.found)
            return std::nullopt;
        angles.yaw += reading.values[FaceParameters::Yaw] / 4;
        angles.pitch += reading.values[FaceParameters::Pitch] / 4;
        angles.roll += reading.values[FaceParameters::Roll] / 4;
    }
    return angles;
}

// The frame shapes a webcam sends, each with the head at a webcam's size and a far one's.
struct FrameShape
{
    QSize size;
    double scale; // of the portrait's head, 62 pixels wide at 1
};
const FrameShape kFrameShapes[] = {{{640, 480}, 2.0}, {{640, 480}, 3.5},  {{640, 360}, 2.0},
                                   {{480, 480}, 2.5}, {{1280, 720}, 2.0}, {{1280, 720}, 4.0}};

// How far from the true tilt a found face's roll may read: the fit's own unrest, well short of
// the tens of degrees of a shape placed upright on a tilted face.
constexpr double kTrueTilt = 5.0;

TEST(DlibClip, AFaceFirstSeenTiltedReadsItsTrueTiltOrIsNotFound)
{
    REQUIRE_PORTRAIT_AND_MODEL();
    const QImage portrait = QImage(kPortrait).convertToFormat(QImage::Format_RGB888);
    LandmarkProgram program(dlibTask());
    // A head first seen tilted, still, for longer than a whole search: a face the shape predictor
    // read upright, or tilted the wrong way, was found and lost every few frames.
    const double tilts[] = {30, -30, 40, -40, 47, -47, 55, -55};
    for (const FrameShape& shape :
         {kFrameShapes[0], kFrameShapes[2], kFrameShapes[3], kFrameShapes[4], kFrameShapes[5]}) {
        const QSize size = shape.size;
        const QPointF middle(size.width() / 2.0, size.height() / 2.0);
        auto upright = FaceTracker::create();
        const auto base =
            stillAngles(*upright, placedHead(portrait, size.width(), size.height(), 0, middle, shape.scale));
        ASSERT_TRUE(base) << size.width() << "x" << size.height();
        for (const double tilt : tilts) {
            SCOPED_TRACE(testing::Message()
                         << size.width() << "x" << size.height() << ", head at " << shape.scale << ", tilted " << tilt);
            const QImage frame = placedHead(portrait, size.width(), size.height(), tilt, middle, shape.scale);
            auto tracker = FaceTracker::create();
            std::optional<int> first;
            for (int i = 0; i < kWholeSearch + 20; ++i) {
                const Reading reading = read(*tracker, frame);
                if (reading.found) {
                    EXPECT_NEAR(reading.values[FaceParameters::Roll] - base->roll, tilt, kTrueTilt) << "frame " << i;
                    if (!first)
                        first = i;
                } else if (first) {
                    ADD_FAILURE() << "found on frame " << *first << ", lost on frame " << i;
                    break;
                }
            }
            // As far as the detector's tilted filters reach, the face is found.
            if (std::abs(tilt) <= 30) {
                EXPECT_TRUE(first);
            }
        }
    }
}

TEST(DlibClip, AHeadCutFromOneTiltToAnotherReadsOneOrTheOther)
{
    REQUIRE_PORTRAIT_AND_MODEL();
    const QImage portrait = QImage(kPortrait).convertToFormat(QImage::Format_RGB888);
    LandmarkProgram program(dlibTask());
    // A cut in the camera's picture (or a head thrown over in one frame): the followed box is
    // turned the old way on a face turned the new way, where the predictor reads anything.
    const struct
    {
        double from, to;
    } cuts[] = {{30, -30}, {-30, 30}, {0, 30}, {0, -30}, {0, 40}, {0, -40}, {40, -20}, {-45, 15}};
    for (const FrameShape& shape : {kFrameShapes[0], kFrameShapes[4]}) {
        const QSize size = shape.size;
        const QPointF middle(size.width() / 2.0, size.height() / 2.0);
        auto upright = FaceTracker::create();
        const auto base =
            stillAngles(*upright, placedHead(portrait, size.width(), size.height(), 0, middle, shape.scale));
        ASSERT_TRUE(base);
        for (const auto& cut : cuts) {
            SCOPED_TRACE(testing::Message()
                         << size.width() << "x" << size.height() << ", cut from " << cut.from << " to " << cut.to);
            auto tracker = FaceTracker::create();
            // Tilted from upright to where the cut begins, as a head tilts.
            ASSERT_TRUE(
                settle(*tracker, placedHead(portrait, size.width(), size.height(), 0, middle, shape.scale)).found);
            for (double tilt = 0; std::abs(tilt) < std::abs(cut.from); tilt += cut.from > 0 ? 2 : -2)
                read(*tracker, placedHead(portrait, size.width(), size.height(), tilt, middle, shape.scale));
            std::vector<std::pair<double, Reading>> readings;
            for (int i = 0; i < 10; ++i)
                readings.emplace_back(cut.from, read(*tracker, placedHead(portrait, size.width(), size.height(),
                                                                          cut.from, middle, shape.scale)));
            ASSERT_TRUE(readings.back().second.found);
            const QImage after = placedHead(portrait, size.width(), size.height(), cut.to, middle, shape.scale);
            std::optional<int> again;
            for (int i = 0; i < 40; ++i) {
                readings.emplace_back(cut.to, read(*tracker, after));
                if (!again && readings.back().second.found)
                    again = i;
            }
            for (std::size_t i = 0; i < readings.size(); ++i) {
                const auto& [tilt, reading] = readings[i];
                if (reading.found) {
                    EXPECT_NEAR(reading.values[FaceParameters::Roll] - base->roll, tilt, kTrueTilt) << "frame " << i;
                }
            }
            // Found again with its new tilt by the detector's look near it or the search that
            // looks where it was lost, within a few frames, as far as the detector's tilted
            // filters reach.
            if (std::abs(cut.to) <= 30) {
                ASSERT_TRUE(again);
                EXPECT_LE(*again, 6);
            }
        }
    }
}

TEST(DlibClip, AFaceBackInViewIsFoundWithinAFewFramesOnEveryFrameShape)
{
    REQUIRE_PORTRAIT_AND_MODEL();
    const QImage portrait = QImage(kPortrait).convertToFormat(QImage::Format_RGB888);
    LandmarkProgram program(dlibTask());
    // A person who stepped out of view for a second and came back where they were: the face as
    // small as the search finds (its coarsest band alone), one in between and one as large as a
    // webcam's, towards either side of the picture.
    constexpr int kAway = 30, kBack = 5;
    const QSize sizes[] = {{640, 480}, {640, 360}, {480, 480}, {1280, 720}};
    for (const QSize& size : sizes) {
        QImage empty(size, QImage::Format_RGB888);
        empty.fill(Qt::black);
        for (const auto& [share, at] : {std::pair{0.14, QPointF(0.3, 0.6)}, std::pair{0.22, QPointF(0.7, 0.4)},
                                        std::pair{0.4, QPointF(0.45, 0.5)}, std::pair{0.14, QPointF(0.75, 0.3)}}) {
            const double scale = share * std::min(size.width(), size.height()) / 62.0;
            {
                SCOPED_TRACE(testing::Message() << size.width() << "x" << size.height() << ", head at " << scale
                                                << " at " << at.x() << ", " << at.y());
                const QImage frame = placedHead(portrait, size.width(), size.height(), 0,
                                                QPointF(at.x() * size.width(), at.y() * size.height()), scale);
                auto tracker = FaceTracker::create();
                ASSERT_TRUE(settle(*tracker, frame).found);
                for (int i = 0; i < 10; ++i)
                    ASSERT_TRUE(read(*tracker, frame).found) << i;
                for (int i = 0; i < kAway; ++i)
                    ASSERT_FALSE(read(*tracker, empty).found) << i;
                int back = 0;
                while (back < kWholeSearch && !read(*tracker, frame).found)
                    ++back;
                EXPECT_LT(back, kBack) << "found again on the frame " << back << " after it came back";
            }
        }
    }
}

TEST(DlibClip, AHeadSlidingOutThroughAnyEdgeGivesTrueValuesOrNone)
{
    REQUIRE_PORTRAIT_AND_MODEL();
    const QImage portrait = QImage(kPortrait).convertToFormat(QImage::Format_RGB888);
    LandmarkProgram program(dlibTask());
    // Upright and tilted heads slide out through the top, the bottom and either side at a
    // twentieth of the head's width a frame, from a head's width inside the edge. A shape the
    // predictor placed on a face cut by the edge crowds its points against it, and the pose
    // fitted to them turns the head.
    const QPointF edges[] = {{0, -1}, {0, 1}, {-1, 0}, {1, 0}};
    constexpr double kTrueAngle = 5.0;
    const struct
    {
        FrameShape shape;
        double tilt;
    } cases[] = {{kFrameShapes[0], 0}, {kFrameShapes[0], 43},  {kFrameShapes[2], -43},
                 {kFrameShapes[4], 0}, {kFrameShapes[4], -43}, {kFrameShapes[5], 43}};
    for (const auto& c : cases) {
        const QSize size = c.shape.size;
        const double head = 62 * c.shape.scale, step = head / 20;
        auto frame = [&](double tilt, QPointF at) {
            return placedHead(portrait, size.width(), size.height(), tilt, at, c.shape.scale);
        };
        for (const QPointF& edge : edges) {
            SCOPED_TRACE(testing::Message() << size.width() << "x" << size.height() << ", head at " << c.shape.scale
                                            << ", tilted " << c.tilt << ", towards " << edge.x() << ", " << edge.y());
            const QPointF middle(size.width() / 2.0, size.height() / 2.0);
            const double toEdge = edge.x() != 0 ? size.width() / 2.0 : size.height() / 2.0;
            const QPointF start = middle + edge * std::max(0.0, toEdge - 1.2 * head);
            auto tracker = FaceTracker::create();
            ASSERT_TRUE(settle(*tracker, frame(0, start)).found);
            for (double t = 0; std::abs(t) < std::abs(c.tilt); t += c.tilt > 0 ? 2 : -2)
                ASSERT_TRUE(read(*tracker, frame(t, start)).found) << t;
            const auto still = stillAngles(*tracker, frame(c.tilt, start));
            ASSERT_TRUE(still);
            // Until the head's middle is a head's width past the edge.
            for (int i = 1;; ++i) {
                const QPointF at = start + edge * (step * i);
                if (at.x() < -head || at.y() < -head || at.x() > size.width() + head || at.y() > size.height() + head)
                    break;
                const Reading reading = read(*tracker, frame(c.tilt, at));
                const bool middleOut = at.x() < 0 || at.y() < 0 || at.x() > size.width() || at.y() > size.height();
                if (middleOut) {
                    EXPECT_FALSE(reading.found) << "the head's middle at " << at.x() << ", " << at.y();
                }
                if (!reading.found)
                    continue;
                const FaceParameters& v = reading.values;
                EXPECT_NEAR(v[FaceParameters::Roll], still->roll, kTrueAngle) << at.x() << ", " << at.y();
                EXPECT_NEAR(v[FaceParameters::Yaw], still->yaw, kTrueAngle) << at.x() << ", " << at.y();
                EXPECT_NEAR(v[FaceParameters::Pitch], still->pitch, kTrueAngle) << at.x() << ", " << at.y();
            }
        }
    }
}

TEST(DlibClip, AHeadTiltedPastTheFollowedRangeGivesNoValues)
{
    REQUIRE_PORTRAIT_AND_MODEL();
    const QImage portrait = QImage(kPortrait).convertToFormat(QImage::Format_RGB888);
    LandmarkProgram program(dlibTask());
    // A head tilted over to 100 degrees and back, 2 degrees a frame. Its turn and nod are read
    // against the picture's upright, so past about 75 degrees they grew wild (by more than a
    // hundred degrees) while the face stayed found.
    for (const FrameShape& shape : {kFrameShapes[0], kFrameShapes[4]}) {
        const QSize size = shape.size;
        const QPointF middle(size.width() / 2.0, size.height() / 2.0);
        for (const double side : {1.0, -1.0}) {
            SCOPED_TRACE(testing::Message() << size.width() << "x" << size.height() << ", tilted "
                                            << (side > 0 ? "counter-clockwise" : "clockwise"));
            auto tracker = FaceTracker::create();
            const auto base =
                stillAngles(*tracker, placedHead(portrait, size.width(), size.height(), 0, middle, shape.scale));
            ASSERT_TRUE(base);
            std::vector<double> tilts;
            for (int t = 2; t <= 100; t += 2)
                tilts.push_back(side * t);
            for (int t = 98; t >= 0; t -= 2)
                tilts.push_back(side * t);
            for (std::size_t i = 0; i < tilts.size(); ++i) {
                const double tilt = tilts[i];
                const Reading reading =
                    read(*tracker, placedHead(portrait, size.width(), size.height(), tilt, middle, shape.scale));
                SCOPED_TRACE(testing::Message() << "frame " << i << ", tilted " << tilt);
                // Followed to 60 degrees either way, on the way over and back.
                if (std::abs(tilt) <= 60) {
                    EXPECT_TRUE(reading.found);
                }
                if (std::abs(tilt) >= 76) {
                    EXPECT_FALSE(reading.found);
                }
                if (!reading.found)
                    continue;
                const FaceParameters& v = reading.values;
                EXPECT_NEAR(v[FaceParameters::Roll] - base->roll, tilt, kTrueTilt);
                // A tilted head's turn and nod take a part of the tilt (some 30 degrees at 70
                // degrees of tilt), never a wild value.
                EXPECT_NEAR(v[FaceParameters::Yaw], base->yaw, 40.0);
                EXPECT_NEAR(v[FaceParameters::Pitch], base->pitch, 40.0);
            }
        }
    }
}

TEST(DlibClip, ACoveredCameraFindsNoFaceAndSaysNothing)
{
    REQUIRE_PORTRAIT_AND_MODEL();
    LandmarkProgram program(dlibTask());
    CaptureLog log;
    auto tracker = FaceTracker::create();
    QImage black(640, 480, QImage::Format_RGB888);
    black.fill(Qt::black);
    for (int frame = 0; frame < 30; ++frame) {
        tracker->processImage(black);
        ASSERT_EQ(tracker->landmarkCount(), 0u) << frame;
    }
    EXPECT_EQ(log.count(QtWarningMsg, ""), 0);
    EXPECT_EQ(log.count(QtCriticalMsg, ""), 0);
}

} // namespace
