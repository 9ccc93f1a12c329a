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

// The points go in chunks, in four loops each: the cells and where the points lie in them
// (vectorised), the four cell corners per point, their mix (vectorised), and the writes, where
// points outside the grid take the band or the affine map. The mix keeps the products and sums
// of the cell formulas in their order, so the points come out bit for bit as mixed one by one.
template <bool Bilinear, bool FlipY>
MVX_VECTOR_KERNEL void warpPoints(const WarpGrid& grid, std::int32_t C, std::int32_t R, const float* source,
                                  float* destination, std::int32_t pointCount)
{
    constexpr std::int32_t kChunk = 64;
    const float fc = static_cast<float>(C), fr = static_cast<float>(R);
    const std::int32_t stride = C + 1;
    const float* points = grid.points();
    std::int32_t first[kChunk], inside[kChunk];
    float tx[kChunk], ty[kChunk];
    float x00[kChunk], y00[kChunk], x10[kChunk], y10[kChunk], x01[kChunk], y01[kChunk], x11[kChunk], y11[kChunk];
    float outX[kChunk], outY[kChunk];
    for (std::int32_t base = 0; base < pointCount; base += kChunk) {
        const std::int32_t count = pointCount - base < kChunk ? pointCount - base : kChunk;
        const float* from = source + 2 * base;
        for (std::int32_t j = 0; j < count; ++j) {
            const float x = from[2 * j];
            const float y = from[2 * j + 1];
            const bool in = insideGrid(x, y);
            // A point outside is placed at 0 here, which keeps the conversion defined and its
            // corners inside the grid; the last loop does not use them.
            const float sx = in ? x : 0.0f;
            const float sy = in ? y : 0.0f;
            std::int32_t cx = static_cast<std::int32_t>(sx * fc);
            std::int32_t cy = static_cast<std::int32_t>(sy * fr);
            cx = cx >= C ? C - 1 : cx;
            cy = cy >= R ? R - 1 : cy;
            cx = cx < 0 ? 0 : cx;
            cy = cy < 0 ? 0 : cy;
            tx[j] = sx * fc - static_cast<float>(cx);
            ty[j] = sy * fr - static_cast<float>(cy);
            first[j] = 2 * (cy * stride + cx);
            inside[j] = in ? 1 : 0;
        }
        for (std::int32_t j = 0; j < count; ++j) {
            const float* low = points + first[j];
            const float* high = low + 2 * stride;
            x00[j] = low[0], y00[j] = low[1], x10[j] = low[2], y10[j] = low[3];
            x01[j] = high[0], y01[j] = high[1], x11[j] = high[2], y11[j] = high[3];
        }
        for (std::int32_t j = 0; j < count; ++j) {
            const float u = tx[j], v = ty[j];
            if constexpr (Bilinear) {
                const float w00 = (1.0f - u) * (1.0f - v), w10 = u * (1.0f - v);
                const float w01 = (1.0f - u) * v, w11 = u * v;
                outX[j] = w00 * x00[j] + w10 * x10[j] + w01 * x01[j] + w11 * x11[j];
                outY[j] = w00 * y00[j] + w10 * y10[j] + w01 * y01[j] + w11 * y11[j];
            } else {
                const float a = 1.0f - u - v, b = u - 1.0f + v;
                const bool lower = u + v <= 1.0f;
                const float lowerX = u * x10[j] + a * x00[j] + v * x01[j];
                const float lowerY = u * y10[j] + a * y00[j] + v * y01[j];
                const float upperX = (1.0f - u) * x01[j] + b * x11[j] + (1.0f - v) * x10[j];
                const float upperY = (1.0f - u) * y01[j] + b * y11[j] + (1.0f - v) * y10[j];
                outX[j] = lower ? lowerX : upperX;
                outY[j] = lower ? lowerY : upperY;
            }
        }
        float* to = destination + 2 * base;
        for (std::int32_t j = 0; j < count; ++j) {
            const Point p = inside[j] ? Point{outX[j], outY[j]} : transformOutside(grid, C, R, from[2 * j], from[2 * j + 1]);
            to[2 * j] = p.x;
            to[2 * j + 1] = FlipY ? p.y * -1.0f : p.y;
        }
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
