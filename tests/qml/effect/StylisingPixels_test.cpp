// The stylising and glow effects drawn through a target's stack on the display, over fixture
// pictures, against each effect's arithmetic and the cases where it must leave the picture be.
#include <cmath>

#include <QDir>
#include <QFile>
#include <QJsonObject>
#include <QJsonValue>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "PixelScene.h"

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

// A PNG that claims a huge picture and holds no pixels: too large to allocate, and undecodable.
QByteArray hugePngHeader()
{
    auto crc = [](const QByteArray& bytes) {
        quint32 c = 0xffffffffu;
        for (const char byte : bytes) {
            c ^= quint8(byte);
            for (int k = 0; k < 8; ++k)
                c = (c >> 1) ^ (0xedb88320u & (0u - (c & 1u)));
        }
        return c ^ 0xffffffffu;
    };
    auto be = [](quint32 v) {
        const char bytes[4] = {char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
        return QByteArray(bytes, 4);
    };
    auto chunk = [&](const QByteArray& type, const QByteArray& data) {
        return be(quint32(data.size())) + type + data + be(crc(type + data));
    };
    const QByteArray header = be(60000) + be(60000) + QByteArray("\x08\x06\x00\x00\x00", 5);
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", header) + chunk("IEND", {});
}

class StylisingPixelsTest : public StackPixelsTest
{
protected:
    void stopAnimation()
    {
        if (QQuickItem* layer = topLayer())
            layer->setProperty("animated", false);
    }
};

} // namespace

TEST_F(StylisingPixelsTest, OutlineOnAFlatPictureDrawsNoLines)
{
    build(flatPicture(16, 16, QColor(120, 60, 200)));
    EffectLayer* layer = add("Outline");
    expect([](Rgba, int, int) { return Rgba{}; });
    layer->setParameter("showOriginal", QJsonValue(true));
    expect([](Rgba c, int, int) { return c; });
}

TEST_F(StylisingPixelsTest, OutlineInksTheGradientOfFourDiagonalTaps)
{
    // A block of colour with an edge in each direction.
    QImage picture = flatPicture(16, 16, QColor(30, 30, 30));
    for (int y = 4; y < 12; ++y) {
        for (int x = 6; x < 16; ++x)
            picture.setPixelColor(x, y, QColor(200, 120, 40));
    }
    build(picture);
    EffectLayer* layer = add("Outline");
    layer->setParameter("color", QJsonValue("#ff2040ff"));
    const QImage premultiplied = input.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    auto at = [&](int x, int y) { return texel(premultiplied, std::clamp(x, 0, 15), std::clamp(y, 0, 15)); };
    auto line = [&](int x, int y) {
        const Rgba tl = at(x - 1, y - 1), tr = at(x + 1, y - 1), bl = at(x - 1, y + 1), br = at(x + 1, y + 1);
        float sum = 0;
        for (auto channel : {&Rgba::r, &Rgba::g, &Rgba::b, &Rgba::a}) {
            const float gx = tl.*channel + bl.*channel - tr.*channel - br.*channel;
            const float gy = tl.*channel + tr.*channel - bl.*channel - br.*channel;
            sum += std::sqrt(gx * gx + gy * gy);
        }
        return std::clamp(sum, 0.0f, 1.0f);
    };
    const Rgba ink{0x20 / 255.0f, 0x40 / 255.0f, 1, 1};
    expect([&](Rgba, int x, int y) {
        const float l = line(x, y);
        return Rgba{ink.r * l, ink.g * l, ink.b * l, l};
    });
    layer->setParameter("showOriginal", QJsonValue(true));
    expect([&](Rgba c, int x, int y) {
        const float l = line(x, y);
        return Rgba{c.r + (ink.r * l * c.a - c.r) * l, c.g + (ink.g * l * c.a - c.g) * l,
                    c.b + (ink.b * l * c.a - c.b) * l, c.a};
    });
}

TEST_F(StylisingPixelsTest, AreaScalingDrawsABandOfTheRangeAroundTheFigure)
{
    build(squarePicture(24, 8, QColor(200, 200, 200)), QStringLiteral("model"));
    EffectLayer* layer = add("AreaScaling");
    layer->setParameter("color", QJsonValue("#ffff0000"));
    layer->setParameter("delta", QJsonValue(3));
    const QImage premultiplied = input.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // The covered share of the disc of radius 3 around each pixel, hard (0) or as it is (1).
    auto covered = [&](int x, int y) {
        float s = 0;
        for (int j = -3; j <= 3; ++j) {
            for (int i = -3; i <= 3; ++i) {
                if (i * i + j * j > 9)
                    continue;
                const int px = std::clamp(x + i, 0, 23), py = std::clamp(y + j, 0, 23);
                s += (qAlpha(premultiplied.pixel(px, py)) / 255.0f - 1 / 255.0f) * 1.003937f;
            }
        }
        return s;
    };
    for (double rate : {0.0, 1.0}) {
        SCOPED_TRACE(rate);
        layer->setParameter("blurRate", QJsonValue(rate));
        expect(
            [&](Rgba c, int x, int y) {
                const float band = std::clamp(covered(x, y) / (1 + (9 * float(M_PI) - 1) * float(rate)), 0.0f, 1.0f);
                const float a = c.a;
                const float straight = a > 0 ? c.r / a : 0;
                return Rgba{band * (1 - a) + straight * a, straight * a, straight * a, std::max(band, a)};
            },
            3.0f / 255.0f);
    }
}

TEST_F(StylisingPixelsTest, ShadowRightUnderTheFigureShowsOnlyThroughItsSemiTransparentPixels)
{
    build(cornersPicture(16, 16), QStringLiteral("model"));
    EffectLayer* layer = add("Shadow");
    layer->setParameter("distance", QJsonValue(0.0));
    layer->setParameter("color", QJsonValue("#ff000000"));
    layer->layer("blur")->setParameter("radius", QJsonValue(0.0));
    expect([](Rgba c, int, int) {
        // The shadow (opaque black by the input's alpha) under the input.
        const Rgba shadow{0, 0, 0, c.a};
        return Rgba{shadow.r + (c.r - shadow.r) * c.a, shadow.g + (c.g - shadow.g) * c.a,
                    shadow.b + (c.b - shadow.b) * c.a, shadow.a + (c.a - shadow.a) * c.a};
    });
}

TEST_F(StylisingPixelsTest, ComicWithEqualThresholdsStillSeparatesBlackAndWhite)
{
    // Dark on the left, light on the right.
    QImage picture(24, 12, QImage::Format_ARGB32);
    for (int y = 0; y < 12; ++y) {
        for (int x = 0; x < 24; ++x)
            picture.setPixelColor(x, y, x < 12 ? QColor(40, 40, 40) : QColor(220, 220, 220));
    }
    build(picture);
    EffectLayer* layer = add("Comic");
    layer->setParameter("shadowThreshold", QJsonValue(0.5));
    layer->setParameter("highlightThreshold", QJsonValue(0.5));
    const QImage grabbed = scene->grab();
    // Away from the line where the halves meet and from the picture's last row and column
    // (where the figure's silhouette is read beyond the edge).
    for (int y = 2; y < 10; ++y) {
        EXPECT_EQ(grabbed.pixel(4, y), qRgb(0, 0, 0)) << y;
        EXPECT_EQ(grabbed.pixel(18, y), qRgb(255, 255, 255)) << y;
    }
    // A tone the box does not know is drawn as dots.
    layer->setParameter("shadowThreshold", QJsonValue(0.1));
    layer->setParameter("highlightThreshold", QJsonValue(0.9));
    const QImage dots = scene->grab();
    layer->setParameter("toneType", QJsonValue("zigzag"));
    EXPECT_EQ(scene->grab(), dots);
}

TEST_F(StylisingPixelsTest, CrtWithEverySwitchOffMultipliesThePictureByItsAlpha)
{
    build(cornersPicture(16, 16));
    EffectLayer* layer = add("CRT");
    stopAnimation();
    for (const char* name : {"switchChromatic", "switchDistortion", "switchPixelRGB", "switchScanLines",
                             "switchNoiseVoltage", "switchWarpScanline"})
        layer->setParameter(name, QJsonValue(false));
    expect([](Rgba c, int, int) { return Rgba{c.r * c.a, c.g * c.a, c.b * c.a, c.a * c.a}; });
}

TEST_F(StylisingPixelsTest, GlitchWithoutPowerKeepsItsConstantColourSplit)
{
    // Grey rising to the right: a channel read d pixels further right is d steps brighter,
    // whatever the rows' own wave moves.
    QImage picture(64, 8, QImage::Format_ARGB32);
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 64; ++x)
            picture.setPixelColor(x, y, QColor(x * 4, x * 4, x * 4));
    }
    build(picture);
    EffectLayer* layer = add("Glitch");
    stopAnimation();
    // At time 0 no block is cut out and there is no burst.
    topLayer()->setProperty("time", 0.0);
    layer->setParameter("wavePower", QJsonValue(0.0));
    layer->setParameter("aberrateDist", QJsonValue(4.0));
    const QImage grabbed = scene->grab();
    for (int y = 0; y < 8; ++y) {
        for (int x = 12; x < 52; ++x) {
            const QRgb p = grabbed.pixel(x, y);
            EXPECT_NEAR(qRed(p) - qGreen(p), 16, 2) << x << ", " << y;
            EXPECT_NEAR(qGreen(p) - qBlue(p), 16, 2) << x << ", " << y;
            EXPECT_EQ(qAlpha(p), 255);
        }
    }
}

TEST_F(StylisingPixelsTest, GrainWithoutAmountIsTheIdentity)
{
    build(gradientPicture(16, 16));
    EffectLayer* layer = add("Grain");
    stopAnimation();
    layer->setParameter("amount", QJsonValue(0.0));
    expect([](Rgba c, int, int) { return c; });
}

TEST_F(StylisingPixelsTest, BloomAtThresholdOneBloomsOnlyPureWhite)
{
    QImage picture = flatPicture(96, 96, QColor(240, 240, 240));
    build(picture);
    EffectLayer* layer = add("Bloom");
    layer->setParameter("threshold", QJsonValue(1.0));
    expect([](Rgba c, int, int) { return c; });

    // A white square (whole cells of the eighth-size picture) glows into its surroundings.
    for (int y = 32; y < 64; ++y) {
        for (int x = 32; x < 64; ++x)
            picture.setPixelColor(x, y, Qt::white);
    }
    build(picture);
    layer = add("Bloom");
    layer->setParameter("threshold", QJsonValue(1.0));
    layer->layer("blur")->setParameter("radius", QJsonValue(8.0));
    const QImage grabbed = scene->grab();
    EXPECT_GT(qRed(grabbed.pixel(28, 48)), 240);
    EXPECT_EQ(grabbed.pixel(0, 0), qRgb(240, 240, 240));
}

TEST_F(StylisingPixelsTest, GamingWithoutLuminousOpacityShowsTheOpaquePictureUnchanged)
{
    build(gradientPicture(16, 16));
    EffectLayer* layer = add("Gaming");
    stopAnimation();
    layer->setParameter("luminousOpacity", QJsonValue(0.0));
    expect([](Rgba c, int, int) { return c; });
}

TEST_F(StylisingPixelsTest, GlowScreensTheLevelledHighlightsOntoThePicture)
{
    build(gradientPicture(16, 16));
    EffectLayer* layer = add("Glow");
    layer->layer("blur")->setParameter("radius", QJsonValue(0.0));
    expect([](Rgba c, int, int) {
        auto channel = [](float x) {
            const float n = std::sqrt(std::clamp((x - 0.8f) / 0.2f, 0.0f, 1.0f));
            const float screened = 1 - (1 - x) * (1 - n);
            return x + (screened - x) * 0.5f;
        };
        return Rgba{channel(c.r), channel(c.g), channel(c.b), c.a};
    });
}

TEST_F(StylisingPixelsTest, GlowFamilyAtNoStrengthLeavesThePicture)
{
    const struct
    {
        const char* id;
        const char* parameter;
        double value;
    } cases[] = {{"Glow", "blendOpacity", 0.0}, {"Diffusion", "screenOpacity", 0.0}, {"Bloom", "opacity", 0.0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        build(gradientPicture(16, 16));
        EffectLayer* layer = add(c.id);
        layer->setParameter(c.parameter, QJsonValue(c.value));
        if (QString(c.id) == "Diffusion")
            layer->setParameter("multiplyOpacity", QJsonValue(0.0));
        expect([](Rgba p, int, int) { return p; });
    }
}

TEST_F(StylisingPixelsTest, TextureSynthesisFallsBackToTheBuiltInTextureForAnUnknownPicture)
{
    build(flatPicture(16, 16, QColor(100, 150, 200)));
    EffectLayer* layer = add("TextureSynthesis");
    const QImage builtin = scene->grab();
    // The noise changes the picture.
    EXPECT_NE(builtin, input.convertToFormat(QImage::Format_ARGB32_Premultiplied));
    layer->setParameter("source", QJsonValue("/no/such/picture.png"));
    EXPECT_EQ(scene->grab(), builtin);
    QTemporaryDir folder;
    QFile huge(folder.filePath("huge.png"));
    ASSERT_TRUE(huge.open(QIODevice::WriteOnly));
    huge.write(hugePngHeader());
    huge.close();
    layer->setParameter("source", QJsonValue(huge.fileName()));
    EXPECT_EQ(scene->grab(), builtin);
    layer->setParameter("source", QJsonValue("qrc:/qml/images/noise.png"));
    EXPECT_EQ(scene->grab(), builtin);
}

TEST_F(StylisingPixelsTest, TheGlowFamilyKeepsItsBlurInTheNestedLayerThroughAPreset)
{
    for (const char* id : {"Shadow", "Diffusion", "Glow", "Bloom", "Gaming"}) {
        SCOPED_TRACE(id);
        build(cornersPicture(16, 16), QStringLiteral("model"));
        EffectLayer* layer = add(id);
        stopAnimation();
        QQuickItem* slider = topLayer()->findChild<QQuickItem*>(QStringLiteral("radius"));
        ASSERT_TRUE(slider);
        slider->setProperty("value", 11.0);
        EXPECT_DOUBLE_EQ(layer->layer("blur")->getParameter("radius").toDouble(), 11.0);
        EXPECT_DOUBLE_EQ(layer->layer("blur")->getParameter("deviation").toDouble(), 5.5);
        const QImage drawn = scene->grab();

        // Saved and loaded into a new layer of the same effect.
        const QJsonObject saved = layer->exportObj();
        build(cornersPicture(16, 16), QStringLiteral("model"));
        EffectLayer* loaded = add(id);
        stopAnimation();
        loaded->importObj(saved.value("value").toObject());
        EXPECT_DOUBLE_EQ(loaded->layer("blur")->getParameter("radius").toDouble(), 11.0);
        EXPECT_DOUBLE_EQ(loaded->layer("blur")->getParameter("deviation").toDouble(), 5.5);
        EXPECT_DOUBLE_EQ(topLayer()->findChild<QQuickItem*>(QStringLiteral("radius"))->property("value").toDouble(),
                         11.0);
        EXPECT_EQ(scene->grab(), drawn);
    }
}
