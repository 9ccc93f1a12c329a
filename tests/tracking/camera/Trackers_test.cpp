// The program's face and hand trackers over the landmark library's scripted back-ends, and the
// conversions of the face record.
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include <QImage>

#include "../../support/CaptureLog.h"
#include "../mediapipe/LandmarkFixture.h"
#include "tracking/FaceParameters.h"
#include "tracking/HandsParameters.h"
#include "tracking/camera/MediaPipeFaceMesh.h"
#include "tracking/camera/MediaPipeHands.h"

namespace {

using Vexalo::Orvena::Framework::FaceParameters;
using Vexalo::Orvena::Framework::HandsParameters;
using Vexalo::Orvena::Viza::MediaPipeFaceMesh;
using Vexalo::Orvena::Viza::MediaPipeHands;

QImage blank(int width = 640, int height = 480)
{
    QImage image(width, height, QImage::Format_RGB888);
    image.fill(Qt::black);
    return image;
}

TEST(FaceRecord, ConvertsToNamedValuesInTypeOrderWithoutNaN)
{
    FaceParameters record;
    const auto values = FaceParameters::toSourceParameters(record);
    ASSERT_EQ(values.size(), 15);
    for (int i = 0; i < FaceParameters::Count; ++i) {
        ASSERT_TRUE(values.contains(FaceParameters::typeName(i))) << i;
        EXPECT_EQ(values.value(FaceParameters::typeName(i)), 0.0f);
    }
    EXPECT_EQ(FaceParameters::typeName(FaceParameters::MouthSpread), QStringLiteral("MouthSpread"));

    record[FaceParameters::EyeLookX] = std::numeric_limits<float>::quiet_NaN();
    record[FaceParameters::Yaw] = 12.5f;
    const auto withNaN = FaceParameters::toSourceParameters(record);
    EXPECT_EQ(withNaN.size(), 14);
    EXPECT_FALSE(withNaN.contains(QStringLiteral("EyeLookX")));
    EXPECT_EQ(withNaN.value(QStringLiteral("Yaw")), 12.5f);
}

TEST(FaceMesh, StatesAndQueriesOfIndexesWithAndWithoutAFace)
{
    HeadPose pose;
    LandmarkProgram program(syntheticFace({pose}) + QStringLiteral("pose = none\n"));
    MediaPipeFaceMesh mesh;
    EXPECT_EQ(mesh.name(), QStringLiteral("MediaPipe FaceMesh"));

    // Queries never create an index.
    EXPECT_EQ(mesh.state(7), 0);
    EXPECT_EQ(mesh.result(7).values, FaceParameters{}.values);
    EXPECT_FALSE(mesh.displayInfo(7).imageSize.isValid());
    EXPECT_TRUE(mesh.adjusterJson(7).isEmpty());
    EXPECT_FALSE(mesh.isAdjusterJsonUpdated(7));
    EXPECT_FALSE(mesh.calibrate(blank(), 7));
    EXPECT_EQ(mesh.state(7), 0);

    // The script alternates a face and no face.
    EXPECT_TRUE(mesh.process(blank(), 7));
    EXPECT_EQ(mesh.state(7), 3);
    const FaceParameters found = mesh.result(7);
    EXPECT_EQ(found[FaceParameters::FaceFound], 1.0f);
    EXPECT_NEAR(found[FaceParameters::Yaw], 0.0f, 3.0f);
    EXPECT_FALSE(mesh.process(blank(), 7));
    EXPECT_EQ(mesh.state(7), 2);
    EXPECT_EQ(mesh.result(7).values, FaceParameters{}.values);
    EXPECT_FALSE(mesh.displayInfo(7).imageSize.isValid());
    EXPECT_TRUE(mesh.calibrate(QImage(), 7));

    // A calibration document creates its index; a fresh tracker's document holds the adaptive
    // cells (the plain histograms join it once they are full).
    mesh.setAdjusterJson({}, 3);
    EXPECT_EQ(mesh.state(3), 2);
    const QJsonObject document = mesh.adjusterJson(3);
    for (const char* key : {"adaptiveBlinkLeft", "adaptiveMouthSpreadNeg", "adaptiveBrowRight"})
        EXPECT_TRUE(document.contains(QLatin1String(key))) << key;
}

TEST(FaceMesh, DisplayPointsAreLandmarksInPixelsOfTheProcessedImage)
{
    QString line = QStringLiteral("face 0.5 0.25 0");
    for (int i = 1; i < 478; ++i)
        line += QStringLiteral(" %1 %2 0").arg(0.3 + 0.4 * (i % 17) / 17.0).arg(0.2 + 0.6 * (i % 23) / 23.0);
    LandmarkProgram program(QStringLiteral("backend = replay\nfile = face.txt\n"));
    program.write(QStringLiteral("mediapipe/models/face.txt"), line + QStringLiteral("\n"));
    MediaPipeFaceMesh mesh;
    ASSERT_TRUE(mesh.process(blank(640, 480), 0));
    const auto info = mesh.displayInfo(0);
    EXPECT_EQ(info.imageSize, QSizeF(640, 480));
    ASSERT_EQ(info.points.size(), 478);
    EXPECT_NEAR(info.points[0].x(), 320.0, 1e-3);
    EXPECT_NEAR(info.points[0].y(), 120.0, 1e-3);
    EXPECT_NEAR(info.points[5].x(), 640.0 * (0.3 + 0.4 * 5 / 17.0), 1e-3);
    EXPECT_TRUE(info.lines.isEmpty() && info.polygon.isEmpty() && info.polygons.isEmpty());
}

TEST(FaceMesh, AMissingModelIsLoggedOnceAndNoFaceIsEverFound)
{
    LandmarkProgram program(QStringLiteral("backend = synthetic\n"));
    QFile::remove(program.path(QStringLiteral("mediapipe/models/face_landmarker_2.task")));
    CaptureLog log;
    MediaPipeFaceMesh mesh;
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(mesh.process(blank(), 1));
    EXPECT_EQ(log.count(QtCriticalMsg, "Failed to create FaceMesh:"), 1);
    EXPECT_EQ(mesh.state(1), 2);
    EXPECT_TRUE(mesh.calibrate(blank(), 1));
    EXPECT_FALSE(mesh.adjusterJson(1).isEmpty());
}

// Hands: the script's frames repeat; "right" is the library's right hand.
QString handsScript(const QStringList& frames)
{
    QString text = QStringLiteral("backend = synthetic\n");
    for (const QString& frame : frames)
        text += QStringLiteral("frame = %1\n").arg(frame);
    return text;
}

TEST(HandsMesh, PresenceRisesOverFiveFramesAndFallsOverFive)
{
    QStringList frames(30, QStringLiteral("right 0.3 0.6 0.4 0"));
    frames += QStringList(5, QStringLiteral("none"));
    LandmarkProgram program(QStringLiteral("backend = fiducial\n"), handsScript(frames));
    MediaPipeHands hands;
    EXPECT_EQ(hands.name(), QStringLiteral("MediaPipe Hands"));
    EXPECT_EQ(hands.state(3), 0);
    EXPECT_EQ(hands.leftHandState(3), 0);
    EXPECT_FALSE(hands.calibrate(blank(), 3));
    EXPECT_EQ(hands.result(3).values, HandsParameters{}.values);
    EXPECT_FALSE(hands.leftDisplayInfo(3).imageSize.isValid());

    // The library's right hand is the record's left set: present from its fifth frame on, and,
    // from a steady presence, held for four frames after it went.
    for (int frame = 0; frame < 35; ++frame) {
        SCOPED_TRACE(frame);
        const bool seen = frame < 30;
        const bool present = seen ? frame >= 4 : frame < 34;
        EXPECT_EQ(hands.process(blank(), 3), present);
        EXPECT_EQ(hands.leftHandState(3), present ? (seen ? 2 : 1) : 0);
        EXPECT_EQ(hands.rightHandState(3), 0);
        EXPECT_EQ(hands.state(3), present ? 3 : 2);
        EXPECT_EQ(hands.result(3)[HandsParameters::HandLeftFound], seen ? 1.0f : 0.0f);
    }
    EXPECT_TRUE(hands.calibrate(QImage(), 3));
}

TEST(HandsMesh, OverlaysOfBothHandsAndSeparateIndexes)
{
    LandmarkProgram program(QStringLiteral("backend = fiducial\n"),
                            handsScript({QStringLiteral("right 0.3 0.6 0.4 0 ; left 0.7 0.6 0.4 0"),
                                         QStringLiteral("none")}));
    MediaPipeHands hands;
    hands.process(blank(800, 600), 0);
    const auto left = hands.leftDisplayInfo(0);
    EXPECT_EQ(left.imageSize, QSizeF(800, 600));
    ASSERT_EQ(left.points.size(), 21);
    ASSERT_EQ(left.lines.size(), 21);
    // Thumb tip down first, the palm's last edge from the index knuckle to the thumb's root.
    EXPECT_EQ(left.lines[0], QLineF(left.points[4], left.points[3]));
    EXPECT_EQ(left.lines[15], QLineF(left.points[1], left.points[0]));
    EXPECT_EQ(left.lines[20], QLineF(left.points[5], left.points[2]));
    // The library's right wrist at 0.3 of the width.
    EXPECT_NEAR(left.points[0].x(), 240.0, 1.0);
    const auto right = hands.rightDisplayInfo(0);
    ASSERT_EQ(right.points.size(), 21);
    EXPECT_NEAR(right.points[0].x(), 560.0, 1.0);

    // Every index has a tracker of its own: index 1 starts the script again while index 0 is
    // on its frame without hands.
    hands.process(blank(800, 600), 0);
    hands.process(blank(800, 600), 1);
    EXPECT_EQ(hands.result(0)[HandsParameters::HandLeftFound], 0.0f);
    EXPECT_EQ(hands.result(0)[HandsParameters::HandDistance], 1.0f);
    EXPECT_EQ(hands.result(1)[HandsParameters::HandBothFound], 1.0f);
    EXPECT_TRUE(hands.rightDisplayInfo(0).points.isEmpty());
    EXPECT_EQ(hands.rightDisplayInfo(0).imageSize, QSizeF(800, 600));
}

} // namespace
