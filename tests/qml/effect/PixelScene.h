#pragma once
// A window on the display with a QML scene of effect items over fixture pictures, read back
// with grabToImage, and the colour arithmetic the tests compare it with.
#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <memory>

#include <QColor>
#include <QCoreApplication>
#include <QImage>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickImageProvider>
#include <QQuickItem>
#include <QQuickItemGrabResult>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include "qml/effect/Effect.h"

namespace EffectPixels {

// A premultiplied colour in 0..1.
struct Rgba
{
    float r = 0;
    float g = 0;
    float b = 0;
    float a = 0;
};

inline Rgba texel(const QImage& image, int x, int y)
{
    const QRgb p = image.convertToFormat(QImage::Format_ARGB32_Premultiplied).pixel(x, y);
    return {qRed(p) / 255.0f, qGreen(p) / 255.0f, qBlue(p) / 255.0f, qAlpha(p) / 255.0f};
}

// The picture sampled at texture coordinate (u, v) as the shaders' samplers do: bilinear
// between texel centres, clamped to the edges.
inline Rgba sampleLinear(const QImage& premultiplied, float u, float v)
{
    const float fx = u * premultiplied.width() - 0.5f;
    const float fy = v * premultiplied.height() - 0.5f;
    const int x0 = int(std::floor(fx));
    const int y0 = int(std::floor(fy));
    const float tx = fx - x0;
    const float ty = fy - y0;
    auto at = [&](int x, int y) {
        return texel(premultiplied, std::clamp(x, 0, premultiplied.width() - 1),
                     std::clamp(y, 0, premultiplied.height() - 1));
    };
    const Rgba a = at(x0, y0), b = at(x0 + 1, y0), c = at(x0, y0 + 1), d = at(x0 + 1, y0 + 1);
    auto mix = [&](float p, float q, float r, float s) {
        return (p * (1 - tx) + q * tx) * (1 - ty) + (r * (1 - tx) + s * tx) * ty;
    };
    return {mix(a.r, b.r, c.r, d.r), mix(a.g, b.g, c.g, d.g), mix(a.b, b.b, c.b, d.b), mix(a.a, b.a, c.a, d.a)};
}

// Fixture pictures by name, as the scene's Image items ask for them ("image://fixture/name").
class FixtureImages : public QQuickImageProvider
{
public:
    FixtureImages()
        : QQuickImageProvider(QQuickImageProvider::Image)
    {}
    QImage requestImage(const QString& id, QSize* size, const QSize&) override
    {
        const QImage image = images.value(id);
        if (size)
            *size = image.size();
        return image;
    }
    QHash<QString, QImage> images;
};

// A blend mode's colour (by its stored id) for one channel of base b and blend r (both as
// stored); the colorize mode takes the base's luma.
inline float blendChannel(const QString& mode, float b, float r, float lumaOfBase)
{
    if (mode == "Mix")
        return r;
    if (mode == "Multiply")
        return b * r;
    if (mode == "BurninColor")
        return std::clamp(1.0f - (1.0f - b) / std::max(0.00390625f, r), 0.0f, 1.0f);
    if (mode == "BurninLinear")
        return b + r - 1.0f;
    if (mode == "Screen")
        return 1.0f - (1.0f - b) * (1.0f - r);
    if (mode == "Add")
        return b + r;
    if (mode == "Overlay")
        return b < 0.5f ? 2 * b * r : 2 * (1 - (1 - b) * (1 - r)) - 1;
    if (mode == "SoftLight")
        return r < 0.5f ? 2 * b * r + b * b * (1 - 2 * r) : 2 * b * (1 - r) + std::sqrt(b) * (2 * r - 1);
    return r * lumaOfBase; // Colorize
}

// Pictures of the fixtures' kinds, straight (not premultiplied) ARGB.
inline QImage gradientPicture(int width, int height)
{
    QImage image(width, height, QImage::Format_ARGB32);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x)
            image.setPixelColor(x, y,
                                QColor(x * 255 / std::max(1, width - 1), y * 255 / std::max(1, height - 1),
                                       (x + y) * 255 / std::max(1, width + height - 2)));
    }
    return image;
}

inline QImage flatPicture(int width, int height, const QColor& colour)
{
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(colour);
    return image;
}

// A gradient with its four corners transparent and a half-transparent band across the middle.
inline QImage cornersPicture(int width, int height)
{
    QImage image = gradientPicture(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            QColor c = image.pixelColor(x, y);
            const bool corner =
                (x < width / 4 || x >= width - width / 4) && (y < height / 4 || y >= height - height / 4);
            if (corner)
                c.setAlpha(0);
            else if (y >= height / 2 - 2 && y < height / 2 + 2)
                c.setAlpha(128);
            image.setPixelColor(x, y, c);
        }
    }
    return image;
}

class PixelScene
{
public:
    explicit PixelScene(const QSize& size)
        : images(new FixtureImages)
    {
        engine.addImageProvider(QStringLiteral("fixture"), images);
        window.setColor(Qt::transparent);
        window.resize(size);
        window.show();
    }
    ~PixelScene()
    {
        delete root;
        engine.clearComponentCache();
    }

    void addPicture(const QString& name, const QImage& image) { images->images.insert(name, image); }
    void setContextObject(const QString& name, QObject* object)
    {
        engine.rootContext()->setContextProperty(name, object);
    }

    // The scene's QML (imports of the effect folders are given); false with the errors printed.
    bool load(const QByteArray& body)
    {
        const QByteArray qml = "import QtQuick\nimport \"qrc:/qml/effect\"\n" + body;
        QQmlComponent component(&engine);
        component.setData(qml, QUrl(QStringLiteral("qrc:/qml/effect/PixelTestScene.qml")));
        root = qobject_cast<QQuickItem*>(component.create());
        if (!root) {
            for (const QQmlError& error : component.errors())
                ADD_FAILURE() << error.toString().toStdString();
            return false;
        }
        root->setParentItem(window.contentItem());
        return true;
    }
    QQuickItem* item(const char* objectName) const { return root ? root->findChild<QQuickItem*>(objectName) : nullptr; }
    QQuickItem* rootItem() const { return root; }

    // A few frames, so textures, layers and shaders are all in place.
    void settle()
    {
        for (int i = 0; i < 4; ++i) {
            window.requestUpdate();
            QTest::qWait(20);
        }
    }
    QImage grab(QQuickItem* target = nullptr)
    {
        settle();
        QQuickItem* which = target ? target : root;
        QSharedPointer<QQuickItemGrabResult> result = which->grabToImage();
        if (!result)
            return {};
        QSignalSpy ready(result.data(), &QQuickItemGrabResult::ready);
        // A loaded display stage took longer than five seconds for a grab.
        if (!ready.wait(30000))
            return {};
        return result->image().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    }

    QQmlEngine engine;
    QQuickWindow window;

private:
    FixtureImages* images;
    QQuickItem* root = nullptr;
};

// Every pixel of the picture against the reference of the input's texel, within the tolerance
// (2/255 by default); the first few mismatches are reported.
inline void expectPixels(const QImage& grabbed, const QImage& input,
                         const std::function<Rgba(Rgba, int, int)>& reference, float tolerance = 2.5f / 255.0f)
{
    ASSERT_EQ(grabbed.size(), input.size());
    int reported = 0;
    const QImage premultiplied = input.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < input.height(); ++y) {
        for (int x = 0; x < input.width(); ++x) {
            Rgba want = reference(texel(premultiplied, x, y), x, y);
            want = {std::clamp(want.r, 0.0f, 1.0f), std::clamp(want.g, 0.0f, 1.0f), std::clamp(want.b, 0.0f, 1.0f),
                    std::clamp(want.a, 0.0f, 1.0f)};
            const Rgba got = texel(grabbed, x, y);
            const bool close = std::abs(got.r - want.r) <= tolerance && std::abs(got.g - want.g) <= tolerance &&
                               std::abs(got.b - want.b) <= tolerance && std::abs(got.a - want.a) <= tolerance;
            if (!close && reported++ < 5)
                ADD_FAILURE() << "pixel (" << x << ", " << y << "): got " << got.r << " " << got.g << " " << got.b
                              << " " << got.a << ", want " << want.r << " " << want.g << " " << want.b << " " << want.a;
        }
    }
}

// A target's effect stack over a fixture picture, following `effect`: the tests add effect layers
// to it and compare what the stack draws.
class StackPixelsTest : public testing::Test
{
protected:
    using EffectLayer = Vexalo::Orvena::Viza::Qml::EffectLayer;

    static void SetUpTestSuite() { QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL); }
    void SetUp() override
    {
        if (!qEnvironmentVariableIsSet("DISPLAY"))
            GTEST_SKIP() << "needs a display";
    }

    // The stack of the target ("overall" unless given) over the picture.
    void build(const QImage& picture, const QString& targetType = QStringLiteral("overall"))
    {
        input = picture;
        scene = std::make_unique<PixelScene>(picture.size());
        scene->addPicture("input", picture);
        ASSERT_TRUE(scene->load(QStringLiteral(R"(
Item {
    id: root
    width: %1; height: %2
    property QtObject effect: null
    Image { id: picture; anchors.fill: parent; source: "image://fixture/input"; smooth: false }
    LayerManager { objectName: "stack"; anchors.fill: parent; targetType: "%3"; sourceList: [picture]; cpp: root.effect }
})")
                                    .arg(picture.width())
                                    .arg(picture.height())
                                    .arg(targetType)
                                    .toUtf8()));
        scene->rootItem()->setProperty("effect", QVariant::fromValue<QObject*>(&effect));
        effect.shaderEffect()->setEnabled(true);
    }
    EffectLayer* add(const char* id)
    {
        return effect.shaderEffect()->addShader(int(effect.shaderEffect()->list().size()), QString::fromLatin1(id));
    }
    // The drawn layer (the QML component) of the stack's top.
    QQuickItem* topLayer() const
    {
        QQuickItem* stack = scene->item("stack");
        QVariant top;
        QMetaObject::invokeMethod(stack, "topLayer", Q_RETURN_ARG(QVariant, top));
        return qobject_cast<QQuickItem*>(top.value<QObject*>());
    }
    void expect(const std::function<Rgba(Rgba, int, int)>& reference, float tolerance = 2.5f / 255.0f)
    {
        expectPixels(scene->grab(), input, reference, tolerance);
    }

    Vexalo::Orvena::Viza::Qml::Effect effect;
    QImage input;
    std::unique_ptr<PixelScene> scene;
};

} // namespace EffectPixels
