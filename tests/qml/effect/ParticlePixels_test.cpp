// The particle effects on a target's stack on the display: their emitters and affectors against
// the effects' formulas, and what they draw over a fixture picture.
#include <cmath>

#include <QJsonValue>
#include <QQmlProperty>
#include <gtest/gtest.h>

#include "PixelScene.h"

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
