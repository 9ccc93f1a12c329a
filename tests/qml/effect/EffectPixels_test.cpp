// The colour and tone effects drawn through a target's stack on the display, over fixture
// pictures, against each effect's arithmetic; and the main window's composition of the three
// stacks with every effect off.
#include <functional>

#include <QJSValue>
#include <QQuickWindow>
#include <QVector3D>
#include <gtest/gtest.h>

#include "PixelScene.h"
#include "qml/effect/ColorCorrection.h"

using namespace EffectPixels;
using Vexalo::Orvena::Viza::Qml::Effect;
using Vexalo::Orvena::Viza::Qml::EffectLayer;

namespace {

constexpr float L601[3] = {0.299f, 0.587f, 0.114f};

float luma601(float r, float g, float b)
{
    return L601[0] * r + L601[1] * g + L601[2] * b;
}

float fract(float x)
{
    return x - std::floor(x);
}

QVector3D rgb2hsv(QVector3D c)
{
    const float K[4] = {0.0f, -1.0f / 3.0f, 2.0f / 3.0f, -1.0f};
    const bool gb = c.y() < c.z();
    const float p[4] = {gb ? c.z() : c.y(), gb ? c.y() : c.z(), gb ? K[3] : K[0], gb ? K[2] : K[1]};
    const bool rp = c.x() < p[0];
    const float q[4] = {rp ? p[0] : c.x(), p[1], rp ? p[3] : p[2], rp ? c.x() : p[0]};
    const float d = q[0] - std::min(q[3], q[1]);
    const float e = 1.0e-10f;
    return {std::abs(q[2] + (q[3] - q[1]) / (6.0f * d + e)), d / (q[0] + e), q[0]};
}

QVector3D hsv2rgb(QVector3D c)
{
    auto channel = [&](float offset) {
        const float k = std::clamp(std::abs(fract(c.x() + offset) * 6.0f - 3.0f) - 1.0f, 0.0f, 1.0f);
        return c.z() * (1.0f + (k - 1.0f) * c.y());
    };
    return {channel(0.0f), channel(2.0f / 3.0f), channel(1.0f / 3.0f)};
}

class EffectPixelsTest : public StackPixelsTest
{};

} // namespace

TEST_F(EffectPixelsTest, NegationInvertsInsideTheAlpha)
{
    build(cornersPicture(16, 16));
    add("Negation");
    expect([](Rgba c, int, int) { return Rgba{(1 - c.r) * c.a, (1 - c.g) * c.a, (1 - c.b) * c.a, c.a}; });
}

TEST_F(EffectPixelsTest, BinaryIsWhiteAboveTheThresholdAndKeepsTransparentPixelsTransparent)
{
    build(cornersPicture(16, 16));
    EffectLayer* layer = add("Binary");
    for (double threshold : {0.5, 0.0}) {
        SCOPED_TRACE(threshold);
        layer->setParameter("threshold", QJsonValue(threshold));
        expect([threshold](Rgba c, int, int) {
            const float alpha = c.a > 0.0039215688f ? 1.0f : 0.0f;
            const float v = luma601(c.r, c.g, c.b) > float(threshold) ? alpha : 0.0f;
            return Rgba{v, v, v, alpha};
        });
    }
}

TEST_F(EffectPixelsTest, BrightnessAndContrastFollowTheirCurves)
{
    build(cornersPicture(16, 16));
    EffectLayer* layer = add("Brightness");
    const struct
    {
        double brightness;
        double contrast;
    } cases[] = {{0.3, 0.2}, {-0.4, -0.5}, {1.0, 0.7}, {-1.0, 0.7}, {0.0, -1.0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.brightness << " " << c.contrast);
        layer->setParameter("brightness", QJsonValue(c.brightness));
        layer->setParameter("contrast", QJsonValue(c.contrast));
        expect([&](Rgba p, int, int) {
            const float b = float(c.brightness);
            const float k = 1.0f + float(c.contrast);
            const float gain = c.contrast >= 0 ? 1.0f + k * k * k * k : 1.0f;
            auto channel = [&](float v) {
                v = v / std::max(1.0f / 256.0f, p.a);
                v = (v - 0.5f) * (gain * float(c.contrast) + 1.0f) + 0.5f;
                v = v + ((b >= 0 ? 1.0f : 0.0f) - v) * std::abs(b);
                return v * p.a;
            };
            return Rgba{channel(p.r), channel(p.g), channel(p.b), p.a};
        });
    }
}

TEST_F(EffectPixelsTest, SaturationScalesTheHsvSaturation)
{
    build(cornersPicture(16, 16));
    add("Saturation")->setParameter("saturation", QJsonValue(0.4));
    expect([](Rgba c, int, int) {
        QVector3D hsv = rgb2hsv({c.r, c.g, c.b});
        hsv.setY(hsv.y() * 0.4f);
        const QVector3D rgb = hsv2rgb(hsv);
        return Rgba{rgb.x(), rgb.y(), rgb.z(), c.a};
    });
}

TEST_F(EffectPixelsTest, ColorizeBlendsItsColourAtItsAlphaAndTheDefaultChangesNothing)
{
    build(cornersPicture(16, 16));
    EffectLayer* layer = add("Colorize");
    expect([](Rgba c, int, int) { return c; });

    layer->setParameter("color", QJsonValue("#80ff0000"));
    const float t = 128.0f / 255.0f;
    expect([t](Rgba c, int, int) {
        const float l = luma601(c.r, c.g, c.b);
        return Rgba{c.r + (1.0f * l * c.a - c.r) * t, c.g + (0.0f - c.g) * t, c.b + (0.0f - c.b) * t, c.a};
    });

    // A blend mode none of the nine are leaves the picture as it is.
    layer->setParameter("blendMode", QJsonValue("Dodge"));
    expect([](Rgba c, int, int) { return c; });
}

TEST_F(EffectPixelsTest, BlendColorWithoutABackgroundBlendsInOpaqueBlack)
{
    build(gradientPicture(16, 16));
    add("BlendColor");
    const float t = 0.15f;
    expect([t](Rgba c, int, int) { return Rgba{c.r * (1 - t), c.g * (1 - t), c.b * (1 - t), c.a}; });
}

TEST_F(EffectPixelsTest, PosterizeCutsEachChannelIntoSteps)
{
    build(gradientPicture(32, 8));
    EffectLayer* layer = add("Posterize");
    const struct
    {
        double tone;
        double gamma;
    } cases[] = {{5.0, double(2.2f)}, {2.0, 1.0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tone);
        layer->setParameter("tone", QJsonValue(c.tone));
        layer->setParameter("gamma", QJsonValue(c.gamma));
        expect([&](Rgba p, int, int) {
            const float n = float(int(c.tone));
            const float g = float(c.gamma);
            auto channel = [&](float x) { return std::pow(std::floor(std::pow(x, g) * n) / n, 1.0f / g); };
            return Rgba{channel(p.r), channel(p.g), channel(p.b), p.a};
        });
    }
}

TEST_F(EffectPixelsTest, GradationBlendsAVerticalGradientFromTheTop)
{
    build(flatPicture(16, 16, QColor(40, 120, 200)));
    EffectLayer* layer = add("Gradation");
    layer->setParameter("beginColor", QJsonValue("#ffff0000"));
    layer->setParameter("endColor", QJsonValue("#ff0000ff"));
    // The gradient is drawn at 1000 x 1000 and scaled, so a row's colour is a blend of rows.
    expect(
        [](Rgba c, int, int y) {
            const float v = (y + 0.5f) / 16.0f;
            const Rgba g{1 - v, 0, v, 1};
            const float t = 0.5f;
            return Rgba{c.r + (g.r - c.r) * t, c.g + (g.g - c.g) * t, c.b + (g.b - c.b) * t, c.a};
        },
        4.0f / 255.0f);
}

TEST_F(EffectPixelsTest, TintTritoneTonesAlongTheLuma)
{
    QImage picture = gradientPicture(16, 16);
    picture.setPixelColor(0, 0, Qt::black);
    picture.setPixelColor(15, 15, Qt::white);
    build(picture);
    EffectLayer* layer = add("TintTritone");
    layer->setParameter("amount", QJsonValue(0.0));
    expect([](Rgba c, int, int) { return c; });

    layer->setParameter("amount", QJsonValue(1.0));
    layer->setParameter("toneCount", QJsonValue(1));
    const QColor mid("#3c3c7f");
    expect([&](Rgba c, int, int) {
        const float y = luma601(c.r, c.g, c.b);
        return Rgba{y * float(mid.redF()), y * float(mid.greenF()), y * float(mid.blueF()), c.a};
    });
    const QImage grabbed = scene->grab();
    EXPECT_EQ(grabbed.pixelColor(0, 0), QColor(Qt::black));
    EXPECT_LE(std::abs(grabbed.pixelColor(15, 15).red() - mid.red()), 2);

    layer->setParameter("toneCount", QJsonValue(3));
    expect([](Rgba c, int, int) {
        const float y = luma601(c.r, c.g, c.b);
        const QVector3D shadow(0, 0, 0);
        const QVector3D midtone(60 / 255.0f, 60 / 255.0f, 127 / 255.0f);
        const QVector3D high(1, 1, 1);
        const QVector3D t = (shadow + (midtone - shadow) * y) * (1 - y) + high * y;
        return Rgba{t.x(), t.y(), t.z(), c.a};
    });
}

TEST_F(EffectPixelsTest, SwapColorMovesOnlyColoursNearTheSubject)
{
    QImage picture = flatPicture(16, 16, QColor(255, 0, 0));
    for (int y = 8; y < 16; ++y) {
        for (int x = 0; x < 16; ++x)
            picture.setPixelColor(x, y, QColor(0, 0, 255));
    }
    build(picture);
    EffectLayer* layer = add("SwapColor");
    layer->setParameter("subjectColor", QJsonValue("#ffff0000"));
    layer->setParameter("goalColor", QJsonValue("#ffff0000"));
    expect([](Rgba c, int, int) { return c; });

    // Red becomes green; blue, far from red in hue, stays.
    layer->setParameter("goalColor", QJsonValue("#ff00ff00"));
    expect([](Rgba c, int, int y) { return y < 8 ? Rgba{0, 1, 0, 1} : c; });
}

TEST_F(EffectPixelsTest, ColorGradingOriginKeepsThePictureAndTheDefaultsFollowTheCurve)
{
    build(gradientPicture(32, 8));
    EffectLayer* layer = add("ColorGrading");
    const QJsonObject origin{{"rLift", 0},
                             {"rGamma", 0},
                             {"rGain", 1},
                             {"gLift", 0},
                             {"gGamma", 0},
                             {"gGain", 1},
                             {"bLift", 0},
                             {"bGamma", 0},
                             {"bGain", 1},
                             {"contrast", 1},
                             {"pivot", 0.5},
                             {"colorPreset", "Origin"},
                             {"lumaPreservationEnabled", false}};
    layer->importObj(origin);
    expect([](Rgba c, int, int) { return c; }, 3.0f / 255.0f);

    layer->resetParameters();
    const QVector3D lift(-0.05f, 0, -0.03f), gain(1.05f, 1.0f, 1.05f);
    const float contrast = 1.1f, pivot = 0.5f;
    expect(
        [&](Rgba p, int, int) {
            auto grade = [&](float x, float l, float gn) {
                l = std::min(2 * l, 0.999f);
                const float white = 1 / gn, black = 1 - 1 / (1 - l), d = white - black;
                float y = d > 0.0045f ? (x - black) / d : (x - white) / 0.0045f;
                y = std::copysign(std::pow(std::abs(y), 1.0f), y);
                float v = y <= 0.04045f ? y / 12.92f : std::pow((y + 0.055f) / 1.055f, 2.4f);
                v = std::max(v, -1.0f / 16 + 0.0001f);
                const float w = std::log(1 + 16 * v) / std::log(17.0f);
                const float cc = std::pow(4.0f, contrast - 1);
                const float yy = w - pivot;
                const float A = yy >= 0 ? 1 - pivot : pivot;
                const float n = yy / std::max(A, 0.0001f);
                const float k = std::max(0.01f, std::abs(5 * (cc - 1)));
                const float s = 0.5f + 0.5f * std::tanh(n * k / 2), s0 = 0.5f + 0.5f * std::tanh(-k / 2),
                            s1 = 0.5f + 0.5f * std::tanh(k / 2);
                const float m = (s - s0) / (s1 - s0);
                const float shaped = std::clamp((2 * m - 1) * A + pivot, 0.0f, 1.0f);
                const float back = (std::exp(shaped * std::log(17.0f)) - 1) / 16;
                const float out = back <= 0.0031308f ? 12.92f * back : 1.055f * std::pow(back, 1 / 2.4f) - 0.055f;
                return std::clamp(out, 0.0f, 1.0f) * p.a;
            };
            return Rgba{grade(p.r, lift.x(), gain.x()), grade(p.g, lift.y(), gain.y()), grade(p.b, lift.z(), gain.z()),
                        p.a};
        },
        3.0f / 255.0f);
}

TEST_F(EffectPixelsTest, DitherComparesEachCellWithTheMatrix)
{
    build(gradientPicture(16, 16));
    EffectLayer* layer = add("Dither");
    static const float M[16] = {8, 136, 40, 168, 200, 72, 232, 104, 56, 184, 24, 152, 248, 120, 216, 88};
    for (int size : {1, 2, 3}) {
        SCOPED_TRACE(size);
        layer->setParameter("pixelsize", QJsonValue(size));
        const QImage premultiplied = input.convertToFormat(QImage::Format_ARGB32_Premultiplied);
        expect([&](Rgba, int x, int y) {
            const int cx = x / size, cy = y / size;
            // The cell's top-left corner, between texels.
            const Rgba c = sampleLinear(premultiplied, cx * size / 16.0f, cy * size / 16.0f);
            const float v = luma601(c.r, c.g, c.b) > M[(cy % 4) * 4 + cx % 4] / 255.0f ? 1.0f : 0.0f;
            return Rgba{v, v, v, c.a};
        });
    }
}

TEST_F(EffectPixelsTest, PixelArtWithOneColourPaintsEveryVisiblePixelInIt)
{
    build(cornersPicture(16, 16));
    EffectLayer* layer = add("PixelArt");
    layer->setParameter("downsamplingSize", QJsonValue(1.0));
    layer->setParameter("colorPaletteCsv", QJsonValue("#ff8000"));
    expect([](Rgba c, int, int) {
        const float mask = c.a >= 1.0f / 255.0f ? 1.0f : 0.0f;
        return Rgba{1.0f * c.a * mask, (128 / 255.0f) * c.a * mask, 0, c.a * mask};
    });
}

TEST_F(EffectPixelsTest, HalftoneOnWhiteDrawsNoDots)
{
    build(flatPicture(20, 20, Qt::white));
    EffectLayer* layer = add("Halftone");
    layer->setParameter("baseColor", QJsonValue("#ff336699"));
    expect([](Rgba, int, int) { return Rgba{0x33 / 255.0f, 0x66 / 255.0f, 0x99 / 255.0f, 1}; });
}

TEST_F(EffectPixelsTest, TheColourCorrectionAtItsDefaultsAndTheSwitchesPassThePictureThrough)
{
    build(cornersPicture(16, 16));
    EffectLayer* negation = add("Negation");
    auto inverted = [](Rgba c, int, int) { return Rgba{(1 - c.r) * c.a, (1 - c.g) * c.a, (1 - c.b) * c.a, c.a}; };
    effect.colorCorrection()->setEnabled(true);
    expect(inverted);
    negation->setEnabled(false);
    expect([](Rgba c, int, int) { return c; });
    negation->setEnabled(true);
    effect.shaderEffect()->setEnabled(false);
    expect([](Rgba c, int, int) { return c; });
    effect.shaderEffect()->setEnabled(true);
    expect(inverted);
}

// The correction's colorize, saturation and brightness, drawn in one pass by its brightness layer,
// give the picture of the three drawn one after the other, each kept in 8 bits between them; with
// the brightness switched off the other two still draw.
TEST_F(EffectPixelsTest, TheColourCorrectionInOnePassIsItsThreeLayersInTurn)
{
    build(cornersPicture(16, 16));
    auto* colors = effect.colorCorrection();
    colors->setEnabled(true);
    colors->saturation()->setParameter("saturation", QJsonValue(1.4));
    colors->brightness()->setParameter("brightness", QJsonValue(0.1));
    colors->brightness()->setParameter("contrast", QJsonValue(0.2));
    auto stored = [](Rgba c) {
        auto q = [](float v) { return std::round(std::clamp(v, 0.0f, 1.0f) * 255) / 255; };
        return Rgba{q(c.r), q(c.g), q(c.b), q(c.a)};
    };
    const float t = 51.0f / 255.0f;
    const struct
    {
        const char* mode;
        std::function<float(float, float)> blend;
    } modes[] = {{"Multiply", [](float b, float r) { return b * r; }},
                 {"Screen", [](float b, float r) { return 1 - (1 - b) * (1 - r); }}};
    for (const auto& m : modes) {
        SCOPED_TRACE(m.mode);
        colors->colorize()->setParameter("blendMode", QJsonValue(m.mode));
        colors->colorize()->setParameter("color", QJsonValue("#33ff8000"));
        for (const bool brightnessOn : {true, false}) {
            SCOPED_TRACE(brightnessOn);
            colors->brightness()->setEnabled(brightnessOn);
            expect([&](Rgba p, int, int) {
                const float tint[3] = {1.0f, 128.0f / 255.0f, 0.0f};
                const float in[3] = {p.r, p.g, p.b};
                float out[3];
                for (int i = 0; i < 3; ++i)
                    out[i] = in[i] + (m.blend(in[i], tint[i]) * p.a - in[i]) * t;
                Rgba c = stored(Rgba{out[0], out[1], out[2], p.a});
                QVector3D hsv = rgb2hsv({c.r, c.g, c.b});
                hsv.setY(hsv.y() * 1.4f);
                const QVector3D rgb = hsv2rgb(hsv);
                c = stored(Rgba{rgb.x(), rgb.y(), rgb.z(), c.a});
                if (!brightnessOn)
                    return c;
                const float k = 1.2f;
                const float gain = 1.0f + k * k * k * k;
                auto channel = [&](float v) {
                    v = v / std::max(1.0f / 256.0f, c.a);
                    v = (v - 0.5f) * (gain * 0.2f + 1.0f) + 0.5f;
                    v = v + (1.0f - v) * 0.1f;
                    return v * c.a;
                };
                return Rgba{channel(c.r), channel(c.g), channel(c.b), c.a};
            });
        }
    }
}

// Each choice of the correction's steps draws with the pass made for that choice: every blend mode
// of the colorize, alone and with the saturation, the brightness or both, and the saturation and
// the brightness without the colorize.
TEST_F(EffectPixelsTest, EachChoiceOfTheCorrectionsStepsDrawsItsOwnArithmetic)
{
    build(cornersPicture(16, 16));
    auto* colors = effect.colorCorrection();
    colors->setEnabled(true);
    auto stored = [](Rgba c) {
        auto q = [](float v) { return std::round(std::clamp(v, 0.0f, 1.0f) * 255) / 255; };
        return Rgba{q(c.r), q(c.g), q(c.b), q(c.a)};
    };
    const float t = 51.0f / 255.0f;
    const float tint[3] = {1.0f, 128.0f / 255.0f, 0.0f};
    const char* modes[] = {nullptr,  "Mix",     "Multiply",  "BurninColor", "BurninLinear",
                           "Screen", "Add",     "Overlay",   "SoftLight",   "Colorize"};
    for (const char* mode : modes) {
        for (const bool saturate : {false, true}) {
            for (const bool brighten : {false, true}) {
                if (!mode && !saturate && !brighten)
                    continue;
                SCOPED_TRACE(testing::Message() << (mode ? mode : "no colorize") << " saturation " << saturate
                                                << " brightness " << brighten);
                colors->colorize()->setParameter("blendMode", QJsonValue(mode ? mode : "Mix"));
                colors->colorize()->setParameter("color", QJsonValue(mode ? "#33ff8000" : "#00ff8000"));
                colors->saturation()->setParameter("saturation", QJsonValue(saturate ? 1.4 : 1.0));
                colors->brightness()->setParameter("brightness", QJsonValue(brighten ? -0.2 : 0.0));
                colors->brightness()->setParameter("contrast", QJsonValue(brighten ? 0.3 : 0.0));
                expect([&](Rgba p, int, int) {
                    Rgba c = p;
                    if (mode) {
                        const float l = luma601(p.r, p.g, p.b);
                        const float in[3] = {p.r, p.g, p.b};
                        float out[3];
                        for (int i = 0; i < 3; ++i)
                            out[i] = in[i] + (blendChannel(mode, in[i], tint[i], l) * p.a - in[i]) * t;
                        c = stored(Rgba{out[0], out[1], out[2], p.a});
                    }
                    if (saturate) {
                        QVector3D hsv = rgb2hsv({c.r, c.g, c.b});
                        hsv.setY(hsv.y() * 1.4f);
                        const QVector3D rgb = hsv2rgb(hsv);
                        c = stored(Rgba{rgb.x(), rgb.y(), rgb.z(), c.a});
                    }
                    if (!brighten)
                        return c;
                    const float k = 1.3f;
                    const float gain = 1.0f + k * k * k * k;
                    auto channel = [&](float v) {
                        v = v / std::max(1.0f / 256.0f, c.a);
                        v = (v - 0.5f) * (gain * 0.3f + 1.0f) + 0.5f;
                        v = v - v * 0.2f;
                        return v * c.a;
                    };
                    return Rgba{channel(c.r), channel(c.g), channel(c.b), c.a};
                });
            }
        }
    }
}

// The main window may keep a still background's stack in a texture of its own: the stage then
// shows the corrected background under the model's picture, and follows each change of the
// correction.
TEST_F(EffectPixelsTest, ABackgroundKeptInATextureOfItsOwnShowsItsCorrectionAndFollowsItsChanges)
{
    PixelScene window(QSize(32, 24));
    const QImage model = cornersPicture(32, 24);
    window.addPicture("model", model);
    ASSERT_TRUE(window.load(R"(
import "qrc:/qml/main"
MainForm {
    width: 32; height: 24
    property QtObject backgroundEffect: null
    backgroundLayerManager.cpp: backgroundEffect
    backgroundLayerManager.layer.enabled: true
    Component.onCompleted: {
        backgroundScene.color = "#204060"
        backgroundScene.backgroundState = "color"
        modelPicture.createObject(modelSceneCopy)
    }
    property Component modelPicture: Image { anchors.fill: parent; source: "image://fixture/model" }
})"));
    window.rootItem()->setProperty("backgroundEffect", QVariant::fromValue<QObject*>(&effect));
    effect.colorCorrection()->setEnabled(true);
    QQuickItem* scene = window.rootItem()->property("scene").value<QQuickItem*>();
    ASSERT_NE(scene, nullptr);
    const QColor background("#204060");
    for (const double brightness : {0.25, -0.5}) {
        SCOPED_TRACE(brightness);
        effect.colorCorrection()->brightness()->setParameter("brightness", QJsonValue(brightness));
        expectPixels(window.grab(scene), model, [&](Rgba m, int, int) {
            auto corrected = [&](double v) {
                return float(v + ((brightness >= 0 ? 1.0 : 0.0) - v) * std::abs(brightness));
            };
            const float b[3] = {corrected(background.redF()), corrected(background.greenF()),
                                corrected(background.blueF())};
            return Rgba{m.r + b[0] * (1 - m.a), m.g + b[1] * (1 - m.a), m.b + b[2] * (1 - m.a), 1};
        });
    }
}

// While the model stack holds nothing but its correction over a kept background, the window draws
// both with the composition in one pass, and the whole picture's correction with them while its
// stack holds nothing else: it shows what the stacks draw through their layers, for each choice of
// the corrections' steps, follows changes of all three and keeps a shader layer of the whole
// picture above.
TEST_F(EffectPixelsTest, TheCorrectionsComposedInOnePassShowWhatTheStacksDraw)
{
    Effect background, modelEffect, overall;
    PixelScene window(QSize(32, 24));
    const QImage model = cornersPicture(32, 24);
    window.addPicture("model", model);
    window.addPicture("background", gradientPicture(32, 24).mirrored(true, false));
    ASSERT_TRUE(window.load(R"(
import "qrc:/qml/main"
MainForm {
    width: 32; height: 24
    property QtObject backgroundEffect: null
    property QtObject modelEffect: null
    property QtObject overallEffect: null
    backgroundLayerManager.cpp: backgroundEffect
    modelLayerManager.cpp: modelEffect
    overallLayerManager.cpp: overallEffect
    backgroundLayerManager.layer.enabled: true
    Component.onCompleted: {
        backgroundScene.imageSource = "image://fixture/background"
        backgroundScene.backgroundState = "image"
        modelPicture.createObject(modelSceneCopy)
    }
    property Component modelPicture: Image { anchors.fill: parent; source: "image://fixture/model" }
})"));
    QQuickItem* root = window.rootItem();
    root->setProperty("backgroundEffect", QVariant::fromValue<QObject*>(&background));
    root->setProperty("modelEffect", QVariant::fromValue<QObject*>(&modelEffect));
    root->setProperty("overallEffect", QVariant::fromValue<QObject*>(&overall));
    QQuickItem* scene = root->property("scene").value<QQuickItem*>();
    auto* modelStack = root->property("modelLayerManager").value<QQuickItem*>();
    auto* overallStack = root->property("overallLayerManager").value<QQuickItem*>();
    ASSERT_TRUE(scene && modelStack && overallStack);
    const QImage plain = window.grab(scene);
    for (Effect* e : {&background, &modelEffect, &overall})
        e->colorCorrection()->setEnabled(true);
    background.colorCorrection()->brightness()->setParameter("brightness", QJsonValue(-0.2));

    const struct
    {
        const char* name;
        std::function<void()> change;
        bool overallFolded = true;
    } steps[] = {
        {"model multiply, overall screen, all steps",
         [&] {
             modelEffect.colorCorrection()->colorize()->setParameter("blendMode", QJsonValue("Multiply"));
             modelEffect.colorCorrection()->colorize()->setParameter("color", QJsonValue("#66ff8000"));
             modelEffect.colorCorrection()->saturation()->setParameter("saturation", QJsonValue(1.4));
             modelEffect.colorCorrection()->brightness()->setParameter("contrast", QJsonValue(0.2));
             overall.colorCorrection()->colorize()->setParameter("blendMode", QJsonValue("Screen"));
             overall.colorCorrection()->colorize()->setParameter("color", QJsonValue("#33204080"));
             overall.colorCorrection()->saturation()->setParameter("saturation", QJsonValue(0.6));
             overall.colorCorrection()->brightness()->setParameter("brightness", QJsonValue(0.1));
             overall.colorCorrection()->brightness()->setParameter("contrast", QJsonValue(-0.3));
         }},
        {"the model's brightness alone, the overall colorize alone",
         [&] {
             modelEffect.colorCorrection()->colorize()->setParameter("color", QJsonValue("#00ff8000"));
             modelEffect.colorCorrection()->saturation()->setParameter("saturation", QJsonValue(1.0));
             modelEffect.colorCorrection()->brightness()->setParameter("contrast", QJsonValue(0.0));
             modelEffect.colorCorrection()->brightness()->setParameter("brightness", QJsonValue(0.3));
             overall.colorCorrection()->saturation()->setParameter("saturation", QJsonValue(1.0));
             overall.colorCorrection()->brightness()->setParameter("brightness", QJsonValue(0.0));
             overall.colorCorrection()->brightness()->setParameter("contrast", QJsonValue(0.0));
         }},
        {"the model's correction off, the background's changed",
         [&] {
             modelEffect.colorCorrection()->setEnabled(false);
             background.colorCorrection()->brightness()->setParameter("brightness", QJsonValue(0.4));
         }},
        // The whole picture's correction then stays in its stack, drawn below the layer.
        {"a shader layer on the whole picture, the model's correction on again",
         [&] {
             modelEffect.colorCorrection()->setEnabled(true);
             overall.shaderEffect()->setEnabled(true);
             overall.shaderEffect()->addShader(0, "Negation");
         },
         false},
    };
    // The overall stack's correction layer: its entry below the shader list.
    auto overallCorrection = [&] {
        return qobject_cast<QQuickItem*>(overallStack->property("layerList").value<QJSValue>().property(3).toQObject());
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        step.change();
        root->setProperty("correctionComposed", false);
        const QImage layered = window.grab(scene);
        // The corrections change the picture: the comparison below is not of two empty pictures.
        ASSERT_EQ(layered.size(), plain.size());
        EXPECT_NE(layered, plain);
        ASSERT_NE(modelStack->property("correctionLayer").value<QQuickItem*>(), nullptr);
        ASSERT_NE(overallCorrection(), nullptr);
        EXPECT_EQ(overallStack->property("correctionLayer").value<QQuickItem*>() == overallCorrection(), step.overallFolded);
        EXPECT_TRUE(overallCorrection()->property("drawsPass").toBool());
        root->setProperty("correctionComposed", true);
        expectPixels(window.grab(scene), layered, [](Rgba c, int, int) { return c; });
        // The passes saved: the model stack draws none, nor does the overall correction where the
        // composition draws it.
        EXPECT_FALSE(modelStack->isVisible());
        EXPECT_EQ(overallCorrection()->property("drawsPass").toBool(), !step.overallFolded);
    }
}
