#include <stdexcept>

#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QTransform>
#include <gtest/gtest.h>

#include "framework/vizasettings/VizaSettings.h"

namespace {

using namespace Vexalo::Orvena::Framework;
using Type = Curve::InterpolationType;

struct Selection
{
    QString controlId;
    int index;
    CurvePointType type;
    bool operator==(const Selection&) const = default;
};

class CurveEditingTest : public testing::Test
{
protected:
    void SetUp() override
    {
        TrackingConnection connection;
        connection.sourceId = "NotRegistered";
        connection.controlId = "A";
        settings.setParameterSettings({});
        settings.addConnection(connection);
        settings.clearEdited();
        QObject::connect(&settings, &VizaSettings::curveSelectionChanged,
                         [this](const QString& id, int i, CurvePointType t) { selections << Selection{id, i, t}; });
        QObject::connect(&settings, &VizaSettings::curveChanged, [this](const QString& id) { changes << id; });
    }
    Curve& curve() { return settings.curve("A"); }

    VizaSettings settings;
    QList<Selection> selections;
    QStringList changes;
};

TEST_F(CurveEditingTest, WithoutTrackingConnectionTheCurveIsMissing)
{
    EXPECT_THROW(settings.curve("B"), std::logic_error);
    EXPECT_THROW(std::as_const(settings).curve("B"), std::runtime_error);
    try {
        settings.addCurvePoint("B", {0.5f, 0.5f});
        FAIL();
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Failed to get curve");
    }
    EXPECT_THROW(settings.removeCurvePoint("B", 1), std::runtime_error);
    EXPECT_THROW(settings.setCurvePointType("B", 0, Type::Step), std::runtime_error);
    EXPECT_THROW(settings.moveCurvePoint("B", 0, {0, 0}), std::runtime_error);
    EXPECT_FALSE(settings.setCurveJson("B", Curve().toJson()));
    // Pure selection state needs no curve.
    settings.setSelectedIndex("B", 1);
    EXPECT_EQ(settings.selectedIndex("B"), 1);
    EXPECT_FALSE(settings.selectedAnchor("B"));
    EXPECT_EQ(settings.currentCurveInput("B"), QVector2D(0, 0));
    EXPECT_FALSE(settings.isEdited());
}

TEST_F(CurveEditingTest, AddingAPointAlwaysAnnouncesItself)
{
    QList<QVector2D> added;
    QObject::connect(&settings, &VizaSettings::curvePointAdded, [&](const QString&, QVector2D p) { added << p; });
    settings.addCurvePoint("A", {0.5f, 0.5f});
    settings.addCurvePoint("A", {0.5f, 0.9f}); // refused by the curve: the same x
    EXPECT_EQ(curve().keyframes.size(), 3);
    EXPECT_EQ(added, (QList<QVector2D>{{0.5f, 0.5f}, {0.5f, 0.9f}}));
    EXPECT_EQ(changes, (QStringList{"A", "A"}));
    EXPECT_TRUE(settings.isEdited());
}

TEST_F(CurveEditingTest, RemovingAndTypingPointsCheckTheirIndex)
{
    settings.addCurvePoint("A", {0.5f, 0.5f});
    settings.setCurveSelection("A", 1, CurvePointType::AnchorPoint);
    EXPECT_THROW(settings.removeCurvePoint("A", 0), std::logic_error);
    EXPECT_THROW(settings.removeCurvePoint("A", 5), std::out_of_range);
    EXPECT_EQ(settings.selectedIndex("A"), 1) << "a refused removal leaves the selection";
    settings.removeCurvePoint("A", 1);
    EXPECT_EQ(curve(), Curve());
    EXPECT_FALSE(settings.selectedIndex("A"));

    settings.clearEdited();
    settings.setCurvePointType("A", 0, Type::Bezier);
    EXPECT_EQ(curve().keyframes[0].type, Type::Bezier);
    EXPECT_TRUE(settings.isEdited());
    EXPECT_THROW(settings.setCurvePointType("A", 2, Type::Step), std::out_of_range);
    EXPECT_THROW(settings.setCurvePointType("A", -1, Type::Step), std::out_of_range);
}

TEST_F(CurveEditingTest, HitTestsPreferControlsOfBezierSegmentsOnlyWhenNearer)
{
    settings.addCurvePoint("A", {0.5f, 0.5f});
    // Point 1's next control sits at 0.5 + 0.3 × 0.5 = 0.65 on the segment to x 1.
    const QVector2D nearBoth(0.5f + 0.032f, 0.5f + 0.024f); // 0.04 from the anchor, about 0.12 from the control
    curve().keyframes[1].nextControl = QVector2D(0.1f, 0.5f); // now at x 0.55
    const QVector2D probe(0.54f, 0.5f + 0.028f); // 0.0484 from the anchor, 0.0297 from the control
    curve().keyframes[1].type = Type::Bezier;
    EXPECT_TRUE(settings.trySelectCurvePoint("A", probe));
    EXPECT_EQ(selections.last(), (Selection{"A", 1, CurvePointType::NextControlPoint}));
    curve().keyframes[1].type = Type::Linear;
    EXPECT_TRUE(settings.trySelectCurvePoint("A", probe));
    EXPECT_EQ(selections.last(), (Selection{"A", 1, CurvePointType::AnchorPoint}));
    EXPECT_TRUE(settings.trySelectCurvePoint("A", nearBoth));

    // Exactly 0.05 away is a miss; a miss keeps the selection and clears the hover silently.
    EXPECT_TRUE(settings.tryPreSelectCurvePoint("A", {0.02f, 0.0f}));
    EXPECT_EQ(settings.preSelectedIndex("A"), 0);
    const qsizetype before = selections.size();
    EXPECT_FALSE(settings.trySelectCurvePoint("A", {0.5f, 0.55f}));
    EXPECT_EQ(settings.preSelectedIndex("A"), -1);
    EXPECT_EQ(settings.selectedIndex("A"), 1);
    EXPECT_EQ(selections.size(), before);
    EXPECT_FALSE(settings.tryPreSelectCurvePoint("A", {0.5f, 0.3f}));

    // Point 1's previous control (at 0.7 of the way from x 0, so x 0.35) belongs to the segment
    // before it, and counts only while that segment is a Bezier one.
    const QVector2D previous(0.35f, 0.5f);
    ASSERT_EQ(curve().keyframes[1].previousControl, QVector2D(0.7f, 0.5f));
    curve().keyframes[1].type = Type::Bezier; // its own segment's type does not matter
    EXPECT_FALSE(settings.tryPreSelectCurvePoint("A", previous));
    curve().keyframes[0].type = Type::Bezier;
    EXPECT_TRUE(settings.tryPreSelectCurvePoint("A", previous));
    EXPECT_TRUE(settings.trySelectCurvePoint("A", previous));
    EXPECT_EQ(selections.last(), (Selection{"A", 1, CurvePointType::PreviousControlPoint}));
}

TEST_F(CurveEditingTest, MovingTheSelectedPart)
{
    settings.addCurvePoint("A", {0.5f, 0.5f});
    settings.setCurveSelection("A", 0, CurvePointType::AnchorPoint);
    EXPECT_TRUE(settings.moveCurvePoint("A", 0, {0.3f, 0.6f}));
    EXPECT_EQ(curve().keyframes[0].point, QVector2D(0, 0.6f)) << "the first point keeps x 0";
    settings.setCurveSelection("A", 2, CurvePointType::AnchorPoint);
    EXPECT_TRUE(settings.moveCurvePoint("A", 2, {0.4f, 0.2f}));
    EXPECT_EQ(curve().keyframes[2].point, QVector2D(1, 0.2f)) << "the last point keeps x 1";

    settings.addCurvePoint("A", {0.75f, 0.5f});
    settings.setCurveSelection("A", 1, CurvePointType::AnchorPoint);
    selections.clear();
    EXPECT_TRUE(settings.moveCurvePoint("A", 1, {0.9f, 0.4f}));
    EXPECT_EQ(settings.selectedIndex("A"), 2) << "the selection follows the point past its neighbour";
    EXPECT_EQ(selections, (QList<Selection>{{"A", 2, CurvePointType::AnchorPoint}}));
    EXPECT_EQ(settings.selectedAnchor("A"), QVector2D(0.9f, 0.4f));

    settings.clearEdited();
    settings.setCurveSelection("A", 2, CurvePointType::PreviousControlPoint);
    EXPECT_TRUE(settings.moveCurvePoint("A", 2, {0.75f, 2.0f}));
    EXPECT_EQ(settings.selectedPreviousControl("A"), QVector2D(0, 1.05f));
    EXPECT_TRUE(settings.isEdited());
    settings.setCurveSelection("A", 3, CurvePointType::NextControlPoint);
    EXPECT_FALSE(settings.moveCurvePoint("A", 3, {0.5f, 0.5f})) << "the last point has no next control";
    EXPECT_FALSE(settings.selectedNextControl("A"));
    settings.setCurveSelection("A", 9, CurvePointType::NextControlPoint);
    EXPECT_THROW(settings.selectedNextControl("A"), std::out_of_range);
    EXPECT_THROW(settings.moveCurvePoint("A", 9, {0.5f, 0.5f}), std::out_of_range);

    settings.clearCurveSelection("A");
    settings.clearEdited();
    EXPECT_FALSE(settings.moveCurvePoint("A", 1, {0.5f, 0.5f})) << "nothing selected";
    EXPECT_FALSE(settings.isEdited());
}

TEST_F(CurveEditingTest, CurveJsonReplacesTheCurveOrKeepsIt)
{
    settings.setCurveSelection("A", 1, CurvePointType::AnchorPoint);
    EXPECT_FALSE(settings.setCurveJson("A", "{\"keyframes\": []}"));
    EXPECT_EQ(settings.selectedIndex("A"), 1);
    EXPECT_TRUE(changes.isEmpty());

    Curve other;
    other.addPoint({0.25f, 0.75f});
    EXPECT_TRUE(settings.setCurveJson("A", QString::fromUtf8(other.toJson())));
    EXPECT_EQ(curve().points(), other.points());
    EXPECT_FALSE(settings.selectedIndex("A"));
    EXPECT_EQ(changes, QStringList{"A"});
    EXPECT_FALSE(settings.isEdited()) << "pasting a curve leaves the flag";
    EXPECT_EQ(Curve::parseJson(QJsonDocument::fromJson(settings.curveJson("A").toUtf8()).object())->points(),
              other.points());
}

TEST_F(CurveEditingTest, PaintingShowsSegmentsPointsAndTheLiveInput)
{
    settings.addCurvePoint("A", {0.5f, 0.25f});
    settings.setCurveSelection("A", 1, CurvePointType::AnchorPoint);
    settings.evaluate(16, {{"NotRegistered", 0.75f}}, 0); // the live input at x 0.75
    QImage image(220, 220, QImage::Format_ARGB32);
    image.fill(Qt::black);
    QPainter painter(&image);
    // The unit square onto 200 × 200 pixels with y up, 10 pixels in from the corner.
    const QTransform transform(200, 0, 0, -200, 10, 210);
    settings.paintCurve("A", &painter, transform);
    painter.end();

    EXPECT_EQ(image.pixelColor(10, 210), QColor(196, 196, 196)) << "the first point, not selected";
    EXPECT_EQ(image.pixelColor(110, 160), QColor(145, 94, 255)) << "the selected middle point";
    const QColor outline = image.pixelColor(115, 160);
    EXPECT_TRUE(outline.red() == outline.green() && outline.green() == outline.blue() && outline.red() > 80)
        << "its white outline, antialiased";
    const QPointF live = transform.map(QPointF(0.75, 0.625));
    EXPECT_EQ(image.pixelColor(live.toPoint()), QColor(0, 255, 0));
    // Along the first segment, away from the points: the white line.
    const QPoint onLine = transform.map(QPointF(0.25, 0.125)).toPoint();
    int brightest = 0;
    for (int dx = -1; dx <= 1; ++dx)
        for (int dy = -1; dy <= 1; ++dy)
            brightest = std::max(brightest, image.pixelColor(onLine + QPoint(dx, dy)).lightness());
    EXPECT_GT(brightest, 150);
    EXPECT_EQ(image.pixelColor(60, 60), QColor(Qt::black));

    // A Bezier segment from a file that reaches far out draws in bounded time.
    curve().keyframes[1].type = Type::Bezier;
    curve().keyframes[2].point = QVector2D(1e9f, 1);
    QImage other(50, 50, QImage::Format_ARGB32);
    QPainter second(&other);
    settings.paintCurve("A", &second, transform);
}

} // namespace
