#include "tracking/mediapipe/HandTracker.h"

#include <cmath>

#include <gtest/gtest.h>

#include "LandmarkFixture.h"
#include "support/CaptureLog.h"
#include "tracking/mediapipe/FaceTracker.h"

namespace {

using Vexalo::Orvena::Framework::HandsParameters;
using Vexalo::Orvena::MediaPipe::HandTracker;

// The synthetic hands: "right|left wrist-x wrist-y size roll curl", a flat hand seen from its palm.
HandsParameters valuesOf(const QString& frame, int width = 640, int height = 480)
{
    LandmarkProgram program(QStringLiteral("backend = fiducial\n"),
                            QStringLiteral("backend = synthetic\nframe = %1\n").arg(frame));
    auto tracker = HandTracker::create();
    EXPECT_TRUE(tracker->hasHandle());
    tracker->processImage(QImage(width, height, QImage::Format_RGB888));
    return tracker->parameters();
}

TEST(HandTracker, NoHandGivesTheRestingValues)
{
    const HandsParameters v = valuesOf(QStringLiteral("none"));
    for (int base : {int(HandsParameters::HandLeftFound), int(HandsParameters::HandRightFound)}) {
        for (int i = 0; i <= 6; ++i)
            EXPECT_EQ(v[base + i], 0.0f) << HandsParameters::typeName(base + i).toStdString();
        for (int i = 7; i <= 12; ++i)
            EXPECT_EQ(v[base + i], 1.0f) << HandsParameters::typeName(base + i).toStdString();
    }
    EXPECT_EQ(v[HandsParameters::HandBothFound], 0.0f);
    EXPECT_EQ(v[HandsParameters::HandDistance], 1.0f);
}

TEST(HandTracker, HandsLabelledRightAndLeftLandInTheirSets)
{
    // The library's right hand feeds the left-hand values, for the mirrored picture the user sees.
    const HandsParameters right = valuesOf(QStringLiteral("right 0.25 0.7 0.4 0"));
    EXPECT_EQ(right[HandsParameters::HandLeftFound], 1.0f);
    EXPECT_EQ(right[HandsParameters::HandRightFound], 0.0f);
    EXPECT_FLOAT_EQ(right[HandsParameters::HandLeftPositionX], -0.5f);
    EXPECT_NEAR(right[HandsParameters::HandLeftPositionY], -0.4f, 1e-5);
    EXPECT_EQ(right[HandsParameters::HandBothFound], 0.0f);
    EXPECT_EQ(right[HandsParameters::HandDistance], 1.0f);

    const HandsParameters left = valuesOf(QStringLiteral("left 0.25 0.7 0.4 0"));
    EXPECT_EQ(left[HandsParameters::HandLeftFound], 0.0f);
    EXPECT_EQ(left[HandsParameters::HandRightFound], 1.0f);
    EXPECT_FLOAT_EQ(left[HandsParameters::HandRightPositionX], 0.5f);

    const HandsParameters both = valuesOf(QStringLiteral("right 0.3 0.6 0.4 0 ; left 0.7 0.6 0.4 0"));
    EXPECT_EQ(both[HandsParameters::HandBothFound], 1.0f);
    // Wrists 0.4 widths apart at equal size: 0.8 in coordinates from -1 to 1.
    EXPECT_NEAR(both[HandsParameters::HandDistance], 0.8f, 1e-5);
    const HandsParameters apart = valuesOf(QStringLiteral("right 0.3 0.6 0.4 0 ; left 0.3 0.4 0.4 0"));
    EXPECT_NEAR(apart[HandsParameters::HandDistance], 0.4f, 1e-5);
}

TEST(HandTracker, StraightFingersAndTheTiltOfTheHand)
{
    for (const char* label : {"right", "left"}) {
        SCOPED_TRACE(label);
        const bool leftSet = std::string(label) == "right";
        const int base = leftSet ? HandsParameters::HandLeftFound : HandsParameters::HandRightFound;
        const HandsParameters upright = valuesOf(QStringLiteral("%1 0.5 0.8 0.5 0").arg(label), 480, 480);
        // A straight finger continues its knuckle's line: ((1 - 0) - 0.2) / 0.6.
        for (int finger = HandsParameters::HandLeftFingerIndex; finger <= HandsParameters::HandLeftFingerPinky; ++finger)
            EXPECT_NEAR(upright[base + finger], 4.0f / 3.0f, 1e-3) << finger;
        EXPECT_NEAR(upright[base + HandsParameters::HandLeftOpen], 4.0f / 3.0f, 1e-3);
        // The palm faces the camera flat: no lean towards or away from it.
        EXPECT_NEAR(upright[base + HandsParameters::HandLeftAngleY], 0.0f, 0.5f);

        // Tilted by 30 degrees counter-clockwise as the viewer sees it.
        const HandsParameters tilted = valuesOf(QStringLiteral("%1 0.5 0.8 0.5 30").arg(label), 480, 480);
        const float turn = tilted[base + HandsParameters::HandLeftAngleZ] - upright[base + HandsParameters::HandLeftAngleZ];
        EXPECT_NEAR(turn, leftSet ? -30.0f : 30.0f, 0.5f);
        EXPECT_NEAR(tilted[base + HandsParameters::HandLeftFingerMiddle], 4.0f / 3.0f, 1e-3);

        // A nearer hand (larger in the picture) has a PositionZ closer to 1.5.
        const HandsParameters nearer = valuesOf(QStringLiteral("%1 0.5 0.8 0.7 0").arg(label), 480, 480);
        EXPECT_GT(nearer[base + HandsParameters::HandLeftPositionZ], upright[base + HandsParameters::HandLeftPositionZ]);
        EXPECT_LT(nearer[base + HandsParameters::HandLeftPositionZ], 1.5f);
    }
}

TEST(HandTracker, DegenerateAndShortHands)
{
    // A recorded frame: every point of the right hand at one x; the left hand with only 5 points.
    QString right = QStringLiteral("right"), left = QStringLiteral("left");
    for (int i = 0; i < 21; ++i)
        right += QStringLiteral(" 0.4 %1 0").arg(0.3 + i * 0.01);
    for (int i = 0; i < 5; ++i)
        left += QStringLiteral(" %1 0.5 0").arg(0.6 + i * 0.01);
    LandmarkProgram program(QStringLiteral("backend = fiducial\n"), QStringLiteral("backend = replay\nfile = hands.txt\n"));
    program.write(QStringLiteral("mediapipe/models/hands.txt"), right + QStringLiteral(" ; ") + left + QStringLiteral("\n\n"));
    auto tracker = HandTracker::create();
    ASSERT_TRUE(tracker->hasHandle());
    tracker->processImage(QImage(640, 480, QImage::Format_RGB888));
    const HandsParameters v = tracker->parameters();
    EXPECT_EQ(v[HandsParameters::HandLeftPositionZ], 0.0f); // box width 0: hand scale 3
    EXPECT_EQ(tracker->leftCount(), 21u);
    EXPECT_EQ(tracker->rightCount(), 5u);
    EXPECT_EQ(tracker->rightPoint(4).x, 0.64f);
    EXPECT_EQ(tracker->rightPoint(5).x, 0.0f);
    for (int i = 0; i < HandsParameters::Count; ++i)
        EXPECT_TRUE(std::isfinite(v[i])) << HandsParameters::typeName(i).toStdString();

    // An empty frame in the recording: no hands; an empty image changes nothing.
    tracker->processImage(QImage());
    EXPECT_EQ(tracker->leftCount(), 21u);
    tracker->processImage(QImage(640, 480, QImage::Format_RGB888));
    EXPECT_FALSE(tracker->leftFound());
    EXPECT_FALSE(tracker->rightFound());
    // A frame the library refuses clears both.
    tracker->processImage(QImage(640, 480, QImage::Format_RGB888));
    ASSERT_TRUE(tracker->leftFound());
    const std::uint8_t pixel[3] = {};
    tracker->process(pixel, 16385, 1);
    EXPECT_FALSE(tracker->leftFound());
    EXPECT_EQ(tracker->rightCount(), 0u);
}

TEST(HandTracker, TheBuildInstallsWorkingConfigurationsBesideTheProgram)
{
    // The program's folder as the build lays it out: the library and both model files.
    Vexalo::Orvena::MediaPipe::setProgramDirectory(QStringLiteral(VIZA_PROGRAM_DIR));
    CaptureLog log;
    auto hands = HandTracker::create();
    auto face = Vexalo::Orvena::MediaPipe::FaceTracker::create();
    Vexalo::Orvena::MediaPipe::setProgramDirectory(QString());
    EXPECT_TRUE(hands->hasHandle());
    EXPECT_TRUE(face->hasHandle());
    EXPECT_FALSE(log.has(QtCriticalMsg, "Failed"));
    QImage black(320, 240, QImage::Format_RGB888);
    black.fill(Qt::black);
    face->processImage(black);
    hands->processImage(black);
    EXPECT_FALSE(face->found());
    EXPECT_FALSE(hands->leftFound());
}

TEST(HandTracker, CreationFailureLeavesATrackerThatNeverFindsAHand)
{
    LandmarkProgram program(QStringLiteral("backend = fiducial\n"), QStringLiteral("backend = synthetic\n"));
    CaptureLog log;
    auto tracker = HandTracker::create();
    EXPECT_FALSE(tracker->hasHandle());
    EXPECT_TRUE(log.has(QtCriticalMsg, "Failed to create Hands: the synthetic hands backend needs"));
    EXPECT_EQ(QString::fromStdString(tracker->modelPath()), program.path("mediapipe/models/hand_landmarker_2.task"));
    tracker->processImage(QImage(640, 480, QImage::Format_RGB888));
    EXPECT_FALSE(tracker->leftFound());
    EXPECT_EQ(tracker->parameters()[HandsParameters::HandDistance], 1.0f);
}

} // namespace
