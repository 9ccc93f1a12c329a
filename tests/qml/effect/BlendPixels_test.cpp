// The nine blend shaders and the averaging shader, drawn on the display over fixture pictures
// and compared pixel by pixel with the blend arithmetic.
#include <QQuickWindow>
#include <gtest/gtest.h>

#include "PixelScene.h"

using namespace EffectPixels;

namespace {

float luma(const Rgba& c)
{
    return 0.299f * c.r + 0.587f * c.g + 0.114f * c.b;
}

Rgba blended(const QString& mode, const Rgba& src, const Rgba& ref, float opacity, bool reverse)
{
    const Rgba base = reverse ? ref : src;
    const Rgba blend = reverse ? src : ref;
    const float l = luma(base);
    const float t = opacity * blend.a;
    auto channel = [&](float b, float r) {
        // The render target clamps what the mode leaves outside 0..1.
        const float result = blendChannel(mode, b, r, l);
        return b + (result * base.a - b) * t;
    };
    return {channel(base.r, blend.r), channel(base.g, blend.g), channel(base.b, blend.b), base.a};
}

class BlendPixelsTest : public testing::Test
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

TEST_F(BlendPixelsTest, EveryModeBlendsInsideTheBasesAlphaAndKeepsIt)
{
    const QSize size(16, 16);
    PixelScene scene(size);
    const QImage base = cornersPicture(size.width(), size.height());
    scene.addPicture("base", base);
    const QImage opaque = gradientPicture(size.width(), size.height()).mirrored(true, false);
    QImage halfTransparent = opaque;
    for (int y = 0; y < size.height(); ++y) {
        for (int x = 0; x < size.width(); ++x) {
            QColor c = halfTransparent.pixelColor(x, y);
            c.setAlpha(128);
            halfTransparent.setPixelColor(x, y, c);
        }
    }
    scene.addPicture("opaque", opaque);
    scene.addPicture("half", halfTransparent);
    ASSERT_TRUE(scene.load(R"(
Item {
    id: root
    width: 16; height: 16
    property string mode: "mix"
    property real blendOpacity: 1
    property int reverse: 0
    property string referenceName: "opaque"
    Image { id: ref; source: "image://fixture/" + root.referenceName; visible: false; smooth: false }
    Item {
        anchors.fill: parent
        layer.enabled: true
        layer.smooth: false
        layer.effect: BlendEffect {
            reference: ref
            blendOpacity: root.blendOpacity
            reverse: root.reverse
            fragmentShader: "qrc:Main/src/shader/" + root.mode + ".frag.qsb"
        }
        Image { anchors.fill: parent; source: "image://fixture/base"; smooth: false }
    }
})"));
    QQuickItem* root = scene.rootItem();
    const QStringList modes{"Mix", "Multiply", "BurninColor", "BurninLinear", "Screen",
                            "Add", "Overlay",  "SoftLight",   "Colorize"};
    const QImage premultipliedBase = base.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    for (const QString& mode : modes) {
        for (const char* referenceName : {"opaque", "half"}) {
            const QImage reference = QString(referenceName) == "opaque" ? opaque : halfTransparent;
            for (int reverse : {0, 1}) {
                for (float opacity : {0.0f, 0.5f, 1.0f}) {
                    SCOPED_TRACE(QStringLiteral("%1 %2 reverse %3 opacity %4")
                                     .arg(mode, referenceName)
                                     .arg(reverse)
                                     .arg(opacity)
                                     .toStdString());
                    root->setProperty("mode", mode.toLower());
                    root->setProperty("blendOpacity", opacity);
                    root->setProperty("reverse", reverse);
                    root->setProperty("referenceName", QString(referenceName));
                    expectPixels(scene.grab(), base, [&](Rgba src, int x, int y) {
                        return blended(mode, src, texel(reference, x, y), opacity, reverse != 0);
                    });
                }
            }
        }
    }
}

TEST_F(BlendPixelsTest, BurnWithABlackReferenceDarkensAllButWhite)
{
    PixelScene scene(QSize(8, 8));
    const QImage base = gradientPicture(8, 8);
    scene.addPicture("base", base);
    scene.addPicture("black", flatPicture(8, 8, Qt::black));
    ASSERT_TRUE(scene.load(R"(
Item {
    width: 8; height: 8
    Image { id: ref; source: "image://fixture/black"; visible: false }
    Item {
        anchors.fill: parent
        layer.enabled: true
        layer.effect: BlendEffect { reference: ref; fragmentShader: "qrc:Main/src/shader/burnincolor.frag.qsb" }
        Image { anchors.fill: parent; source: "image://fixture/base" }
    }
})"));
    expectPixels(scene.grab(), base, [](Rgba c, int, int) {
        auto burn = [](float b) { return std::clamp(1.0f - (1.0f - b) * 256.0f, 0.0f, 1.0f); };
        return Rgba{burn(c.r), burn(c.g), burn(c.b), c.a};
    });
}

TEST_F(BlendPixelsTest, TheAverageOfATwoColourPictureIsItsMean)
{
    PixelScene scene(QSize(20, 20));
    // Left half red, right half blue.
    QImage picture = flatPicture(20, 20, Qt::red);
    for (int y = 0; y < 20; ++y) {
        for (int x = 10; x < 20; ++x)
            picture.setPixelColor(x, y, Qt::blue);
    }
    scene.addPicture("halves", picture);
    ASSERT_TRUE(scene.load(R"(
Item {
    width: 20; height: 20
    Image { id: picture; anchors.fill: parent; source: "image://fixture/halves" }
    AverageColor { id: average; sourceItem: picture }
    ShaderEffect { anchors.fill: parent; property var source: average }
})"));
    expectPixels(scene.grab(), picture, [](Rgba, int, int) { return Rgba{0.5f, 0.0f, 0.5f, 1.0f}; });
}
