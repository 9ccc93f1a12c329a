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

// placeOnBandedAxis for a point inside the grid on both axes (its coordinate in [0, 1)): the
// same cell and place, without the band's candidates.
inline BandedPlace placeInsideGrid(float coordinate, std::int32_t cells, float fcells)
{
    std::int32_t cell = static_cast<std::int32_t>(coordinate * fcells);
    cell = cell >= cells ? cells - 1 : cell;
    cell = cell < 0 ? 0 : cell;
    return {cell + 1, coordinate * fcells - static_cast<float>(cell)};
}

typedef float Quad __attribute__((vector_size(16)));
typedef float Oct __attribute__((vector_size(32)));

// How far the points of a chunk reach: all inside the grid, some into the band, some beyond it.
constexpr int kInside = 0, kBand = 1, kFar = 2;

// The four corners of each point's cell, x and y apart, from the two pairs of neighbouring
// table points that start at `first` (low line) and `first + lineStep` (high line). Eight
// points at a time go as two 4 x 4 transposes of their pairs side by side, one in each half of
// a vector (the two halves never mix, so a build without 32-byte registers does them one after
// the other); four at a time as one. Always inlined, so each clone of its caller shuffles with
// its own instruction set (a call would leave it to the baseline's 16-byte registers).
template <std::int32_t Chunk>
inline __attribute__((always_inline)) void gatherCorners(const float* banded, std::int32_t lineStep,
                                                         const std::int32_t* first, std::int32_t count,
                                                         float (&corners)[8][Chunk])
{
    std::int32_t j = 0;
    for (; j + 8 <= count; j += 8) {
        for (int line = 0; line < 2; ++line) {
            Quad q[8];
            for (int i = 0; i < 8; ++i)
                std::memcpy(&q[i], banded + first[j + i] + line * lineStep, sizeof(Quad));
            // Points i and i + 4 share a vector, one in each half.
            const Oct a = __builtin_shufflevector(q[0], q[4], 0, 1, 2, 3, 4, 5, 6, 7);
            const Oct b = __builtin_shufflevector(q[1], q[5], 0, 1, 2, 3, 4, 5, 6, 7);
            const Oct c = __builtin_shufflevector(q[2], q[6], 0, 1, 2, 3, 4, 5, 6, 7);
            const Oct d = __builtin_shufflevector(q[3], q[7], 0, 1, 2, 3, 4, 5, 6, 7);
            const Oct lo01 = __builtin_shufflevector(a, b, 0, 8, 1, 9, 4, 12, 5, 13);
            const Oct hi01 = __builtin_shufflevector(a, b, 2, 10, 3, 11, 6, 14, 7, 15);
            const Oct lo23 = __builtin_shufflevector(c, d, 0, 8, 1, 9, 4, 12, 5, 13);
            const Oct hi23 = __builtin_shufflevector(c, d, 2, 10, 3, 11, 6, 14, 7, 15);
            const Oct x0 = __builtin_shufflevector(lo01, lo23, 0, 1, 8, 9, 4, 5, 12, 13);
            const Oct y0 = __builtin_shufflevector(lo01, lo23, 2, 3, 10, 11, 6, 7, 14, 15);
            const Oct x1 = __builtin_shufflevector(hi01, hi23, 0, 1, 8, 9, 4, 5, 12, 13);
            const Oct y1 = __builtin_shufflevector(hi01, hi23, 2, 3, 10, 11, 6, 7, 14, 15);
            std::memcpy(&corners[4 * line][j], &x0, sizeof(Oct));
            std::memcpy(&corners[4 * line + 1][j], &y0, sizeof(Oct));
            std::memcpy(&corners[4 * line + 2][j], &x1, sizeof(Oct));
            std::memcpy(&corners[4 * line + 3][j], &y1, sizeof(Oct));
        }
    }
    for (; j + 4 <= count; j += 4) {
        for (int line = 0; line < 2; ++line) {
            Quad q[4];
            for (int i = 0; i < 4; ++i)
                std::memcpy(&q[i], banded + first[j + i] + line * lineStep, sizeof(Quad));
            const Quad lo01 = __builtin_shufflevector(q[0], q[1], 0, 4, 1, 5);
            const Quad hi01 = __builtin_shufflevector(q[0], q[1], 2, 6, 3, 7);
            const Quad lo23 = __builtin_shufflevector(q[2], q[3], 0, 4, 1, 5);
            const Quad hi23 = __builtin_shufflevector(q[2], q[3], 2, 6, 3, 7);
            const Quad x0 = __builtin_shufflevector(lo01, lo23, 0, 1, 4, 5);
            const Quad y0 = __builtin_shufflevector(lo01, lo23, 2, 3, 6, 7);
            const Quad x1 = __builtin_shufflevector(hi01, hi23, 0, 1, 4, 5);
            const Quad y1 = __builtin_shufflevector(hi01, hi23, 2, 3, 6, 7);
            std::memcpy(&corners[4 * line][j], &x0, sizeof(Quad));
            std::memcpy(&corners[4 * line + 1][j], &y0, sizeof(Quad));
            std::memcpy(&corners[4 * line + 2][j], &x1, sizeof(Quad));
            std::memcpy(&corners[4 * line + 3][j], &y1, sizeof(Quad));
        }
    }
    for (; j < count; ++j)
        for (int line = 0; line < 2; ++line)
            for (int k = 0; k < 4; ++k)
                corners[4 * line + k][j] = banded[first[j] + line * lineStep + k];
}

// The points go in chunks through the banded grid, in four loops each: where the points lie
// (vectorised), the gathering of their cells' corners (two pairs of neighbouring points), the
// mix (vectorised) and the writes. The mix works out the grid cell's formula and, for a chunk
// with points outside the grid, the band cell's (always two triangles) and the affine map, and
// keeps the one that applies; each keeps its products and sums in their order, so a point comes
// out bit for bit as mixed on its own.
template <bool Bilinear, bool FlipY>
MVX_VECTOR_KERNEL void warpPointsBanded(const WarpGrid& grid, std::int32_t C, std::int32_t R, const float* banded,
                                        const WarpSpan* spans, std::int32_t spanCount)
{
    // Each chunk's loops cost a few hundred instructions to start and to finish, which chunks of
    // 64 points paid about once per 64; the arrays of a chunk of 256 (16 KB) still stay in the
    // first-level cache.
    constexpr std::int32_t kChunk = 256;
    const float fc = static_cast<float>(C), fr = static_cast<float>(R);
    const std::int32_t stride = C + 3;
    const Point o = grid.origin(), ex = grid.ex(), ey = grid.ey();
    std::int32_t kind[kChunk]; // 0 inside, 1 band, 2 affine
    std::int32_t first[kChunk];
    float px[kChunk], py[kChunk], tu[kChunk], tv[kChunk];
    // The corners' x and y, one array each: 00, 10 on the cell's low line, 01, 11 on its high one.
    float corners[8][kChunk];
    float outX[kChunk], outY[kChunk];
    // Each run of points in turn, the constants above made once for all of them.
    for (std::int32_t span = 0; span < spanCount; ++span) {
        const float* source = spans[span].source;
        float* destination = spans[span].destination;
        const std::int32_t pointCount = spans[span].pointCount;
        for (std::int32_t base = 0; base < pointCount; base += kChunk) {
            const std::int32_t count = pointCount - base < kChunk ? pointCount - base : kChunk;
            const float* from = source + 2 * base;
            // Most chunks lie wholly inside the grid, and a place inside the grid needs no band:
            // such a chunk is found first and placed the short way, with the same results.
            // A point is inside when both its coordinates are, so the coordinates are tested as
            // they lie, x and y alike.
            std::int32_t anyOutside = 0, anyFar = 0;
            for (std::int32_t k = 0; k < 2 * count; ++k)
                anyOutside |= !((0.0f <= from[k]) & (from[k] < 1.0f));
            if (!anyOutside) {
                for (std::int32_t j = 0; j < count; ++j) {
                    const BandedPlace column = placeInsideGrid(from[2 * j], C, fc);
                    const BandedPlace row = placeInsideGrid(from[2 * j + 1], R, fr);
                    tu[j] = column.t, tv[j] = row.t;
                    first[j] = 2 * (row.line * stride + column.line);
                }
            } else {
                for (std::int32_t j = 0; j < count; ++j) {
                    const float x = from[2 * j];
                    const float y = from[2 * j + 1];
                    const bool in = (0.0f <= x) & (x < 1.0f) & (0.0f <= y) & (y < 1.0f);
                    const bool band = (-2.0f < x) & (x < 3.0f) & (-2.0f < y) & (y < 3.0f);
                    const BandedPlace column = placeOnBandedAxis(x, C, fc, in);
                    const BandedPlace row = placeOnBandedAxis(y, R, fr, in);
                    const std::int32_t outsideKind = band ? 1 : 2;
                    px[j] = x, py[j] = y;
                    tu[j] = column.t, tv[j] = row.t;
                    first[j] = 2 * (row.line * stride + column.line);
                    kind[j] = in ? 0 : outsideKind;
                    anyFar |= !in & !band;
                }
            }
            gatherCorners(banded, 2 * stride, first, count, corners);
            // The band is worked out only for chunks with a point outside the grid, and the affine
            // map only for those with a point beyond the band.
            const auto mixChunk = [&]<int Reach>() __attribute__((always_inline))
            {
                for (std::int32_t j = 0; j < count; ++j) {
                    const float u = tu[j], v = tv[j];
                    const float x00 = corners[0][j], y00 = corners[1][j], x10 = corners[2][j], y10 = corners[3][j];
                    const float x01 = corners[4][j], y01 = corners[5][j], x11 = corners[6][j], y11 = corners[7][j];
                    float cellX, cellY;
                    if constexpr (Bilinear) {
                        const float w00 = (1.0f - u) * (1.0f - v), w10 = u * (1.0f - v);
                        const float w01 = (1.0f - u) * v, w11 = u * v;
                        cellX = w00 * x00 + w10 * x10 + w01 * x01 + w11 * x11;
                        cellY = w00 * y00 + w10 * y10 + w01 * y01 + w11 * y11;
                    } else {
                        const float a = 1.0f - u - v, b = u - 1.0f + v;
                        const bool lower = u + v <= 1.0f;
                        const float lowerX = u * x10 + a * x00 + v * x01;
                        const float lowerY = u * y10 + a * y00 + v * y01;
                        const float upperX = (1.0f - u) * x01 + b * x11 + (1.0f - v) * x10;
                        const float upperY = (1.0f - u) * y01 + b * y11 + (1.0f - v) * y10;
                        cellX = lower ? lowerX : upperX;
                        cellY = lower ? lowerY : upperY;
                    }
                    if constexpr (Reach == kInside) {
                        outX[j] = cellX;
                        outY[j] = cellY;
                    } else {
                        const bool lowerBand = u + v <= 1.0f;
                        const float bandLowerX = x00 + (x10 - x00) * u + (x01 - x00) * v;
                        const float bandLowerY = y00 + (y10 - y00) * u + (y01 - y00) * v;
                        const float bandUpperX = x11 + (x01 - x11) * (1.0f - u) + (x10 - x11) * (1.0f - v);
                        const float bandUpperY = y11 + (y01 - y11) * (1.0f - u) + (y10 - y11) * (1.0f - v);
                        const float bandX = lowerBand ? bandLowerX : bandUpperX;
                        const float bandY = lowerBand ? bandLowerY : bandUpperY;
                        float outsideX = bandX, outsideY = bandY;
                        if constexpr (Reach == kFar) {
                            const float farX = o.x + ex.x * px[j] + ey.x * py[j];
                            const float farY = o.y + ex.y * px[j] + ey.y * py[j];
                            outsideX = kind[j] == 1 ? bandX : farX, outsideY = kind[j] == 1 ? bandY : farY;
                        }
                        outX[j] = kind[j] == 0 ? cellX : outsideX;
                        outY[j] = kind[j] == 0 ? cellY : outsideY;
                    }
                }
            };
            if (!anyOutside)
                mixChunk.template operator()<kInside>();
            else if (!anyFar)
                mixChunk.template operator()<kBand>();
            else
                mixChunk.template operator()<kFar>();
            float* to = destination + 2 * base;
            for (std::int32_t j = 0; j < count; ++j) {
                to[2 * j] = outX[j];
                to[2 * j + 1] = FlipY ? outY[j] * -1.0f : outY[j];
            }
        }
    }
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
