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

typedef float Quad __attribute__((vector_size(16)));
typedef float Oct __attribute__((vector_size(32)));
typedef std::int32_t OctInt __attribute__((vector_size(32)));

// Vectors pass by reference: the baseline clone has no 32-byte registers to pass them in.
inline __attribute__((always_inline)) void loadOct(Oct& v, const float* from) { std::memcpy(&v, from, sizeof v); }
inline __attribute__((always_inline)) void storeOct(float* to, const Oct& v) { std::memcpy(to, &v, sizeof v); }
inline __attribute__((always_inline)) void loadOctInt(OctInt& v, const std::int32_t* from)
{
    std::memcpy(&v, from, sizeof v);
}
inline __attribute__((always_inline)) void storeOctInt(std::int32_t* to, const OctInt& v)
{
    std::memcpy(to, &v, sizeof v);
}

// Copies `floats` floats eight at a time, the last few one by one. The runs a warp moves are
// a mesh's few dozen points, for which a call to the library's copy costs more than the copy:
// the empty statements keep the compiler from making the loops into such calls.
inline __attribute__((always_inline)) void copyFloats(float* __restrict to, const float* __restrict from,
                                                      std::int32_t floats)
{
    std::int32_t k = 0;
    for (; k + 8 <= floats; k += 8) {
        Oct v;
        loadOct(v, from + k);
        storeOct(to + k, v);
        asm("" ::: "memory");
    }
    for (; k < floats; ++k) {
        to[k] = from[k];
        asm("" ::: "memory");
    }
}

// Whether any lane is set: the lanes ORed together by halves, in registers.
inline __attribute__((always_inline)) bool anyLane(const OctInt& lanes)
{
    const OctInt four = lanes | __builtin_shufflevector(lanes, lanes, 4, 5, 6, 7, 0, 1, 2, 3);
    const OctInt two = four | __builtin_shufflevector(four, four, 2, 3, 0, 1, 6, 7, 4, 5);
    const OctInt one = two | __builtin_shufflevector(two, two, 1, 0, 3, 2, 5, 4, 7, 6);
    return one[0] != 0;
}

// Eight points' x and y apart, from the sixteen floats where they lie as pairs. The lanes hold
// the points in the order 0 1 4 5 2 3 6 7, which takes one shuffle per coordinate (each half
// of a vector taken from the same halves of the two loads); joinPairs puts them back.
inline __attribute__((always_inline)) void splitPairs(const float* pairs, Oct& x, Oct& y)
{
    Oct a, b;
    loadOct(a, pairs);
    loadOct(b, pairs + 8);
    x = __builtin_shufflevector(a, b, 0, 2, 8, 10, 4, 6, 12, 14);
    y = __builtin_shufflevector(a, b, 1, 3, 9, 11, 5, 7, 13, 15);
}

inline __attribute__((always_inline)) void joinPairs(const Oct& x, const Oct& y, float* pairs)
{
    storeOct(pairs, __builtin_shufflevector(x, y, 0, 8, 1, 9, 4, 12, 5, 13));
    storeOct(pairs + 8, __builtin_shufflevector(x, y, 2, 10, 3, 11, 6, 14, 7, 15));
}

// Where eight points fall along one axis of the banded grid: the line that starts each one's
// cell, counted from grid line 0 (-1 for the band's low line at -2, `cells` for the line at 1
// that starts the high band), and where it lies in that cell.
struct OctPlace {
    OctInt line;
    Oct t;
};

// For coordinates in [0, 1): the grid's cell (the last also takes what rounds up to 1).
inline __attribute__((always_inline)) void placeInsideGrid(const Oct& c, const OctInt& lastCell, float cells,
                                                           OctPlace& place)
{
    const Oct scaled = c * cells;
    const OctInt cell = __builtin_convertvector(scaled, OctInt);
    place.line = cell > lastCell ? lastCell : cell;
    place.t = scaled - __builtin_convertvector(place.line, Oct);
}

// For any coordinates. A point outside the grid takes the band's outer cell on each axis
// where its coordinate leaves [0, 1) (0 itself included, at the low side); a point inside on
// both axes keeps its grid cell even where a coordinate is 0. A coordinate outside [0, 1) is
// placed at 0 for the grid cell, which keeps the conversion defined; the band or the affine map
// takes such points.
inline __attribute__((always_inline)) void placeOnBandedAxis(const Oct& c, const OctInt& inside,
                                                             const OctInt& lastCell, const OctInt& highLine,
                                                             float cells, OctPlace& place)
{
    const OctInt inAxis = (c >= 0.0f) & (c < 1.0f);
    placeInsideGrid(inAxis ? c : Oct{}, lastCell, cells, place);
    const OctInt low = (c <= 0.0f) & ~inside, high = (c >= 1.0f) & ~inside;
    // (c + 2) / 2 in the low band, (c - 1) / 2 in the high one, each rounded as written.
    const Oct inBand = (c + (low ? Oct{} + 2.0f : Oct{} - 1.0f)) * 0.5f;
    place.line = (high ? highLine : place.line) | low;
    place.t = (low | high) ? inBand : place.t;
}

// How far the points of a chunk reach: all inside the grid, some into the band, some beyond it.
constexpr int kInside = 0, kBand = 1, kFar = 2;

// The four corners of eight points' cells, x and y apart, from the two pairs of neighbouring
// table points that start at `first[i]` on the cell's low line (`lines[0]`) and high line
// (`lines[1]`): two 4 x 4 transposes of their pairs side by side, one in each half of a vector
// (the two halves never mix, so a build without 32-byte registers does them one after the
// other). Always inlined, so each clone of its caller shuffles with its own instruction set.
inline __attribute__((always_inline)) void gatherCorners(const float* const (&lines)[2], const std::int32_t* first,
                                                         Oct (&corners)[8])
{
    for (int line = 0; line < 2; ++line) {
        Quad q[8];
        for (int i = 0; i < 8; ++i)
            std::memcpy(&q[i], lines[line] + first[i], sizeof(Quad));
        // Points i and i + 4 share a vector, one in each half.
        const Oct a = __builtin_shufflevector(q[0], q[4], 0, 1, 2, 3, 4, 5, 6, 7);
        const Oct b = __builtin_shufflevector(q[1], q[5], 0, 1, 2, 3, 4, 5, 6, 7);
        const Oct c = __builtin_shufflevector(q[2], q[6], 0, 1, 2, 3, 4, 5, 6, 7);
        const Oct d = __builtin_shufflevector(q[3], q[7], 0, 1, 2, 3, 4, 5, 6, 7);
        const Oct lo01 = __builtin_shufflevector(a, b, 0, 8, 1, 9, 4, 12, 5, 13);
        const Oct hi01 = __builtin_shufflevector(a, b, 2, 10, 3, 11, 6, 14, 7, 15);
        const Oct lo23 = __builtin_shufflevector(c, d, 0, 8, 1, 9, 4, 12, 5, 13);
        const Oct hi23 = __builtin_shufflevector(c, d, 2, 10, 3, 11, 6, 14, 7, 15);
        corners[4 * line] = __builtin_shufflevector(lo01, lo23, 0, 1, 8, 9, 4, 5, 12, 13);
        corners[4 * line + 1] = __builtin_shufflevector(lo01, lo23, 2, 3, 10, 11, 6, 7, 14, 15);
        corners[4 * line + 2] = __builtin_shufflevector(hi01, hi23, 0, 1, 8, 9, 4, 5, 12, 13);
        corners[4 * line + 3] = __builtin_shufflevector(hi01, hi23, 2, 3, 10, 11, 6, 7, 14, 15);
    }
}

// The points go through the banded grid in chunks gathered from the runs: a run's points are
// copied in after the previous run's (and tested on the way for how far they reach), so the
// short runs of a few meshes fill a chunk together, and a chunk is padded to whole eights with
// a point inside the grid, leaving no loop a remainder. A chunk goes through two loops of eight
// points at a time, where the points lie, then the corners of their cells (two pairs of
// neighbouring table points each) with the mix, and is copied back out to its runs. The mix
// works out the grid cell's formula and, for a chunk with points outside the grid, the band
// cell's (always two triangles) and, for one with points beyond the band, the affine map, and
// keeps the one that applies; each keeps its products and sums in their order, so a point comes
// out bit for bit as mixed on its own. Each run is moved in place or into memory of its own,
// apart from the other runs.
template <bool Bilinear, bool FlipY>
MVX_VECTOR_KERNEL void warpPointsBanded(const WarpGrid& grid, std::int32_t C, std::int32_t R, const float* banded,
                                        const WarpSpan* spans, std::int32_t spanCount)
{
    // The arrays of a chunk of 256 points (about 12 KB) stay in the first-level cache.
    constexpr std::int32_t kChunk = 256;
    const float fc = static_cast<float>(C), fr = static_cast<float>(R);
    const std::int32_t stride = C + 3;
    const Point o = grid.origin(), ex = grid.ex(), ey = grid.ey();
    const OctInt lastColumn = OctInt{} + (C - 1), lastRow = OctInt{} + (R - 1);
    const OctInt highColumnLine = OctInt{} + C, highRowLine = OctInt{} + R;
    float staged[2 * kChunk + 16], mixed[2 * kChunk];
    std::int32_t first[kChunk], inside[kChunk];
    float tu[kChunk], tv[kChunk];
    // Where the chunk's points go back to: `count` points from point `at` of the chunk.
    struct Piece {
        float* destination;
        std::int32_t at, count;
    };
    Piece pieces[kChunk];
    std::int32_t filled = 0, pieceCount = 0;
    // Most chunks lie wholly inside the grid, and a place inside the grid needs no band: such a
    // chunk is found as it is copied in and placed the short way, with the same results. A
    // point is inside when both its coordinates are, and within the band when both are, so the
    // coordinates are tested as they lie, x and y alike; a lane is set for each coordinate
    // outside.
    OctInt outsideLanes{}, farLanes{};
    const auto test = [&](const Oct& c) __attribute__((always_inline))
    {
        outsideLanes |= ~((c >= 0.0f) & (c < 1.0f));
        farLanes |= ~((c > -2.0f) & (c < 3.0f));
    };
    const auto stage = [&](const float* from, std::int32_t floats) __attribute__((always_inline))
    {
        float* to = staged + 2 * filled;
        std::int32_t k = 0;
        for (; k + 8 <= floats; k += 8) {
            Oct c;
            loadOct(c, from + k);
            storeOct(to + k, c);
            test(c);
        }
        if (k == floats)
            return;
        if (floats >= 8) {
            // The last eight again, some of them copied and tested twice.
            Oct c;
            loadOct(c, from + floats - 8);
            storeOct(to + floats - 8, c);
            test(c);
            return;
        }
        for (; k < floats; ++k) {
            const float c = from[k];
            to[k] = c;
            outsideLanes[0] |= (c >= 0.0f) & (c < 1.0f) ? 0 : -1;
            farLanes[0] |= (c > -2.0f) & (c < 3.0f) ? 0 : -1;
            asm("" ::: "memory");
        }
    };

    const auto runChunk = [&]() __attribute__((always_inline))
    {
        const std::int32_t count = (filled + 7) & ~7;
        // Up to seven points of padding, at (0, 0).
        storeOct(staged + 2 * filled, Oct{});
        storeOct(staged + 2 * filled + 8, Oct{});
        const bool anyOutside = anyLane(outsideLanes), anyFar = anyLane(farLanes);
        for (std::int32_t j = 0; j < count; j += 8) {
            Oct x, y;
            splitPairs(staged + 2 * j, x, y);
            OctPlace column, row;
            if (!anyOutside) {
                placeInsideGrid(x, lastColumn, fc, column);
                placeInsideGrid(y, lastRow, fr, row);
            } else {
                const OctInt in = (x >= 0.0f) & (x < 1.0f) & (y >= 0.0f) & (y < 1.0f);
                placeOnBandedAxis(x, in, lastColumn, highColumnLine, fc, column);
                placeOnBandedAxis(y, in, lastRow, highRowLine, fr, row);
                storeOctInt(inside + j, in);
            }
            storeOct(tu + j, column.t);
            storeOct(tv + j, row.t);
            storeOctInt(first + j, 2 * (row.line * stride + column.line));
        }
        // Lines are counted from grid line 0, the table's second; a base for each of a cell's two
        // lines, so that each load is its base plus the point's offset.
        const float* const lines[2] = {banded + 2 * (stride + 1), banded + 2 * (stride + 1) + 2 * stride};
        // The band is worked out only for chunks with a point outside the grid, and the affine
        // map only for those with a point beyond the band.
        const auto mixChunk = [&]<int Reach>() __attribute__((always_inline))
        {
            for (std::int32_t j = 0; j < count; j += 8) {
                Oct u, v, corners[8];
                loadOct(u, tu + j);
                loadOct(v, tv + j);
                gatherCorners(lines, first + j, corners);
                const Oct &x00 = corners[0], &y00 = corners[1], &x10 = corners[2], &y10 = corners[3];
                const Oct &x01 = corners[4], &y01 = corners[5], &x11 = corners[6], &y11 = corners[7];
                Oct px, py;
                if constexpr (Bilinear) {
                    const Oct w00 = (1.0f - u) * (1.0f - v), w10 = u * (1.0f - v);
                    const Oct w01 = (1.0f - u) * v, w11 = u * v;
                    px = w00 * x00 + w10 * x10 + w01 * x01 + w11 * x11;
                    py = w00 * y00 + w10 * y10 + w01 * y01 + w11 * y11;
                } else {
                    const Oct a = 1.0f - u - v, b = u - 1.0f + v;
                    const OctInt lower = u + v <= 1.0f;
                    const Oct lowerX = u * x10 + a * x00 + v * x01;
                    const Oct lowerY = u * y10 + a * y00 + v * y01;
                    const Oct upperX = (1.0f - u) * x01 + b * x11 + (1.0f - v) * x10;
                    const Oct upperY = (1.0f - u) * y01 + b * y11 + (1.0f - v) * y10;
                    px = lower ? lowerX : upperX;
                    py = lower ? lowerY : upperY;
                }
                if constexpr (Reach != kInside) {
                    // The band cell's two triangles: the lower one from corner 00 along u and v,
                    // the upper one from corner 11 along 1 - u and 1 - v. The triangle's corners
                    // and steps are chosen first, so one formula serves both.
                    const OctInt lower = u + v <= 1.0f;
                    const Oct baseX = lower ? x00 : x11, baseY = lower ? y00 : y11;
                    const Oct alongX = lower ? x10 : x01, alongY = lower ? y10 : y01;
                    const Oct acrossX = lower ? x01 : x10, acrossY = lower ? y01 : y10;
                    const Oct du = lower ? u : 1.0f - u, dv = lower ? v : 1.0f - v;
                    Oct outsideX = baseX + (alongX - baseX) * du + (acrossX - baseX) * dv;
                    Oct outsideY = baseY + (alongY - baseY) * du + (acrossY - baseY) * dv;
                    if constexpr (Reach == kFar) {
                        Oct x, y;
                        splitPairs(staged + 2 * j, x, y);
                        const OctInt band = (x > -2.0f) & (x < 3.0f) & (y > -2.0f) & (y < 3.0f);
                        const Oct farX = o.x + ex.x * x + ey.x * y;
                        const Oct farY = o.y + ex.y * x + ey.y * y;
                        outsideX = band ? outsideX : farX;
                        outsideY = band ? outsideY : farY;
                    }
                    OctInt in;
                    loadOctInt(in, inside + j);
                    px = in ? px : outsideX;
                    py = in ? py : outsideY;
                }
                if constexpr (FlipY)
                    py = py * -1.0f;
                joinPairs(px, py, mixed + 2 * j);
            }
        };
        if (!anyOutside)
            mixChunk.template operator()<kInside>();
        else if (!anyFar)
            mixChunk.template operator()<kBand>();
        else
            mixChunk.template operator()<kFar>();
        for (std::int32_t p = 0; p < pieceCount; ++p)
            copyFloats(pieces[p].destination, mixed + 2 * pieces[p].at, 2 * pieces[p].count);
        filled = 0;
        pieceCount = 0;
        outsideLanes = OctInt{};
        farLanes = OctInt{};
    };

    for (std::int32_t span = 0; span < spanCount; ++span) {
        const float* source = spans[span].source;
        float* destination = spans[span].destination;
        const std::int32_t pointCount = spans[span].pointCount;
        for (std::int32_t done = 0; done < pointCount;) {
            const std::int32_t take = pointCount - done < kChunk - filled ? pointCount - done : kChunk - filled;
            stage(source + 2 * done, 2 * take);
            pieces[pieceCount++] = {destination + 2 * done, filled, take};
            filled += take;
            done += take;
            if (filled == kChunk)
                runChunk();
        }
    }
    if (filled > 0)
        runChunk();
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
