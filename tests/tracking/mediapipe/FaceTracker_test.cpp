#include "tracking/mediapipe/FaceTracker.h"

#include <array>
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "LandmarkFixture.h"
#include "support/CaptureLog.h"

namespace {

using Vexalo::Orvena::Framework::FaceParameters;
using Vexalo::Orvena::MediaPipe::FaceTracker;

// The synthetic head's yaw turns the face towards the viewer's right, which is the user's own
// left; the tracker's Yaw is positive the other way.
float trackedYaw(float drawnYaw) { return -drawnYaw; }

// Poses each taken alone: the first frames settle the plain samplers on a neutral face.
struct PoseCase {
    const char* name;
    HeadPose pose;
};

FaceParameters valuesAfterNeutral(const HeadPose& pose, int width, int height, int neutralFrames = 20)
{
    std::vector<HeadPose> script(std::size_t(neutralFrames), HeadPose{});
    script.push_back(pose);
    LandmarkProgram program(syntheticFace(script));
    auto tracker = FaceTracker::create();
    EXPECT_TRUE(tracker->hasHandle());
    const QImage frame(width, height, QImage::Format_RGB888);
    for (int i = 0; i <= neutralFrames; ++i)
        tracker->processImage(frame);
    EXPECT_TRUE(tracker->found());
    return tracker->parameters();
}

TEST(FaceTracker, HeadAnglesFollowThePoseOfTheProjectedHead)
{
    const struct {
        HeadPose pose;
        int width, height;
    } cases[] = {
        {{.yawDegrees = 25}, 640, 480},       {{.yawDegrees = -30}, 854, 480},     {{.pitchDegrees = 15}, 480, 480},
        {{.pitchDegrees = -12}, 640, 480},    {{.rollDegrees = 20}, 480, 480},     {{.rollDegrees = -15}, 1280, 720},
        {{.yawDegrees = 20, .pitchDegrees = 10, .rollDegrees = 5}, 480, 480}, {{}, 640, 480},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.pose.yawDegrees << "/" << c.pose.pitchDegrees << "/" << c.pose.rollDegrees
                                        << " at " << c.width << "x" << c.height);
        const FaceParameters values = valuesAfterNeutral(c.pose, c.width, c.height, 0);
        EXPECT_EQ(values[FaceParameters::FaceFound], 1.0f);
        EXPECT_NEAR(values[FaceParameters::Yaw], trackedYaw(c.pose.yawDegrees), 1.5);
        EXPECT_NEAR(values[FaceParameters::Pitch], c.pose.pitchDegrees, 1.5);
        EXPECT_NEAR(values[FaceParameters::Roll], c.pose.rollDegrees, 1.0);
    }
}

TEST(FaceTracker, EyesMouthAndGazeAgainstTheLearnedNeutralFace)
{
    const PoseCase cases[] = {
        {"neutral", {}},
        {"eyes closed", {.eyeOpening = 0}},
        {"right eye closed", {.rightEyeOpening = 0}},
        {"mouth open", {.mouthOpening = 1}},
        {"mouth wide", {.mouthWidening = 1}},
        {"looking to the viewer's right", {.gazeX = 0.5f}},
        {"looking up", {.gazeY = 0.3f}},
    };
    for (const PoseCase& c : cases) {
        SCOPED_TRACE(c.name);
        const FaceParameters v = valuesAfterNeutral(c.pose, 480, 480);
        const bool leftClosed = c.pose.eyeOpening == 0;
        const bool rightClosed = leftClosed || c.pose.rightEyeOpening == 0;
        if (leftClosed)
            EXPECT_LT(v[FaceParameters::EyeOpenLeft], 0.2f);
        else
            EXPECT_NEAR(v[FaceParameters::EyeOpenLeft], 1.0f, 0.1f);
        if (rightClosed)
            EXPECT_LT(v[FaceParameters::EyeOpenRight], 0.2f);
        else
            EXPECT_NEAR(v[FaceParameters::EyeOpenRight], 1.0f, 0.1f);
        if (c.pose.mouthOpening > 0)
            EXPECT_GT(v[FaceParameters::MouthOpen], 1.0f);
        else
            EXPECT_NEAR(v[FaceParameters::MouthOpen], 0.0f, 0.05f);
        // An open mouth pulls the points below its corners away, which reads as narrowing.
        if (c.pose.mouthWidening > 0)
            EXPECT_GT(v[FaceParameters::MouthSpread], 1.0f);
        else if (c.pose.mouthOpening > 0)
            EXPECT_LT(v[FaceParameters::MouthSpread], 0.0f);
        else
            EXPECT_EQ(v[FaceParameters::MouthSpread], 0.0f);
        // The iris moved by 0.5 cm in eyes 3 cm wide, both eyes counted, turned to the tracker's side.
        EXPECT_NEAR(v[FaceParameters::EyeLookX], c.pose.gazeX > 0 ? -2.0f * 2.0f * 0.5f / 3.0f : 0.0f, 0.06f);
        if (c.pose.gazeY > 0) {
            EXPECT_GT(v[FaceParameters::EyeLookY], 0.4f);
        } else if (!leftClosed && !rightClosed) {
            EXPECT_NEAR(v[FaceParameters::EyeLookY], 0.0f, 0.06f); // the iris lies nearer the camera
        }
        EXPECT_NEAR(v[FaceParameters::BrowYLeft], 0.0f, 0.05f);
        EXPECT_NEAR(v[FaceParameters::BrowYRight], 0.0f, 0.05f);
        EXPECT_NEAR(v[FaceParameters::PositionX], 0.0f, 0.01f);
        EXPECT_NEAR(v[FaceParameters::PositionY], 0.0f, 0.05f);
        EXPECT_LT(v[FaceParameters::PositionZ], 0.0f);
    }
}

TEST(FaceTracker, PositionFollowsTheHeadAcrossThePicture)
{
    // The same head moved 10 cm to the viewer's left, recorded as landmarks: PositionX rises by
    // about the part of the picture it moved (0.9 widths of focal length, 50 to 58 cm away:
    // 0.15 to 0.18 of the width).
    const FaceParameters centred = valuesAfterNeutral({}, 640, 480, 0);
    std::vector<std::array<float, 3>> mesh(478);
    for (const auto& fiducial : platform::landmarks::kFiducials) {
        auto point = platform::landmarks::posed(fiducial, {});
        point.x -= 10.0f;
        const auto p = platform::landmarks::projectPoint(point, 640, 480);
        mesh[std::size_t(fiducial.index)] = {p.x / 640.0f, p.y / 480.0f, 0.0f};
    }
    QString line = QStringLiteral("face");
    for (const auto& p : mesh)
        line += QStringLiteral(" %1 %2 %3").arg(p[0]).arg(p[1]).arg(p[2]);
    LandmarkProgram program(QStringLiteral("backend = replay\nfile = face.txt\n"));
    program.write(QStringLiteral("mediapipe/models/face.txt"), line + QStringLiteral("\n"));
    auto tracker = FaceTracker::create();
    ASSERT_TRUE(tracker->hasHandle());
    tracker->processImage(QImage(640, 480, QImage::Format_RGB888));
    const FaceParameters shifted = tracker->parameters();
    const float moved = shifted[FaceParameters::PositionX] - centred[FaceParameters::PositionX];
    EXPECT_NEAR(moved, 0.15f, 0.02f);
    EXPECT_NEAR(shifted[FaceParameters::PositionY], centred[FaceParameters::PositionY], 0.01f);
}

// The vertical gaze counts only from open eyes: a half-closed eye weighs the raw value by the
// lids' gate against the gaze last seen open, and a closing eye keeps that gaze rather than the
// half blink's.
TEST(FaceTracker, AClosingEyeHoldsTheGazeLastSeenOpen)
{
    struct Frame
    {
        float lids;  // lid distance over eye width: 0.45 and more open, 0.25 and less closed
        float gazeY; // where the iris looks, in centimetres up
    };
    const Frame frames[] = {{0.5f, 0.0f}, {0.5f, 0.3f}, {0.35f, 0.0f}, {0.2f, 0.0f}, {0.35f, -0.3f}, {0.2f, 0.0f}};
    constexpr int size = 480;
    QString text;
    for (const Frame& frame : frames) {
        std::vector<std::array<float, 3>> mesh(478);
        for (const auto& fiducial : platform::landmarks::kFiducials) {
            const auto p = platform::landmarks::projectPoint(
                platform::landmarks::posed(fiducial, {.gazeY = frame.gazeY}), size, size);
            mesh[std::size_t(fiducial.index)] = {p.x, p.y, 0.0f};
        }
        // Each eye's lids placed about the middle of its corners, the chosen part of its width apart.
        for (const auto [outer, inner, upper, lower] :
             {std::array{33, 133, 159, 145}, std::array{263, 362, 386, 374}}) {
            const auto& a = mesh[std::size_t(outer)];
            const auto& b = mesh[std::size_t(inner)];
            const float width = std::hypot(a[0] - b[0], a[1] - b[1]);
            const float x = (a[0] + b[0]) / 2.0f, y = (a[1] + b[1]) / 2.0f;
            mesh[std::size_t(upper)] = {x, y - frame.lids * width / 2.0f, 0.0f};
            mesh[std::size_t(lower)] = {x, y + frame.lids * width / 2.0f, 0.0f};
        }
        QString line = QStringLiteral("face");
        for (const auto& p : mesh)
            line += QStringLiteral(" %1 %2 %3").arg(p[0] / size).arg(p[1] / size).arg(p[2]);
        text += line + QLatin1Char('\n');
    }
    LandmarkProgram program(QStringLiteral("backend = replay\nfile = face.txt\n"));
    program.write(QStringLiteral("mediapipe/models/face.txt"), text);
    auto tracker = FaceTracker::create();
    ASSERT_TRUE(tracker->hasHandle());
    std::vector<float> gaze;
    for (std::size_t i = 0; i < std::size(frames); ++i) {
        tracker->processImage(QImage(size, size, QImage::Format_RGB888));
        ASSERT_TRUE(tracker->found()) << i;
        gaze.push_back(tracker->parameters()[FaceParameters::EyeLookY]);
    }
    const float ahead = gaze[0], up = gaze[1];
    ASSERT_GT(std::abs(up - ahead), 0.3f);
    // Half closed, looking ahead: halfway between the gaze seen open and the one now.
    EXPECT_NEAR(gaze[2], (ahead + up) / 2.0f, 1e-3f);
    // Closed: the gaze seen open, not the half blink's.
    EXPECT_NEAR(gaze[3], up, 1e-4f);
    // A half blink looking down moves it halfway, and still leaves the held gaze where it was.
    EXPECT_LT(gaze[4], up);
    EXPECT_NEAR(gaze[5], up, 1e-4f);
}

TEST(FaceTracker, FiducialBackendReadsTheDrawnDotsAtEverySize)
{
    const struct {
        HeadPose pose;
        int width, height;
    } cases[] = {
        {{.yawDegrees = 20}, 640, 480},  {{.yawDegrees = -25}, 854, 480}, {{.pitchDegrees = 12}, 480, 480},
        {{.rollDegrees = 15}, 854, 480}, {{.yawDegrees = 30}, 1280, 720}, {{}, 320, 240},
    };
    LandmarkProgram program(QStringLiteral("backend = fiducial\n"));
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.pose.yawDegrees << "/" << c.pose.pitchDegrees << "/" << c.pose.rollDegrees
                                        << " at " << c.width << "x" << c.height);
        auto tracker = FaceTracker::create();
        ASSERT_TRUE(tracker->hasHandle());
        const QImage frame = drawnHead(c.pose, c.width, c.height);
        ASSERT_EQ(frame.width() * 3 == frame.bytesPerLine(), c.width % 4 == 0);
        tracker->processImage(frame);
        ASSERT_TRUE(tracker->found());
        ASSERT_GE(tracker->landmarkCount(), 474u);
        const FaceParameters v = tracker->parameters();
        EXPECT_NEAR(v[FaceParameters::Yaw], trackedYaw(c.pose.yawDegrees), 3.0);
        EXPECT_NEAR(v[FaceParameters::Pitch], c.pose.pitchDegrees, 3.0);
        EXPECT_NEAR(v[FaceParameters::Roll], c.pose.rollDegrees, 2.0);
        // Every landmark lies on its dot.
        const auto dots = platform::landmarks::projectHead(c.pose, c.width, c.height);
        const float radius = platform::landmarks::kDotRadiusAt640 * float(c.width) / 640.0f;
        for (std::size_t i = 0; i < dots.size(); ++i) {
            const auto l = tracker->landmark(std::uint64_t(platform::landmarks::kFiducials[i].index));
            EXPECT_LE(std::hypot(l.x * float(c.width) - dots[i].x, l.y * float(c.height) - dots[i].y), radius)
                << "landmark " << platform::landmarks::kFiducials[i].index;
        }
    }
}

TEST(FaceTracker, FiducialBackendSeesBlinksAndTheOpenMouth)
{
    LandmarkProgram program(QStringLiteral("backend = fiducial\n"));
    auto tracker = FaceTracker::create();
    for (int i = 0; i < 20; ++i)
        tracker->processImage(drawnHead({}, 854, 480));
    const struct {
        HeadPose pose;
        float eyes;
        bool mouthOpen;
    } cases[] = {{{}, 1.0f, false}, {{.eyeOpening = 0}, 0.0f, false}, {{.eyeOpening = 0.1f}, 0.0f, false},
                 {{.mouthOpening = 1}, 1.0f, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "eyes " << c.pose.eyeOpening << " mouth " << c.pose.mouthOpening);
        tracker->processImage(drawnHead(c.pose, 854, 480));
        const FaceParameters v = tracker->parameters();
        if (c.eyes > 0.5f) {
            EXPECT_NEAR(v[FaceParameters::EyeOpenLeft], 1.0f, 0.2f);
            EXPECT_NEAR(v[FaceParameters::EyeOpenRight], 1.0f, 0.2f);
        } else {
            EXPECT_LT(v[FaceParameters::EyeOpenLeft], 0.2f);
            EXPECT_LT(v[FaceParameters::EyeOpenRight], 0.2f);
        }
        if (c.mouthOpen)
            EXPECT_GT(v[FaceParameters::MouthOpen], 1.0f);
        else
            EXPECT_NEAR(v[FaceParameters::MouthOpen], 0.0f, 0.1f);
    }
}

TEST(FaceTracker, FramesWithoutAFaceAndEmptyImages)
{
    LandmarkProgram program(QStringLiteral("backend = fiducial\n"));
    auto tracker = FaceTracker::create();
    tracker->processImage(drawnHead({}, 640, 480));
    ASSERT_TRUE(tracker->found());
    const float yaw = tracker->parameters()[FaceParameters::Yaw];

    // An empty image leaves everything as it was.
    tracker->processImage(QImage());
    tracker->process(nullptr, 0, 480);
    EXPECT_TRUE(tracker->found());
    EXPECT_EQ(tracker->parameters()[FaceParameters::Yaw], yaw);

    // A black frame has no face.
    QImage black(640, 480, QImage::Format_RGB888);
    black.fill(Qt::black);
    tracker->processImage(black);
    EXPECT_FALSE(tracker->found());
    EXPECT_EQ(tracker->landmarkCount(), 0u);
    EXPECT_EQ(tracker->landmark(1).x, 0.0f);

    // A frame the library refuses clears the face as well.
    tracker->processImage(drawnHead({}, 640, 480));
    ASSERT_TRUE(tracker->found());
    const std::uint8_t pixel[3] = {};
    tracker->process(pixel, 16385, 1);
    EXPECT_FALSE(tracker->found());
    EXPECT_EQ(tracker->landmarkCount(), 0u);
}

TEST(FaceTracker, CreationFailureLeavesATrackerThatNeverFindsAFace)
{
    const struct {
        const char* name;
        QString task;
        bool library;
        const char* why;
    } cases[] = {
        {"unknown back-end", QStringLiteral("backend = crystal-ball\n"), true, "unknown backend"},
        {"no back-end", QStringLiteral("# nothing\n"), true, "names no backend"},
        {"bad pose", QStringLiteral("backend = synthetic\npose = 1 2\n"), true, "a pose is"},
        {"replay outside its folder", QStringLiteral("backend = replay\nfile = ../../x.txt\n"), true, "outside"},
        {"missing cascade", QStringLiteral("backend = opencv\ncascade = none.xml\n"), true, "cascade"},
        {"no library", QStringLiteral("backend = fiducial\n"), false, "libmediapipe.so"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LandmarkProgram program(c.task, QStringLiteral("backend = synthetic\nframe = none\n"), c.library);
        CaptureLog log;
        auto tracker = FaceTracker::create();
        ASSERT_TRUE(tracker);
        EXPECT_FALSE(tracker->hasHandle());
        EXPECT_TRUE(log.has(QtCriticalMsg, "Failed to create FaceMesh:"));
        EXPECT_TRUE(log.has(QtCriticalMsg, c.why));
        tracker->processImage(drawnHead({}, 640, 480));
        EXPECT_FALSE(tracker->found());
        EXPECT_EQ(tracker->landmarkCount(), 0u);
    }
}

TEST(FaceTracker, ModelPathLiesUnderTheProgramFolder)
{
    LandmarkProgram program(QStringLiteral("backend = fiducial\n"));
    auto tracker = FaceTracker::create();
    EXPECT_EQ(QString::fromStdString(tracker->modelPath()), program.path("mediapipe/models/face_landmarker_2.task"));
}

TEST(FaceTracker, ShortLandmarkListsReadAsZerosAndGiveFiniteValues)
{
    // 100 points: most of the indices the values need are missing.
    QString face = QStringLiteral("face");
    for (int i = 0; i < 100; ++i)
        face += QStringLiteral(" 0.5 0.5 0");
    // Then a full list with every point at one place.
    QString flat = QStringLiteral("face");
    for (int i = 0; i < 478; ++i)
        flat += QStringLiteral(" 0.5 0.5 0");
    LandmarkProgram program(QStringLiteral("backend = replay\nfile = short.txt\n"));
    program.write(QStringLiteral("mediapipe/models/short.txt"), face + QStringLiteral("\n") + flat + QStringLiteral("\n"));
    auto tracker = FaceTracker::create();
    ASSERT_TRUE(tracker->hasHandle());
    tracker->processImage(QImage(64, 48, QImage::Format_RGB888));
    ASSERT_TRUE(tracker->found());
    EXPECT_EQ(tracker->landmarkCount(), 100u);
    EXPECT_EQ(tracker->landmark(99).x, 0.5f);
    EXPECT_EQ(tracker->landmark(100).x, 0.0f);
    EXPECT_EQ(tracker->landmark(473).y, 0.0f);
    const FaceParameters v = tracker->parameters();
    for (int i = 0; i < FaceParameters::Count; ++i)
        EXPECT_TRUE(std::isfinite(v[i])) << FaceParameters::typeName(i).toStdString();
    tracker->processImage(QImage(64, 48, QImage::Format_RGB888));
    ASSERT_EQ(tracker->landmarkCount(), 478u);
    const FaceParameters flatValues = tracker->parameters();
    for (int i = 0; i < FaceParameters::Count; ++i)
        EXPECT_TRUE(std::isfinite(flatValues[i])) << FaceParameters::typeName(i).toStdString();
    EXPECT_EQ(flatValues[FaceParameters::PositionZ], -3.0f);
}

TEST(FaceTracker, FrameTimeIsTheClampedIntervalAfterTheFirstFrame)
{
    LandmarkProgram program(syntheticFace({{}}));
    auto tracker = FaceTracker::create();
    std::int64_t now = 1000;
    tracker->setClock([&] { return now; });
    const QImage frame(64, 48, QImage::Format_RGB888);
    const struct {
        std::int64_t step;
        float frameTime;
    } steps[] = {{0, 0.0f}, {33, 0.033f}, {2000, 0.5f}, {0, 0.001f}, {500, 0.5f}, {1, 0.001f}};
    for (const auto& s : steps) {
        now += s.step;
        tracker->processImage(frame);
        EXPECT_FLOAT_EQ(tracker->frameTime(), s.frameTime) << "after " << s.step << " ms";
    }
    // The grids sampled every frame with that time.
    EXPECT_NEAR(tracker->samplers().adaptiveMouthOpen.totalTime, 0.033f + 0.5f + 0.001f + 0.5f + 0.001f, 1e-5);
}

} // namespace

namespace {

// The eye-opening rule of the tracker's table, for levels open and closed.
float eyeOpening(float raw, float open, float closed)
{
    if (closed >= open)
        return 0.0f;
    const float c = 1.0f - (raw - closed) / (open - closed);
    const float closure = c < -0.25f ? (c + 0.25f) * 3.0f : c > 0.25f ? (c - 0.25f) / 0.75f : 0.0f;
    return 1.0f - closure;
}

TEST(FaceTracker, TheAdaptiveSwitchReadsTheGridsOrTheirDefaults)
{
    LandmarkProgram program(syntheticFace({{}, {.eyeOpening = 0.5f, .mouthOpening = 0.4f}}));
    auto tracker = FaceTracker::create();
    const QImage frame(480, 480, QImage::Format_RGB888);
    tracker->processImage(frame);
    tracker->setAdaptive(true);
    tracker->resetCalibration();
    tracker->processImage(frame);
    const FaceParameters v = tracker->parameters();
    const auto& m = tracker->measures();
    // One sample in a cell is not yet enough to move its level: the defaults answer.
    EXPECT_FLOAT_EQ(v[FaceParameters::MouthOpen], m.mouthOpen - 0.5f);
    EXPECT_FLOAT_EQ(v[FaceParameters::BrowYLeft], m.browLeft - 2.5f);
    EXPECT_FLOAT_EQ(v[FaceParameters::EyeOpenLeft], eyeOpening(m.eyeLeft, 0.4f, 0.2f));

    // Off again: the plain samplers' levels, learned from ten samples after the reset.
    tracker->setAdaptive(false);
    for (int i = 0; i < 9; ++i)
        tracker->processImage(frame);
    const auto& blink = tracker->samplers().blinkLeft;
    const FaceParameters plain = tracker->parameters();
    EXPECT_FLOAT_EQ(plain[FaceParameters::EyeOpenLeft],
                    eyeOpening(tracker->measures().eyeLeft, blink.openLevel, blink.closedLevel));
}

} // namespace
