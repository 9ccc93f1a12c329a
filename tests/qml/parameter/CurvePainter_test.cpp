#include "qml/parameter/CurvePainter.h"

#include <cmath>
#include <cstdlib>

#include <QDir>
#include <QFontDatabase>
#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

#include "ParameterFixture.h"
#include "qml/parameter/CurveEditor.h"
#include "tracking/control/VexaloControlParameter.h"

using namespace Vexalo::Orvena;
using Viza::CurvePainter;

namespace {

// A data source with fixed answers, and a record of whether the curve was asked for.
class FixedSource : public CurvePainter::Interface
{
public:
    FixedSource(float minimum, float maximum, float defaultValue, QPointF selected = {})
        : low(minimum), high(maximum), rest(defaultValue), selected(selected)
    {
    }
    bool isValid() const override { return true; }
    float defaultValue() const override { return rest; }
    float maximum() const override { return high; }
    float minimum() const override { return low; }
    QPointF selectedPoint() const override { return selected; }
    void paintCurve(QPainter*, const QTransform&) override { ++*curvePaints; }

    float low, high, rest;
    QPointF selected;
    std::shared_ptr<int> curvePaints = std::make_shared<int>(0);
};

QFont bundledFont()
{
    static const int id = QFontDatabase::addApplicationFont(":/qml/fonts/NotoSansJP-Regular.otf");
    EXPECT_GE(id, 0) << "the bundled font is compiled in";
    QFont font(QFontDatabase::applicationFontFamilies(id).value(0));
    font.setPixelSize(14);
    return font;
}

QImage paint(CurvePainter& painter)
{
    QImage image(CurvePainter::areaWidth, CurvePainter::areaHeight, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setFont(bundledFont());
    painter.paint(&p);
    return image;
}

QImage paintWith(std::unique_ptr<CurvePainter::Interface> source, bool showDefault = true)
{
    CurvePainter painter;
    painter.setShowDefault(showDefault);
    painter.setInterface(std::move(source));
    return paint(painter);
}

bool isBlank(const QImage& image)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != 0)
                return false;
    return true;
}

// Against the stored picture: at most 1 % of the pixels may differ by more than a small amount
// in any channel (font hinting and antialiasing vary a little between builds of the libraries).
// VIZA_UPDATE_PICTURES=1 stores the picture instead.
void expectPicture(const QImage& image, const QString& name)
{
    const QString path = QStringLiteral(VIZA_PARAMETER_PICTURES "/%1.png").arg(name);
    if (qEnvironmentVariableIsSet("VIZA_UPDATE_PICTURES")) {
        QDir().mkpath(QStringLiteral(VIZA_PARAMETER_PICTURES));
        ASSERT_TRUE(image.save(path));
        return;
    }
    const QImage stored = QImage(path).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    ASSERT_FALSE(stored.isNull()) << path.toStdString();
    ASSERT_EQ(stored.size(), image.size());
    int differing = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb a = image.pixel(x, y);
            const QRgb b = stored.pixel(x, y);
            const int d = std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                                    std::abs(qBlue(a) - qBlue(b)), std::abs(qAlpha(a) - qAlpha(b))});
            if (d > 48)
                ++differing;
        }
    EXPECT_LT(differing, image.width() * image.height() / 100) << name.toStdString();
}

// How far a pixel is from a colour, per channel at most.
int distance(QRgb pixel, QColor colour)
{
    return std::max({std::abs(qRed(pixel) - colour.red()), std::abs(qGreen(pixel) - colour.green()),
                     std::abs(qBlue(pixel) - colour.blue())});
}

// A 1 px line on a whole coordinate covers two pixel rows by half, so the tests look for the
// line's hue rather than its colour: the default line is the only red, the guides the only grey
// lighter than the plot.
bool defaultLine(QRgb pixel)
{
    return qRed(pixel) - qGreen(pixel) > 50;
}

bool guide(QRgb pixel)
{
    return qGreen(pixel) > 0x48 && std::abs(qRed(pixel) - qGreen(pixel)) < 8;
}

template <typename Is>
bool rowHas(const QImage& image, int y, int from, int to, Is is)
{
    for (int x = from; x <= to; ++x)
        for (int row : {y - 1, y})
            if (is(image.pixel(x, row)))
                return true;
    return false;
}

template <typename Is>
bool columnHas(const QImage& image, int x, int from, int to, Is is)
{
    for (int y = from; y <= to; ++y)
        for (int column : {x - 1, x})
            if (is(image.pixel(column, y)))
                return true;
    return false;
}

const QColor background(0x22, 0x22, 0x22);

class CurvePainterTest : public testing::Test
{
protected:
    static void SetUpTestSuite() { ParameterTest::LiveModel::startFramework(); }
    static void TearDownTestSuite() { Framework::disposeFramework(); }
};

} // namespace

TEST_F(CurvePainterTest, ValueLabelsHaveTwoDigitsBelowAHundredAndAreRoundedAbove)
{
    const struct { float value; const char* text; } cases[] = {
        {0.0f, "0"},     {0.5f, "0.5"},    {0.123f, "0.12"}, {15.3f, "15"},    {-30.0f, "-30"},
        {99.6f, "1e+02"}, {100.0f, "100"}, {100.5f, "101"},  {-100.5f, "-101"}, {-1000.0f, "-1000"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CurvePainter::formatValue(c.value).toStdString(), c.text) << c.value;
}

TEST_F(CurvePainterTest, CurveSpaceMapsOntoThePlotSquare)
{
    CurvePainter painter;
    EXPECT_EQ(painter.curveTransform().map(QPointF(0, 0)), QPointF(53, 275));
    EXPECT_EQ(painter.curveTransform().map(QPointF(1, 1)), QPointF(309, 19));
    EXPECT_EQ(painter.curveTransform().map(QPointF(0.25, 0.75)), QPointF(117, 83));
    EXPECT_TRUE(painter.showDefault());
    EXPECT_FALSE(painter.snapEnabled());
}

TEST_F(CurvePainterTest, RangesDrawTheirLabelsAndDefaultLine)
{
    // The last range's middle, 99.6, is labelled "1e+02".
    const struct { const char* name; float minimum, maximum, rest; } cases[] = {
        {"range-30-30", -30.0f, 30.0f, 0.0f},
        {"range-0-1", 0.0f, 1.0f, 0.5f},
        {"range-1000-1000", -1000.0f, 1000.0f, 500.0f},
        {"range-middle-99.6", -800.8f, 1000.0f, 0.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto source = std::make_unique<FixedSource>(c.minimum, c.maximum, c.rest);
        const std::shared_ptr<int> curvePaints = source->curvePaints;
        const QImage image = paintWith(std::move(source));
        EXPECT_EQ(*curvePaints, 1);
        // The dashed line runs across the plot at the default value's height.
        const double line = (double(c.rest) - c.minimum) / (double(c.maximum) - c.minimum);
        EXPECT_TRUE(rowHas(image, int(std::lround(275 - 256 * line)), 60, 300, defaultLine));
        EXPECT_EQ(distance(image.pixel(5, 5), background), 0);
        expectPicture(image, QString::fromLatin1(c.name));
    }
}

TEST_F(CurvePainterTest, TheDefaultLineIsLeftOutWhenSwitchedOffOrTheEndsAreEqual)
{
    EXPECT_FALSE(rowHas(paintWith(std::make_unique<FixedSource>(-30.0f, 30.0f, 0.0f), false), 147, 60, 300,
                        defaultLine));
    EXPECT_FALSE(rowHas(paintWith(std::make_unique<FixedSource>(5.0f, 5.0f, 5.0f)), 147, 0, 345, defaultLine));
    EXPECT_FALSE(rowHas(paintWith(std::make_unique<FixedSource>(5.0f, 5.0f, 5.0f)), 275, 0, 345, defaultLine));
}

TEST_F(CurvePainterTest, GuideLinesRunFromTheSelectedKeyFramePastThePlotEdges)
{
    const QImage image = paintWith(std::make_unique<FixedSource>(0.0f, 1.0f, 0.0f, QPointF(0.25, 0.75)));
    // Horizontal to x 41, vertical to y 287, and no further.
    EXPECT_TRUE(rowHas(image, 83, 42, 50, guide));
    EXPECT_TRUE(rowHas(image, 83, 60, 110, guide));
    EXPECT_FALSE(rowHas(image, 83, 20, 39, guide));
    EXPECT_TRUE(columnHas(image, 117, 278, 286, guide));
    EXPECT_TRUE(columnHas(image, 117, 90, 270, guide));
    EXPECT_FALSE(columnHas(image, 117, 289, 300, guide));
    expectPicture(image, "guides");

    // The end key frames and no selection draw none.
    for (const QPointF end : {QPointF(0, 0.5), QPointF(1, 0.5), QPointF()}) {
        const QImage plain = paintWith(std::make_unique<FixedSource>(0.0f, 1.0f, 0.0f, end));
        EXPECT_FALSE(columnHas(plain, 53 + int(256 * end.x()), 278, 286, guide)) << end.x();
    }
}

TEST_F(CurvePainterTest, NothingIsDrawnWithoutALiveSource)
{
    CurvePainter painter;
    EXPECT_TRUE(isBlank(paint(painter)));

    ParameterTest::LiveModel live;
    ASSERT_TRUE(live.loaded);
    live.connect({"ParamEyeOpen"});
    auto* control = new Viza::VexaloControlParameter("ParamEyeOpen", live.model);
    painter.setInterface(Viza::Qml::createCurvePainterInterface(control));
    EXPECT_FALSE(isBlank(paint(painter)));
    // A control moved away from its model, then one destroyed.
    control->setParent(nullptr);
    EXPECT_TRUE(isBlank(paint(painter)));
    delete control;
    EXPECT_TRUE(isBlank(paint(painter)));
}

TEST_F(CurvePainterTest, AConnectionWithoutCurveGetsFrameGridAndLabelsOnly)
{
    ParameterTest::LiveModel live;
    ASSERT_TRUE(live.loaded);
    live.connect({"ParamEyeOpen"}, "ParamAngleX");
    Viza::VexaloControlParameter automation("ParamAngleX", live.model);
    Viza::VexaloControlParameter tracking("ParamEyeOpen", live.model);

    const QImage frameOnly = paintWith(Viza::Qml::createCurvePainterInterface(&automation));
    const QImage withCurve = paintWith(Viza::Qml::createCurvePainterInterface(&tracking));
    // The identity curve's white line crosses row 100 at x 228 (between grid lines) only where
    // there is a curve.
    const auto whitish = [](QRgb pixel) { return qRed(pixel) > 0x90 && qGreen(pixel) > 0x90 && qBlue(pixel) > 0x90; };
    EXPECT_TRUE(rowHas(withCurve, 100, 225, 231, whitish));
    EXPECT_FALSE(rowHas(frameOnly, 100, 225, 231, whitish));
    EXPECT_EQ(distance(frameOnly.pixel(5, 5), background), 0);
    expectPicture(frameOnly, "automation");
}
