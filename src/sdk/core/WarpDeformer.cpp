// Warp deformers: a grid of points mixed from keyforms that maps the unit square of its
// children into the parent's space, with an affine extension of the grid outside it.

#include <cstring>

#include "sdk/core/ModelStages.h"

namespace Vexalo::Morvex::Core {
namespace {

struct Point {
    float x;
    float y;
};

Point operator+(Point a, Point b) { return {a.x + b.x, a.y + b.y}; }
Point operator-(Point a, Point b) { return {a.x - b.x, a.y - b.y}; }
Point operator*(Point a, float s) { return {a.x * s, a.y * s}; }

// Grid sampling for one transform call, with the affine map that extends the grid outside it.
// The map's frame is made up front: it costs a few products, and the band around the grid
// needs it for up to three corners per point.
class WarpGrid {
public:
    WarpGrid(const float* points, std::int32_t columns, std::int32_t rows)
        : points_(points), columns_(columns), rows_(rows)
    {
        const Point q00 = at(0, 0), q10 = at(columns_, 0), q01 = at(0, rows_), q11 = at(columns_, rows_);
        ex_ = ((q10 - q01) + (q11 - q00)) * 0.5f;
        ey_ = ((q11 - q00) - (q10 - q01)) * 0.5f;
        origin_ = (q00 + q10 + q01 + q11) * 0.25f - (q11 - q00) * 0.5f;
    }

    const float* points() const { return points_; }

    Point at(std::int32_t column, std::int32_t row) const
    {
        const std::int32_t i = row * (columns_ + 1) + column;
        return {points_[2 * i], points_[2 * i + 1]};
    }

    Point affine(float x, float y) const
    {
        return {origin_.x + ex_.x * x + ey_.x * y, origin_.y + ex_.y * x + ey_.y * y};
    }

    // The affine map sends (x, y) to origin + ex * x + ey * y.
    Point origin() const { return origin_; }
    Point ex() const { return ex_; }
    Point ey() const { return ey_; }

private:
    const float* points_;
    std::int32_t columns_;
    std::int32_t rows_;
    Point ex_{}, ey_{}, origin_{};
};

// Cell of a coordinate along one axis inside the grid; the last cell also takes 1.0.
std::int32_t cellOf(float coordinate, std::int32_t cells)
{
    std::int32_t cell = static_cast<std::int32_t>(coordinate * static_cast<float>(cells));
    if (cell >= cells)
        cell = cells - 1;
    if (cell < 0)
        cell = 0;
    return cell;
}

Point triangleInCell(Point k00, Point k10, Point k01, Point k11, float u, float v)
{
    if (u + v <= 1.0f)
        return k00 + (k10 - k00) * u + (k01 - k00) * v;
    return k11 + (k01 - k11) * (1.0f - u) + (k10 - k11) * (1.0f - v);
}

enum class Band { Low, Inside, High };

bool insideGrid(float x, float y) { return 0.0f <= x && x < 1.0f && 0.0f <= y && y < 1.0f; }

// A point outside the unit square: the affine map far out, the band around the grid near it.
Point transformOutside(const WarpGrid& grid, std::int32_t C, std::int32_t R, float x, float y)
{
    if (!(-2.0f < x && x < 3.0f && -2.0f < y && y < 3.0f))
        return grid.affine(x, y);

    // The band around the grid: one outer cell per axis, grid points where the cell
    // touches the grid and the affine map elsewhere, so the mapping stays continuous.
    Band bx, by;
    float u, v;
    std::int32_t cx = 0, cy = 0;
    if (x <= 0.0f) {
        bx = Band::Low;
        u = (x + 2.0f) * 0.5f;
    } else if (x >= 1.0f) {
        bx = Band::High;
        u = (x - 1.0f) * 0.5f;
    } else {
        bx = Band::Inside;
        cx = cellOf(x, C);
        u = x * static_cast<float>(C) - static_cast<float>(cx);
    }
    if (y <= 0.0f) {
        by = Band::Low;
        v = (y + 2.0f) * 0.5f;
    } else if (y >= 1.0f) {
        by = Band::High;
        v = (y - 1.0f) * 0.5f;
    } else {
        by = Band::Inside;
        cy = cellOf(y, R);
        v = y * static_cast<float>(R) - static_cast<float>(cy);
    }
    // Grid lines as unit coordinates, divided only by the cells that use them.
    const float fc = static_cast<float>(C), fr = static_cast<float>(R);
    const auto column = [fc](std::int32_t c) { return static_cast<float>(c) / fc; };
    const auto row = [fr](std::int32_t r) { return static_cast<float>(r) / fr; };
    Point k00, k10, k01, k11;
    if (bx == Band::Low) {
        if (by == Band::Low) {
            k00 = grid.affine(-2.0f, -2.0f), k10 = grid.affine(0.0f, -2.0f), k01 = grid.affine(-2.0f, 0.0f);
            k11 = grid.at(0, 0);
        } else if (by == Band::Inside) {
            k00 = grid.affine(-2.0f, row(cy)), k10 = grid.at(0, cy), k01 = grid.affine(-2.0f, row(cy + 1)), k11 = grid.at(0, cy + 1);
        } else {
            k00 = grid.affine(-2.0f, 1.0f), k10 = grid.at(0, R), k01 = grid.affine(-2.0f, 3.0f);
            k11 = grid.affine(0.0f, 3.0f);
        }
    } else if (bx == Band::High) {
        if (by == Band::Low) {
            k00 = grid.affine(1.0f, -2.0f), k10 = grid.affine(3.0f, -2.0f), k01 = grid.at(C, 0);
            k11 = grid.affine(3.0f, 0.0f);
        } else if (by == Band::Inside) {
            k00 = grid.at(C, cy), k10 = grid.affine(3.0f, row(cy)), k01 = grid.at(C, cy + 1);
            k11 = grid.affine(3.0f, row(cy + 1));
        } else {
            k00 = grid.at(C, R), k10 = grid.affine(3.0f, 1.0f), k01 = grid.affine(1.0f, 3.0f);
            k11 = grid.affine(3.0f, 3.0f);
        }
    } else {
        if (by == Band::Low) {
            k00 = grid.affine(column(cx), -2.0f), k10 = grid.affine(column(cx + 1), -2.0f), k01 = grid.at(cx, 0);
            k11 = grid.at(cx + 1, 0);
        } else {
            // Below the grid (y >= 1); a point inside on both axes was handled above.
            k00 = grid.at(cx, R), k10 = grid.at(cx + 1, R), k01 = grid.affine(column(cx), 3.0f);
            k11 = grid.affine(column(cx + 1), 3.0f);
        }
    }
    return triangleInCell(k00, k10, k01, k11, u, v);
}

} // namespace

void gatherWarpKeyforms(ModelInstance& m)
{
    const float* opacities = mocArray<float>(m, Moc3::warpKeyformOpacities);
    const std::int32_t* positionBegins = mocArray<std::int32_t>(m, Moc3::warpKeyformPositionBegins);
    const float* positions = mocArray<float>(m, Moc3::keyformPositions);
    const std::int32_t keyforms = mocCount(m.moc, Moc3::warpKeyformCount);
    const std::int32_t positionCount = mocCount(m.moc, Moc3::keyformPositionCount);
    const bool v4 = m.version >= 4;
    const KeyformColors colors =
        keyformColors(m, Moc3::warpKeyformMultiplyColorIndices, Moc3::warpKeyformScreenColorIndices);
    gatherKeyforms(
        m.warpTable, [&m](std::int32_t w) { return m.warps[w].keyformBinding; },
        [&](std::int32_t w, std::int32_t offset, std::int32_t slot) {
            const WarpDeformer& warp = m.warps[w];
            const std::int32_t k = keyformIndex(warp.keyformBegin, warp.keyformCount, offset, keyforms);
            m.warpGatheredOpacities[slot] = k >= 0 ? opacities[k] : 0.0f;
            m.warpGatheredGrids[slot] =
                k >= 0 && rangeInside(positionBegins[k], 2 * warp.pointCount, positionCount) && positionBegins[k] >= 0
                    ? positions + positionBegins[k]
                    : nullptr;
            if (v4)
                gatherKeyformColor(colors, m.warpGatheredColors, warp.colorBegin, k, offset, slot);
        });
}

void mixWarpKeyforms(ModelInstance& m)
{
    gUpdateRoutines.mixFloats(m.warpTable, m.warpGatheredOpacities, m.warpOpacities, m.warpEnabled);
    gUpdateRoutines.mixVectors(m.warpTable, m.warpGatheredGrids, m.warpGrids,
                               mocArray<std::int32_t>(m, Moc3::warpDeformerVertexCounts), m.warpEnabled);
    if (m.version >= 4)
        mixColors(m, m.warpTable, m.warpGatheredColors, m.warpMultiplyColors, m.warpScreenColors,
                  m.warpEnabled);
}

void updateWarpDeformer(ModelInstance& m, std::int32_t d)
{
    const Deformer& deformer = m.deformers[d];
    const std::int32_t w = deformer.specificIndex;
    const std::int32_t parent = deformer.parentDeformer;
    if (parent < 0) {
        m.deformerOpacities[d] = m.warpOpacities[w];
        m.deformerScales[d] = 1.0f;
    } else {
        if (m.deformers[parent].transform)
            m.deformers[parent].transform(m, parent, m.warpGrids[w], m.warpGrids[w], m.warps[w].pointCount, false);
        m.deformerOpacities[d] = m.warpOpacities[w] * m.deformerOpacities[parent];
        m.deformerScales[d] = m.deformerScales[parent];
    }
    if (m.version >= 4)
        accumulateDeformerColors(m, d, m.warpMultiplyColors[w], m.warpScreenColors[w]);
}

namespace {

// Point by point, for a few points or a grid too large for the banded table.
template <bool Bilinear>
void warpPointsOneByOne(const WarpGrid& grid, std::int32_t C, std::int32_t R, const float* source, float* destination,
                        std::int32_t pointCount, bool flipY)
{
    const float fc = static_cast<float>(C), fr = static_cast<float>(R);
    for (std::int32_t i = 0; i < pointCount; ++i) {
        const float x = source[2 * i], y = source[2 * i + 1];
        Point p;
        if (insideGrid(x, y)) {
            const std::int32_t cx = cellOf(x, C), cy = cellOf(y, R);
            const float u = x * fc - static_cast<float>(cx), v = y * fr - static_cast<float>(cy);
            const Point k00 = grid.at(cx, cy), k10 = grid.at(cx + 1, cy);
            const Point k01 = grid.at(cx, cy + 1), k11 = grid.at(cx + 1, cy + 1);
            if constexpr (Bilinear) {
                const float w00 = (1.0f - u) * (1.0f - v), w10 = u * (1.0f - v);
                const float w01 = (1.0f - u) * v, w11 = u * v;
                p = {w00 * k00.x + w10 * k10.x + w01 * k01.x + w11 * k11.x,
                     w00 * k00.y + w10 * k10.y + w01 * k01.y + w11 * k11.y};
            } else if (u + v <= 1.0f) {
                const float a = 1.0f - u - v;
                p = {u * k10.x + a * k00.x + v * k01.x, u * k10.y + a * k00.y + v * k01.y};
            } else {
                const float b = u - 1.0f + v;
                p = {(1.0f - u) * k01.x + b * k11.x + (1.0f - v) * k10.x,
                     (1.0f - u) * k01.y + b * k11.y + (1.0f - v) * k10.y};
            }
        } else {
            p = transformOutside(grid, C, R, x, y);
        }
        destination[2 * i] = p.x;
        destination[2 * i + 1] = flipY ? p.y * -1.0f : p.y;
    }
}

// The grid with its band: a line at -2 and one at 3 added on each axis, their points taken
// from the affine map, so that a band cell is a cell of this table like any grid cell. Line i
// of an axis with `cells` cells lies at -2 for i = 0, at 3 for i = cells + 2, and on grid line
// i - 1 otherwise.
void buildBandedGrid(const WarpGrid& grid, std::int32_t C, std::int32_t R, float* banded)
{
    const Point o = grid.origin(), ex = grid.ex(), ey = grid.ey();
    const float fc = static_cast<float>(C), fr = static_cast<float>(R);
    const std::int32_t stride = C + 3;
    const auto affine = [&](float* to, float x, float y) {
        to[0] = o.x + ex.x * x + ey.x * y;
        to[1] = o.y + ex.y * x + ey.y * y;
    };
    const auto columnAt = [fc](std::int32_t c) { return static_cast<float>(c) / fc; };
    const auto rowAt = [fr](std::int32_t r) { return static_cast<float>(r) / fr; };
    // The first and last lines of the table lie wholly in the band.
    for (std::int32_t side = 0; side < 2; ++side) {
        const float y = side ? 3.0f : -2.0f;
        float* line = banded + 2 * (side ? (R + 2) * stride : 0);
        affine(line, -2.0f, y);
        for (std::int32_t c = 0; c <= C; ++c)
            affine(line + 2 * (c + 1), columnAt(c), y);
        affine(line + 2 * (C + 2), 3.0f, y);
    }
    // Between them each grid row, with a band point at either end.
    for (std::int32_t r = 0; r <= R; ++r) {
        float* line = banded + 2 * (r + 1) * stride;
        const float y = rowAt(r);
        affine(line, -2.0f, y);
        const float* row = grid.points() + 2 * r * (C + 1);
        for (std::int32_t k = 0; k < 2 * (C + 1); ++k)
            line[2 + k] = row[k];
        affine(line + 2 * (C + 2), 3.0f, y);
    }
}

// Where a point falls along one axis of the banded grid: the table line that starts its cell
// and where it lies in that cell. `inside` is true when the point lies inside the grid on both
// axes; then its cell is a grid cell even where the coordinate is 0 (on the low edge), which
// the band would take as outside.
struct BandedPlace {
    std::int32_t line;
    float t;
};

inline BandedPlace placeOnBandedAxis(float coordinate, std::int32_t cells, float fcells, bool inside)
{
    const bool low = !inside & (coordinate <= 0.0f);
    const bool high = !inside & (coordinate >= 1.0f);
    // A coordinate outside [0, 1) is placed at 0 for the cell, which keeps the conversion
    // defined; the band or the affine map takes such points.
    const float s = ((0.0f <= coordinate) & (coordinate < 1.0f)) ? coordinate : 0.0f;
    std::int32_t cell = static_cast<std::int32_t>(s * fcells);
    cell = cell >= cells ? cells - 1 : cell;
    cell = cell < 0 ? 0 : cell;
    // Every candidate is worked out before the choice, so the choices stay plain selects.
    const float inCell = s * fcells - static_cast<float>(cell);
    const float inLowBand = (coordinate + 2.0f) * 0.5f, inHighBand = (coordinate - 1.0f) * 0.5f;
    const float highOrCell = high ? inHighBand : inCell;
    const std::int32_t highOrCellLine = high ? cells + 1 : cell + 1;
    return {low ? 0 : highOrCellLine, low ? inLowBand : highOrCell};
}

typedef float Quad __attribute__((vector_size(16)));
typedef float Oct __attribute__((vector_size(32)));

typedef std::int32_t OctInt __attribute__((vector_size(32)));

// Whether any lane is set, as a number: the lanes ORed together by halves, in registers.
inline __attribute__((always_inline)) std::uint32_t anyLane(OctInt lanes)
{
    const OctInt four = lanes | __builtin_shufflevector(lanes, lanes, 4, 5, 6, 7, 0, 1, 2, 3);
    const OctInt two = four | __builtin_shufflevector(four, four, 2, 3, 0, 1, 6, 7, 4, 5);
    const OctInt one = two | __builtin_shufflevector(two, two, 1, 0, 3, 2, 5, 4, 7, 6);
    return std::uint32_t(one[0]);
}

// What the eight-point step needs of the warp, made once per call.
struct BandedWarp {
    const float* banded;
    std::int32_t stride, lineStep;
    float fc, fr;
    Point o, ex, ey;
    // The last cell and the band's high line on each axis, in every lane.
    OctInt lastColumn, lastRow, highColumnLine, highRowLine;
};

// Eight points from `from` to `to` (which may be the same). Always inlined, so each clone of the
// kernel works them with its own instruction set.
template <bool Bilinear, bool FlipY>
inline __attribute__((always_inline)) void warpEight(const BandedWarp& w, const float* from, float* to)
{
    const float* banded = w.banded;
    const std::int32_t stride = w.stride, lineStep = w.lineStep;
    const float fc = w.fc, fr = w.fr;
    const Point o = w.o, ex = w.ex, ey = w.ey;
    const OctInt lastColumn = w.lastColumn, lastRow = w.lastRow;
    // A coordinate outside [0, 1) is placed at 0 for the grid's cell, which keeps the
    // conversion defined; the band or the affine map takes such points.
    Oct a, b;
    std::memcpy(&a, from, sizeof a);
    std::memcpy(&b, from + 8, sizeof b);
    const Oct x = __builtin_shufflevector(a, b, 0, 2, 4, 6, 8, 10, 12, 14);
    const Oct y = __builtin_shufflevector(a, b, 1, 3, 5, 7, 9, 11, 13, 15);
    const OctInt inX = (0.0f <= x) & (x < 1.0f), inY = (0.0f <= y) & (y < 1.0f);
    const OctInt inside = inX & inY;
    const Oct sx = inX ? x : Oct{}, sy = inY ? y : Oct{};
    OctInt cx = __builtin_convertvector(sx * fc, OctInt), cy = __builtin_convertvector(sy * fr, OctInt);
    cx = cx > lastColumn ? lastColumn : cx;
    cx = cx < 0 ? OctInt{} : cx;
    cy = cy > lastRow ? lastRow : cy;
    cy = cy < 0 ? OctInt{} : cy;
    Oct u = sx * fc - __builtin_convertvector(cx, Oct);
    Oct v = sy * fr - __builtin_convertvector(cy, Oct);
    OctInt lineX = cx + 1, lineY = cy + 1;
    const std::uint32_t groupOutside = anyLane(~inside);
    if (groupOutside) {
        // The band's places: one outer cell per axis beyond the grid's edges.
        const OctInt lowX = ~inside & (x <= 0.0f), highX = ~inside & (x >= 1.0f);
        const OctInt lowY = ~inside & (y <= 0.0f), highY = ~inside & (y >= 1.0f);
        u = lowX ? (x + 2.0f) * 0.5f : (highX ? (x - 1.0f) * 0.5f : u);
        v = lowY ? (y + 2.0f) * 0.5f : (highY ? (y - 1.0f) * 0.5f : v);
        lineX = lowX ? OctInt{} : (highX ? w.highColumnLine : lineX);
        lineY = lowY ? OctInt{} : (highY ? w.highRowLine : lineY);
    }
    const OctInt at = 2 * (lineY * stride + lineX);
    std::int32_t at8[8];
    std::memcpy(at8, &at, sizeof at8);
    Oct q[8];
    for (int line = 0; line < 2; ++line) {
        Quad p[8];
        for (int i = 0; i < 8; ++i)
            std::memcpy(&p[i], banded + at8[i] + line * lineStep, sizeof(Quad));
        // Points i and i + 4 share a vector, one in each half.
        const Oct pa = __builtin_shufflevector(p[0], p[4], 0, 1, 2, 3, 4, 5, 6, 7);
        const Oct pb = __builtin_shufflevector(p[1], p[5], 0, 1, 2, 3, 4, 5, 6, 7);
        const Oct pc = __builtin_shufflevector(p[2], p[6], 0, 1, 2, 3, 4, 5, 6, 7);
        const Oct pd = __builtin_shufflevector(p[3], p[7], 0, 1, 2, 3, 4, 5, 6, 7);
        const Oct lo01 = __builtin_shufflevector(pa, pb, 0, 8, 1, 9, 4, 12, 5, 13);
        const Oct hi01 = __builtin_shufflevector(pa, pb, 2, 10, 3, 11, 6, 14, 7, 15);
        const Oct lo23 = __builtin_shufflevector(pc, pd, 0, 8, 1, 9, 4, 12, 5, 13);
        const Oct hi23 = __builtin_shufflevector(pc, pd, 2, 10, 3, 11, 6, 14, 7, 15);
        q[4 * line] = __builtin_shufflevector(lo01, lo23, 0, 1, 8, 9, 4, 5, 12, 13);
        q[4 * line + 1] = __builtin_shufflevector(lo01, lo23, 2, 3, 10, 11, 6, 7, 14, 15);
        q[4 * line + 2] = __builtin_shufflevector(hi01, hi23, 0, 1, 8, 9, 4, 5, 12, 13);
        q[4 * line + 3] = __builtin_shufflevector(hi01, hi23, 2, 3, 10, 11, 6, 7, 14, 15);
    }
    const Oct &x00 = q[0], &y00 = q[1], &x10 = q[2], &y10 = q[3];
    const Oct &x01 = q[4], &y01 = q[5], &x11 = q[6], &y11 = q[7];
    Oct px, py;
    if constexpr (Bilinear) {
        const Oct w00 = (1.0f - u) * (1.0f - v), w10 = u * (1.0f - v);
        const Oct w01 = (1.0f - u) * v, w11 = u * v;
        px = w00 * x00 + w10 * x10 + w01 * x01 + w11 * x11;
        py = w00 * y00 + w10 * y10 + w01 * y01 + w11 * y11;
    } else {
        const Oct ta = 1.0f - u - v, tb = u - 1.0f + v;
        const OctInt lower = u + v <= 1.0f;
        const Oct lowerX = u * x10 + ta * x00 + v * x01;
        const Oct lowerY = u * y10 + ta * y00 + v * y01;
        const Oct upperX = (1.0f - u) * x01 + tb * x11 + (1.0f - v) * x10;
        const Oct upperY = (1.0f - u) * y01 + tb * y11 + (1.0f - v) * y10;
        px = lower ? lowerX : upperX;
        py = lower ? lowerY : upperY;
    }
    if (groupOutside) {
        const OctInt lowerBand = u + v <= 1.0f;
        const Oct bandLowerX = x00 + (x10 - x00) * u + (x01 - x00) * v;
        const Oct bandLowerY = y00 + (y10 - y00) * u + (y01 - y00) * v;
        const Oct bandUpperX = x11 + (x01 - x11) * (1.0f - u) + (x10 - x11) * (1.0f - v);
        const Oct bandUpperY = y11 + (y01 - y11) * (1.0f - u) + (y10 - y11) * (1.0f - v);
        Oct outsideX = lowerBand ? bandLowerX : bandUpperX;
        Oct outsideY = lowerBand ? bandLowerY : bandUpperY;
        const OctInt band = (-2.0f < x) & (x < 3.0f) & (-2.0f < y) & (y < 3.0f);
        if (anyLane(~band)) {
            const Oct farX = o.x + ex.x * x + ey.x * y;
            const Oct farY = o.y + ex.y * x + ey.y * y;
            outsideX = band ? outsideX : farX;
            outsideY = band ? outsideY : farY;
        }
        px = inside ? px : outsideX;
        py = inside ? py : outsideY;
    }
    if constexpr (FlipY)
        py = py * -1.0f;
    const Oct lowHalf = __builtin_shufflevector(px, py, 0, 8, 1, 9, 2, 10, 3, 11);
    const Oct highHalf = __builtin_shufflevector(px, py, 4, 12, 5, 13, 6, 14, 7, 15);
    std::memcpy(to, &lowHalf, sizeof lowHalf);
    std::memcpy(to + 8, &highHalf, sizeof highHalf);
}

// The points go through the banded grid eight at a time, in registers: where they lie, the
// corners of their cells (two pairs of neighbouring table points each, turned into x and y
// lanes), the cell's formula and, for eight with a point outside the grid, the band cell's
// (always two triangles) and, for eight with one beyond the band, the affine map, each lane
// keeping the one that applies. The last few points of each run wait in a group of eight that
// collects them across the runs, so a run's length costs no point-by-point tail. Each formula
// keeps its products and sums in their order, so a point comes out bit for bit as mixed on its
// own.
template <bool Bilinear, bool FlipY>
MVX_VECTOR_KERNEL void warpPointsBanded(const WarpGrid& grid, std::int32_t C, std::int32_t R, const float* banded,
                                        const WarpSpan* spans, std::int32_t spanCount)
{
    const BandedWarp w{.banded = banded,
                       .stride = C + 3,
                       .lineStep = 2 * (C + 3),
                       .fc = static_cast<float>(C),
                       .fr = static_cast<float>(R),
                       .o = grid.origin(),
                       .ex = grid.ex(),
                       .ey = grid.ey(),
                       .lastColumn = OctInt{} + (C - 1),
                       .lastRow = OctInt{} + (R - 1),
                       .highColumnLine = OctInt{} + (C + 1),
                       .highRowLine = OctInt{} + (R + 1)};
    float pendingFrom[16], pendingTo[16];
    float* pendingDestinations[8];
    std::int32_t pending = 0;
    const auto flushPending = [&]() __attribute__((always_inline)) {
        for (std::int32_t k = pending; k < 8; ++k)
            pendingFrom[2 * k] = pendingFrom[2 * k + 1] = 0.0f;
        warpEight<Bilinear, FlipY>(w, pendingFrom, pendingTo);
        for (std::int32_t k = 0; k < pending; ++k) {
            pendingDestinations[k][0] = pendingTo[2 * k];
            pendingDestinations[k][1] = pendingTo[2 * k + 1];
        }
        pending = 0;
    };
    for (std::int32_t span = 0; span < spanCount; ++span) {
        const float* source = spans[span].source;
        float* destination = spans[span].destination;
        const std::int32_t pointCount = spans[span].pointCount;
        std::int32_t i = 0;
        for (; i + 8 <= pointCount; i += 8)
            warpEight<Bilinear, FlipY>(w, source + 2 * i, destination + 2 * i);
        for (; i < pointCount; ++i) {
            pendingFrom[2 * pending] = source[2 * i];
            pendingFrom[2 * pending + 1] = source[2 * i + 1];
            pendingDestinations[pending] = destination + 2 * i;
            if (++pending == 8)
                flushPending();
        }
    }
    if (pending > 0)
        flushPending();
}

} // namespace

namespace {

// The spans of points through one warp: its grid's frame and banded table are made once for
// all of them, and the kernel is entered once.
void transformSpansThroughWarp(ModelInstance& m, std::int32_t d, const WarpSpan* spans, std::int32_t spanCount,
                               bool flipY, BandedGridCache& cache)
{
    const WarpDeformer& warp = m.warps[m.deformers[d].specificIndex];
    const std::int32_t w = m.deformers[d].specificIndex;
    if (warp.columns < 1 || warp.rows < 1) {
        for (std::int32_t span = 0; span < spanCount; ++span) {
            const float* source = spans[span].source;
            float* destination = spans[span].destination;
            for (std::int32_t i = 0; i < spans[span].pointCount; ++i) {
                destination[2 * i] = source[2 * i];
                destination[2 * i + 1] = flipY ? source[2 * i + 1] * -1.0f : source[2 * i + 1];
            }
        }
        return;
    }
    const WarpGrid grid(m.warpGrids[w], warp.columns, warp.rows);
    const std::int32_t C = warp.columns, R = warp.rows;
    // A few points (a child deformer's origin and its direction) are cheaper on their own than
    // the table is to build.
    constexpr std::int32_t kFewPoints = 4;
    const bool tableFits = (std::int64_t{C} + 3) * (std::int64_t{R} + 3) <= kMaxBandedPoints;
    std::int64_t points = 0;
    for (std::int32_t span = 0; span < spanCount; ++span)
        points += spans[span].pointCount;
    if (points > kFewPoints && tableFits) {
        float* banded = cache.points;
        if (cache.deformer != d) {
            buildBandedGrid(grid, C, R, banded);
            cache.deformer = d;
        }
        if (warp.bilinear)
            flipY ? warpPointsBanded<true, true>(grid, C, R, banded, spans, spanCount)
                  : warpPointsBanded<true, false>(grid, C, R, banded, spans, spanCount);
        else
            flipY ? warpPointsBanded<false, true>(grid, C, R, banded, spans, spanCount)
                  : warpPointsBanded<false, false>(grid, C, R, banded, spans, spanCount);
        return;
    }
    for (std::int32_t span = 0; span < spanCount; ++span) {
        if (warp.bilinear)
            warpPointsOneByOne<true>(grid, C, R, spans[span].source, spans[span].destination, spans[span].pointCount,
                                     flipY);
        else
            warpPointsOneByOne<false>(grid, C, R, spans[span].source, spans[span].destination, spans[span].pointCount,
                                      flipY);
    }
}

} // namespace

void transformByWarp(ModelInstance& m, std::int32_t d, const float* source, float* destination, std::int32_t pointCount,
                     bool flipY)
{
    BandedGridCache table;
    const WarpSpan span{source, destination, pointCount};
    transformSpansThroughWarp(m, d, &span, 1, flipY, table);
}

void deformByWarp(ModelInstance& m, std::int32_t d, const WarpSpan* spans, std::int32_t spanCount, bool flipY,
                  BandedGridCache& cache)
{
    transformSpansThroughWarp(m, d, spans, spanCount, flipY, cache);
}

} // namespace Vexalo::Morvex::Core
