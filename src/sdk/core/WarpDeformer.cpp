// Warp deformers: a grid of points mixed from keyforms that maps the unit square of its
// children into the parent's space, with an affine extension of the grid outside it.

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
Point operator*(float s, Point a) { return {s * a.x, s * a.y}; }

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

    Point at(std::int32_t column, std::int32_t row) const
    {
        const std::int32_t i = row * (columns_ + 1) + column;
        return {points_[2 * i], points_[2 * i + 1]};
    }

    Point affine(float x, float y) const
    {
        return {origin_.x + ex_.x * x + ey_.x * y, origin_.y + ex_.y * x + ey_.y * y};
    }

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

// A point of the unit square, in its grid cell.
template <bool Bilinear>
[[gnu::always_inline]] inline Point transformInside(const WarpGrid& grid, std::int32_t C, std::int32_t R, float x, float y)
{
    const std::int32_t cx = cellOf(x, C);
    const std::int32_t cy = cellOf(y, R);
    const float tx = x * static_cast<float>(C) - static_cast<float>(cx);
    const float ty = y * static_cast<float>(R) - static_cast<float>(cy);
    const Point p00 = grid.at(cx, cy), p10 = grid.at(cx + 1, cy);
    const Point p01 = grid.at(cx, cy + 1), p11 = grid.at(cx + 1, cy + 1);
    if constexpr (Bilinear)
        return (1.0f - tx) * (1.0f - ty) * p00 + tx * (1.0f - ty) * p10 + (1.0f - tx) * ty * p01 + tx * ty * p11;
    if (tx + ty <= 1.0f)
        return tx * p10 + (1.0f - tx - ty) * p00 + ty * p01;
    return (1.0f - tx) * p01 + (tx - 1.0f + ty) * p11 + (1.0f - ty) * p10;
}

// A point outside the unit square: the affine map far out, the band around the grid near it.
// Kept out of line so the loop over the points inside stays small.
[[gnu::noinline]] Point transformOutside(const WarpGrid& grid, std::int32_t C, std::int32_t R, float x, float y)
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
    const float fc = static_cast<float>(C), fr = static_cast<float>(R);
    const float y0 = static_cast<float>(cy) / fr, y1 = static_cast<float>(cy + 1) / fr;
    const float x0 = static_cast<float>(cx) / fc, x1 = static_cast<float>(cx + 1) / fc;
    Point k00, k10, k01, k11;
    if (bx == Band::Low) {
        if (by == Band::Low) {
            k00 = grid.affine(-2.0f, -2.0f), k10 = grid.affine(0.0f, -2.0f), k01 = grid.affine(-2.0f, 0.0f);
            k11 = grid.at(0, 0);
        } else if (by == Band::Inside) {
            k00 = grid.affine(-2.0f, y0), k10 = grid.at(0, cy), k01 = grid.affine(-2.0f, y1), k11 = grid.at(0, cy + 1);
        } else {
            k00 = grid.affine(-2.0f, 1.0f), k10 = grid.at(0, R), k01 = grid.affine(-2.0f, 3.0f);
            k11 = grid.affine(0.0f, 3.0f);
        }
    } else if (bx == Band::High) {
        if (by == Band::Low) {
            k00 = grid.affine(1.0f, -2.0f), k10 = grid.affine(3.0f, -2.0f), k01 = grid.at(C, 0);
            k11 = grid.affine(3.0f, 0.0f);
        } else if (by == Band::Inside) {
            k00 = grid.at(C, cy), k10 = grid.affine(3.0f, y0), k01 = grid.at(C, cy + 1), k11 = grid.affine(3.0f, y1);
        } else {
            k00 = grid.at(C, R), k10 = grid.affine(3.0f, 1.0f), k01 = grid.affine(1.0f, 3.0f);
            k11 = grid.affine(3.0f, 3.0f);
        }
    } else {
        if (by == Band::Low) {
            k00 = grid.affine(x0, -2.0f), k10 = grid.affine(x1, -2.0f), k01 = grid.at(cx, 0), k11 = grid.at(cx + 1, 0);
        } else {
            // Below the grid (y >= 1); a point inside on both axes was handled above.
            k00 = grid.at(cx, R), k10 = grid.at(cx + 1, R), k01 = grid.affine(x0, 3.0f);
            k11 = grid.affine(x1, 3.0f);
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
    const KeyformColorIndices colors = keyformColorIndices(m, Moc3::warpKeyformMultiplyColorIndices, Moc3::warpKeyformScreenColorIndices);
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
                gatherKeyformColor(m, m.warpGatheredColors, colors, warp.colorBegin, k, offset, slot);
        });
}

void mixWarpKeyforms(ModelInstance& m)
{
    gUpdateRoutines.mixFloats(m.warpTable, m.warpGatheredOpacities, m.warpOpacities, m.warpEnabled);
    gUpdateRoutines.mixVectors(m.warpTable, m.warpGatheredGrids, m.warpGrids,
                               mocArray<std::int32_t>(m, Moc3::warpDeformerVertexCounts), m.warpEnabled);
    if (m.version >= 4)
        mixColors(m, m.warpTable, m.warpGatheredColors, m.warpMixedColors, m.warpMultiplyColors, m.warpScreenColors,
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

template <bool Bilinear, bool FlipY>
void warpPoints(const WarpGrid& grid, std::int32_t C, std::int32_t R, const float* source, float* destination,
                std::int32_t pointCount)
{
    for (std::int32_t i = 0; i < pointCount; ++i) {
        const float x = source[2 * i];
        const float y = source[2 * i + 1];
        const Point p = insideGrid(x, y) ? transformInside<Bilinear>(grid, C, R, x, y)
                                         : transformOutside(grid, C, R, x, y);
        destination[2 * i] = p.x;
        destination[2 * i + 1] = FlipY ? p.y * -1.0f : p.y;
    }
}

} // namespace

void transformByWarp(ModelInstance& m, std::int32_t d, const float* source, float* destination,
                     std::int32_t pointCount, bool flipY)
{
    const WarpDeformer& warp = m.warps[m.deformers[d].specificIndex];
    const std::int32_t w = m.deformers[d].specificIndex;
    if (warp.columns < 1 || warp.rows < 1) {
        for (std::int32_t i = 0; i < pointCount; ++i) {
            destination[2 * i] = source[2 * i];
            destination[2 * i + 1] = flipY ? source[2 * i + 1] * -1.0f : source[2 * i + 1];
        }
        return;
    }
    const WarpGrid grid(m.warpGrids[w], warp.columns, warp.rows);
    const std::int32_t C = warp.columns, R = warp.rows;
    if (warp.bilinear)
        flipY ? warpPoints<true, true>(grid, C, R, source, destination, pointCount)
              : warpPoints<true, false>(grid, C, R, source, destination, pointCount);
    else
        flipY ? warpPoints<false, true>(grid, C, R, source, destination, pointCount)
              : warpPoints<false, false>(grid, C, R, source, destination, pointCount);
}

} // namespace Vexalo::Morvex::Core
