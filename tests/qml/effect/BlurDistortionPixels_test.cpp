// The blur, lens and distortion effects drawn through a target's stack on the display, over
// fixture pictures, against each effect's arithmetic; and presets with values no editor can set
// drawn within the editors' ranges.
#include <cmath>
#include <vector>

#include <QJsonValue>
#include <gtest/gtest.h>

#include "PixelScene.h"

using namespace EffectPixels;

namespace {

// A premultiplied picture in floats, read clamped to its edges as the layer textures are.
struct Picture
{
    explicit Picture(const QImage& image)
        : width(image.width()),
          height(image.height())
    {
        const QImage premultiplied = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x)
                texels.push_back(texel(premultiplied, x, y));
        }
    }
    Rgba at(int x, int y) const
    {
        return texels[size_t(std::clamp(y, 0, height - 1)) * width + std::clamp(x, 0, width - 1)];
    }
    int width;
    int height;
    std::vector<Rgba> texels;
};

Rgba scaled(Rgba c, float k)
{
    return {c.r * k, c.g * k, c.b * k, c.a * k};
}

Rgba sum(Rgba a, Rgba b)
{
    return {a.r + b.r, a.g + b.g, a.b + b.b, a.a + b.a};
}

// One pass of the separable Gaussian blur along x or y.
Picture gaussianPass(const Picture& in, bool horizontal, int radius, float deviation)
{
    Picture out = in;
    for (int y = 0; y < in.height; ++y) {
        for (int x = 0; x < in.width; ++x) {
            Rgba total;
            float weights = 0;
            for (int i = -radius; i <= radius; ++i) {
                const float w = std::exp(-float(i * i) / (2 * deviation * deviation));
                total = sum(total, scaled(horizontal ? in.at(x + i, y) : in.at(x, y + i), w));
                weights += w;
            }
            out.texels[size_t(y) * in.width + x] = scaled(total, 1 / weights);
        }
    }
    return out;
}

// The picture after both passes, each rounded to 8 bits as the layer textures hold it.
Picture gaussianBlur(const Picture& in, int radius, float deviation)
{
    Picture first = gaussianPass(in, true, radius, deviation);
    for (Rgba& c : first.texels)
        c = {std::round(c.r * 255) / 255, std::round(c.g * 255) / 255, std::round(c.b * 255) / 255,
             std::round(c.a * 255) / 255};
    return gaussianPass(first, false, radius, deviation);
}

// Stripes across the picture: a hard edge every four pixels, so any blur or shift shows.
QImage stripesPicture(int width, int height)
{
    QImage image(width, height, QImage::Format_ARGB32);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x)
            image.setPixelColor(x, y, ((x / 4 + y / 4) % 2) ? QColor(230, 40, 20) : QColor(20, 60, 220));
    }
    return image;
}

class BlurDistortionPixelsTest : public StackPixelsTest
{
protected:
    // Stops the top layer's clocks so its picture can be compared.
    void stopAnimation()
    {
        if (QQuickItem* layer = topLayer())
            layer->setProperty("animated", false);
    }
};

} // namespace

TEST_F(BlurDistortionPixelsTest, BlurIsTheSeparableGaussianAndRadiusZeroChangesNothing)
{
    build(stripesPicture(24, 16));
    EffectLayer* layer = add("Blur");
    const struct
    {
        double radius;
        double deviation;
    } cases[] = {{0.0, 1.0}, {3.0, 1.5}, {6.7, 3.35}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.radius);
        layer->setParameter("radius", QJsonValue(c.radius));
        layer->setParameter("deviation", QJsonValue(c.deviation));
        const Picture blurred = gaussianBlur(Picture(input), int(c.radius), float(c.deviation));
        expect([&](Rgba, int x, int y) { return blurred.at(x, y); }, 3.0f / 255.0f);
    }
}

// A wide blur is drawn at a half or a quarter of the size and scaled back up: the picture stays
// the Gaussian's, edges and a small bright spot included, and the border keeps its colour.
TEST_F(BlurDistortionPixelsTest, WideBlursDrawnSmallerStayTheGaussian)
{
    QImage picture(128, 96, QImage::Format_ARGB32);
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            const bool spot = std::abs(x - 90) < 3 && std::abs(y - 30) < 3;
            picture.setPixelColor(x, y, spot ? QColor(255, 255, 255)
                                        : x < 50 ? QColor(230, 40, 20, 255) : QColor(20, 60 + y, 220, 160));
        }
    }
    build(picture);
    EffectLayer* layer = add("Blur");
    for (const double radius : {12.0, 16.0, 32.0, 64.0}) {
        SCOPED_TRACE(radius);
        layer->setParameter("radius", QJsonValue(radius));
        layer->setParameter("deviation", QJsonValue(radius / 2));
        const Picture blurred = gaussianBlur(Picture(input), int(radius), float(radius / 2));
        expect([&](Rgba, int x, int y) { return blurred.at(x, y); }, 2.0f / 255.0f);
    }
}

TEST_F(BlurDistortionPixelsTest, RadialBlurLeavesTheCentreAndStreaksTheRim)
{
    // Columns of four pixels, across the streaks on the middle row.
    QImage picture(33, 33, QImage::Format_ARGB32);
    for (int y = 0; y < 33; ++y) {
        for (int x = 0; x < 33; ++x)
            picture.setPixelColor(x, y, (x / 4) % 2 ? QColor(230, 40, 20) : QColor(20, 60, 220));
    }
    build(picture);
    EffectLayer* layer = add("RadialBlur");
    layer->setParameter("radius", QJsonValue(8));
    const QImage grabbed = scene->grab();
    const QImage premultiplied = input.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // The picture's centre lies on pixel (16, 16): every tap falls on it.
    EXPECT_EQ(grabbed.pixel(16, 16), premultiplied.pixel(16, 16));
    // Far out, the taps spread over several stripes.
    const Rgba edge = texel(grabbed, 1, 16);
    const Rgba before = texel(premultiplied, 1, 16);
    EXPECT_GT(std::abs(edge.r - before.r) + std::abs(edge.b - before.b), 0.1f);
}

TEST_F(BlurDistortionPixelsTest, SharpenWeighsTheCentreAgainstItsNeighbours)
{
    build(gradientPicture(16, 16));
    EffectLayer* layer = add("Sharpen");
    const Picture picture(input);
    // Slider 10 (strongest) and 1 (weakest).
    for (double amount : {8.1, 17.1}) {
        SCOPED_TRACE(amount);
        layer->setParameter("amount", QJsonValue(amount));
        expect(
            [&](Rgba c, int x, int y) {
                const float k = float(amount);
                Rgba total = scaled(c, k);
                for (int j = -1; j <= 1; ++j) {
                    for (int i = -1; i <= 1; ++i) {
                        if (i || j)
                            total = sum(total, scaled(picture.at(x + i, y + j), -1));
                    }
                }
                return Rgba{total.r / (k - 8), total.g / (k - 8), total.b / (k - 8), c.a};
            },
            3.0f / 255.0f);
    }
}

TEST_F(BlurDistortionPixelsTest, MosaicCellsAreDivideDevicePixelsWide)
{
    build(gradientPicture(16, 16));
    EffectLayer* layer = add("Mosaic");
    const QImage premultiplied = input.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    for (int divide : {2, 4}) {
        SCOPED_TRACE(divide);
        layer->setParameter("divide", QJsonValue(divide));
        // Each cell shows the picture at its centre.
        expect([&](Rgba, int x, int y) {
            const float g = 16.0f / divide;
            return sampleLinear(premultiplied, (std::floor((x + 0.5f) / 16 * g) + 0.5f) / g,
                                (std::floor((y + 0.5f) / 16 * g) + 0.5f) / g);
        });
    }
}

TEST_F(BlurDistortionPixelsTest, AberrationMovesRedAndGreenApartAlongTheAngle)
{
    build(stripesPicture(16, 16));
    EffectLayer* layer = add("Aberration");
    const Picture picture(input);
    const struct
    {
        double distance;
        double radian;
        int dx;
        int dy;
    } cases[] = {{2.0, 0.0, 2, 0}, {1.0, M_PI / 2, 0, 1}, {0.0, 1.0, 0, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.distance);
        layer->setParameter("distance", QJsonValue(c.distance));
        layer->setParameter("radian", QJsonValue(c.radian));
        expect([&](Rgba p, int x, int y) {
            return Rgba{picture.at(x - c.dx, y - c.dy).r, picture.at(x + c.dx, y + c.dy).g, p.b, p.a};
        });
    }
}

TEST_F(BlurDistortionPixelsTest, CameraAberrationScalesRedOutAndGreenInAboutTheCentre)
{
    build(gradientPicture(16, 16));
    EffectLayer* layer = add("AberrationCamera");
    layer->setParameter("aberrate", QJsonValue(0.02));
    const QImage premultiplied = input.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    for (double gradient : {1.0, 2.0}) {
        SCOPED_TRACE(gradient);
        layer->setParameter("gradient", QJsonValue(gradient));
        const float f = std::pow(1.02f, float(gradient));
        expect([&](Rgba c, int x, int y) {
            const float u = (x + 0.5f) / 16 - 0.5f, v = (y + 0.5f) / 16 - 0.5f;
            return Rgba{sampleLinear(premultiplied, u * f + 0.5f, v * f + 0.5f).r,
                        sampleLinear(premultiplied, u / f + 0.5f, v / f + 0.5f).g, c.b, c.a};
        });
    }
}

TEST_F(BlurDistortionPixelsTest, CameraMapCarriesTheVanishingPointAndKeepsTheEdges)
{
    build(gradientPicture(16, 16));
    EffectLayer* layer = add("CameraMap");
    layer->setParameter("vanishingPointVisible", QJsonValue(false));
    expect([](Rgba c, int, int) { return c; });

    layer->setParameter("zurashiX", QJsonValue(0.25));
    layer->setParameter("zurashiY", QJsonValue(-0.125));
    const QImage premultiplied = input.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    auto remap = [](float x, float v, float z) {
        return x <= v + z ? x * v / (v + z) : (1 - v) / (1 - (v + z)) * (x - 1) + 1;
    };
    expect([&](Rgba, int x, int y) {
        return sampleLinear(premultiplied, remap((x + 0.5f) / 16, 0.5f, 0.25f), remap((y + 0.5f) / 16, 0.5f, -0.125f));
    });
}

TEST_F(BlurDistortionPixelsTest, LensBlurKeepsAFlatPictureAndSpreadsAnEdgeInBothShapes)
{
    for (const char* shape : {"Hexagon", "Disk"}) {
        SCOPED_TRACE(shape);
        build(flatPicture(32, 32, QColor(60, 120, 180)));
        EffectLayer* layer = add("LensBlur");
        layer->setParameter("shape", QJsonValue(shape));
        expect([](Rgba c, int, int) { return c; });

        // Half dark, half light, as wide as the lens's grid (one step a pixel): the lens spreads
        // the light a few pixels across the edge.
        QImage picture = flatPicture(480, 16, QColor(20, 20, 20));
        for (int y = 0; y < 16; ++y) {
            for (int x = 240; x < 480; ++x)
                picture.setPixelColor(x, y, QColor(240, 240, 240));
        }
        build(picture);
        layer = add("LensBlur");
        layer->setParameter("shape", QJsonValue(shape));
        layer->setParameter("size", QJsonValue(0.1));
        const QImage grabbed = scene->grab();
        EXPECT_GT(qRed(grabbed.pixel(237, 8)), 40);
        EXPECT_LT(qRed(grabbed.pixel(200, 8)), 30);
        EXPECT_GT(qRed(grabbed.pixel(300, 8)), 230);
    }
}

TEST_F(BlurDistortionPixelsTest, FisheyeWithoutDistortionKeepsThePictureAndScaleTwoDoublesItAboutTheCentre)
{
    // Flat columns of 8 pixels with straight edges, which the edge-adaptive resampling keeps
    // (where colours meet at a corner it softens the corner).
    QImage picture(32, 32, QImage::Format_ARGB32);
    const QColor colours[4] = {QColor(200, 30, 30), QColor(30, 200, 30), QColor(30, 30, 200), QColor(220, 220, 40)};
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x)
            picture.setPixelColor(x, y, colours[x / 8]);
    }
    build(picture);
    EffectLayer* layer = add("Fisheye");
    layer->setParameter("distortion", QJsonValue(0.0));
    expect([](Rgba c, int, int) { return c; });

    layer->setParameter("scale", QJsonValue(2.0));
    const QImage premultiplied = input.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const QImage grabbed = scene->grab();
    int compared = 0;
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) {
            // Where the doubled picture's pixel lies well inside a block of the original.
            const float sx = 16 + (x + 0.5f - 16) / 2, sy = 16 + (y + 0.5f - 16) / 2;
            if (std::abs(std::fmod(sx, 8.0f) - 4) > 2.0f || std::abs(std::fmod(sy, 8.0f) - 4) > 2.0f)
                continue;
            ++compared;
            EXPECT_EQ(grabbed.pixel(x, y), premultiplied.pixel(int(sx), int(sy))) << x << ", " << y;
        }
    }
    EXPECT_GT(compared, 50);
}

// The barrel and the pincushion lens about an off-centre point, zoomed, against the lens's
// arithmetic: each pixel shows the picture read at its bent position.
TEST_F(BlurDistortionPixelsTest, FisheyeBendsThePictureAboutItsCentre)
{
    build(gradientPicture(64, 48));
    EffectLayer* layer = add("Fisheye");
    layer->setParameter("distortionCenterX", QJsonValue(0.4));
    layer->setParameter("distortionCenterY", QJsonValue(0.6));
    layer->setParameter("scale", QJsonValue(1.5));
    const QImage premultiplied = input.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    for (const double distortion : {0.6, -0.8}) {
        SCOPED_TRACE(distortion);
        layer->setParameter("distortion", QJsonValue(distortion));
        expect([&](Rgba, int x, int y) {
            const double a = 64.0 / 48.0, cx = 0.4, cy = 0.6;
            const double px = (x + 0.5) / 64, py = (y + 0.5) / 48 / a, ox = cx, oy = cy / a;
            const double mx = std::abs(cx - 0.5) + 0.5, my = (std::abs(cy - 0.5) + 0.5) / a;
            const double dx = px - ox, dy = py - oy, r = std::hypot(dx, dy);
            const double s = distortion >= 0 ? distortion * 0.45 : distortion * 0.12;
            const double k = M_PI / std::hypot(mx, my) * s;
            double bent = 1;
            if (k > 0)
                bent = std::tan(r * k) * std::hypot(mx, my) / std::tan(std::hypot(mx, my) * k) / r;
            else
                bent = std::atan(10 * r * -k) * my / std::atan(10 * -k * my) / r;
            const double qx = ox + dx * bent, qy = (oy + dy * bent) * a;
            return sampleLinear(premultiplied, float(cx + (qx - cx) / 1.5), float(cy + (qy - cy) / 1.5));
        });
    }
}

// The fisheye above a wide blur reads the blur's smaller picture: a zoom of two shows the blurred
// picture doubled about the centre, as it did when it read a full-size copy of the blur.
TEST_F(BlurDistortionPixelsTest, AFisheyeAboveABlurZoomsTheBlurredPicture)
{
    build(stripesPicture(96, 64));
    add("Negation");
    EffectLayer* blur = add("Blur");
    blur->setParameter("radius", QJsonValue(16.0));
    blur->setParameter("deviation", QJsonValue(8.0));
    EffectLayer* fisheye = add("Fisheye");
    fisheye->setParameter("distortion", QJsonValue(0.0));
    fisheye->setParameter("scale", QJsonValue(2.0));
    Picture negated(input);
    for (Rgba& c : negated.texels)
        c = {std::round((1 - c.r) * 255) / 255, std::round((1 - c.g) * 255) / 255, std::round((1 - c.b) * 255) / 255, 1};
    const Picture blurred = gaussianBlur(negated, 16, 8);
    expect(
        [&](Rgba, int x, int y) {
            // The doubled picture's position, read between texels as the sampler does.
            const float sx = 48 + (x + 0.5f - 48) / 2 - 0.5f, sy = 32 + (y + 0.5f - 32) / 2 - 0.5f;
            const int x0 = int(std::floor(sx)), y0 = int(std::floor(sy));
            const float tx = sx - x0, ty = sy - y0;
            return sum(scaled(sum(scaled(blurred.at(x0, y0), 1 - tx), scaled(blurred.at(x0 + 1, y0), tx)), 1 - ty),
                       scaled(sum(scaled(blurred.at(x0, y0 + 1), 1 - tx), scaled(blurred.at(x0 + 1, y0 + 1), tx)), ty));
        },
        3.0f / 255.0f);
}

TEST_F(BlurDistortionPixelsTest, CameraShakeWithoutAmplitudeShowsThePictureAndFillsWhatComesInByTarget)
{
    for (const char* target : {"model", "overall"}) {
        SCOPED_TRACE(target);
        // No pixel of the picture is black, so black marks what came in from outside.
        build(flatPicture(16, 16, QColor(90, 160, 220)), QString::fromLatin1(target));
        EffectLayer* layer = add("CameraShake");
        stopAnimation();
        layer->setParameter("amplitudeX", QJsonValue(0.0));
        layer->setParameter("amplitudeY", QJsonValue(0.0));
        expect([](Rgba c, int, int) { return c; });

        // A large shake moves the picture far enough that its border comes in from outside.
        layer->setParameter("amplitudeX", QJsonValue(1.0));
        layer->setParameter("amplitudeY", QJsonValue(1.0));
        int outside = 0;
        for (double at : {0.3, 0.45, 0.7}) {
            topLayer()->setProperty("offset", QPointF(at, 5000 + at));
            const QImage grabbed = scene->grab();
            for (int y = 0; y < 16; ++y) {
                for (int x = 0; x < 16; ++x) {
                    const QRgb p = grabbed.pixel(x, y);
                    if (p == qRgb(90, 160, 220))
                        continue;
                    ++outside;
                    EXPECT_EQ(p, QString(target) == "model" ? qRgba(0, 0, 0, 0) : qRgba(0, 0, 0, 255))
                        << x << ", " << y;
                }
            }
        }
        EXPECT_GT(outside, 0);
    }
}

TEST_F(BlurDistortionPixelsTest, VignetteInsideItsInnerRadiusAndWithoutBlurLeavesThePicture)
{
    build(gradientPicture(16, 16));
    EffectLayer* layer = add("Vignette");
    layer->setParameter("in", QJsonValue(1.0));
    expect([](Rgba c, int, int) { return c; });

    // The rim darkens towards black; no blur spreads the stripes.
    layer->setParameter("in", QJsonValue(0.2));
    expect([](Rgba c, int x, int y) {
        const float d = std::hypot((x + 0.5f) / 16 - 0.5f, (y + 0.5f) / 16 - 0.5f);
        const float s = std::clamp((d - 0.2f) / 0.8f, 0.0f, 1.0f);
        const float t = s * s * (3 - 2 * s);
        return Rgba{c.r * (1 - t), c.g * (1 - t), c.b * (1 - t), c.a};
    });
}

TEST_F(BlurDistortionPixelsTest, AfterImageWithoutOpacityLeavesNoTrail)
{
    // An opaque figure with transparent corners.
    QImage picture = gradientPicture(16, 16);
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            if ((x < 4 || x >= 12) && (y < 4 || y >= 12))
                picture.setPixelColor(x, y, Qt::transparent);
        }
    }
    build(picture, QStringLiteral("model"));
    EffectLayer* layer = add("AfterImage");
    layer->setParameter("preOpacity", QJsonValue(0.0));
    expect([](Rgba c, int, int) { return c; });
}

TEST_F(BlurDistortionPixelsTest, WobbleSwaysThePictureBySinesOfThePosition)
{
    build(gradientPicture(16, 16));
    EffectLayer* layer = add("Woble");
    stopAnimation();
    const QImage premultiplied = input.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    for (double time : {0.0, 1.3}) {
        SCOPED_TRACE(time);
        topLayer()->setProperty("time", time);
        layer->setParameter("amplitude", QJsonValue(0.05));
        layer->setParameter("frequency", QJsonValue(7));
        expect(
            [&](Rgba, int x, int y) {
                const float u = (x + 0.5f) / 16, v = (y + 0.5f) / 16;
                const float wx = std::sin(float(time) + u * 7) * 0.05f, wy = std::sin(float(time) + v * 7) * 0.05f;
                return sampleLinear(premultiplied, u + wy, v - wx);
            },
            3.0f / 255.0f);
    }
}

// A preset from outside can hold any number; each effect draws it as the nearest value its
// editor could have set.
TEST_F(BlurDistortionPixelsTest, CraftedValuesDrawWithinTheEditorsRanges)
{
    const struct
    {
        const char* id;
        const char* parameter;
        double crafted;
        double within;
    } cases[] = {
        {"Blur", "radius", 1e9, 64},    {"Blur", "radius", -20, 0},         {"RadialBlur", "radius", 1e7, 64},
        {"Mosaic", "divide", 0, 2},     {"Mosaic", "divide", -50, 2},       {"Sharpen", "amount", 8, 8.1},
        {"Sharpen", "amount", -3, 8.1}, {"Vignette", "powerBlur", 1e6, 64},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.id << " " << c.parameter << " " << c.crafted);
        build(stripesPicture(16, 16));
        EffectLayer* layer = add(c.id);
        layer->setParameter(c.parameter, QJsonValue(c.within));
        const QImage expected = scene->grab();
        layer->setParameter(c.parameter, QJsonValue(c.crafted));
        const QImage grabbed = scene->grab();
        ASSERT_FALSE(grabbed.isNull());
        EXPECT_EQ(grabbed, expected);
    }
}
