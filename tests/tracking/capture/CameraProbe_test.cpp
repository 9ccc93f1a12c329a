#include <gtest/gtest.h>

#include <cmath>

#include <QDir>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

#include "camera/SyntheticCamera.h"

namespace {

namespace syn = platform::camera::synthetic;
using platform::landmarks::kFiducials;
constexpr float kDotRadius = platform::landmarks::kDotRadiusAt640;

// The probe opens a synthetic camera through the camera handler, as a tracking input does,
// and saves 30 frames; each must show a later frame than the one before, with the face's dots
// where the projection of that frame's pose puts them.
TEST(CameraProbe, SavesThirtySyntheticFramesThroughTheHandler)
{
    for (const char* id : {"synthetic:face", "synthetic:turn"}) {
        QTemporaryDir dir;
        QProcess probe;
        probe.start(QStringLiteral(VIZA_CAMERA_PROBE), {QString::fromLatin1(id), QStringLiteral("30"), dir.path()});
        ASSERT_TRUE(probe.waitForFinished(30000)) << id;
        ASSERT_EQ(probe.exitCode(), 0) << id << probe.readAllStandardError().toStdString();

        long previous = -1;
        for (int i = 0; i < 30; ++i) {
            QImage image(QDir(dir.path()).filePath(QStringLiteral("frame-%1.png").arg(i, 3, 10, QLatin1Char('0'))));
            ASSERT_FALSE(image.isNull()) << id << " " << i;
            image = image.convertToFormat(QImage::Format_RGB888);
            ASSERT_EQ(image.size(), QSize(640, 480));
            const auto number = syn::readFrameNumber(image.constBits(), image.width(), image.height(),
                                                     int(image.bytesPerLine()), 3);
            ASSERT_TRUE(number) << id;
            EXPECT_GT(long(*number), previous) << id << " frame " << i;
            previous = long(*number);

            const auto points = syn::project(syn::poseAt(*syn::motionOf(id), *number), 640, 480);
            for (std::size_t k = 0; k < kFiducials.size(); ++k) {
                // A dot that another one covers in this pose (the irises between the lids, a
                // face side behind an eye corner when the head turns) is not checked.
                bool covered = false;
                for (std::size_t other = 0; other < kFiducials.size(); ++other) {
                    covered |= other != k && std::hypot(points[other].x - points[k].x,
                                                        points[other].y - points[k].y) < 2 * kDotRadius + 1;
                }
                if (covered)
                    continue;
                const QColor pixel = image.pixelColor(int(points[k].x), int(points[k].y));
                EXPECT_EQ(pixel, QColor(kFiducials[k].colour.r, kFiducials[k].colour.g, kFiducials[k].colour.b))
                    << id << " frame " << *number << " landmark " << kFiducials[k].index;
            }
        }
    }
}

} // namespace
