// The dappled light on a target's stack on the display: the shadow and light it casts from a
// flat shadow picture against the arithmetic of its shadow, light and blend passes, the model's
// own shifted shadow, the picture box with its four built-in pictures and the user's own, the
// sway held still by the clock, and a picture that cannot be shown.
#include <cmath>

#include <QDir>
#include <QFile>
#include <QJSEngine>
#include <QJSValue>
#include <QJsonValue>
#include <QQmlProperty>
#include <QTemporaryDir>
#include <QUrl>
#include <gtest/gtest.h>

#include "PixelScene.h"

using namespace EffectPixels;

namespace {

float smoothstep(float e0, float e1, float x)
{
    const float t = std::clamp((x - e0) / (e1 - e0), 0.0f, 1.0f);
    return t * t * (3 - 2 * t);
}

struct Rgb
{
    float r, g, b;
};

// The blend-mode shaders' colour rule for each mode the effect offers.
Rgb blendColours(const std::string& mode, Rgb b, Rgb r)
{
    auto each = [&](auto f) { return Rgb{f(b.r, r.r), f(b.g, r.g), f(b.b, r.b)}; };
    if (mode == "Multiply")
        return each([](float x, float y) { return x * y; });
    if (mode == "BurninColor")
        return each([](float x, float y) { return std::clamp(1 - (1 - x) / std::max(0.00390625f, y), 0.0f, 1.0f); });
    if (mode == "BurninLinear")
        return each([](float x, float y) { return x + y - 1; });
    if (mode == "Add")
        return each([](float x, float y) { return x + y; });
    return each([](float x, float y) { return 1 - (1 - x) * (1 - y); });
}

// One blend pass onto an opaque base, as stored in an 8-bit layer.
Rgba blendOnto(Rgba base, const std::string& mode, Rgb colour, float alpha, float opacity)
{
    const Rgb result = blendColours(mode, {base.r, base.g, base.b}, colour);
    const float w = opacity * alpha;
    auto mix = [&](float x, float y) { return std::clamp(x + (y * base.a - x) * w, 0.0f, 1.0f); };
    return {mix(base.r, result.r), mix(base.g, result.g), mix(base.b, result.b), base.a};
}

// The shadow a premultiplied picture texel casts.
float shadowOf(Rgba c, float threshold)
{
    const float luma = 0.299f * c.r + 0.587f * c.g + 0.114f * c.b;
    return c.a * std::pow(std::max(1 - luma, 0.0f), threshold);
}

Rgb rgbOf(const char* colour)
{
    const QColor c(QString::fromLatin1(colour));
    return {float(c.redF()), float(c.greenF()), float(c.blueF())};
}

// One case of the shadow and light settings over a flat shadow picture.
struct Look
{
    const char* name;
    QColor picture;
    const char* shadowMode;
    const char* shadowColour;
    float shadowOpacity, threshold;
    const char* lightMode;
    const char* lightColour;
    float lightOpacity, border;
};

class LightFilterPixelsTest : public StackPixelsTest
{
protected:
    void SetUp() override
    {
        StackPixelsTest::SetUp();
        if (IsSkipped())
            return;
        ASSERT_TRUE(folder.isValid());
    }

    // A flat picture saved as a file, by its URL as the parameter stores it.
    QString pictureFile(const QString& name, const QColor& colour, QSize size = {192, 108})
    {
        const QString path = folder.filePath(name);
        EXPECT_TRUE(flatPicture(size.width(), size.height(), colour).save(path, "PNG"));
        return QUrl::fromLocalFile(path).toString();
    }
    QObject* part(const char* name) const
    {
        QQuickItem* layer = topLayer();
        return layer ? layer->findChild<QObject*>(QString::fromLatin1(name)) : nullptr;
    }
    // Waits for the shadow picture to settle (it loads asynchronously); its final status.
    int waitForPicture()
    {
        QObject* image = part("treeImage");
        if (!image)
            return -1;
        for (int i = 0; i < 250 && QQmlProperty::read(image, "status").toInt() == 2; ++i)
            QTest::qWait(20);
        return QQmlProperty::read(image, "status").toInt();
    }
    void stopWind(double time = 10)
    {
        topLayer()->setProperty("animated", false);
        topLayer()->setProperty("time", time);
    }
    void apply(EffectLayer* layer, const Look& look)
    {
        layer->setParameter("shadowBlendMode", QJsonValue(QString::fromLatin1(look.shadowMode)));
        layer->setParameter("shadowColor", QJsonValue(QString::fromLatin1(look.shadowColour)));
        layer->setParameter("shadowOpacity", QJsonValue(look.shadowOpacity));
        layer->setParameter("shadowThreshold", QJsonValue(look.threshold));
        layer->setParameter("lightBlendMode", QJsonValue(QString::fromLatin1(look.lightMode)));
        layer->setParameter("lightColor", QJsonValue(QString::fromLatin1(look.lightColour)));
        layer->setParameter("lightOpacity", QJsonValue(look.lightOpacity));
        layer->setParameter("lightBorderThreshold", QJsonValue(look.border));
    }
    // What the layer makes of an input texel where the shadow's alpha is the given one.
    static Rgba expected(Rgba c, const Look& look, float shadowAlpha, float lightAlpha)
    {
        const Rgba shaded = blendOnto(c, look.shadowMode, rgbOf(look.shadowColour), shadowAlpha, look.shadowOpacity);
        const Rgb light = rgbOf(look.lightColour);
        const float k = smoothstep(look.border, 1, 1 - shadowAlpha);
        return blendOnto(shaded, look.lightMode, {light.r * k, light.g * k, light.b * k}, lightAlpha, look.lightOpacity);
    }
    static Rgba premultiplied(const QColor& c)
    {
        return {float(c.redF() * c.alphaF()), float(c.greenF() * c.alphaF()), float(c.blueF() * c.alphaF()),
                float(c.alphaF())};
    }

    QTemporaryDir folder;
};

const Look looks[] = {
    {"faint black leaves, multiplied and screened", QColor(0, 0, 0, 77), "Multiply", "#334466", 1.0f, 1.0f, "Screen",
     "#ff4800", 1.0f, 0.5f},
    {"grey leaves, burnt in colour and added", QColor(128, 128, 128, 204), "BurninColor", "#806040", 0.8f, 2.0f, "Add",
     "#40a0ff", 0.7f, 0.2f},
    {"dark leaves, burnt in linearly at double strength", QColor(40, 40, 40, 140), "BurninLinear", "#202020", 2.0f,
     1.5f, "Screen", "#ffffff", 1.5f, 0.0f},
    {"a clear picture casts nothing", QColor(0, 0, 0, 0), "Multiply", "#000000", 2.0f, 1.0f, "Add", "#ffffff", 2.0f,
     0.0f},
};

} // namespace

TEST_F(LightFilterPixelsTest, AFlatShadowPictureCastsItsShadowAndEdgeLightByTheBlendModes)
{
    build(gradientPicture(64, 36));
    EffectLayer* layer = add("LightFilter");
    stopWind();
    for (const Look& look : looks) {
        SCOPED_TRACE(look.name);
        layer->setParameter("source", QJsonValue(pictureFile(QString::fromLatin1(look.name) + ".png", look.picture)));
        ASSERT_EQ(waitForPicture(), 1);
        apply(layer, look);
        const float o = std::clamp(shadowOf(premultiplied(look.picture), look.threshold), 0.0f, 1.0f);
        // Without the model the whole picture is shaded alike, whatever the blur.
        for (const double blur : {32.0, 5.0, 0.0}) {
            SCOPED_TRACE(blur);
            layer->setParameter("shadowBlur", QJsonValue(blur));
            expect([&](Rgba c, int, int) { return expected(c, look, o, o); }, 4.0f / 255);
        }
    }
}

TEST_F(LightFilterPixelsTest, OnTheModelTheShadowIsTheShiftedOneAndTheLightStaysOnTheModel)
{
    // The model: an opaque square in the middle of the stage, drawn under the stack.
    QImage model(64, 36, QImage::Format_ARGB32);
    model.fill(Qt::transparent);
    for (int y = 10; y < 26; ++y)
        for (int x = 20; x < 44; ++x)
            model.setPixelColor(x, y, QColor(255, 255, 255));
    input = gradientPicture(64, 36);
    scene = std::make_unique<PixelScene>(input.size());
    scene->addPicture("input", input);
    scene->addPicture("model", model);
    ASSERT_TRUE(scene->load(R"(
Item {
    id: root
    width: 64; height: 36
    property QtObject effect: null
    Image { id: modelPicture; anchors.fill: parent; source: "image://fixture/model"; smooth: false }
    Image { id: picture; anchors.fill: parent; source: "image://fixture/input"; smooth: false }
    LayerManager { objectName: "stack"; anchors.fill: parent; targetType: "overall"; sourceList: [picture]
                   copyMap: ({model: modelPicture}); cpp: root.effect }
})"));
    scene->rootItem()->setProperty("effect", QVariant::fromValue<QObject*>(&effect));
    effect.shaderEffect()->setEnabled(true);
    EffectLayer* layer = add("LightFilter");
    stopWind();
    const QColor leaves(0, 0, 0, 90);
    layer->setParameter("source", QJsonValue(pictureFile("leaves.png", leaves)));
    ASSERT_EQ(waitForPicture(), 1);
    const Look look{"", leaves, "Multiply", "#000000", 1.0f, 1.0f, "Screen", "#ff4800", 1.0f, 0.3f};
    apply(layer, look);
    layer->setParameter("shadowBlur", QJsonValue(0.0));
    layer->setParameter("shadowOffsetOpacity", QJsonValue(2.0));
    const float o = shadowOf(premultiplied(leaves), 1);
    const float onModel = std::clamp(o * 2, 0.0f, 1.0f);
    auto inside = [](int x, int y) { return x >= 20 && x < 44 && y >= 10 && y < 26; };
    for (const bool lightInModel : {true, false}) {
        SCOPED_TRACE(lightInModel);
        layer->setParameter("lightInModel", QJsonValue(lightInModel));
        expect(
            [&](Rgba c, int x, int y) {
                const float shadow = inside(x, y) ? onModel : o;
                return expected(c, look, shadow, lightInModel && !inside(x, y) ? 0 : shadow);
            },
            4.0f / 255);
    }
    // No strength on the model: its shadow is the picture's own.
    layer->setParameter("shadowOffsetOpacity", QJsonValue(1.0));
    layer->setParameter("lightInModel", QJsonValue(false));
    expect([&](Rgba c, int, int) { return expected(c, look, o, o); }, 4.0f / 255);
}

TEST_F(LightFilterPixelsTest, ThePictureMovesWithItsOffsetZoomsAboutItsCentreAndRepeatsMirrored)
{
    build(gradientPicture(64, 36));
    EffectLayer* layer = add("LightFilter");
    stopWind();
    // Black on the left half, clear on the right: the shadow falls where the picture's left half
    // is read.
    QImage halves(192, 108, QImage::Format_ARGB32);
    halves.fill(Qt::transparent);
    for (int y = 0; y < 108; ++y)
        for (int x = 0; x < 96; ++x)
            halves.setPixelColor(x, y, Qt::black);
    const QString path = folder.filePath("halves.png");
    ASSERT_TRUE(halves.save(path, "PNG"));
    layer->setParameter("source", QJsonValue(QUrl::fromLocalFile(path).toString()));
    ASSERT_EQ(waitForPicture(), 1);
    layer->setParameter("shadowBlur", QJsonValue(0.0));
    layer->setParameter("windSpeed", QJsonValue(0.0));
    const struct
    {
        double offset, scale;
    } cases[] = {{0, 1}, {0.25, 1}, {0.75, 1}, {-0.25, 1}, {0.1, 0.5}, {0, 2}, {-0.6, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "offset " << c.offset << ", scale " << c.scale);
        layer->setParameter("imageOffsetX", QJsonValue(c.offset));
        layer->setParameter("scaleParameter", QJsonValue(c.scale));
        // Where in the picture each column reads, mirrored at its edges.
        auto read = [&](float u) {
            float m = std::fmod(std::abs(float(0.5 + c.offset + (u - 0.5) / c.scale)), 2.0f);
            return m >= 1 ? 2 - m : m;
        };
        const QImage drawn = scene->grab();
        const QImage premultiplied = input.convertToFormat(QImage::Format_ARGB32_Premultiplied);
        int checked = 0;
        for (int x = 0; x < 64; ++x) {
            // Columns whose neighbours read the other half lie on the shadow's soft edge.
            const bool shaded = read((x + 0.5f) / 64) < 0.5f;
            bool edge = false;
            for (int d = -3; d <= 3; ++d)
                edge = edge || (read((x + d + 0.5f) / 64) < 0.5f) != shaded;
            if (edge)
                continue;
            ++checked;
            for (int y = 0; y < 36; y += 5) {
                const Rgba got = texel(drawn, x, y), want = shaded ? Rgba{0, 0, 0, 1} : texel(premultiplied, x, y);
                ASSERT_NEAR(got.r, want.r, 3 / 255.0f) << x << ", " << y << (shaded ? " in the shadow" : " in the light");
                ASSERT_NEAR(got.g, want.g, 3 / 255.0f) << x << ", " << y;
                ASSERT_NEAR(got.b, want.b, 3 / 255.0f) << x << ", " << y;
            }
        }
        EXPECT_GT(checked, 30);
    }
}

TEST_F(LightFilterPixelsTest, EachBuiltInPictureOfTheBoxCastsItsOwnShadowAndTheClockHoldsTheSway)
{
    build(flatPicture(96, 54, QColor(230, 220, 200)));
    EffectLayer* layer = add("LightFilter");
    stopWind();
    QObject* box = part("pictureBox");
    ASSERT_TRUE(box);
    const char* pictures[] = {"shadow_tree_coarse.png", "shadow_tree_fine.png", "shadow_diagonal_1.png",
                              "shadow_diagonal_2.png"};
    std::vector<QImage> drawn;
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(pictures[i]);
        QMetaObject::invokeMethod(topLayer(), "choosePicture", Q_ARG(QVariant, i));
        EXPECT_EQ(layer->getParameter("source").toString(), QStringLiteral("qrc:/qml/images/") + pictures[i]);
        EXPECT_EQ(box->property("currentIndex").toInt(), i);
        ASSERT_EQ(waitForPicture(), 1);
        EXPECT_EQ(QQmlProperty::read(part("treeImage"), "implicitWidth").toInt(), 1920);
        drawn.push_back(scene->grab());
        EXPECT_NE(drawn.back(), input.convertToFormat(QImage::Format_ARGB32_Premultiplied)) << "casts a shadow";
        for (size_t j = 0; j + 1 < drawn.size(); ++j)
            EXPECT_NE(drawn[j], drawn.back()) << "unlike " << pictures[j];
    }
    // A stored built-in picture selects its item.
    layer->setParameter("source", QJsonValue("qrc:/qml/images/shadow_diagonal_1.png"));
    EXPECT_EQ(box->property("currentIndex").toInt(), 2);

    // The clock holds the sway: the same time draws the same, another time moves the shadow.
    layer->setParameter("source", QJsonValue("qrc:/qml/images/shadow_tree_fine.png"));
    ASSERT_EQ(waitForPicture(), 1);
    layer->setParameter("windSpeed", QJsonValue(10.0));
    layer->setParameter("shadowBlur", QJsonValue(0.0));
    const QImage still = scene->grab();
    QTest::qWait(150);
    EXPECT_EQ(scene->grab(), still);
    topLayer()->setProperty("time", 13.0);
    EXPECT_NE(scene->grab(), still);
    topLayer()->setProperty("time", 10.0);
    EXPECT_EQ(scene->grab(), still);
    topLayer()->setProperty("animated", true);
    QTest::qWait(600);
    EXPECT_NE(scene->grab(), still) << "the wind blows while the clock runs";
}

TEST_F(LightFilterPixelsTest, TheUsersOwnPictureJoinsTheBoxAndCancellingKeepsTheCurrentOne)
{
    build(flatPicture(64, 36, QColor(200, 200, 200)));
    EffectLayer* layer = add("LightFilter");
    stopWind();
    QObject* box = part("pictureBox");
    ASSERT_TRUE(box);
    const QString own = pictureFile("my leaves.png", QColor(0, 0, 0, 120));
    QJSEngine* js = qjsEngine(topLayer());
    ASSERT_TRUE(js);
    auto answerWith = [&](const QString& url) {
        topLayer()->setProperty("pickImage", QVariant::fromValue(js->evaluate(QStringLiteral("(() => \"%1\")").arg(url))));
    };

    // Cancelled: the picture and its item stay.
    answerWith(QString());
    QMetaObject::invokeMethod(topLayer(), "choosePicture", Q_ARG(QVariant, 4));
    EXPECT_EQ(layer->getParameter("source").toString(), "qrc:/qml/images/shadow_tree_fine.png");
    EXPECT_EQ(box->property("currentIndex").toInt(), 1);
    EXPECT_EQ(box->property("count").toInt(), 5);

    // Accepted: the file is stored and shown by its name after the built-in items.
    answerWith(own);
    QMetaObject::invokeMethod(topLayer(), "choosePicture", Q_ARG(QVariant, 4));
    EXPECT_EQ(layer->getParameter("source").toString(), own);
    EXPECT_EQ(box->property("count").toInt(), 6);
    EXPECT_EQ(box->property("currentIndex").toInt(), 4);
    EXPECT_EQ(box->property("shownText").toString(), "my leaves.png");
    ASSERT_EQ(waitForPicture(), 1);
    const QImage shaded = scene->grab();
    EXPECT_NE(shaded, input.convertToFormat(QImage::Format_ARGB32_Premultiplied));

    // Back to a built-in picture and again to the own one, without the dialog.
    QMetaObject::invokeMethod(topLayer(), "choosePicture", Q_ARG(QVariant, 0));
    EXPECT_EQ(box->property("currentIndex").toInt(), 0);
    answerWith(QStringLiteral("file:///never/asked.png"));
    QMetaObject::invokeMethod(topLayer(), "choosePicture", Q_ARG(QVariant, 4));
    EXPECT_EQ(layer->getParameter("source").toString(), own);

    // A stored picture of the user's selects the own item.
    const QString other = pictureFile("other.png", QColor(0, 0, 0, 200));
    layer->setParameter("source", QJsonValue(other));
    EXPECT_EQ(box->property("currentIndex").toInt(), 4);
    EXPECT_EQ(box->property("shownText").toString(), "other.png");
}

namespace {

int pictureWarnings = 0;
QtMessageHandler previousHandler = nullptr;

void countPictureWarnings(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (message.contains(QLatin1String("shadow picture cannot be loaded")))
        ++pictureWarnings;
    previousHandler(type, context, message);
}

} // namespace

TEST_F(LightFilterPixelsTest, APictureThatCannotBeShownCastsNothingAndWarnsOnce)
{
    build(gradientPicture(64, 36));
    EffectLayer* layer = add("LightFilter");
    stopWind();
    ASSERT_EQ(waitForPicture(), 1);
    const QString broken = folder.filePath("broken.png");
    QFile file(broken);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a picture at all");
    file.close();

    pictureWarnings = 0;
    previousHandler = qInstallMessageHandler(countPictureWarnings);
    layer->setParameter("source", QJsonValue(QUrl::fromLocalFile(broken).toString()));
    EXPECT_EQ(waitForPicture(), 3);
    expect([](Rgba c, int, int) { return c; });
    topLayer()->setProperty("animated", true);
    QTest::qWait(300);
    expect([](Rgba c, int, int) { return c; });
    qInstallMessageHandler(previousHandler);
    EXPECT_EQ(pictureWarnings, 1);

    // A file gone draws nothing either.
    layer->setParameter("source", QJsonValue(QUrl::fromLocalFile(folder.filePath("gone.png")).toString()));
    expect([](Rgba c, int, int) { return c; });
}
