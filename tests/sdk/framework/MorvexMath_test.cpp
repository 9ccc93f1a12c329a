#include <cmath>
#include <limits>

#include "FrameworkTestSupport.h"
#include "sdk/framework/Math/MorvexMathHelpers.h"
#include "sdk/framework/Math/MorvexMatrix44.h"
#include "sdk/framework/Math/MorvexVec2.h"

namespace {

using namespace FrameworkTest;
namespace M = Vexalo::Morvex::Framework::MorvexMathHelpers;

MorvexMatrix44 matrixWith(std::initializer_list<std::pair<int, float>> elements)
{
    MorvexMatrix44 m;
    for (auto [index, value] : elements)
        m.GetElements()[index] = value;
    return m;
}

TEST(Matrix44, NewMatrixIsIdentityAndMapsPoints)
{
    MorvexMatrix44 m;
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(m.GetElements()[i], (i % 5 == 0) ? 1.0f : 0.0f) << i;
    m.SetScale(2.0f, -3.0f);
    m.SetTranslation(5.0f, 7.0f);
    EXPECT_EQ(m.MapX(1.5f), 8.0f);
    EXPECT_EQ(m.MapY(1.0f), 4.0f);
    for (float v : {-3.5f, 0.0f, 0.25f, 100.0f}) {
        EXPECT_FLOAT_EQ(m.UnmapX(m.MapX(v)), v);
        EXPECT_FLOAT_EQ(m.UnmapY(m.MapY(v)), v);
    }
}

TEST(Matrix44, InverseOfScaleAndTranslationAndOfASingularMatrix)
{
    const MorvexMatrix44 inverse = matrixWith({{0, 2.0f}, {5, 4.0f}, {12, 10.0f}, {13, 20.0f}}).ComputeInverse();
    EXPECT_FLOAT_EQ(inverse.XScale(), 0.5f);
    EXPECT_FLOAT_EQ(inverse.YScale(), 0.25f);
    EXPECT_FLOAT_EQ(inverse.XTranslation(), -5.0f);
    EXPECT_FLOAT_EQ(inverse.YTranslation(), -5.0f);

    const MorvexMatrix44 singular = matrixWith({{0, 0.0f}, {12, 3.0f}}).ComputeInverse();
    const MorvexMatrix44 identity;
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(singular.GetElements()[i], identity.GetElements()[i]);

    // A rotation with translation: the inverse undoes it.
    MorvexMatrix44 rotation = matrixWith({{0, 0.0f}, {1, 1.0f}, {4, -1.0f}, {5, 0.0f}, {12, 3.0f}, {13, -2.0f}});
    MorvexMatrix44 product = rotation.ComputeInverse();
    product.PreMultiply(rotation);
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(product.GetElements()[i], identity.GetElements()[i], 1e-6f) << i;
}

TEST(Matrix44, ScaleAndTranslationActBeforeTheExistingTransform)
{
    MorvexMatrix44 m = matrixWith({{0, 2.0f}, {1, 0.5f}, {4, 0.25f}, {5, 3.0f}, {12, 1.0f}, {13, 2.0f}});
    m.ApplyTranslation(10.0f, 20.0f);
    EXPECT_FLOAT_EQ(m.GetElements()[12], 10.0f * 2.0f + 20.0f * 0.25f + 1.0f);
    EXPECT_FLOAT_EQ(m.GetElements()[13], 10.0f * 0.5f + 20.0f * 3.0f + 2.0f);
    m.ApplyScale(2.0f, 10.0f);
    EXPECT_FLOAT_EQ(m.GetElements()[0], 4.0f);
    EXPECT_FLOAT_EQ(m.GetElements()[1], 1.0f);
    EXPECT_FLOAT_EQ(m.GetElements()[4], 2.5f);
    EXPECT_FLOAT_EQ(m.GetElements()[5], 30.0f);

    // MultiplyArrays may write over one of its inputs.
    float a[16];
    float b[16];
    for (int i = 0; i < 16; ++i) {
        a[i] = static_cast<float>(i + 1);
        b[i] = static_cast<float>(16 - i);
    }
    float expected[16];
    MorvexMatrix44::MultiplyArrays(a, b, expected);
    EXPECT_FLOAT_EQ(expected[0], 1 * 16 + 2 * 12 + 3 * 8 + 4 * 4);
    MorvexMatrix44::MultiplyArrays(a, b, a);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(a[i], expected[i]);
}

TEST(MathHelpers, ClampsAndAngles)
{
    EXPECT_EQ(M::ClampFloat(1.5f, 0.0f, 1.0f), 1.0f);
    EXPECT_EQ(M::ClampFloat(-0.5f, 0.0f, 1.0f), 0.0f);
    EXPECT_TRUE(std::isnan(M::ClampFloat(std::numeric_limits<float>::quiet_NaN(), 0.0f, 1.0f)));
    EXPECT_EQ(M::ClampInt(-3, 0, 10), 0);
    EXPECT_EQ(M::ClampInt(11, 0, 10), 10);
    EXPECT_EQ(M::ClampInt(4, 0, 10), 4);

    EXPECT_NEAR(M::AngleBetween({1.0f, 0.0f}, {-1.0f, -0.0001f}), -M::Pi, 1e-3f);
    EXPECT_NEAR(M::AngleBetween({0.0f, 1.0f}, {1.0f, 0.0f}), -M::Pi / 2.0f, 1e-6f);
    EXPECT_NEAR(M::AngleBetween({-1.0f, -0.0001f}, {-1.0f, 0.0001f}), -0.0002f, 1e-5f);
    EXPECT_NEAR(M::AngleBetweenDegrees({0.0f, 1.0f}, {1.0f, 0.0f}), 90.0f, 1e-4f);
    EXPECT_NEAR(M::AngleBetweenDegrees({1.0f, 0.0f}, {0.0f, 1.0f}), 90.0f, 1e-4f);
    EXPECT_FLOAT_EQ(M::DegreesToRadians(180.0f), M::Pi);
    EXPECT_FLOAT_EQ(M::RadiansToDegrees(M::Pi / 2.0f), 90.0f);
    const MorvexVec2 direction = M::RadiansToDirection(M::Pi / 2.0f);
    EXPECT_FLOAT_EQ(direction.x, 1.0f);
    EXPECT_NEAR(direction.y, 0.0f, 1e-6f);
}

using MathLog = FrameworkFixture;

TEST_F(MathLog, ModFKeepsTheDividendsSignAndWarnsWhereThereIsNoRemainder)
{
    struct Case
    {
        float dividend;
        float divisor;
        float result;
    };
    for (const Case c : {Case{-7.0f, 3.0f, -1.0f}, Case{7.0f, -3.0f, 1.0f}, Case{-0.5f, 1.0f, -0.5f},
                         Case{5.5f, 2.0f, 1.5f}, Case{0.0f, 2.0f, 0.0f}}) {
        EXPECT_FLOAT_EQ(M::ModF(c.dividend, c.divisor), c.result) << c.dividend << " % " << c.divisor;
    }
    EXPECT_TRUE(logLines().empty());

    EXPECT_TRUE(std::isnan(M::ModF(5.0f, 0.0f)));
    EXPECT_EQ(joinedLog(), "[MVX][W]dividend: 5.000000, divisor: 0.000000 ModF() returns 'NaN'.\n");
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    for (auto [a, b] : {std::pair{inf, 1.0f}, std::pair{nan, 1.0f}, std::pair{1.0f, nan}, std::pair{1.0f, inf}}) {
        logLines().clear();
        EXPECT_TRUE(std::isnan(M::ModF(a, b)));
        EXPECT_EQ(logLines().size(), 1u);
    }
}

TEST(MathHelpers, SolveCubicUnitTable)
{
    struct Case
    {
        float a, b, c, d;
        float root;
    };
    const Case cases[] = {
        {0, 0, 1, -0.25f, 0.25f},     // linear
        {0, 0, 1, 0.25f, 0.0f},       // linear, clamped from -0.25
        {0, 1, 0, -0.25f, 0.0f},      // quadratic t^2 = 0.25: the formula takes -0.5, clamped
        {0, -1, 0, 0.25f, 0.5f},      // the same equation negated: now +0.5
        {1, 0, 0, -0.125f, 0.5f},     // t^3 = 1/8, one real root
        {1, -1.5f, 0.5f, 0, 1.0f},    // t (t - 0.5)(t - 1): the first candidate, 1, is taken
        {1, -1.2f, 0.32f, 0, 0.8f},   // t (t - 0.4)(t - 0.8)
        {1, -3, 3, -1, 1.0f},         // (t - 1)^3, a triple root
        {1, 0, 0, -8, 1.0f},          // t = 2, clamped to 1
    };
    for (const Case& c : cases) {
        const float t = M::SolveCubicUnit(c.a, c.b, c.c, c.d);
        EXPECT_GE(t, 0.0f);
        EXPECT_LE(t, 1.0f);
        const float residual = c.a * t * t * t + c.b * t * t + c.c * t + c.d;
        EXPECT_NEAR(t, c.root, 1e-3f) << c.a << " " << c.b << " " << c.c << " " << c.d;
        if (c.root > 0.0f && c.root < 1.0f) {
            EXPECT_NEAR(residual, 0.0f, 1e-3f);
        }
    }
    EXPECT_FLOAT_EQ(M::SolveQuadratic(0, 0, 3), -3.0f);
    EXPECT_TRUE(std::isnan(M::SolveQuadratic(1, 0, 1)));
}

TEST(Vec2, ArithmeticAndMeasures)
{
    const MorvexVec2 a{1.0f, 2.0f};
    const MorvexVec2 b{4.0f, 6.0f};
    EXPECT_TRUE(a == MorvexVec2(1.0f, 2.0f));
    const float nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_FALSE(MorvexVec2(0.0f, nan) == MorvexVec2(0.0f, nan));
    EXPECT_TRUE(MorvexVec2(0.0f, nan) != MorvexVec2(0.0f, nan));
    EXPECT_EQ(a + b, MorvexVec2(5.0f, 8.0f));
    EXPECT_EQ(b - a, MorvexVec2(3.0f, 4.0f));
    EXPECT_EQ(a * 2.0f, MorvexVec2(2.0f, 4.0f));
    EXPECT_EQ(2.0f * a, MorvexVec2(2.0f, 4.0f));
    EXPECT_EQ(b / 2.0f, MorvexVec2(2.0f, 3.0f));
    MorvexVec2 c = b;
    c *= a;
    EXPECT_EQ(c, MorvexVec2(4.0f, 12.0f));
    c /= a;
    EXPECT_EQ(c, b);
    c += a;
    c -= b;
    EXPECT_EQ(c, a);
    c *= 3.0f;
    c /= 3.0f;
    EXPECT_EQ(c, a);
    EXPECT_EQ(a.DotProduct(b), 16.0f);
    EXPECT_EQ(a.DistanceTo(b), 5.0f);
    EXPECT_EQ(b.DistanceTo(a), a.DistanceTo(b));
    EXPECT_EQ((b - a).Length(), 5.0f);

    MorvexVec2 unit{3.0f, 4.0f};
    unit.ScaleToUnit();
    EXPECT_FLOAT_EQ(unit.x, 0.6f);
    EXPECT_FLOAT_EQ(unit.y, 0.8f);
    MorvexVec2 zero;
    zero.ScaleToUnit();
    EXPECT_TRUE(std::isnan(zero.x));
    EXPECT_TRUE(std::isnan(zero.y));
    EXPECT_TRUE(std::isnan(M::SquareRoot(-1.0f)));
    static_assert(sizeof(MorvexVec2[3]) == 6 * sizeof(float));
}

} // namespace
