#include "framework/vizasettings/Curve.h"

#include <stdexcept>

#include <QJsonDocument>
#include <gtest/gtest.h>

namespace {

using namespace Vexalo::Orvena::Framework;
using Type = Curve::InterpolationType;
using Keyframe = Curve::Keyframe;

Curve curveOf(QList<Keyframe> keyframes)
{
    Curve curve;
    curve.keyframes = std::move(keyframes);
    return curve;
}

TEST(Curve, DefaultIsTheIdentityLine)
{
    const Curve curve;
    ASSERT_EQ(curve.keyframes.size(), 2);
    EXPECT_EQ(curve.keyframes[0], (Keyframe{{0, 0}, std::nullopt, QVector2D(0.3f, 0), Type::Linear}));
    EXPECT_EQ(curve.keyframes[1], (Keyframe{{1, 1}, QVector2D(0.7f, 1), std::nullopt, Type::None}));
    EXPECT_TRUE(curve.isWellFormed());
    struct Case
    {
        float x, y;
    };
    for (const Case c : {Case{0.25f, 0.25f}, Case{0, 0}, Case{1, 1}, Case{-0.2f, -0.2f}, Case{1.5f, 0}})
        EXPECT_FLOAT_EQ(curve.evaluate(c.x), c.y) << c.x;
}

TEST(Curve, EvaluatesEachInterpolationKind)
{
    Curve bezier;
    bezier.keyframes[0].type = Type::Bezier;
    EXPECT_NEAR(bezier.evaluate(0.5f), 0.5f, 1e-6f);
    // A steep Bezier ease stays inside 0..1 and rises monotonically.
    bezier.keyframes[0].nextControl = QVector2D(0.9f, 0);
    bezier.keyframes[1].previousControl = QVector2D(0.1f, 1);
    float previous = 0;
    for (float x = 0.05f; x < 1.0f; x += 0.05f) {
        const float y = bezier.evaluate(x);
        EXPECT_GE(y, previous - 1e-5f) << x;
        EXPECT_LE(y, 1.0f);
        previous = y;
    }

    Curve step = curveOf({{{0, 0.2f}, std::nullopt, QVector2D(0.3f, 0.2f), Type::Step},
                          {{1, 0.8f}, QVector2D(0.7f, 0.8f), std::nullopt, Type::None}});
    EXPECT_FLOAT_EQ(step.evaluate(0.5f), 0.2f);
    EXPECT_FLOAT_EQ(step.evaluate(1.0f), 0.8f);
    step.keyframes[0].type = Type::InvertStep;
    EXPECT_FLOAT_EQ(step.evaluate(0.0f), 0.2f) << "an exact anchor wins";
    EXPECT_FLOAT_EQ(step.evaluate(0.001f), 0.8f);
    step.keyframes[0].type = Type(7);
    EXPECT_EQ(step.evaluate(0.5f), 0.0f) << "an unknown kind gives 0";
}

TEST(Curve, AddPointInsertsInnerLinearPointsOnly)
{
    Curve curve;
    EXPECT_TRUE(curve.addPoint({0.5f, 0.5f}));
    ASSERT_EQ(curve.keyframes.size(), 3);
    EXPECT_EQ(curve.keyframes[1], (Keyframe{{0.5f, 0.5f}, QVector2D(0.7f, 0.5f), QVector2D(0.3f, 0.5f), Type::Linear}));
    for (const QVector2D refused : {QVector2D(0.5f, 0.2f), QVector2D(0, 0.5f), QVector2D(1, 0.5f),
                                    QVector2D(0.5f, 1.2f), QVector2D(0.2f, -0.1f), QVector2D(qQNaN(), 0.5f)})
        EXPECT_FALSE(curve.addPoint(refused)) << refused.x() << "," << refused.y();
    EXPECT_EQ(curve.keyframes.size(), 3);
    EXPECT_TRUE(curve.addPoint({0.25f, 1}));
    EXPECT_EQ(curve.points(), (QList<QVector2D>{{0, 0}, {0.25f, 1}, {0.5f, 0.5f}, {1, 1}}));
    EXPECT_TRUE(curve.isWellFormed());
}

TEST(Curve, RemovePointKeepsTheEnds)
{
    Curve curve;
    curve.addPoint({0.5f, 0.5f});
    EXPECT_THROW(
        {
            try {
                curve.removePoint(0);
            } catch (const std::logic_error& e) {
                EXPECT_STREQ(e.what(), "Failed to remove first point");
                throw;
            }
        },
        std::logic_error);
    try {
        curve.removePoint(2);
        FAIL();
    } catch (const std::logic_error& e) {
        EXPECT_STREQ(e.what(), "Failed to remove last point");
    }
    EXPECT_THROW(curve.removePoint(7), std::out_of_range);
    EXPECT_THROW(curve.removePoint(-1), std::out_of_range);
    curve.removePoint(1);
    EXPECT_EQ(curve, Curve());
}

TEST(Curve, MovePointClampsKeepsXFreeAndCarriesControls)
{
    Curve curve;
    curve.addPoint({0.5f, 0.5f});
    // x 1.0 belongs to the last point: the point moves only vertically.
    EXPECT_EQ(curve.movePoint(1, {1.0f, 0.3f}), std::make_pair(QVector2D(0.5f, 0.3f), 1));
    EXPECT_FLOAT_EQ(curve.keyframes[1].previousControl->x(), 0.7f);
    EXPECT_FLOAT_EQ(curve.keyframes[1].previousControl->y(), 0.3f);
    EXPECT_FLOAT_EQ(curve.keyframes[1].nextControl->x(), 0.3f);
    EXPECT_FLOAT_EQ(curve.keyframes[1].nextControl->y(), 0.3f);

    curve.addPoint({0.75f, 0.9f});
    // Past its right neighbour: re-sorted, new index, controls keep their fractions.
    const auto [position, index] = curve.movePoint(1, {0.9f, 2.0f});
    EXPECT_EQ(position, QVector2D(0.9f, 1.0f));
    EXPECT_EQ(index, 2);
    EXPECT_EQ(curve.keyframes[2].point, QVector2D(0.9f, 1.0f));
    EXPECT_FLOAT_EQ(curve.keyframes[2].previousControl->x(), 0.7f);
    EXPECT_FLOAT_EQ(curve.keyframes[2].previousControl->y(), 1.0f);
    EXPECT_FLOAT_EQ(curve.keyframes[2].nextControl->y(), 1.0f);
    EXPECT_EQ(curve.keyframes[1].point, QVector2D(0.75f, 0.9f));
    EXPECT_THROW(curve.movePoint(4, {0.5f, 0.5f}), std::out_of_range);
}

TEST(Curve, ControlPointsAreStoredAsSegmentFractions)
{
    Curve curve;
    EXPECT_FALSE(curve.setNextControl(1, {0.5f, 0.5f}));
    EXPECT_FALSE(curve.setPreviousControl(0, {0.5f, 0.5f}));
    EXPECT_TRUE(curve.setNextControl(0, {-0.5f, 2.0f}));
    EXPECT_EQ(curve.keyframes[0].nextControl, QVector2D(0, 1.05f));
    EXPECT_TRUE(curve.setPreviousControl(1, {0.25f, -1}));
    EXPECT_EQ(curve.keyframes[1].previousControl, QVector2D(0.25f, -0.05f));
    // A point without that control keeps having none.
    curve.keyframes[1].previousControl.reset();
    EXPECT_TRUE(curve.setPreviousControl(1, {0.5f, 0.5f}));
    EXPECT_FALSE(curve.keyframes[1].previousControl);
    EXPECT_THROW(curve.setNextControl(2, {0, 0}), std::out_of_range);
}

TEST(Curve, CrossingAJumpIsDetectedInEitherDirection)
{
    const Curve curve = curveOf({{{0, 0}, std::nullopt, QVector2D(0.3f, 0), Type::Step},
                                 {{0.5f, 1}, QVector2D(0.7f, 1), QVector2D(0.3f, 1), Type::Linear},
                                 {{1, 1}, QVector2D(0.7f, 1), std::nullopt, Type::None}});
    EXPECT_TRUE(curve.crossesDiscontinuity(0.4f, 0.6f, false));
    EXPECT_FALSE(curve.crossesDiscontinuity(0.6f, 0.7f, false));
    EXPECT_TRUE(curve.crossesDiscontinuity(0.6f, 0.4f, false));
    EXPECT_TRUE(curve.crossesDiscontinuity(0.1f, 0.9f, true)) << "wrapping between ends 0 and 1";
    EXPECT_FALSE(Curve().crossesDiscontinuity(0.0f, 1.0f, false));

    // Equal ends: a wrapped move passes the jumps outside the two values instead.
    const Curve loop = curveOf({{{0, 0}, std::nullopt, QVector2D(0.3f, 0), Type::Linear},
                                {{0.5f, 0.5f}, QVector2D(0.7f, 0.5f), QVector2D(0.3f, 0.5f), Type::InvertStep},
                                {{1, 0}, QVector2D(0.7f, 0), std::nullopt, Type::None}});
    EXPECT_TRUE(loop.crossesDiscontinuity(0.4f, 0.6f, false));
    EXPECT_FALSE(loop.crossesDiscontinuity(0.2f, 0.9f, true)) << "0.5 lies between: not passed when wrapping";
    EXPECT_TRUE(loop.crossesDiscontinuity(0.6f, 0.05f, false));
    const Curve loopRight = curveOf({{{0, 0}, std::nullopt, QVector2D(0.3f, 0), Type::Linear},
                                     {{0.95f, 0.5f}, QVector2D(0.7f, 0.5f), QVector2D(0.3f, 0.5f), Type::InvertStep},
                                     {{1, 0}, QVector2D(0.7f, 0), std::nullopt, Type::None}});
    EXPECT_TRUE(loopRight.crossesDiscontinuity(0.1f, 0.9f, true)) << "0.95 lies outside: passed when wrapping";
    // An InvertStep jumps at its own key frame, also the first: leaving 0 passes it.
    const Curve firstJumps = curveOf({{{0, 0.2f}, std::nullopt, QVector2D(0.3f, 0.2f), Type::InvertStep},
                                      {{1, 0.8f}, QVector2D(0.7f, 0.8f), std::nullopt, Type::None}});
    EXPECT_TRUE(firstJumps.crossesDiscontinuity(0.0f, 0.2f, false));
    EXPECT_FALSE(firstJumps.crossesDiscontinuity(0.1f, 0.2f, false));
}

TEST(Curve, WellFormedness)
{
    EXPECT_FALSE(curveOf({}).isWellFormed());
    EXPECT_FALSE(curveOf({{{0.5f, 0.5f}, std::nullopt, std::nullopt, Type::None}}).isWellFormed());
    Curve noneInside;
    noneInside.keyframes[0].type = Type::None;
    EXPECT_FALSE(noneInside.isWellFormed());
    Curve lastLinear;
    lastLinear.keyframes[1].type = Type::Linear;
    EXPECT_FALSE(lastLinear.isWellFormed());
    Curve sameEnds;
    sameEnds.keyframes[1].point = {0, 0};
    EXPECT_FALSE(sameEnds.isWellFormed());
}

TEST(Curve, JsonRoundTripAndRefusals)
{
    Curve curve;
    curve.addPoint({0.5f, 0.25f});
    curve.keyframes[1].type = Type::Bezier;
    Curve copy;
    copy.fromJson(curve.toJson());
    EXPECT_EQ(copy, curve);
    EXPECT_FALSE(curve.toJson().contains('\n')) << "compact text";

    const char* refused[] = {
        R"({})",
        R"({"keyframes":[{"point":{"x":0,"y":0},"type":1}]})",
        R"({"keyframes":[{"point":{"x":0.1,"y":0},"type":1},{"point":{"x":1,"y":1},"type":0}]})",
        R"({"keyframes":[{"point":{"x":0,"y":0},"type":1},{"point":{"x":0.5,"y":0},"type":1},{"point":{"x":0.5,"y":0},"type":1},{"point":{"x":1,"y":1},"type":0}]})",
        R"({"keyframes":[{"point":{"x":0,"y":1.5},"type":1},{"point":{"x":1,"y":1},"type":0}]})",
        R"({"keyframes":[{"point":{"x":0},"type":1},{"point":{"x":1,"y":1},"type":0}]})",
        R"({"keyframes":[{"point":{"x":0,"y":0}},{"point":{"x":1,"y":1},"type":0}]})",
        "not json",
    };
    for (const char* text : refused) {
        Curve target;
        target.addPoint({0.3f, 0.3f});
        const Curve before = target;
        try {
            target.fromJson(text);
            ADD_FAILURE() << text;
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), "Failed to deserialize!!");
        }
        EXPECT_EQ(target, before) << text;
    }
}

TEST(Curve, ParsedCurvesGetEveryInnerControlPoint)
{
    const auto object = QJsonDocument::fromJson(R"({"keyframes":[
        {"point":{"x":0,"y":0},"type":4,"previousControl":{"x":0.5,"y":0.5}},
        {"point":{"x":0.5,"y":0.5},"type":1,"nextControl":{"x":3,"y":2}},
        {"point":{"x":1,"y":1},"type":0,"nextControl":{"x":0.5,"y":0.5}}]})")
                            .object();
    const std::optional<Curve> curve = Curve::parseJson(object);
    ASSERT_TRUE(curve);
    EXPECT_FALSE(curve->keyframes[0].previousControl) << "ignored on the first point";
    EXPECT_EQ(curve->keyframes[0].nextControl, QVector2D(0.3f, 0)) << "missing: x + 0.3, the point's y";
    EXPECT_EQ(curve->keyframes[0].type, Type::Bezier);
    EXPECT_FLOAT_EQ(curve->keyframes[1].previousControl->x(), 0.2f);
    EXPECT_EQ(curve->keyframes[1].nextControl, QVector2D(1, 1.05f)) << "clamped";
    EXPECT_FALSE(curve->keyframes[2].nextControl) << "ignored on the last point";
}

} // namespace
