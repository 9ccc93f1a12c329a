// The particle effects on a target's stack on the display: their emitters and affectors against
// the effects' formulas, and what they draw over a fixture picture; a hostile preset is held to
// the scene's particle budget while the stage goes on drawing.
#include <cmath>

#include <QElapsedTimer>
#include <QJSValue>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QVector2D>
#include <QQmlProperty>
#include <gtest/gtest.h>

#include "PixelScene.h"
#include "qml/effect/EffectDocument.h"
#include "qml/effect/ParticleBudget.h"
#include "support/FrameCounter.h"

using namespace EffectPixels;

namespace {

class ParticlePixelsTest : public StackPixelsTest
{
protected:
    // A named part of the layer, looked up through its items too (a repeater's items are
    // children of the layer's item tree only).
    QObject* part(const QString& name) const
    {
        QObject* found = find(topLayer(), name);
        EXPECT_TRUE(found) << name.toStdString();
        return found;
    }
    static QObject* find(QQuickItem* item, const QString& name)
    {
        if (!item)
            return nullptr;
        if (item->objectName() == name)
            return item;
        if (QObject* child = item->findChild<QObject*>(name))
            return child;
        for (QQuickItem* child : item->childItems()) {
            if (QObject* found = find(child, name))
                return found;
        }
        return nullptr;
    }
    double number(QObject* object, const char* property) const
    {
        return QQmlProperty::read(object, QString::fromLatin1(property)).toDouble();
    }
    // Whether any pixel differs from the input.
    bool drawsOver(const QImage& drawn) const
    {
        return drawn != input.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    }
    // Whether the stage draws over the input within TRIES looks 150 ms apart.
    bool drawsOverWithin(int tries)
    {
        for (int i = 0; i < tries; ++i) {
            QTest::qWait(150);
            if (drawsOver(scene->grab()))
                return true;
        }
        return false;
    }
};

} // namespace

TEST_F(ParticlePixelsTest, SnowsEmittersFollowSpeedAmountAndScaleInEachDepth)
{
    build(flatPicture(200, 120, QColor(20, 40, 80)));
    EffectLayer* layer = add("Snow");
    const struct
    {
        double speed, amount, scale;
    } sets[] = {{1, 1, 1}, {2.5, 7, 0.5}, {4, 10, 5}, {0.1, 0, 2}};
    const struct
    {
        const char* depth;
        double f, z, q;
        int start[3];
    } depths[] = {{"large", 3.5, 35, 2.5, {2000, 3000, 4000}},
                  {"middle", 1, 10, 10, {5000, 5000, 5000}},
                  {"small", 0.5, 5, 10, {5000, 5000, 5000}}};
    for (const auto& set : sets) {
        SCOPED_TRACE(testing::Message() << set.speed << " " << set.amount << " " << set.scale);
        layer->setParameter("speed", QJsonValue(set.speed));
        layer->setParameter("amount", QJsonValue(set.amount));
        layer->setParameter("scale", QJsonValue(set.scale));
        EXPECT_DOUBLE_EQ(number(part("turbulence"), "strength"), std::min(20 * set.speed, 40.0));
        for (const auto& depth : depths) {
            for (int i = 0; i < 3; ++i) {
                const QString group = QString::fromLatin1(depth.depth) + QChar(u'A' + i);
                SCOPED_TRACE(group.toStdString());
                QObject* emitter = part("emitter_" + group);
                ASSERT_TRUE(emitter);
                const double y = set.speed * depth.f * 100 * set.scale, yVariation = 40 * depth.f * set.scale;
                EXPECT_NEAR(number(emitter, "emitRate"), set.amount * depth.q / 3, 1e-4);
                EXPECT_NEAR(number(emitter, "lifeSpan"), std::trunc(220 / std::max(20.0, y - yVariation) * 1000), 1.0);
                EXPECT_NEAR(number(emitter, "size"), set.scale * depth.z, 1e-4);
                EXPECT_NEAR(number(emitter, "sizeVariation"), set.scale * depth.z / 2, 1e-4);
                EXPECT_EQ(number(emitter, "startTime"), depth.start[i]);
                EXPECT_DOUBLE_EQ(number(emitter, "width"), 200);
                EXPECT_DOUBLE_EQ(number(emitter, "y"), -100);
                QObject* velocity = QQmlProperty::read(emitter, "velocity").value<QObject*>();
                ASSERT_TRUE(velocity);
                EXPECT_NEAR(number(velocity, "y"), y, 1e-3);
                EXPECT_NEAR(number(velocity, "yVariation"), yVariation, 1e-3);
                EXPECT_DOUBLE_EQ(number(velocity, "xVariation"), 10);
            }
        }
    }
    // A crafted preset's rate stays within the editor's range.
    layer->setParameter("amount", QJsonValue(1e9));
    EXPECT_LE(number(part("emitter_middleA"), "emitRate"), 10 * 10 / 3.0 + 1e-6);
}

TEST_F(ParticlePixelsTest, SnowDrawsFlakesOverThePictureOnlyThroughItsShownDepthsAndStopsWhileOff)
{
    build(flatPicture(200, 120, QColor(20, 40, 80)));
    EffectLayer* layer = add("Snow");
    layer->setParameter("amount", QJsonValue(10.0));
    QTest::qWait(300);
    EXPECT_TRUE(drawsOver(scene->grab())) << "the started flakes show at once";

    for (const char* name : {"smallEnabled", "middleEnabled", "largeEnabled"})
        layer->setParameter(name, QJsonValue(false));
    QTest::qWait(1000);
    EXPECT_FALSE(drawsOver(scene->grab())) << "no depth shown draws nothing";

    layer->setParameter("middleEnabled", QJsonValue(true));
    layer->setEnabled(false);
    for (const QString& group : {QStringLiteral("largeA"), QStringLiteral("middleB"), QStringLiteral("smallC")})
        EXPECT_FALSE(QQmlProperty::read(part("emitter_" + group), "enabled").toBool()) << group.toStdString();
    layer->setEnabled(true);
    EXPECT_TRUE(QQmlProperty::read(part("emitter_middleB"), "enabled").toBool());
}

TEST_F(ParticlePixelsTest, DustsThreeSizesFollowAmountAndScaleAndNoOpacityLeavesThePicture)
{
    build(flatPicture(160, 100, QColor(90, 70, 50)));
    EffectLayer* layer = add("Dust");
    const struct
    {
        double amount, scale;
    } sets[] = {{1, 1}, {3, 3}, {0.2, 0.1}, {2.5, 0}};
    for (const auto& set : sets) {
        SCOPED_TRACE(testing::Message() << set.amount << " " << set.scale);
        layer->setParameter("amount", QJsonValue(set.amount));
        layer->setParameter("scale", QJsonValue(set.scale));
        const struct
        {
            const char* shown;
            double size, rate;
        } groups[] = {{"large", std::min(set.scale * 4, 8.0), set.amount * 8},
                      {"middle", std::min(set.scale * 12, 15.0), set.amount * 8},
                      {"small", set.scale * 50, std::min(set.amount, 2.0)}};
        for (const auto& group : groups) {
            SCOPED_TRACE(group.shown);
            QObject* emitter = part(QStringLiteral("emitter_") + QLatin1String(group.shown));
            ASSERT_TRUE(emitter);
            EXPECT_NEAR(number(emitter, "emitRate"), group.rate, 1e-4);
            EXPECT_NEAR(number(emitter, "size"), group.size, 1e-4);
            EXPECT_NEAR(number(emitter, "sizeVariation"), group.size / 2, 1e-4);
            EXPECT_EQ(number(emitter, "lifeSpan"), 10000);
            EXPECT_EQ(number(emitter, "lifeSpanVariation"), 5000);
            EXPECT_EQ(number(emitter, "startTime"), 5000);
        }
    }
    layer->setParameter("speed", QJsonValue(120.0));
    EXPECT_DOUBLE_EQ(number(part("wander"), "xVariance"), 120);
    EXPECT_DOUBLE_EQ(number(part("wander"), "yVariance"), 120);
    EXPECT_DOUBLE_EQ(number(part("wander"), "pace"), 999);

    layer->setParameter("amount", QJsonValue(3.0));
    layer->setParameter("scale", QJsonValue(2.0));
    QTest::qWait(300);
    EXPECT_TRUE(drawsOver(scene->grab())) << "the started dust shows at once";
    layer->setParameter("opacity", QJsonValue(0.0));
    QTest::qWait(1000);
    EXPECT_FALSE(drawsOver(scene->grab()));
}

TEST_F(ParticlePixelsTest, RainStreaksTheStageAndNoDensityWithoutLightningLeavesThePicture)
{
    build(flatPicture(160, 100, QColor(40, 50, 60)));
    EffectLayer* layer = add("Rain");
    topLayer()->setProperty("animated", false);
    topLayer()->setProperty("time", 3.0);
    layer->setParameter("lightningEnabled", QJsonValue(false));
    layer->setParameter("rainDensity", QJsonValue(1.0));
    const QImage raining = scene->grab();
    EXPECT_TRUE(drawsOver(raining));
    // Added light only: no channel gets darker.
    for (int y = 0; y < 100; y += 7)
        for (int x = 0; x < 160; x += 7)
            EXPECT_GE(texel(raining, x, y).r + 1 / 255.0f, 40 / 255.0f);
    // Blurred streaks are softer, not gone.
    layer->setParameter("blur", QJsonValue(6.0));
    const QImage blurred = scene->grab();
    EXPECT_NE(blurred, raining);
    EXPECT_TRUE(drawsOver(blurred));

    layer->setParameter("rainDensity", QJsonValue(0.0));
    expect([](Rgba c, int, int) { return c; });
    // An unknown blend mode selects the plain mix, still drawing.
    layer->setParameter("rainDensity", QJsonValue(1.0));
    layer->setParameter("blendMode", QJsonValue("Sparkle"));
    EXPECT_EQ(QQmlProperty::read(part("blendMode"), "mode").toString(), "Mix");
}

namespace {

// The shaders' 3D simplex noise, in single precision as the GPU takes it.
float simplex3(float vx, float vy, float vz)
{
    struct V3
    {
        float x, y, z;
    };
    auto mod289 = [](float x) { return x - std::floor(x * (1.0f / 289.0f)) * 289.0f; };
    auto permute = [&](float x) { return mod289((x * 34.0f + 1.0f) * x); };
    const float cx = 1.0f / 6.0f, cy = 1.0f / 3.0f;
    const float s = (vx + vy + vz) * cy;
    V3 i{std::floor(vx + s), std::floor(vy + s), std::floor(vz + s)};
    const float t = (i.x + i.y + i.z) * cx;
    const V3 x0{vx - i.x + t, vy - i.y + t, vz - i.z + t};
    const V3 g{x0.y <= x0.x ? 1.0f : 0.0f, x0.z <= x0.y ? 1.0f : 0.0f, x0.x <= x0.z ? 1.0f : 0.0f};
    const V3 l{1 - g.x, 1 - g.y, 1 - g.z};
    const V3 i1{std::min(g.x, l.z), std::min(g.y, l.x), std::min(g.z, l.y)};
    const V3 i2{std::max(g.x, l.z), std::max(g.y, l.x), std::max(g.z, l.y)};
    const V3 x1{x0.x - i1.x + cx, x0.y - i1.y + cx, x0.z - i1.z + cx};
    const V3 x2{x0.x - i2.x + cy, x0.y - i2.y + cy, x0.z - i2.z + cy};
    const V3 x3{x0.x - 0.5f, x0.y - 0.5f, x0.z - 0.5f};
    i = {mod289(i.x), mod289(i.y), mod289(i.z)};
    const V3 corners[4] = {{0, 0, 0}, i1, i2, {1, 1, 1}};
    const V3 offsets[4] = {x0, x1, x2, x3};
    const float nsx = 2.0f / 7.0f, nsy = -13.0f / 14.0f, nsz = 1.0f / 7.0f;
    float total = 0;
    for (int k = 0; k < 4; ++k) {
        const float p = permute(permute(permute(i.z + corners[k].z) + i.y + corners[k].y) + i.x + corners[k].x);
        const float j = p - 49.0f * std::floor(p * nsz * nsz);
        const float xr = std::floor(j * nsz);
        const float yr = std::floor(j - 7.0f * xr);
        const float x = xr * nsx + nsy, y = yr * nsx + nsy;
        const float h = 1.0f - std::abs(x) - std::abs(y);
        const float sx = std::floor(x) * 2.0f + 1.0f, sy = std::floor(y) * 2.0f + 1.0f;
        const float sh = h <= 0.0f ? -1.0f : 0.0f;
        V3 grad{x + sx * sh, y + sy * sh, h};
        const float norm = 1.79284291400159f - 0.85373472095314f * (grad.x * grad.x + grad.y * grad.y + grad.z * grad.z);
        grad = {grad.x * norm, grad.y * norm, grad.z * norm};
        const V3& o = offsets[k];
        float m = std::max(0.6f - (o.x * o.x + o.y * o.y + o.z * o.z), 0.0f);
        m = m * m;
        total += m * m * (grad.x * o.x + grad.y * o.y + grad.z * o.z);
    }
    return 42.0f * total;
}

// How much smoke covers the pixel centre (u, v) of a picture of the size at the time, before the
// colour's alpha: the lit cloud raised to the density's exponent.
float smokeCover(float u, float v, float width, float height, float t, float density)
{
    const float aspect = height / width;
    const float x = u, y = v * aspect;
    const float lx = 0.5f + 0.2f * (std::sin(1.2f * t + 50) + 0.6f * std::cos(0.4f * t + 10));
    const float ly = 0.5f * aspect + 0.2f * (0.8f * std::sin(1.2f * t + 100) - 0.2f * std::cos(0.2f * t + 20));
    const float transmittance = std::exp(-2.5f * std::hypot(x - lx, y - ly));
    const struct
    {
        float weight, ox, oy, scale, time;
    } octaves[] = {{0.8f, 50, 33, 3, 0.5f},      {0.4f, 0, 0, 6, 0.4f},       {0.2f, -300, 50, 12, 0.1f},
                   {0.1f, -100, 200, 24, 0.7f}, {0.05f, 400, -200, 48, 0.2f}, {0.025f, 100, -1000, 96, 0.3f}};
    float n = 0;
    for (const auto& o : octaves)
        n += o.weight * simplex3((x + o.ox) * o.scale, (y + o.oy) * o.scale, o.time * t);
    const float cloud = 0.5f * (n / 1.575f + 1);
    const float gamma = (1 - density) / std::max(density, 0.001f);
    return std::pow(std::max(cloud * transmittance, 0.0f), gamma);
}

} // namespace

TEST_F(ParticlePixelsTest, ConfettisEmitterFollowsSpeedAmountAndScaleAndTurnsThroughItsSheet)
{
    build(flatPicture(200, 120, QColor(30, 30, 30)));
    EffectLayer* layer = add("Confetti");
    const struct
    {
        double speed, amount, scale;
    } sets[] = {{1, 1, 1}, {4, 5, 5}, {0.5, 2.5, 0.2}, {0, 0, 0}};
    QObject* emitter = part("emitter");
    ASSERT_TRUE(emitter);
    for (const auto& set : sets) {
        SCOPED_TRACE(testing::Message() << set.speed << " " << set.amount << " " << set.scale);
        layer->setParameter("speed", QJsonValue(set.speed));
        layer->setParameter("amount", QJsonValue(set.amount));
        layer->setParameter("scale", QJsonValue(set.scale));
        const double y = 300 * set.speed, yVariation = 120 * set.speed;
        EXPECT_NEAR(number(emitter, "emitRate"), 5 * set.amount, 1e-4);
        EXPECT_NEAR(number(emitter, "lifeSpan"), std::trunc(120 / std::max(1.0, y - yVariation) * 1000), 1.0);
        EXPECT_NEAR(number(emitter, "size"), 70 * set.scale, 1e-4);
        EXPECT_NEAR(number(emitter, "sizeVariation"), 0.4 * 70 * set.scale, 1e-4);
        EXPECT_DOUBLE_EQ(number(emitter, "y"), -100);
        EXPECT_DOUBLE_EQ(number(emitter, "width"), 200);
        QObject* velocity = QQmlProperty::read(emitter, "velocity").value<QObject*>();
        QObject* acceleration = QQmlProperty::read(emitter, "acceleration").value<QObject*>();
        ASSERT_TRUE(velocity && acceleration);
        EXPECT_NEAR(number(velocity, "y"), y, 1e-3);
        EXPECT_NEAR(number(velocity, "yVariation"), yVariation, 1e-3);
        EXPECT_NEAR(number(velocity, "xVariation"), 120 * set.speed, 1e-3);
        EXPECT_NEAR(number(acceleration, "xVariation"), 90 * set.speed, 1e-3);
        EXPECT_DOUBLE_EQ(number(acceleration, "y"), -1);
    }
    EXPECT_DOUBLE_EQ(number(part("wander"), "xVariance"), 300);
    EXPECT_DOUBLE_EQ(number(part("wander"), "pace"), 700);
    // The sheet is a row of 24 square frames, shown at 65 ms each.
    QObject* painter = part("painter");
    EXPECT_EQ(QQmlProperty::read(painter, "state").toString(), "sprite");
    EXPECT_EQ(number(painter, "frameCount"), 24);
    EXPECT_EQ(number(painter, "frameDuration"), 65);
    // A crafted preset's rate stays within the editor's range.
    layer->setParameter("amount", QJsonValue(1e9));
    EXPECT_LE(number(emitter, "emitRate"), 25 + 1e-6);

    layer->setEnabled(false);
    EXPECT_FALSE(QQmlProperty::read(emitter, "enabled").toBool());
    layer->setEnabled(true);
    EXPECT_TRUE(QQmlProperty::read(emitter, "enabled").toBool());
}

TEST_F(ParticlePixelsTest, ConfettiMovedInTheChainStartsFromAnEmptySky)
{
    build(flatPicture(160, 100, QColor(20, 40, 80)));
    EffectLayer* layer = add("Confetti");
    // Slow, small slips, so those in flight are still in the picture when the rate drops to nought.
    layer->setParameter("color", QJsonValue("#ffffffff"));
    layer->setParameter("speed", QJsonValue(0.5));
    layer->setParameter("scale", QJsonValue(0.2));
    // No new slips once the rate drops to nought: those in flight stay in the sky until the layer
    // moves. They drift out of the small picture within about a second, so a loaded machine that
    // draws the next frame that much later finds none left: then they fall again and the rate
    // drops once more.
    bool inFlight = false;
    for (int attempt = 0; attempt < 10 && !inFlight; ++attempt) {
        layer->setParameter("amount", QJsonValue(5.0));
        const bool shown = drawsOverWithin(100);
        ASSERT_TRUE(shown) << "the slips fall into the picture";
        layer->setParameter("amount", QJsonValue(0.0));
        inFlight = drawsOver(scene->grab());
    }
    ASSERT_TRUE(inFlight) << "the slips in flight went as the rate dropped";

    // A layer added above takes the confetti in as its input; switched off, it passes it on.
    EffectLayer* above = add("Negation");
    above->setEnabled(false);
    EXPECT_FALSE(drawsOver(scene->grab())) << "the slips in flight stayed behind";
}

TEST_F(ParticlePixelsTest, CometsEmittersFollowTheirAngleSpeedAmountAndSize)
{
    build(flatPicture(240, 160, QColor(10, 10, 40)));
    EffectLayer* layer = add("Comet");
    const struct
    {
        double speed, amount, scale, angle;
    } sets[] = {{1, 1, 1, 45}, {3, 2, 2, 0}, {0.1, 0.1, 0.1, 200}, {1.7, 0.5, 1.2, 360}};
    QObject* emitter = part("emitter");
    QObject* trail = part("trail");
    ASSERT_TRUE(emitter && trail);
    for (const auto& set : sets) {
        SCOPED_TRACE(testing::Message() << set.speed << " " << set.amount << " " << set.scale << " " << set.angle);
        layer->setParameter("speed", QJsonValue(set.speed));
        layer->setParameter("amount", QJsonValue(set.amount));
        layer->setParameter("scale", QJsonValue(set.scale));
        layer->setParameter("angle", QJsonValue(set.angle));
        const double theta = set.angle * M_PI / 180;
        EXPECT_NEAR(number(emitter, "x"), 240 / 8.0 * 1.41 * std::cos(theta), 1e-3);
        EXPECT_NEAR(number(emitter, "y"), -160 / 8.0 * 1.41 * std::sin(theta), 1e-3);
        EXPECT_DOUBLE_EQ(number(emitter, "width"), 240);
        EXPECT_DOUBLE_EQ(number(emitter, "height"), 160);
        EXPECT_NEAR(number(emitter, "emitRate"), 3 * set.amount, 1e-4);
        EXPECT_EQ(number(emitter, "lifeSpan"), 1500);
        EXPECT_EQ(number(emitter, "lifeSpanVariation"), 500);
        EXPECT_NEAR(number(emitter, "size"), 40 * set.scale, 1e-4);
        EXPECT_NEAR(number(emitter, "endSize"), 10 * set.scale, 1e-4);
        QObject* velocity = QQmlProperty::read(emitter, "velocity").value<QObject*>();
        ASSERT_TRUE(velocity);
        EXPECT_NEAR(number(velocity, "angle"), 180 - set.angle, 1e-3);
        EXPECT_NEAR(number(velocity, "angleVariation"), 15, 1e-6);
        EXPECT_NEAR(number(velocity, "magnitude"), 450 * set.speed, 1e-3);
        EXPECT_EQ(number(trail, "emitRatePerParticle"), 10);
        EXPECT_EQ(number(trail, "lifeSpan"), 1000);
        EXPECT_NEAR(number(trail, "size"), 5 * set.scale, 1e-4);
        EXPECT_NEAR(number(trail, "sizeVariation"), 2 * set.scale, 1e-4);
        EXPECT_NEAR(number(trail, "endSize"), 20 * set.scale, 1e-4);
        EXPECT_NEAR(number(part("starPainter"), "rotationVelocityVariation"), 120 * set.speed, 1e-3);
    }
    // Values a crafted preset sets beyond the editors' ranges are held to them.
    layer->setParameter("amount", QJsonValue(1e9));
    layer->setParameter("speed", QJsonValue(-5.0));
    EXPECT_LE(number(emitter, "emitRate"), 6 + 1e-6);
    QObject* velocity = QQmlProperty::read(emitter, "velocity").value<QObject*>();
    EXPECT_NEAR(number(velocity, "magnitude"), 45, 1e-3);

    layer->setEnabled(false);
    EXPECT_FALSE(QQmlProperty::read(emitter, "enabled").toBool());
    EXPECT_FALSE(QQmlProperty::read(trail, "enabled").toBool());
    layer->setEnabled(true);
    EXPECT_TRUE(QQmlProperty::read(emitter, "enabled").toBool());
}

TEST_F(ParticlePixelsTest, CometsShowOverThePictureAndNoOpacityLeavesIt)
{
    build(flatPicture(160, 100, QColor(10, 10, 40)));
    EffectLayer* layer = add("Comet");
    layer->setParameter("amount", QJsonValue(2.0));
    layer->setParameter("scale", QJsonValue(2.0));
    layer->setParameter("opacity", QJsonValue(1.0));
    const bool shown = drawsOverWithin(20);
    EXPECT_TRUE(shown) << "shooting stars cross the picture";
    layer->setParameter("opacity", QJsonValue(0.0));
    expect([](Rgba c, int, int) { return c; });
}

TEST_F(ParticlePixelsTest, SmokeCoversThePictureByItsDensitysCurve)
{
    const QImage picture = gradientPicture(96, 64);
    build(picture);
    EffectLayer* layer = add("Smoke");
    QQuickItem* smoke = topLayer();
    smoke->setProperty("animated", false);
    layer->setParameter("speed", QJsonValue(0.0));
    smoke->setProperty("delta", QVariant::fromValue(QVector2D(0, 0)));
    smoke->setProperty("time", 3.0);
    const float t = 3.0f;
    const QColor colour(200, 60, 20);
    layer->setParameter("color", QJsonValue(colour.name(QColor::HexArgb)));
    for (const float density : {0.5f, 0.35f, 0.8f}) {
        SCOPED_TRACE(density);
        layer->setParameter("density", QJsonValue(double(density)));
        expect(
            [&](Rgba c, int x, int y) {
                const float a = std::clamp(smokeCover((x + 0.5f) / 96, (y + 0.5f) / 64, 96, 64, t, density), 0.0f, 1.0f);
                return Rgba{c.r + (colour.redF() - c.r) * a, c.g + (colour.greenF() - c.g) * a,
                            c.b + (colour.blueF() - c.b) * a, c.a};
            },
            4.0f / 255.0f);
    }
    // Full density covers the picture wherever there is cloud: everywhere, here.
    layer->setParameter("density", QJsonValue(1.0));
    expect([&](Rgba c, int, int) { return Rgba{float(colour.redF()), float(colour.greenF()), float(colour.blueF()), c.a}; });
    // The colour's alpha scales the smoke; a clear colour leaves the picture.
    layer->setParameter("color", QJsonValue("#00ffffff"));
    expect([](Rgba c, int, int) { return c; });
}

TEST_F(ParticlePixelsTest, SmokeStoresItsSlidersSpeedAndAngleAndDriftsByThemAtEachStep)
{
    build(flatPicture(80, 60, QColor(50, 50, 50)));
    EffectLayer* layer = add("Smoke");
    QQuickItem* smoke = topLayer();
    smoke->setProperty("animated", false);
    // The table's 5 and 90 are beyond the sliders' ends: stored back as the sliders show them.
    for (int i = 0; i < 50 && layer->getParameter("rotate").toDouble() != M_PI; ++i)
        QTest::qWait(20);
    EXPECT_DOUBLE_EQ(layer->getParameter("speed").toDouble(), 0.001);
    EXPECT_DOUBLE_EQ(layer->getParameter("rotate").toDouble(), M_PI);
    EXPECT_DOUBLE_EQ(QQmlProperty::read(part("speed"), "value").toDouble(), 10);
    EXPECT_DOUBLE_EQ(QQmlProperty::read(part("rotate"), "value").toDouble(), 180);

    layer->setParameter("speed", QJsonValue(0.0004));
    layer->setParameter("rotate", QJsonValue(M_PI / 6));
    EXPECT_NEAR(QQmlProperty::read(part("speed"), "value").toDouble(), 4, 1e-9);
    EXPECT_NEAR(QQmlProperty::read(part("rotate"), "value").toDouble(), 30, 1e-9);
    smoke->setProperty("delta", QVariant::fromValue(QVector2D(0, 0)));
    for (const double time : {1.0, 2.0, 3.5})
        smoke->setProperty("time", time);
    const QVector2D delta = smoke->property("delta").value<QVector2D>();
    EXPECT_NEAR(delta.x(), -3 * 0.0004 * std::cos(M_PI / 6), 1e-7);
    EXPECT_NEAR(delta.y(), 3 * 0.0004 * std::sin(M_PI / 6), 1e-7);
}

namespace {

class EditableParticleTest : public ParticlePixelsTest
{
protected:
    using ParticleLayer = Vexalo::Orvena::Viza::Qml::EditableParticleLayer;

    ParticleLayer* addParticles()
    {
        auto* layer = qobject_cast<ParticleLayer*>(add("EditableParticle"));
        EXPECT_TRUE(layer);
        return layer;
    }
    // The drawn system of a particle, and a named part of it.
    QObject* system(const QString& id) const { return find(topLayer(), "particle_" + id); }
    QObject* partOf(const QString& id, const QString& name) const
    {
        QObject* of = system(id);
        QObject* found = of ? of->findChild<QObject*>(name) : nullptr;
        EXPECT_TRUE(found) << id.toStdString() << " " << name.toStdString();
        return found;
    }
    QObject* panelPart(const QString& id, const QString& name) const
    {
        QObject* panel = find(topLayer(), "panel_" + id);
        QObject* found = panel ? panel->findChild<QObject*>(name) : nullptr;
        EXPECT_TRUE(found) << id.toStdString() << " " << name.toStdString();
        return found;
    }
    bool shownInPanel(const QString& id, const QString& name) const
    {
        auto* item = qobject_cast<QQuickItem*>(partOf(id, name));
        return item && item->isVisible();
    }
    // The systems every particle layer of the stack has built.
    int builtSystems() const
    {
        const QVariant layers = QQmlProperty::read(scene->item("stack"), "layerList");
        const QJSValue list = layers.value<QJSValue>();
        int built = 0;
        for (int i = 0; i < list.property("length").toInt(); ++i) {
            const QJSValue systems = list.property(i).property("systems");
            built += systems.isArray() ? systems.property("length").toInt() : 0;
        }
        return built;
    }
    int systemCount() const
    {
        const QVariant systems = QQmlProperty::read(topLayer(), "systems");
        if (systems.metaType() == QMetaType::fromType<QJSValue>())
            return systems.value<QJSValue>().property("length").toInt();
        return int(systems.toList().size());
    }
};

} // namespace

TEST_F(EditableParticleTest, EachSystemsEmitterAndAffectorFollowItsParticlesValues)
{
    build(flatPicture(200, 100, QColor(20, 20, 20)));
    ParticleLayer* layer = addParticles();
    ASSERT_TRUE(layer);
    layer->addParticle();
    Vexalo::Orvena::Viza::Qml::EffectLayer* particle = layer->layer("1");
    ASSERT_TRUE(particle);
    ASSERT_TRUE(system("1"));
    struct Case
    {
        double amount, life, size, sizeVariation, vx, vxv, vy, vyv, ax, axv, ay, ayv, ex, ey, ew, eh, turbulance;
    };
    // The defaults (a full-width line 0.6 of the height above the centre), then others: the
    // editors' ends, the largest particles few enough for the scene's budget of what they cost
    // to draw.
    const Case cases[] = {{10, 8000, 10, 5, 0, 10, 100, 40, 0, 0, 4, 0, 0, 0.6, 1, 0, 20},
                          {100, 20000, 40, 0, -500, 100, 500, 0, -10, 10, 10, -10, -1, -1, 2, 2, 200},
                          {1, 1, 0, 500, 250, 3, -40, 7, 2.5, 1, -3, 2, 0.25, 0.5, 0.5, 0.3, 0},
                          {1, 1000, 500, 500, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.amount << " " << c.ex << " " << c.turbulance);
        const std::pair<const char*, double> values[] = {
            {"amount", c.amount},   {"life", c.life},
            {"size", c.size},       {"sizeVariation", c.sizeVariation},
            {"velocityX", c.vx},    {"velocityXVariation", c.vxv},
            {"velocityY", c.vy},    {"velocityYVariation", c.vyv},
            {"accelerationX", c.ax}, {"accelerationXVariation", c.axv},
            {"accelerationY", c.ay}, {"accelerationYVariation", c.ayv},
            {"emitterX", c.ex},     {"emitterY", c.ey},
            {"emitterW", c.ew},     {"emitterH", c.eh},
            {"turbulance", c.turbulance}};
        for (const auto& [name, value] : values)
            particle->setParameter(QString::fromLatin1(name), QJsonValue(value));
        QObject* emitter = partOf("1", "emitter");
        ASSERT_TRUE(emitter);
        EXPECT_NEAR(number(emitter, "emitRate"), c.amount, 1e-4);
        EXPECT_NEAR(number(emitter, "lifeSpan"), c.life, 1.0);
        EXPECT_NEAR(number(emitter, "size"), c.size, 1e-4);
        EXPECT_NEAR(number(emitter, "sizeVariation"), c.sizeVariation, 1e-4);
        const double width = c.ew * 200, height = c.eh * 100;
        EXPECT_NEAR(number(emitter, "width"), width, 1e-3);
        EXPECT_NEAR(number(emitter, "height"), height, 1e-3);
        EXPECT_NEAR(number(emitter, "x"), 100 + c.ex * 200 - width / 2, 1e-3);
        EXPECT_NEAR(number(emitter, "y"), 50 - c.ey * 100 + height / 2, 1e-3);
        QObject* velocity = QQmlProperty::read(emitter, "velocity").value<QObject*>();
        QObject* acceleration = QQmlProperty::read(emitter, "acceleration").value<QObject*>();
        ASSERT_TRUE(velocity && acceleration);
        EXPECT_NEAR(number(velocity, "x"), c.vx, 1e-4);
        EXPECT_NEAR(number(velocity, "xVariation"), c.vxv, 1e-4);
        EXPECT_NEAR(number(velocity, "y"), c.vy, 1e-4);
        EXPECT_NEAR(number(velocity, "yVariation"), c.vyv, 1e-4);
        EXPECT_NEAR(number(acceleration, "x"), c.ax, 1e-4);
        EXPECT_NEAR(number(acceleration, "xVariation"), c.axv, 1e-4);
        EXPECT_NEAR(number(acceleration, "y"), c.ay, 1e-4);
        EXPECT_NEAR(number(acceleration, "yVariation"), c.ayv, 1e-4);
        QObject* turbulence = partOf("1", "turbulence");
        EXPECT_NEAR(number(turbulence, "strength"), c.turbulance, 1e-4);
        EXPECT_EQ(QQmlProperty::read(turbulence, "enabled").toBool(), c.turbulance > 0);
    }
    particle->setParameter("autoRotate", QJsonValue(true));
    particle->setParameter("rotate", QJsonValue(45.0));
    particle->setParameter("rotationVariation", QJsonValue(90.0));
    particle->setParameter("opacity", QJsonValue(0.25));
    QObject* painter = partOf("1", "painter");
    EXPECT_TRUE(QQmlProperty::read(painter, "autoRotation").toBool());
    EXPECT_DOUBLE_EQ(number(painter, "rotation"), 45);
    EXPECT_DOUBLE_EQ(number(painter, "rotationVariation"), 90);
    EXPECT_DOUBLE_EQ(number(painter, "opacity"), 0.25);

    // A crafted preset cannot ask for more particles than the editors allow.
    particle->setParameter("size", QJsonValue(10.0));
    particle->setParameter("sizeVariation", QJsonValue(0.0));
    particle->setParameter("amount", QJsonValue(1e7));
    particle->setParameter("life", QJsonValue(1e9));
    EXPECT_DOUBLE_EQ(number(partOf("1", "emitter"), "emitRate"), 100);
    EXPECT_DOUBLE_EQ(number(partOf("1", "emitter"), "lifeSpan"), 20000);

    layer->setEnabled(false);
    EXPECT_FALSE(QQmlProperty::read(partOf("1", "emitter"), "enabled").toBool());
    layer->setEnabled(true);
    EXPECT_TRUE(QQmlProperty::read(partOf("1", "emitter"), "enabled").toBool());
}

TEST_F(EditableParticleTest, ASystemTheSceneBudgetLowersDrawsWithTheLoweredValues)
{
    build(flatPicture(160, 100, QColor(20, 20, 20)));
    ParticleLayer* layer = addParticles();
    ASSERT_TRUE(layer);
    // Eleven systems at the editors' maxima would pass the budget: the last ones edited, while
    // they draw, are held to what is left (the eleventh to the 80 it held as it was made).
    for (int i = 1; i <= 11; ++i)
        layer->addParticle();
    ASSERT_TRUE(system("11"));
    for (int i = 1; i <= 11; ++i) {
        Vexalo::Orvena::Viza::Qml::EffectLayer* particle = layer->layer(QString::number(i));
        ASSERT_TRUE(particle);
        particle->setParameter("life", QJsonValue(20000));
        particle->setParameter("amount", QJsonValue(100));
    }
    Vexalo::Orvena::Viza::Qml::EffectLayer* last = layer->layer("11");
    const double amount = last->getParameter("amount").toDouble();
    const double life = last->getParameter("life").toDouble();
    EXPECT_NEAR(amount * life / 1000, 80, 1e-6);
    EXPECT_LT(amount, 100);
    QObject* emitter = partOf("11", "emitter");
    ASSERT_TRUE(emitter);
    EXPECT_NEAR(number(emitter, "emitRate"), amount, 1e-4);
    EXPECT_NEAR(number(emitter, "lifeSpan"), life, 1.0);
    EXPECT_NEAR(number(partOf("1", "emitter"), "emitRate"), 100, 1e-4);
}

TEST_F(EditableParticleTest, RemovingTheFirstOfTwoSystemsKeepsTheSecondWithItsSettingsAndAnUnknownIdChangesNothing)
{
    build(flatPicture(160, 100, QColor(20, 20, 20)));
    ParticleLayer* layer = addParticles();
    ASSERT_TRUE(layer);
    layer->addParticle();
    layer->addParticle();
    ASSERT_EQ(systemCount(), 2);
    layer->layer("1")->setParameter("amount", QJsonValue(80.0));
    layer->layer("2")->setParameter("amount", QJsonValue(33.0));
    // An edit in the second panel reaches its particle.
    QQmlProperty::write(partOf("2", "velocityY"), "value", -120.0);
    EXPECT_DOUBLE_EQ(layer->layer("2")->getParameter("velocityY").toDouble(), -120);
    ASSERT_TRUE(find(topLayer(), "panel_1") && find(topLayer(), "panel_2"));

    layer->removeParticle("1");
    QTest::qWait(50);
    EXPECT_EQ(systemCount(), 1);
    EXPECT_FALSE(system("1"));
    EXPECT_FALSE(find(topLayer(), "panel_1")) << "its panel went with it";
    ASSERT_TRUE(system("2"));
    EXPECT_DOUBLE_EQ(number(partOf("2", "emitter"), "emitRate"), 33);
    EXPECT_DOUBLE_EQ(number(QQmlProperty::read(partOf("2", "emitter"), "velocity").value<QObject*>(), "y"), -120);
    EXPECT_DOUBLE_EQ(QQmlProperty::read(partOf("2", "amount"), "value").toDouble(), 33);

    QTest::ignoreMessage(QtWarningMsg, "onParticleRemoved: unknown id: 9");
    layer->removeParticle("9");
    EXPECT_EQ(systemCount(), 1);
    EXPECT_DOUBLE_EQ(number(partOf("2", "emitter"), "emitRate"), 33);
}

TEST_F(EditableParticleTest, APresetRoundTripKeepsNamesFoldsViewFlagsAndValues)
{
    build(flatPicture(160, 100, QColor(20, 20, 20)));
    ParticleLayer* layer = addParticles();
    ASSERT_TRUE(layer);
    layer->addParticle();
    layer->addParticle();
    // Edits made in the panels.
    QQmlProperty::write(system("1"), "particleName", QStringLiteral("Blossoms"));
    QQmlProperty::write(system("1"), "folded", true);
    QQmlProperty::write(partOf("1", "life"), "value", 12000.0);
    QMetaObject::invokeMethod(system("2"), "setShown", Q_ARG(QVariant, QStringLiteral("emitterX")), Q_ARG(QVariant, true));
    QMetaObject::invokeMethod(system("2"), "setShown", Q_ARG(QVariant, QStringLiteral("amount")), Q_ARG(QVariant, false));
    QQmlProperty::write(partOf("2", "colorOverlay"), "color", QColor(255, 0, 0, 128));
    const QJsonObject saved = layer->exportObj();
    const QJsonArray particles = saved.value("value").toObject().value("Particles").toArray();
    ASSERT_EQ(particles.size(), 2);
    EXPECT_EQ(particles[0].toObject().value("name").toObject().value("value"), QJsonValue("Blossoms"));
    EXPECT_EQ(particles[0].toObject().value("folded").toObject().value("value"), QJsonValue(true));
    EXPECT_EQ(particles[1].toObject().value("emitterX").toObject().value("view"), QJsonValue(true));
    EXPECT_EQ(particles[1].toObject().value("amount").toObject().value("view"), QJsonValue(false));
    EXPECT_EQ(particles[1].toObject().value("colorOverlay").toObject().value("value"), QJsonValue("#80ff0000"));

    layer->importObj(saved.value("value").toObject());
    QTest::qWait(50);
    EXPECT_EQ(systemCount(), 2);
    // Made afresh under new numbers, the systems show what was saved and write nothing else.
    EXPECT_EQ(layer->exportObj(), saved);
    const QString first = QString::number(3), second = QString::number(4);
    ASSERT_TRUE(system(first) && system(second));
    EXPECT_EQ(QQmlProperty::read(system(first), "particleName").toString(), "Blossoms");
    EXPECT_TRUE(QQmlProperty::read(system(first), "folded").toBool());
    EXPECT_EQ(QQmlProperty::read(panelPart(first, "name"), "text").toString(), "Blossoms");
    EXPECT_DOUBLE_EQ(number(partOf(first, "emitter"), "lifeSpan"), 12000);
    // Shown where the effect window puts the editors.
    auto* editors = qobject_cast<QQuickItem*>(find(topLayer(), "editors"));
    ASSERT_TRUE(editors);
    editors->setParentItem(scene->rootItem());
    EXPECT_FALSE(shownInPanel(first, "life")) << "a folded panel hides its editors";
    EXPECT_TRUE(shownInPanel(second, "emitterX"));
    EXPECT_FALSE(shownInPanel(second, "amount"));
    EXPECT_TRUE(shownInPanel(second, "velocityY"));
    EXPECT_FALSE(shownInPanel(second, "life"));
    EXPECT_EQ(QQmlProperty::read(partOf(second, "colorOverlay"), "color").value<QColor>(), QColor(255, 0, 0, 128));
}

TEST_F(EditableParticleTest, TheDefaultsSnowOverThePictureAndAMissingPictureDrawsNothingWithOneWarning)
{
    build(flatPicture(160, 100, QColor(20, 40, 80)));
    ParticleLayer* layer = addParticles();
    ASSERT_TRUE(layer);
    layer->addParticle();
    layer->layer("1")->setParameter("amount", QJsonValue(100.0));
    layer->layer("1")->setParameter("velocityY", QJsonValue(300.0));
    const bool shown = drawsOverWithin(20);
    EXPECT_TRUE(shown) << "snowflakes fall from the line above the centre";

    static int warnings = 0;
    warnings = 0;
    const QtMessageHandler previous = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
        if (type == QtWarningMsg && text.contains(QLatin1String("gone-away.png")))
            ++warnings;
    });
    layer->layer("1")->setParameter("source", QJsonValue("/nonexistent/gone-away.png"));
    QTest::qWait(500);
    const bool drawn = drawsOver(scene->grab());
    qInstallMessageHandler(previous);
    EXPECT_FALSE(drawn);
    EXPECT_EQ(warnings, 1);
    EXPECT_EQ(QQmlProperty::read(partOf("1", "preview"), "status").toInt(), 0) << "no picture to preview";
}

TEST_F(EditableParticleTest, AHostilePresetLoadsWithinTheBudgetWithOneWarningAndFramesGoOn)
{
    using namespace Vexalo::Orvena::Viza::Qml;
    build(flatPicture(160, 100, QColor(20, 40, 80)));
    // Every layer a target may hold with every system a layer may hold, each asking for far more
    // particles than the editors allow: many times both of the scene's budgets.
    QJsonArray systems;
    for (int i = 0; i < EditableParticleLayer::maxParticles; ++i)
        systems.append(QJsonObject{{"amount", QJsonObject{{"value", 1e7}}},
                                   {"life", QJsonObject{{"value", 1e9}}},
                                   {"velocityY", QJsonObject{{"value", 300}}}});
    QJsonArray shaders;
    for (int i = 0; i < ShaderEffect::maxImportedShaders; ++i)
        shaders.append(
            QJsonObject{{"id", "EditableParticle"}, {"enabled", true}, {"value", QJsonObject{{"Particles", systems}}}});
    const EffectTargets targets{nullptr, nullptr, &effect};

    static int warnings = 0;
    static bool named = false;
    warnings = 0;
    named = false;
    const QtMessageHandler previous =
        qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
            if (type == QtWarningMsg && text.contains(QLatin1String("[Effect]"))) {
                ++warnings;
                named = text.contains(QLatin1String("640 particle systems")) &&
                        text.contains(QLatin1String("live particles"));
            }
        });
    applyEffectJson({{"overall", QJsonObject{{"shaderEffect", shaders}}}}, targets);
    qInstallMessageHandler(previous);
    EXPECT_EQ(warnings, 1);
    EXPECT_TRUE(named) << "the warning names the systems left unbuilt and the particles scaled";
    double live = 0;
    for (const EffectLayer* system : particleSystems(targets))
        live += liveParticles(*system);
    EXPECT_LE(live, sceneParticleBudget * (1 + 1e-9));

    // The stage builds the systems within the bound and no more; the effect keeps them all.
    ASSERT_EQ(effect.shaderEffect()->list().size(), ShaderEffect::maxImportedShaders);
    for (EffectLayer* layer : effect.shaderEffect()->list()) {
        auto* particles = qobject_cast<ParticleLayer*>(layer);
        ASSERT_TRUE(particles);
        EXPECT_EQ(particles->exportObj()["value"].toObject()["Particles"].toArray().size(),
                  EditableParticleLayer::maxParticles);
    }
    EXPECT_EQ(builtSystems(), sceneParticleSystemBudget);

    // The stage goes on drawing frames, and the systems draw in them.
    viza_test::FrameCounter swapped(&scene->window);
    QElapsedTimer clock;
    clock.start();
    while (swapped.count() < 20 && clock.elapsed() < 60000) {
        scene->window.requestUpdate();
        QTest::qWait(20);
    }
    EXPECT_GE(swapped.count(), 20) << "the stage stopped drawing";
    const bool shown = drawsOverWithin(40);
    EXPECT_TRUE(shown) << "the lowered systems draw nothing";
}
