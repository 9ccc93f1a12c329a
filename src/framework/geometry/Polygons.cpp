#include "framework/geometry/Polygons.h"

#include <array>
#include <cstdint>
#include <iterator>
#include <list>
#include <unordered_map>
#include <vector>

namespace Vexalo::Orvena::Framework {

namespace {

using Triangle = std::array<quint16, 3>;

std::uint32_t edgeKey(quint16 a, quint16 b)
{
    return a < b ? (std::uint32_t(a) << 16) | b : (std::uint32_t(b) << 16) | a;
}

// The triangles not yet taken, in list order, and for each corner pair the triangles that
// have it, so that finding the first triangle on an edge does not scan the whole pool.
class TrianglePool
{
public:
    explicit TrianglePool(const QList<quint16>& indices)
    {
        const qsizetype count = indices.size() / 3;
        triangles.reserve(static_cast<std::size_t>(count));
        for (qsizetype t = 0; t < count; ++t)
            triangles.push_back({indices[3 * t], indices[3 * t + 1], indices[3 * t + 2]});
        taken.assign(triangles.size(), false);
        left = triangles.size();
        for (std::size_t t = 0; t < triangles.size(); ++t) {
            const Triangle& tri = triangles[t];
            byEdge[edgeKey(tri[0], tri[1])].list.push_back(t);
            byEdge[edgeKey(tri[0], tri[2])].list.push_back(t);
            byEdge[edgeKey(tri[1], tri[2])].list.push_back(t);
        }
    }

    bool empty() const { return left == 0; }

    Triangle takeFirst()
    {
        while (taken[first])
            ++first;
        take(first);
        return triangles[first];
    }

    // The corner that the first triangle holding the edge a→b adds, taking that triangle
    // out; -1 when no triangle has both corners. Of the six corner orders the first whose
    // first two corners are a and b decides which corner is the third.
    int takeThirdCorner(quint16 a, quint16 b)
    {
        static constexpr int kOrders[6][3] = {{0, 1, 2}, {0, 2, 1}, {1, 0, 2}, {1, 2, 0}, {2, 0, 1}, {2, 1, 0}};
        const auto found = byEdge.find(edgeKey(a, b));
        if (found == byEdge.end())
            return -1;
        Candidates& candidates = found->second;
        // Triangles before the first one still in the pool are never asked for again.
        while (candidates.next < candidates.list.size() && taken[candidates.list[candidates.next]])
            ++candidates.next;
        for (std::size_t i = candidates.next; i < candidates.list.size(); ++i) {
            const std::size_t t = candidates.list[i];
            if (taken[t])
                continue;
            const Triangle& tri = triangles[t];
            for (const auto& order : kOrders) {
                if (tri[order[0]] == a && tri[order[1]] == b) {
                    take(t);
                    return tri[order[2]];
                }
            }
        }
        return -1;
    }

private:
    struct Candidates
    {
        std::vector<std::size_t> list;
        std::size_t next = 0;
    };

    void take(std::size_t t)
    {
        taken[t] = true;
        --left;
    }

    std::vector<Triangle> triangles;
    std::vector<bool> taken;
    std::size_t left = 0;
    std::size_t first = 0;
    std::unordered_map<std::uint32_t, Candidates> byEdge;
};

// Removes spikes (a corner whose neighbours are the same vertex) and repeated corners.
OutlineLoop cleanLoop(const std::list<quint16>& raw)
{
    OutlineLoop loop(raw.begin(), raw.end());
    // Positions are taken cyclically, also when the walk steps back before the start.
    const auto at = [&loop](qsizetype position) {
        const qsizetype n = loop.size();
        return ((position % n) + n) % n;
    };
    qsizetype i = 1;
    while (loop.size() > 2 && i - 1 < loop.size()) {
        const quint16 previous = loop[at(i - 1)];
        const quint16 current = loop[at(i)];
        const quint16 following = loop[at(i + 1)];
        if (previous == current || previous == following) {
            loop.removeAt(at(i));
            --i;
        } else {
            ++i;
        }
    }
    return loop;
}

} // namespace

QList<OutlineLoop> meshOutlineLoops(const QList<quint16>& triangleIndices)
{
    QList<OutlineLoop> result;
    TrianglePool pool(triangleIndices);
    // A linked loop: the walk inserts corners right after the edge it looks at.
    std::list<quint16> loop;
    auto edge = loop.begin();
    std::size_t edgeIndex = 0;

    while (!pool.empty()) {
        if (loop.empty()) {
            const Triangle first = pool.takeFirst();
            loop.assign(first.begin(), first.end());
            edge = loop.begin();
            edgeIndex = 0;
        } else if (edgeIndex < loop.size()) {
            const auto following = std::next(edge) == loop.end() ? loop.begin() : std::next(edge);
            const int corner = pool.takeThirdCorner(*edge, *following);
            if (corner >= 0) {
                loop.insert(std::next(edge), static_cast<quint16>(corner));
            } else {
                ++edge;
                ++edgeIndex;
            }
        } else {
            result.append(cleanLoop(loop));
            loop.clear();
        }
    }
    if (!loop.empty())
        result.append(cleanLoop(loop));
    return result;
}

QList<QPolygonF> unitePolygons(const QList<QPolygonF>& polygons)
{
    QPolygonF united;
    for (const QPolygonF& polygon : polygons)
        united = united.united(polygon);

    // The union is one point list in which separate outlines are joined by edges walked
    // there and back; each such detour is cut out into a polygon of its own.
    QList<QPolygonF> result{united};
    for (qsizetype index = 0; index < result.size(); ++index) {
        QPolygonF polygon = result[index];
        qsizetype k = 0;
        while (polygon.size() > 2 && k + 2 < polygon.size()) {
            const QPointF p = polygon[k];
            const QPointF q = polygon[k + 1];
            if (polygon.count(p) == 1 || polygon.count(q) == 1) {
                ++k;
                continue;
            }
            const qsizetype count = polygon.size();
            qsizetype back = -1;
            for (qsizetype g = k + 2; g < count; ++g) {
                if (polygon[g] == q && polygon[(g + 1) % count] == p) {
                    back = g;
                    break;
                }
            }
            if (back < 0) {
                ++k;
                continue;
            }
            result.append(QPolygonF(polygon.mid(k + 1, back - k)));
            polygon.remove(k, back - k + 1);
        }
        result[index] = polygon;
    }
    return result;
}

bool pointInTriangle(const QVector2D& p, const QVector2D& a, const QVector2D& b, const QVector2D& c)
{
    const float d1 = (p.y() - a.y()) * (b.x() - a.x()) - (p.x() - a.x()) * (b.y() - a.y());
    const float d2 = (c.x() - b.x()) * (p.y() - b.y()) - (p.x() - b.x()) * (c.y() - b.y());
    const float d3 = (p.y() - c.y()) * (a.x() - c.x()) - (p.x() - c.x()) * (a.y() - c.y());
    return (d1 >= 0 && d2 >= 0 && d3 >= 0) || (d1 <= 0 && d2 <= 0 && d3 <= 0);
}

} // namespace Vexalo::Orvena::Framework
