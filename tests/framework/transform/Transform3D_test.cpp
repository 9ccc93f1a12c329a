#include "framework/transform/Transform3D.h"

#include <gtest/gtest.h>

namespace {

using Vexalo::Orvena::Framework::Transform3D;

TEST(Transform3D, APureRotationKeepsScaleOneExactly)
{
    QMatrix4x4 m;
    m.translate(1.0f, 2.0f, 3.0f);
    m.rotate(30.0f, 0.0f, 1.0f, 0.0f);
    Transform3D t;
    t.setFromMatrix(m);
    EXPECT_EQ(t.scale, QVector3D(1.0f, 1.0f, 1.0f));
    EXPECT_NEAR(t.rotation.y(), 30.0f * 0.017453292f, 1e-5f);
    EXPECT_EQ(t.translation, QVector3D(1.0f, 2.0f, 3.0f));
}

TEST(Transform3D, ScaleAndAnglesComeBackOutOfTheMatrix)
{
    Transform3D original;
    original.scale = QVector3D(2.0f, 0.5f, 3.0f);
    original.rotation = QVector3D(0.2f, -0.4f, 1.1f);
    original.translation = QVector3D(-1.0f, 0.5f, 4.0f);
    Transform3D back;
    back.setFromMatrix(original.toMatrix());
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(back.scale[i], original.scale[i], 1e-4f) << i;
        EXPECT_NEAR(back.rotation[i], original.rotation[i], 1e-4f) << i;
        EXPECT_NEAR(back.translation[i], original.translation[i], 1e-6f) << i;
    }
}

} // namespace
