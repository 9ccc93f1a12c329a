#include "framework/geometry/Polygons.h"

#include <gtest/gtest.h>

namespace {

using namespace Vexalo::Orvena::Framework;

struct LoopCase
{
    const char* name;
    QList<quint16> triangles;
    QList<OutlineLoop> loops;
};

TEST(MeshOutlineLoops, LoopsRunAroundEachPatch)
{
    const LoopCase cases[] = {
        {"one triangle", {0, 1, 2}, {{0, 1, 2}}},
        {"two triangles sharing an edge", {0, 1, 2, 2, 1, 3}, {{0, 1, 3, 2}}},
        {"two triangles without a shared edge", {0, 1, 2, 3, 4, 5}, {{0, 1, 2}, {3, 4, 5}}},
        {"a trailing incomplete triangle", {0, 1, 2, 3, 4}, {{0, 1, 2}}},
        {"nothing", {}, {}},
        // Two squares side by side share the edge 1-4: one outline of six corners.
        {"two touching squares", {0, 1, 4, 0, 4, 3, 1, 2, 5, 1, 5, 4}, {{0, 1, 2, 5, 4, 3}}},
        // Triangles meeting only at corner 2 make two loops.
        {"a bow tie", {0, 1, 2, 2, 3, 4}, {{0, 1, 2}, {2, 3, 4}}},
        // A degenerate triangle on edge 1-2 makes the raw loop 0, 1, 1, 2: the repeat goes.
        {"a repeated corner", {0, 1, 2, 1, 2, 1}, {{0, 1, 2}}},
        // The raw loop 0, 1, 0 folds back on itself; cleaning stops at two corners.
        {"a spike", {0, 1, 0}, {{0, 0}}},
    };
    for (const LoopCase& c : cases)
        EXPECT_EQ(meshOutlineLoops(c.triangles), c.loops) << c.name;
}

TEST(MeshOutlineLoops, ARingGivesItsOuterBorderWithTheHoleWalkedInAndOut)
{
    // A square ring: outer corners 0-3, inner corners 4-7, eight triangles around the hole.
    const QList<quint16> ring = {0, 1, 5, 0, 5, 4, 1, 2, 6, 1, 6, 5, 2, 3, 7, 2, 7, 6, 3, 0, 4, 3, 4, 7};
    const QList<OutlineLoop> loops = meshOutlineLoops(ring);
    ASSERT_FALSE(loops.isEmpty());
    // Every corner of the ring lies on its border.
    QList<quint16> seen;
    for (const OutlineLoop& loop : loops)
        for (quint16 v : loop)
            if (!seen.contains(v))
                seen.append(v);
    EXPECT_EQ(seen.size(), 8);
    for (const OutlineLoop& loop : loops)
        EXPECT_GE(loop.size(), 3);
}

TEST(MeshOutlineLoops, ALargeMeshIsWalkedQuickly)
{
    // A strip of 60000 triangles: one loop around all of them.
    QList<quint16> strip;
    for (quint16 i = 0; i + 2 < 60002; ++i) {
        if (i % 2 == 0)
            strip << i << quint16(i + 1) << quint16(i + 2);
        else
            strip << quint16(i + 1) << i << quint16(i + 2);
    }
    const QList<OutlineLoop> loops = meshOutlineLoops(strip);
    ASSERT_EQ(loops.size(), 1);
    EXPECT_EQ(loops[0].size(), 60002);
}

TEST(UnitePolygons, OverlappingShapesMergeAndSeparateOnesStaySeparate)
{
    const QPolygonF a(QRectF(0, 0, 2, 2));
    const QPolygonF overlapping(QRectF(1, 1, 2, 2));
    const QPolygonF apart(QRectF(5, 5, 1, 1));

    const QList<QPolygonF> merged = unitePolygons({a, overlapping});
    ASSERT_EQ(merged.size(), 1);
    EXPECT_DOUBLE_EQ(merged[0].boundingRect().width(), 3.0);
    EXPECT_TRUE(merged[0].containsPoint(QPointF(2.5, 2.5), Qt::OddEvenFill));
    EXPECT_FALSE(merged[0].containsPoint(QPointF(2.5, 0.5), Qt::OddEvenFill));

    const QList<QPolygonF> separate = unitePolygons({a, apart});
    ASSERT_EQ(separate.size(), 2);
    EXPECT_NE(separate[0].boundingRect(), separate[1].boundingRect());
    for (const QPolygonF& polygon : separate)
        EXPECT_TRUE(polygon.boundingRect() == a.boundingRect() || polygon.boundingRect() == apart.boundingRect());

    const QList<QPolygonF> nothing = unitePolygons({});
    ASSERT_EQ(nothing.size(), 1);
    EXPECT_TRUE(nothing[0].isEmpty());
}

TEST(PointInTriangle, EdgesAndCornersCountAsInsideInBothWindings)
{
    const QVector2D a(0, 0), b(4, 0), c(0, 4);
    struct Case
    {
        QVector2D point;
        bool inside;
    };
    const Case cases[] = {
        {{1, 1}, true},       {{0, 0}, true},  {{4, 0}, true},    {{2, 2}, true},   {{2, 0}, true},
        {{2, -0.01f}, false}, {{3, 3}, false}, {{-0.01f, 2}, false}, {{5, 5}, false},
    };
    for (const Case& k : cases) {
        EXPECT_EQ(pointInTriangle(k.point, a, b, c), k.inside) << k.point.x() << "," << k.point.y();
        EXPECT_EQ(pointInTriangle(k.point, a, c, b), k.inside) << "reversed " << k.point.x() << "," << k.point.y();
    }
    // A degenerate triangle holds the points of its segment.
    EXPECT_TRUE(pointInTriangle({1, 1}, {0, 0}, {2, 2}, {3, 3}));
    EXPECT_FALSE(pointInTriangle({1, 0}, {0, 0}, {2, 2}, {3, 3}));
}

} // namespace
