// The light effects drawn through a target's stack on the display, over fixture pictures,
// against each effect's arithmetic and the cases where it must leave the picture be.
#include <cmath>

#include <QGuiApplication>
#include <QJsonValue>
#include <QScreen>
#include <gtest/gtest.h>

#include "PixelScene.h"
#include "capture/testing/FakeCaptureSource.h"
#include "output/MediaManager.h"
#include "output/media/Capture.h"

using namespace EffectPixels;

namespace {

// An opaque square in the middle of a transparent picture.
QImage squarePicture(int size, int inset, const QColor& colour)
{
    QImage image(size, size, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    for (int y = inset; y < size - inset; ++y) {
        for (int x = inset; x < size - inset; ++x)
            image.setPixelColor(x, y, colour);
    }
    return image;
}

float smoothstep(float e0, float e1, float x)
{
    const float t = std::clamp((x - e0) / (e1 - e0), 0.0f, 1.0f);
    return t * t * (3 - 2 * t);
}

float fract(float x)
{
    return x - std::floor(x);
}

class LightPixelsTest : public StackPixelsTest
{
protected:
    void stopAnimation()
    {
        if (QQuickItem* layer = topLayer())
            layer->setProperty("animated", false);
    }
};

} // namespace

TEST_F(LightPixelsTest, BacklightLightsTheEdgesFacingTheLightAndNothingWithoutStrength)
{
    build(squarePicture(24, 6, QColor(60, 90, 120)), QStringLiteral("model"));
    EffectLayer* layer = add("Backlight");
    layer->setParameter("delta", QJsonValue(0.0));
    expect([](Rgba c, int, int) { return c; });

    // Light from the right (angle 0) with no blur: the map counts the walk's samples inside
    // the figure, and the light is added inside the figure only.
    layer->setParameter("delta", QJsonValue(0.25));
    layer->setParameter("radian", QJsonValue(0.0));
    layer->setParameter("color", QJsonValue("#ffff8000"));
    layer->layer("blur")->setParameter("radius", QJsonValue(0));
    const QImage premultiplied = input.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    expect(
        [&](Rgba c, int x, int y) {
            const float u = (x + 0.5f) / 24, v = (y + 0.5f) / 24;
            int count = 0;
            for (int i = 0; i < 120; ++i) {
                if (sampleLinear(premultiplied, u + 0.25f / 120 * i, v).a >= 0.0078431f)
                    ++count;
            }
            const float m = 1 - count / 120.0f;
            return Rgba{c.r + 1.0f * m * c.a, c.g + 0.5f * m * c.a, c.b, c.a};
        },
        4.0f / 255);
    // The left edge, facing away, stays as it is; the right edge is lit.
    const QImage drawn = scene->grab();
    EXPECT_NEAR(texel(drawn, 6, 12).r, 60 / 255.0f, 2.5f / 255);
    EXPECT_GT(texel(drawn, 17, 12).r, 0.5f);
}

TEST_F(LightPixelsTest, FlareScreensItsGradientAndATransparentColourLeavesThePicture)
{
    build(gradientPicture(16, 16));
    EffectLayer* layer = add("Flare");
    layer->setParameter("color", QJsonValue("#00ffffff"));
    expect([](Rgba c, int, int) { return c; });

    // White at the top to black at the bottom, screened at full strength.
    layer->setParameter("color", QJsonValue("#ffffffff"));
    layer->setParameter("endPosition", QJsonValue(1.0));
    expect(
        [](Rgba c, int, int y) {
            const float r = 1 - (y + 0.5f) / 16;
            return Rgba{1 - (1 - c.r) * (1 - r), 1 - (1 - c.g) * (1 - r), 1 - (1 - c.b) * (1 - r), c.a};
        },
        4.0f / 255);
}

TEST_F(LightPixelsTest, LensFlareWithEverySwitchOffDrawsOnlyTheMainLightAndStandsStillWithoutWobble)
{
    build(flatPicture(64, 32, Qt::black));
    EffectLayer* layer = add("LensFlare");
    for (const char* name :
         {"switchDiffractionSpike", "switchVeilingFlare", "switchSensorFlare", "switchGhostingFlare"})
        layer->setParameter(name, QJsonValue(false));
    layer->setParameter("lightPosX", QJsonValue(0.25));
    layer->setParameter("lightPosY", QJsonValue(0.5));
    layer->setParameter("woble", QJsonValue(0.0));
    const QImage first = scene->grab();
    // The main light's brightness, screened onto black, within its noise's ±0.1 share.
    const float k = 32.0f / 64;
    for (int y = 0; y < 32; y += 3) {
        for (int x = 0; x < 64; x += 3) {
            const float px = 2 * (x + 0.5f) / 64 - 1, py = (2 * (y + 0.5f) / 32 - 1) * k;
            const float d = std::hypot(px + 0.5f, py);
            const float c = smoothstep(0.005f, 1, 1 / (20 * d + 1.2f));
            const float dd = std::pow(d, 0.01f);
            const float low = std::min(1.0f, c * (1.7f + 0.1f * dd)), high = std::min(1.0f, c * (1.9f + 0.1f * dd));
            const float got = texel(first, x, y).r;
            EXPECT_GE(got, low - 3 / 255.0f) << x << ", " << y;
            EXPECT_LE(got, high + 3 / 255.0f) << x << ", " << y;
        }
    }
    EXPECT_GT(texel(first, 16, 16).r, 0.9f) << "bright at the light";
    // The wobble clock runs, but without wobble the picture stays.
    QTest::qWait(130);
    EXPECT_EQ(scene->grab(), first);
}

TEST_F(LightPixelsTest, LightLeaksScreensItsNoiseBandAndAStoredSeedReproducesThePattern)
{
    build(flatPicture(32, 16, QColor(80, 80, 80)));
    EffectLayer* layer = add("LightLeaks");
    layer->setParameter("leaksIntensity", QJsonValue(1.0));
    layer->setParameter("seedX", QJsonValue(12.5));
    layer->setParameter("seedY", QJsonValue(400.25));
    auto hash = [](float qx, float qy) {
        qx = fract(qx * 0.1031f + 0.7f);
        qy = fract(qy * 0.103f + 0.5f);
        const float dot = qx * (qy + 19.19f) + qy * (qx + 19.19f);
        qx += dot;
        qy += dot;
        return fract(qx * qy * 0.999999f);
    };
    auto hsv = [](float h) {
        auto channel = [h](float offset) { return std::clamp(std::abs(fract(h + offset) * 6 - 3) - 1, 0.0f, 1.0f); };
        return std::array<float, 3>{channel(0), channel(2 / 3.0f), channel(1 / 3.0f)};
    };
    expect(
        [&](Rgba c, int x, int y) {
            const float px = ((x + 0.5f) / 32 - 0.5f) * 6 + 0.5f + 12.5f;
            const float py = ((y + 0.5f) / 16 - 0.5f) * 0.6f + 0.5f + 400.25f;
            const float ix = std::floor(px), iy = std::floor(py), fx = px - ix, fy = py - iy;
            const float ux = fx * fx * (3 - 2 * fx), uy = fy * fy * (3 - 2 * fy);
            const float top = hash(ix, iy) + (hash(ix + 1, iy) - hash(ix, iy)) * ux;
            const float bottom = hash(ix, iy + 1) + (hash(ix + 1, iy + 1) - hash(ix, iy + 1)) * ux;
            float v = top + (bottom - top) * uy;
            v *= v;
            const float n = std::clamp(std::pow(std::abs(2 * v - 1), 2.0f), 0.0f, 1.0f);
            const float s = smoothstep(0, 1, n);
            std::array<float, 3> leak;
            if (s < 0.5f) {
                leak = hsv(0);
                for (float& l : leak)
                    l *= std::clamp(s / 0.5f, 0.0f, 1.0f);
            } else {
                const float g = std::clamp((s - 0.5f) / (1 - 0.5f - 0.02f), 0.0f, 1.0f);
                leak = hsv(0.12f * g);
                if (s >= 0.98f) {
                    const auto b = hsv(0.12f);
                    const float t = std::clamp((s - 0.98f) / 0.02f, 0.0f, 1.0f);
                    for (int i = 0; i < 3; ++i)
                        leak[size_t(i)] = b[size_t(i)] + (1 - b[size_t(i)]) * t;
                }
            }
            auto screen = [](float a, float b) { return 1 - (1 - a) * (1 - b); };
            return Rgba{screen(c.r, leak[0]), screen(c.g, leak[1]), screen(c.b, leak[2]), c.a};
        },
        4.0f / 255);
    const QImage pattern = scene->grab();

    // "パターンを変更" draws both seeds anew and stores them.
    QMetaObject::invokeMethod(topLayer(), "changePattern");
    const double seedX = layer->getParameter("seedX").toDouble(), seedY = layer->getParameter("seedY").toDouble();
    EXPECT_NE(seedX, 12.5);
    EXPECT_NE(seedY, 400.25);
    EXPECT_GE(seedX, 0);
    EXPECT_LE(seedY, 1000);
    EXPECT_DOUBLE_EQ(topLayer()->property("seedX").toDouble(), seedX);
    EXPECT_NE(scene->grab(), pattern);
    layer->setParameter("seedX", QJsonValue(12.5));
    layer->setParameter("seedY", QJsonValue(400.25));
    EXPECT_EQ(scene->grab(), pattern);
}

TEST_F(LightPixelsTest, AmbientLightWithoutACaptureBlendsBlackFadedAlongTheGradationsAngle)
{
    build(gradientPicture(16, 16));
    EffectLayer* layer = add("AmbientLight");
    // No capture: the light is opaque black, mixed in at half strength.
    expect([](Rgba c, int, int) { return Rgba{c.r * 0.5f, c.g * 0.5f, c.b * 0.5f, c.a}; });

    layer->setParameter("gradationEnabled", QJsonValue(true));
    layer->setParameter("blendOpacity", QJsonValue(1.0));
    for (const int angle : {0, 90, 180, -90, 45, -135}) {
        SCOPED_TRACE(angle);
        layer->setParameter("gradationAngle", QJsonValue(angle));
        const float a = angle * float(M_PI) / 180;
        expect(
            [&](Rgba c, int x, int y) {
                const float u = (x + 0.5f) / 16 * 2 - 1, v = (y + 0.5f) / 16 * 2 - 1;
                const float q = ((u * std::cos(a) + v * std::sin(a)) / std::sqrt(2.0f) + 1) / 2;
                const float f = std::clamp(q, 0.0f, 1.0f);
                return Rgba{c.r * (1 - f), c.g * (1 - f), c.b * (1 - f), c.a};
            },
            3.0f / 255);
    }
}

namespace {

// The ambient light over a desktop of the capture fake: the application's own screens and
// two windows, "Editor" and "Player".
class AmbientCaptureTest : public LightPixelsTest
{
protected:
    void SetUp() override
    {
        LightPixelsTest::SetUp();
        if (IsSkipped())
            return;
        fake = std::make_shared<platform::capture::testing::FakeCaptureSource>();
        fake->listed = {{11, "Editor"}, {12, "Player"}};
        Vexalo::Orvena::Viza::Media::setCaptureSourceForTesting(fake, [] {
            QList<Vexalo::Orvena::Viza::Media::ScreenInfo> screens;
            for (QScreen* screen : QGuiApplication::screens())
                screens.append({screen->manufacturer(), screen->serialNumber(), screen->name(), screen->geometry(), screen});
            return screens;
        });
        media = std::make_unique<MediaManager>();
    }
    void TearDown() override
    {
        scene.reset();
        media.reset();
        Vexalo::Orvena::Viza::Media::setCaptureSourceForTesting({});
    }
    // A new ambient light layer on the stack, given the fake's capture manager.
    EffectLayer* addLight()
    {
        EffectLayer* layer = add("AmbientLight");
        topLayer()->setProperty("media", QVariant::fromValue<QObject*>(media.get()));
        return layer;
    }
    std::vector<std::string> running() const
    {
        std::vector<std::string> targets = fake->running();
        std::sort(targets.begin(), targets.end());
        return targets;
    }
    std::string screenTarget() const
    {
        const QRect g = QGuiApplication::primaryScreen()->geometry();
        return "area " + std::to_string(g.x()) + "," + std::to_string(g.y()) + " " + std::to_string(g.width()) + "x" +
               std::to_string(g.height());
    }
    void call(const char* method, const QVariant& argument)
    {
        ASSERT_TRUE(QMetaObject::invokeMethod(topLayer(), method, Q_ARG(QVariant, argument)));
    }

    std::shared_ptr<platform::capture::testing::FakeCaptureSource> fake;
    std::unique_ptr<MediaManager> media;
};

} // namespace

TEST_F(AmbientCaptureTest, ChoosingAScreenOrAWindowCapturesItAndTheRadioButtonsStopTheOtherKind)
{
    build(flatPicture(16, 16, QColor(200, 100, 50)));
    EffectLayer* layer = addLight();
    call("chooseScreen", 0);
    EXPECT_EQ(running(), std::vector<std::string>{screenTarget()});
    EXPECT_EQ(layer->getParameter("captureTarget").toString(), MediaManager::screenId(QGuiApplication::screens()[0]));

    // The window kind stops the screen; the chosen window starts.
    call("selectKind", true);
    EXPECT_TRUE(running().empty());
    EXPECT_EQ(layer->getParameter("captureType").toString(), "Window");
    call("chooseWindow", 1);
    EXPECT_EQ(running(), std::vector<std::string>{"window 12"});
    EXPECT_EQ(layer->getParameter("captureTarget").toString(), "Player");

    // Back to the screen kind: the window stops and the chosen screen runs again.
    call("selectKind", false);
    EXPECT_EQ(running(), std::vector<std::string>{screenTarget()});
    EXPECT_EQ(layer->getParameter("captureType").toString(), "Screen");
}

TEST_F(AmbientCaptureTest, AStoredTargetIsFoundByIdOrByNameAndAnUnknownOneCapturesNothing)
{
    QScreen* screen = QGuiApplication::screens()[0];
    const struct
    {
        const char* type;
        QString target;
        std::vector<std::string> want;
    } cases[] = {
        {"Window", QStringLiteral("Editor"), {"window 11"}},
        {"Screen", MediaManager::screenId(screen), {screenTarget()}},
        {"Screen", screen->name(), {screenTarget()}},
        {"Window", QStringLiteral("Closed long ago"), {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.target.toStdString());
        build(flatPicture(8, 8, Qt::white));
        EffectLayer* layer = addLight();
        layer->setParameter("captureType", QJsonValue(QString::fromLatin1(c.type)));
        layer->setParameter("captureTarget", QJsonValue(c.target));
        EXPECT_EQ(running(), c.want);
        scene.reset();
        EXPECT_TRUE(running().empty()) << "the destroyed component stopped its capture";
    }
}

TEST_F(AmbientCaptureTest, TheCapturedPicturesMeanColourTintsTheLayer)
{
    build(flatPicture(16, 16, QColor(200, 100, 50)));
    addLight();
    call("selectKind", true);
    call("chooseWindow", 0);
    fake->push("window 11", 0x0000ff, 8, 8);
    QCoreApplication::processEvents();
    QTest::qWait(50);
    // Half of the blue light mixed in.
    expect([](Rgba c, int, int) { return Rgba{c.r * 0.5f, c.g * 0.5f, c.b * 0.5f + 0.5f, c.a}; }, 4.0f / 255);
}

TEST_F(LightPixelsTest, MirrorBallStandsStillWithoutRotationAndDrawsNoFloorOnTheModelTarget)
{
    build(gradientPicture(96, 64));
    EffectLayer* layer = add("MirrorBall");
    layer->setParameter("blendMode", QJsonValue("Screen"));
    layer->setParameter("blendOpacity", QJsonValue(1.0));
    const QImage turning = scene->grab();
    EXPECT_NE(turning, input.convertToFormat(QImage::Format_ARGB32_Premultiplied)) << "spots are drawn";
    QTest::qWait(200);
    EXPECT_NE(scene->grab(), turning) << "the ball turns";

    for (const char* axis : {"rotationX", "rotationY", "rotationZ"})
        layer->setParameter(axis, QJsonValue(false));
    const QImage still = scene->grab();
    QTest::qWait(200);
    EXPECT_EQ(scene->grab(), still) << "no axis turns";
    // On the whole picture the floor shows its spots.
    layer->setParameter("floorReflectionEnabled", QJsonValue(false));
    EXPECT_NE(scene->grab(), still);

    // The model target has no floor: its switch changes nothing there.
    effect.shaderEffect()->removeAllShaders();
    build(gradientPicture(96, 64), QStringLiteral("model"));
    EffectLayer* onModel = add("MirrorBall");
    for (const char* axis : {"rotationX", "rotationY", "rotationZ"})
        onModel->setParameter(axis, QJsonValue(false));
    onModel->setParameter("blendMode", QJsonValue("Screen"));
    const QImage withFloor = scene->grab();
    onModel->setParameter("floorReflectionEnabled", QJsonValue(false));
    EXPECT_EQ(scene->grab(), withFloor);
}
