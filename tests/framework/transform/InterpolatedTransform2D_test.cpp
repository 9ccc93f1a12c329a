#include "framework/transform/InterpolatedTransform2D.h"

#include <cmath>
#include <functional>
#include <limits>
#include <numbers>
#include <string_view>
#include <utility>
#include <vector>

#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {

using Vexalo::Orvena::Framework::InterpolatedTransform2D;
using Vexalo::Orvena::Framework::Transform2D;

constexpr float kPi = std::numbers::pi_v<float>;

TEST(InterpolatedTransform2D, AnImmediateChangeIsAnnouncedOnce)
{
    InterpolatedTransform2D transform;
    QSignalSpy spy(&transform, &InterpolatedTransform2D::matrixChanged);
    EXPECT_TRUE(transform.matrix().isIdentity());
    const Transform2D goal{2.0f, 0.5f, 1.0f, 2.0f};
    transform.setTransform(goal);
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy.at(0).at(0).value<QMatrix4x4>(), goal.toMatrix());
    EXPECT_FALSE(transform.isAnimating());
    transform.advance(16.0f);
    EXPECT_EQ(spy.count(), 1);
}

TEST(InterpolatedTransform2D, ARotationGlidesOnTheCircleAroundItsCentre)
{
    InterpolatedTransform2D transform;
    transform.setTransform({1.0f, 0.0f, 1.0f, 0.0f});
    QSignalSpy spy(&transform, &InterpolatedTransform2D::matrixChanged);
    transform.rotate(kPi / 2, {0.0f, 0.0f}, 300.0f);
    EXPECT_EQ(spy.count(), 0); // with a duration the first announcement comes with advance
    EXPECT_TRUE(transform.isAnimating());

    transform.advance(150.0f);
    EXPECT_EQ(spy.count(), 1);
    const Transform2D half = transform.currentTransform();
    EXPECT_NEAR(half.x, 0.7071f, 1e-4f);
    EXPECT_NEAR(half.y, 0.7071f, 1e-4f);
    EXPECT_NEAR(half.angle, kPi / 4, 1e-5f);

    transform.advance(150.0f);
    EXPECT_EQ(spy.count(), 2);
    EXPECT_FALSE(transform.isAnimating());
    const Transform2D end = transform.currentTransform();
    EXPECT_EQ(end, transform.targetTransform());
    EXPECT_NEAR(end.x, 0.0f, 1e-6f);
    EXPECT_NEAR(end.y, 1.0f, 1e-6f);
    EXPECT_FLOAT_EQ(end.angle, kPi / 2);
    transform.advance(16.0f);
    EXPECT_EQ(spy.count(), 2);
    transform.advance(0.0f);
    EXPECT_EQ(spy.count(), 2);
}

TEST(InterpolatedTransform2D, RelativeStepsAddUpOnTheGoal)
{
    InterpolatedTransform2D transform;
    transform.translate({10.0f, 0.0f}, 200.0f);
    transform.advance(100.0f);
    transform.translate({10.0f, 0.0f}, 200.0f);
    transform.advance(200.0f);
    EXPECT_FLOAT_EQ(transform.currentTransform().x, 20.0f);

    // After a whole goal the next step starts where the glide is.
    InterpolatedTransform2D other;
    other.setTransform({1.0f, 0.0f, 100.0f, 0.0f}, 100.0f);
    other.advance(50.0f);
    other.translate({1.0f, 0.0f});
    EXPECT_FLOAT_EQ(other.currentTransform().x, 51.0f);
}

TEST(InterpolatedTransform2D, TheEasingCurveShapesTheProgress)
{
    InterpolatedTransform2D transform;
    transform.setTransform({1.0f, 0.0f, 100.0f, 0.0f}, 100.0f, QEasingCurve::OutQuad);
    transform.advance(50.0f);
    // OutQuad at one half: 1 - (1 - 0.5)^2.
    EXPECT_NEAR(transform.currentTransform().x, 75.0f, 1e-4f);
    EXPECT_EQ(transform.startTransform(), Transform2D{});
}

TEST(InterpolatedTransform2D, NormalizingTakesWholeTurnsOffTheAngle)
{
    struct Case
    {
        float angle, expectedAngle, expectedTurns;
    };
    const Case cases[] = {{7.0f, 7.0f - 2 * kPi, 2 * kPi}, {-kPi, -kPi, 0.0f}, {kPi, -kPi, 2 * kPi}, {0.5f, 0.5f, 0.0f}};
    for (const Case& c : cases) {
        InterpolatedTransform2D transform;
        transform.setTransform({1.0f, c.angle, 0.0f, 0.0f});
        QSignalSpy spy(&transform, &InterpolatedTransform2D::matrixChanged);
        EXPECT_NEAR(transform.normalizeAngle(), c.expectedTurns, 1e-5f);
        EXPECT_NEAR(transform.currentTransform().angle, c.expectedAngle, 1e-5f);
        EXPECT_EQ(spy.count(), 1);
    }
}

} // namespace

// Every placement is set here, so a value that is no finite number, handed over or reached by a
// step that overflows, or one past what a placement takes, must leave the placement and its
// glide as they were, unannounced.
TEST(InterpolatedTransform2D, AChangeToAValueThatIsNoFiniteNumberIsRefusedAndChangesNothing)
{
    constexpr float nan = std::numeric_limits<float>::quiet_NaN();
    constexpr float inf = std::numeric_limits<float>::infinity();
    constexpr float big = std::numeric_limits<float>::max();
    using Change = std::function<bool(InterpolatedTransform2D&)>;
    const std::vector<std::pair<const char*, Change>> cases = {
        {"absolute NaN",
         [](auto& t) {
             return t.setTransform({1.0f, 0.0f, nan, 0.0f});
         }},
        {"absolute infinite scale",
         [](auto& t) {
             return t.setTransform({inf, 0.0f, 0.0f, 0.0f});
         }},
        {"absolute NaN angle",
         [](auto& t) {
             return t.setTransform({1.0f, nan, 0.0f, 0.0f});
         }},
        {"NaN duration",
         [](auto& t) {
             return t.setTransform({1.0f, 0.0f, 0.0f, 0.0f}, nan);
         }},
        {"infinite duration",
         [](auto& t) {
             return t.translate({0.1f, 0.0f}, inf);
         }},
        {"translate by NaN",
         [](auto& t) {
             return t.translate({nan, 0.0f});
         }},
        {"translate by minus infinity",
         [](auto& t) {
             return t.translate({0.0f, -inf});
         }},
        {"translate past a float",
         [](auto& t) {
             return t.translate({big, 0.0f}) && t.translate({big, 0.0f});
         }},
        {"zoom by infinity",
         [](auto& t) {
             return t.zoom(inf, {0.0f, 0.0f});
         }},
        {"zoom about a NaN centre",
         [](auto& t) {
             return t.zoom(2.0f, {nan, 0.0f});
         }},
        {"zoom past a float",
         [](auto& t) {
             return t.zoom(big, {0.0f, 0.0f}) && t.zoom(big, {0.0f, 0.0f});
         }},
        {"rotate by NaN",
         [](auto& t) {
             return t.rotate(nan, {0.0f, 0.0f});
         }},
        {"rotate about an infinite centre",
         [](auto& t) {
             return t.rotate(1.0f, {inf, inf});
         }},
        // Finite, but past what a placement takes: the model's matrices over it would overflow.
        {"absolute scale of 1e38",
         [](auto& t) {
             return t.setTransform({1e38f, 0.0f, 0.0f, 0.0f});
         }},
        {"translate a screen million away",
         [](auto& t) {
             return t.translate({0.0f, 2e6f});
         }},
    };
    for (const auto& [what, change] : cases) {
        InterpolatedTransform2D transform;
        const Transform2D start{1.5f, 0.25f, 0.2f, -0.1f};
        ASSERT_TRUE(transform.setTransform(start));
        ASSERT_TRUE(transform.translate({0.4f, 0.0f}, 1000.0f));
        transform.advance(250.0f);
        const Transform2D gliding = transform.currentTransform();
        const Transform2D goal = transform.targetTransform();
        QSignalSpy spy(&transform, &InterpolatedTransform2D::matrixChanged);
        // A two-step case takes its first step; only the step that overflows is refused.
        EXPECT_FALSE(change(transform)) << what;
        const bool twoSteps = std::string_view(what).ends_with("past a float");
        if (!twoSteps) {
            EXPECT_EQ(transform.currentTransform(), gliding) << what;
            EXPECT_EQ(transform.targetTransform(), goal) << what;
            EXPECT_TRUE(transform.isAnimating()) << what;
            EXPECT_EQ(spy.count(), 0) << what;
        }
        EXPECT_TRUE(Vexalo::Orvena::Framework::isFinite(transform.targetTransform())) << what;
        EXPECT_TRUE(Vexalo::Orvena::Framework::isFinite(transform.currentTransform())) << what;
        // The glide goes on to a finite goal.
        transform.advance(1000.0f);
        EXPECT_TRUE(Vexalo::Orvena::Framework::isFinite(transform.matrix())) << what;
    }
}
