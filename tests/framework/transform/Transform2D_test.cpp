#include "framework/transform/Transform2D.h"

#include <cmath>
#include <numbers>

#include <gtest/gtest.h>

namespace {

using Vexalo::Orvena::Framework::lerpAngle;
using Vexalo::Orvena::Framework::Transform2D;

constexpr float kPi = std::numbers::pi_v<float>;
constexpr float kDegree = kPi / 180.0f;

void expectNear(const Transform2D& actual, const Transform2D& expected, float tolerance = 1e-5f)
{
    EXPECT_NEAR(actual.scale, expected.scale, tolerance);
    EXPECT_NEAR(actual.angle, expected.angle, tolerance);
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
}

TEST(Transform2D, MatrixIsTranslateRotateScale)
{
    const Transform2D t{2.0f, kPi / 2, 3.0f, -1.0f};
    const QMatrix4x4 m = t.toMatrix();
    // (1, 0) is scaled to (2, 0), turned to (0, 2) and moved to (3, 1).
    const QVector3D p = m.map(QVector3D(1.0f, 0.0f, 0.0f));
    EXPECT_NEAR(p.x(), 3.0f, 1e-5f);
    EXPECT_NEAR(p.y(), 1.0f, 1e-5f);
    EXPECT_NEAR(p.z(), 0.0f, 1e-6f);
    EXPECT_FLOAT_EQ(m(2, 2), 1.0f); // z is not scaled

    const Transform2D cases[] = {
        {1.0f, 0.0f, 0.0f, 0.0f}, {0.5f, 1.0f, 2.0f, 3.0f}, {3.0f, -2.5f, -4.0f, 0.25f}, {1.0f, kPi - 0.01f, 1.0f, 1.0f}};
    for (const Transform2D& c : cases)
        expectNear(Transform2D::fromMatrix(c.toMatrix()), c);
}

TEST(Transform2D, DecomposingAMatrixWithoutFirstColumnGivesScaleAndAngleZero)
{
    QMatrix4x4 m;
    m(0, 0) = 0.0f;
    m(1, 0) = 0.0f;
    m(0, 3) = 5.0f;
    m(1, 3) = 6.0f;
    expectNear(Transform2D::fromMatrix(m), {0.0f, 0.0f, 5.0f, 6.0f});
}

TEST(Transform2D, AspectComesBackOutOfItsMatrix)
{
    // Angles on both sides of 45 degrees take the two branches of the aspect formula.
    for (float angle : {0.0f, 0.3f, 1.4f, -2.0f}) {
        const Transform2D t{1.25f, angle, 0.5f, -0.75f};
        const auto back = Transform2D::fromMatrixWithAspect(Transform2D::toMatrixWithAspect(t, 1.5f));
        EXPECT_NEAR(back.aspect, 1.5f, 1e-5f) << angle;
        expectNear(back.transform, t);
    }
}

TEST(Transform2D, StepsAboutACentre)
{
    const Transform2D t{2.0f, 0.5f, 3.0f, 1.0f};
    expectNear(t.translated({1.0f, -2.0f}), {2.0f, 0.5f, 4.0f, -1.0f});
    // A quarter turn about (1, 1) carries (3, 1) to (1, 3).
    expectNear(t.rotated(kPi / 2, {1.0f, 1.0f}), {2.0f, 0.5f + kPi / 2, 1.0f, 3.0f});
    expectNear(t.scaled(3.0f, {1.0f, 0.0f}), {6.0f, 0.5f, 7.0f, 3.0f});
    expectNear(Transform2D::lerp({1, 0, 0, 0}, {3, 1, 4, -4}, 0.25f), {1.5f, 0.25f, 1.0f, -1.0f});
}

TEST(Transform2D, InterpolationOfARotationFollowsTheArc)
{
    const Transform2D a{1.0f, 0.0f, 1.0f, 0.0f};
    const Transform2D b{3.0f, kPi / 2, 0.0f, 1.0f};
    const Transform2D half = Transform2D::interpolate(a, b, 0.5f);
    EXPECT_NEAR(half.x, std::sqrt(0.5f), 1e-5f);
    EXPECT_NEAR(half.y, std::sqrt(0.5f), 1e-5f);
    EXPECT_NEAR(half.angle, kPi / 4, 1e-5f);
    EXPECT_NEAR(half.scale, 2.0f, 1e-6f);
    expectNear(Transform2D::interpolate(a, b, 1.0f), b);

    // Without a change of angle, or without a move, it is the plain blend.
    const Transform2D moved{1.0f, 0.0f, 5.0f, 5.0f};
    expectNear(Transform2D::interpolate(a, moved, 0.5f), Transform2D::lerp(a, moved, 0.5f));
    const Transform2D turned{1.0f, 1.0f, 1.0f, 0.0f};
    expectNear(Transform2D::interpolate(a, turned, 0.5f), Transform2D::lerp(a, turned, 0.5f));
}

TEST(Transform2D, AnglesBlendTheShortWay)
{
    struct Case
    {
        float fromDegrees, toDegrees, t, expectedDegrees;
    };
    const Case cases[] = {
        {350.0f, 10.0f, 0.5f, 0.0f},  {10.0f, 350.0f, 0.25f, 5.0f}, {10.0f, 50.0f, 0.5f, 30.0f},
        {-90.0f, 90.0f, 0.5f, 180.0f}, {0.0f, 720.0f, 0.5f, 0.0f},   {170.0f, 200.0f, 1.0f, 200.0f},
    };
    for (const Case& c : cases) {
        float result = lerpAngle(c.fromDegrees * kDegree, c.toDegrees * kDegree, c.t);
        // The wrap may land just below 2π instead of at 0.
        if (result > 6.2f)
            result -= 6.2831855f;
        EXPECT_NEAR(result / kDegree, c.expectedDegrees, 1e-3f) << c.fromDegrees << " to " << c.toDegrees;
    }
}

} // namespace
