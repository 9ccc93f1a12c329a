// The rain on a window pane: its emitters against their formulas, the fogged pane it leaves
// without drops, the pane shader's refraction against its arithmetic, and the layer's switch.
#include <cmath>
#include <vector>

#include <QJsonValue>
#include <QQmlProperty>
#include <gtest/gtest.h>

#include "PixelScene.h"

using namespace EffectPixels;

namespace {

float smoothstep(float e0, float e1, float x)
{
    const float t = std::clamp((x - e0) / (e1 - e0), 0.0f, 1.0f);
    return t * t * (3 - 2 * t);
}

float stored(float v)
{
    return std::round(std::clamp(v, 0.0f, 1.0f) * 255) / 255;
}

// The separable blur's two passes (horizontal, then vertical, each kept in an 8-bit picture)
// over a premultiplied picture, the taps clamped to the edges.
QImage separableBlur(const QImage& picture, int radius, float deviation)
{
    const QImage premultiplied = picture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const int w = premultiplied.width(), h = premultiplied.height();
    std::vector<Rgba> pass(size_t(w) * h), out(size_t(w) * h);
    const float sigma = std::max(deviation, 0.01f);
    auto run = [&](auto at, std::vector<Rgba>& into, bool horizontal) {
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                Rgba sum;
                float weights = 0;
                for (int i = -radius; i <= radius; ++i) {
                    const float k = std::exp(-float(i * i) / (2 * sigma * sigma));
                    const Rgba c = horizontal ? at(std::clamp(x + i, 0, w - 1), y) : at(x, std::clamp(y + i, 0, h - 1));
                    sum = {sum.r + c.r * k, sum.g + c.g * k, sum.b + c.b * k, sum.a + c.a * k};
                    weights += k;
                }
                into[size_t(y) * w + x] = {stored(sum.r / weights), stored(sum.g / weights), stored(sum.b / weights),
                                           stored(sum.a / weights)};
            }
        }
    };
    run([&](int x, int y) { return texel(premultiplied, x, y); }, pass, true);
    run([&](int x, int y) { return pass[size_t(y) * w + x]; }, out, false);
    QImage result(w, h, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const Rgba c = out[size_t(y) * w + x];
            result.setPixel(x, y, qRgba(int(std::lround(c.r * 255)), int(std::lround(c.g * 255)),
                                        int(std::lround(c.b * 255)), int(std::lround(c.a * 255))));
        }
    }
    return result;
}

class RainWindowPixelsTest : public StackPixelsTest
{
protected:
    QObject* part(const QString& name) const
    {
        QQuickItem* layer = topLayer();
        QObject* found = layer ? layer->findChild<QObject*>(name) : nullptr;
        EXPECT_TRUE(found) << name.toStdString();
        return found;
    }
    double number(QObject* object, const char* property) const
    {
        return QQmlProperty::read(object, QString::fromLatin1(property)).toDouble();
    }
    double velocity(QObject* emitter, const char* property) const
    {
        QObject* direction = QQmlProperty::read(emitter, "velocity").value<QObject*>();
        EXPECT_TRUE(direction);
        return direction ? number(direction, property) : 0;
    }
};

} // namespace

TEST_F(RainWindowPixelsTest, TheThreeKindsOfDropsFollowAmountAndScaleWithinTheirEditorsRanges)
{
    build(flatPicture(200, 120, QColor(70, 90, 110)));
    EffectLayer* layer = add("RainWindow");
    const struct
    {
        double amount, scale;
        // What the editors hold of them.
        double a, s;
    } sets[] = {{1, 1, 1, 1}, {5, 2, 5, 2}, {0.3, 0.1, 0.3, 0.1}, {2.5, 0.5, 2.5, 0.5}, {1e6, 50, 5, 2}, {-3, 0, 0, 0.1}};
    for (const auto& set : sets) {
        SCOPED_TRACE(testing::Message() << set.amount << " " << set.scale);
        layer->setParameter("amount", QJsonValue(set.amount));
        layer->setParameter("sizeScale", QJsonValue(set.scale));
        const double a = set.a, s = set.s;

        QObject* rain = part("emitter_rain");
        ASSERT_TRUE(rain);
        const double fall = std::max(150.0, 350 * s), fallVariation = std::max(30.0, 100 * s);
        EXPECT_NEAR(number(rain, "emitRate"), std::min(6 * a, 12.0), 1e-4);
        EXPECT_NEAR(number(rain, "lifeSpan"), 2 * 120 / (fall - fallVariation) * 1000, 1.0);
        EXPECT_NEAR(number(rain, "size"), 250 * s, 1e-3);
        EXPECT_NEAR(velocity(rain, "x"), 0, 1e-6);
        EXPECT_NEAR(velocity(rain, "xVariation"), 75 * s, 1e-3);
        EXPECT_NEAR(velocity(rain, "y"), fall, 1e-3);
        EXPECT_NEAR(velocity(rain, "yVariation"), fallVariation, 1e-3);
        // Centred on the layer, 1.2 times as wide and twice as high.
        EXPECT_DOUBLE_EQ(number(rain, "x"), -20);
        EXPECT_DOUBLE_EQ(number(rain, "y"), -60);
        EXPECT_DOUBLE_EQ(number(rain, "width"), 240);
        EXPECT_DOUBLE_EQ(number(rain, "height"), 240);

        QObject* big = part("emitter_big");
        ASSERT_TRUE(big);
        EXPECT_NEAR(number(big, "emitRate"), 14 * a, 1e-4);
        EXPECT_EQ(number(big, "lifeSpan"), 10000);
        EXPECT_EQ(number(big, "lifeSpanVariation"), 2000);
        EXPECT_NEAR(number(big, "size"), 30 * s, 1e-3);
        EXPECT_NEAR(number(big, "sizeVariation"), 10 * s, 1e-3);
        EXPECT_NEAR(velocity(big, "y"), 3, 1e-6);
        EXPECT_NEAR(velocity(big, "yVariation"), 1, 1e-6);
        EXPECT_DOUBLE_EQ(number(big, "width"), 200);
        EXPECT_DOUBLE_EQ(number(big, "height"), 120);

        QObject* small = part("emitter_small");
        ASSERT_TRUE(small);
        EXPECT_NEAR(number(small, "emitRate"), 100 * a, 1e-4);
        EXPECT_EQ(number(small, "lifeSpan"), 3000);
        EXPECT_EQ(number(small, "lifeSpanVariation"), 2000);
        EXPECT_NEAR(number(small, "size"), std::max(5.0, 10 * s), 1e-3);
        EXPECT_NEAR(number(small, "sizeVariation"), std::max(1.0, 2 * s), 1e-3);
        EXPECT_EQ(number(small, "endSize"), 0);
    }
}

TEST_F(RainWindowPixelsTest, WithoutDropsThePaneIsTheFoggedPicture)
{
    build(gradientPicture(48, 32));
    EffectLayer* layer = add("RainWindow");
    layer->setParameter("amount", QJsonValue(0.0));
    QTest::qWait(1000);
    for (const double radius : {0.0, 3.0, 8.0, 5.7}) {
        SCOPED_TRACE(radius);
        layer->setParameter("radius", QJsonValue(radius));
        const int r = int(std::floor(radius));
        const QImage fog = separableBlur(input, r, std::max(1.0f, r / 2.0f));
        expect([&](Rgba, int x, int y) { return texel(fog, x, y); }, 3.0f / 255);
    }
    // No fog: the picture as it is.
    layer->setParameter("radius", QJsonValue(0.0));
    EXPECT_EQ(scene->grab(), input.convertToFormat(QImage::Format_ARGB32_Premultiplied));
}

TEST_F(RainWindowPixelsTest, DropsClearTheFogAndTheSwitchStopsTheDropsAndTheCopy)
{
    build(gradientPicture(120, 80));
    EffectLayer* layer = add("RainWindow");
    layer->setParameter("amount", QJsonValue(5.0));
    layer->setParameter("radius", QJsonValue(8.0));
    const QImage fog = separableBlur(input, 8, 4);
    QTest::qWait(800);
    const QImage raining = scene->grab();
    int cleared = 0;
    for (int y = 0; y < 80; ++y) {
        for (int x = 0; x < 120; ++x) {
            const Rgba got = texel(raining, x, y), want = texel(fog, x, y);
            if (std::abs(got.r - want.r) + std::abs(got.g - want.g) + std::abs(got.b - want.b) > 6 / 255.0f)
                ++cleared;
        }
    }
    EXPECT_GT(cleared, 20) << "drops show the picture behind the fog";

    QObject* copy = part("fogCopy");
    ASSERT_TRUE(copy);
    layer->setEnabled(false);
    for (const char* name : {"emitter_rain", "emitter_big", "emitter_small"})
        EXPECT_FALSE(QQmlProperty::read(part(QString::fromLatin1(name)), "enabled").toBool()) << name;
    EXPECT_EQ(QQmlProperty::read(copy, "sourceItem").value<QObject*>(), nullptr);
    EXPECT_EQ(scene->grab(), input.convertToFormat(QImage::Format_ARGB32_Premultiplied));

    layer->setEnabled(true);
    for (const char* name : {"emitter_rain", "emitter_big", "emitter_small"})
        EXPECT_TRUE(QQmlProperty::read(part(QString::fromLatin1(name)), "enabled").toBool()) << name;
    EXPECT_NE(QQmlProperty::read(copy, "sourceItem").value<QObject*>(), nullptr);
    // Leaving the stack detaches the copy of the picture below.
    QMetaObject::invokeMethod(topLayer(), "clear");
    EXPECT_EQ(QQmlProperty::read(copy, "sourceItem").value<QObject*>(), nullptr);
}

namespace {

// The pane shader alone over fixture pictures: the input, the fog and the drop picture.
class RainWindowShaderTest : public testing::Test
{
protected:
    static void SetUpTestSuite() { QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL); }
    void SetUp() override
    {
        if (!qEnvironmentVariableIsSet("DISPLAY"))
            GTEST_SKIP() << "needs a display";
    }
};

} // namespace

TEST_F(RainWindowShaderTest, TheDropsSlopeBendsThePictureWhereDropsAreAndTheFogShowsElsewhere)
{
    constexpr int size = 32;
    const QImage picture = gradientPicture(size, size);
    const QImage fog = flatPicture(size, size, QColor(40, 60, 90));
    // Drops: red and green rising across the picture; opaque on the left, thinning out on the
    // right and clear in the top rows.
    QImage drops(size, size, QImage::Format_ARGB32);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const int alpha = y < 4 ? 0 : x < 16 ? 255 : (31 - x) * 16;
            drops.setPixelColor(x, y, QColor((x * x) % 256, (y * 13) % 256, 128, alpha));
        }
    }
    for (const float linear : {1.0f, 0.5f, 0.0f}) {
        SCOPED_TRACE(linear);
        PixelScene scene(QSize(size, size));
        scene.addPicture("picture", picture);
        scene.addPicture("fog", fog);
        scene.addPicture("drops", drops);
        ASSERT_TRUE(scene.load(QStringLiteral(R"(
Item {
    width: %1; height: %1
    Image { id: picture; source: "image://fixture/picture"; visible: false }
    Image { id: fog; source: "image://fixture/fog"; visible: false }
    Image { id: drops; source: "image://fixture/drops"; visible: false }
    ShaderEffect {
        anchors.fill: parent
        property var source: picture
        property var reference: fog
        property var bump: drops
        property size resolution: Qt.size(%1, %1)
        property real delta: 5
        property real linear: %2
        property real s: 20
        fragmentShader: "qrc:Main/src/shader/rain_window.frag.qsb"
    }
})")
                                          .arg(size)
                                          .arg(linear)
                                          .toUtf8()));
        const QImage bump = drops.convertToFormat(QImage::Format_ARGB32_Premultiplied);
        const QImage source = picture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
        expectPixels(
            scene.grab(), fog,
            [&](Rgba f, int x, int y) {
                const float u = (x + 0.5f) / size, v = (y + 0.5f) / size, e = 5.0f / size;
                const Rgba b = texel(bump, x, y);
                float nx = sampleLinear(bump, u + e, v).r - b.r, ny = sampleLinear(bump, u, v + e).g - b.g;
                nx = (smoothstep(-20, 20, nx) - 0.5f) * 2 * linear;
                ny = (smoothstep(-20, 20, ny) - 0.5f) * 2 * linear;
                const Rgba drop = sampleLinear(source, u + nx, v + ny);
                const float k = smoothstep(0, 0.1f, b.a);
                return Rgba{f.r + (drop.r - f.r) * k, f.g + (drop.g - f.g) * k, f.b + (drop.b - f.b) * k, 1};
            },
            3.0f / 255);
    }
}
