// Cost of one model update on writer-made models of three sizes, with the keyform bytes the
// update mixes, beside its floors over the same data:
//   - the compute floor: a plain vectorised keyform mix and warp of the same objects, with the
//     same arithmetic per element (the products and sums of the mix, the rotation's affine map,
//     the bilinear cell formula) and nothing else the update does;
//   - real read passes over the keyform bytes: a vectorised sum with independent accumulators
//     held in registers (baseline and AVX2, the update's own set), and a copy. (A serial chain
//     of additions, or accumulators spilled to the stack, runs at a fraction of memory speed
//     and would flatter the update; the spilled pass this benchmark once used as its floor is
//     kept beside them for comparison.)

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <numeric>
#include <string>
#include <variant>
#include <vector>

#include "moc3writer/AlignedBuffer.h"
#include "moc3writer/Moc3Writer.h"
#include "sdk/core/MorvexCore.h"
#include "support/LargeCharacter.h"

namespace {

namespace moc3 = viza::moc3;

constexpr int kGrid = 4;           // warp cells per side
constexpr int kMeshColumns = 6;    // mesh vertices per side
constexpr int kCharacterMeshes = 60;

// One character-sized block: a head warp and a rotation per 10 meshes, meshes of 36
// vertices mixed over one or two parameters of three keys each.
struct Workload {
    moc3::Model model;
    double keyformBytesPerUpdate = 0;
};

std::vector<float> meshPositions(float dx)
{
    std::vector<float> positions;
    for (int r = 0; r < kMeshColumns; ++r)
        for (int c = 0; c < kMeshColumns; ++c)
            positions.insert(positions.end(), {c / float(kMeshColumns - 1) + dx, r / float(kMeshColumns - 1)});
    return positions;
}

Workload makeWorkload(int copies)
{
    Workload w;
    moc3::Model& m = w.model;
    m.parts.push_back({.id = "Root"});
    const std::vector<float> keys = {-1.0f, 0.0f, 1.0f};
    for (int copy = 0; copy < copies; ++copy) {
        const std::string suffix = std::to_string(copy);
        for (int p = 0; p < 30; ++p)
            m.parameters.push_back({.id = "P" + std::to_string(p) + "_" + suffix, .minimum = -1, .maximum = 1});
        const std::string part = "Part" + suffix;
        m.parts.push_back({.id = part, .parent = "Root"});
        for (int g = 0; g < kCharacterMeshes / 10; ++g) {
            const std::string gs = std::to_string(g) + "_" + suffix;
            moc3::WarpDeformer warp{.id = "Warp" + gs, .parentPart = part, .rows = kGrid, .columns = kGrid,
                                    .bilinear = true, .axes = {{"P" + std::to_string(g) + "_" + suffix, keys}}};
            for (float dx : keys) {
                moc3::WarpKeyform keyform;
                for (int r = 0; r <= kGrid; ++r)
                    for (int c = 0; c <= kGrid; ++c)
                        keyform.grid.insert(keyform.grid.end(), {c / float(kGrid) + 0.05f * dx, r / float(kGrid)});
                warp.keyforms.push_back(keyform);
            }
            w.keyformBytesPerUpdate += 2.0 * (kGrid + 1) * (kGrid + 1) * 8;
            m.deformers.push_back(warp);
            moc3::RotationDeformer turn{.id = "Turn" + gs, .parentPart = part, .parentDeformer = "Warp" + gs,
                                        .axes = {{"P" + std::to_string(g + 10) + "_" + suffix, keys}}};
            for (float angle : keys)
                turn.keyforms.push_back({.angle = 10.0f * angle, .originX = 0.5f, .originY = 0.5f});
            m.deformers.push_back(turn);
            for (int i = 0; i < 10; ++i) {
                moc3::ArtMesh mesh;
                mesh.id = "Mesh" + std::to_string(i) + "_" + gs;
                mesh.parentPart = part;
                mesh.parentDeformer = i % 2 ? "Turn" + gs : "Warp" + gs;
                mesh.uvs = meshPositions(0.0f);
                for (int r = 0; r + 1 < kMeshColumns; ++r)
                    for (int c = 0; c + 1 < kMeshColumns; ++c) {
                        const auto v = static_cast<std::uint16_t>(r * kMeshColumns + c);
                        mesh.triangles.insert(mesh.triangles.end(),
                                              {v, std::uint16_t(v + 1), std::uint16_t(v + kMeshColumns),
                                               std::uint16_t(v + 1), std::uint16_t(v + kMeshColumns + 1),
                                               std::uint16_t(v + kMeshColumns)});
                    }
                const bool twoAxes = i % 3 == 0;
                mesh.axes = {{"P" + std::to_string(20 + i) + "_" + suffix, keys}};
                if (twoAxes)
                    mesh.axes.push_back({"P" + std::to_string(g) + "_" + suffix, keys});
                for (int k = 0; k < (twoAxes ? 9 : 3); ++k)
                    mesh.keyforms.push_back({.drawOrder = 500.0f + i, .positions = meshPositions(0.01f * k)});
                w.keyformBytesPerUpdate += (twoAxes ? 4.0 : 2.0) * kMeshColumns * kMeshColumns * 8;
                m.artMeshes.push_back(mesh);
            }
        }
    }
    return w;
}

struct LoadedWorkload {
    moc3::Moc3Image image;
    moc3::AlignedBuffer memory;
    mvxModelHandle model = nullptr;
    double keyformBytes = 0;
};

LoadedWorkload load(int copies)
{
    Workload w = makeWorkload(copies);
    LoadedWorkload loaded{moc3::writeMoc3(w.model, {.version = 4}), {}, nullptr, w.keyformBytesPerUpdate};
    mvxMocHandle moc = mvxReviveMocInPlace(loaded.image.data(), loaded.image.size32());
    const std::uint32_t size = mvxGetSizeofModel(moc);
    loaded.memory = moc3::AlignedBuffer(size);
    loaded.model = mvxInitializeModelInPlace(moc, loaded.memory.data(), size);
    return loaded;
}

// Every update moves every parameter between two keys, so every object re-gathers and mixes
// two (or four) keyforms.
void BM_UpdateModel(benchmark::State& state)
{
    LoadedWorkload loaded = load(static_cast<int>(state.range(0)));
    if (!loaded.model) {
        state.SkipWithError("model did not initialise");
        return;
    }
    float* values = mvxGetParameterValues(loaded.model);
    const std::int32_t parameters = mvxGetParameterCount(loaded.model);
    float phase = 0.25f;
    for (auto _ : state) {
        phase = phase > 0.7f ? 0.25f : phase + 0.01f;
        for (std::int32_t p = 0; p < parameters; ++p)
            values[p] = phase;
        mvxUpdateModel(loaded.model);
        benchmark::DoNotOptimize(mvxGetDrawableVertexPositions(loaded.model)[0][0]);
    }
    state.counters["keyform_bytes"] = loaded.keyformBytes;
    state.counters["keyform_bytes_per_s"] =
        benchmark::Counter(loaded.keyformBytes, benchmark::Counter::kIsIterationInvariantRate);
    state.counters["drawables"] = mvxGetDrawableCount(loaded.model);
    state.counters["ns_per_drawable"] = benchmark::Counter(
        1e-9 * mvxGetDrawableCount(loaded.model), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_UpdateModel)->Arg(1)->Arg(10)->Arg(100)->Unit(benchmark::kMicrosecond);

// The stand-in for a large real character (157 drawables, 35 548 vertices under two warps),
// every parameter moving.
void BM_UpdateLargeCharacter(benchmark::State& state)
{
    const moc3::Moc3Image& image = viza::bench::largeCharacterMoc();
    moc3::AlignedBuffer mocMemory(image.size());
    std::memcpy(mocMemory.data(), image.data(), image.size());
    mvxMocHandle moc = mvxReviveMocInPlace(mocMemory.data(), mocMemory.size32());
    const std::uint32_t size = moc ? mvxGetSizeofModel(moc) : 0;
    moc3::AlignedBuffer memory(size);
    mvxModelHandle model = moc ? mvxInitializeModelInPlace(moc, memory.data(), size) : nullptr;
    if (!model) {
        state.SkipWithError("model did not initialise");
        return;
    }
    float* values = mvxGetParameterValues(model);
    const std::int32_t parameters = mvxGetParameterCount(model);
    float phase = -0.75f;
    for (auto _ : state) {
        phase = phase > 0.7f ? -0.75f : phase + 0.01f;
        for (std::int32_t p = 0; p < parameters; ++p)
            values[p] = phase;
        mvxUpdateModel(model);
        benchmark::DoNotOptimize(mvxGetDrawableVertexPositions(model)[0][0]);
    }
    state.counters["drawables"] = mvxGetDrawableCount(model);
    state.counters["ns_per_drawable"] = benchmark::Counter(
        1e-9 * mvxGetDrawableCount(model), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_UpdateLargeCharacter)->Unit(benchmark::kMicrosecond);

// The compute floor. The workload's objects as flat arrays: per group a warp (three keyform
// grids), a rotation (three keyforms) and ten meshes (three or nine keyforms). A frame mixes each
// object's two or four keyforms at the same weights the update uses (the parameter between keys
// 0 and 1), places the rotation as the update does (its origin carried through the warp and its
// angle turned with the warp), places the meshes under the rotation by its frame and warps the
// others' points through the grid by the bilinear cell formula (the cell clamped to the grid),
// then flips y. It keeps no flags, colours, opacities or orders and never looks at the band
// around the grid: the arithmetic a mixed, deformed vertex needs and nothing more. Every vertex
// it makes lies within 1e-4 of where the update puts it (the counter vertices_as_placed).
struct FloorMesh
{
    bool underRotation = false;
    bool twoAxes = false;
    std::vector<const float*> keyforms; // 3 or 9 keyform position runs
};
struct FloorGroup
{
    std::vector<const float*> grids; // 3 keyform grids of (kGrid + 1)^2 points
    float angles[3] = {};
    float origin[2] = {};
    std::vector<FloorMesh> meshes;
};
struct FloorWorkload
{
    moc3::Model model; // owns the keyform data the groups point into
    std::vector<FloorGroup> groups;
    int vertices = 0;
};

FloorWorkload floorWorkload(int copies)
{
    FloorWorkload w{makeWorkload(copies).model, {}, 0};
    FloorGroup* group = nullptr;
    for (const moc3::Deformer& deformer : w.model.deformers) {
        if (const auto* warp = std::get_if<moc3::WarpDeformer>(&deformer)) {
            group = &w.groups.emplace_back();
            for (const moc3::WarpKeyform& keyform : warp->keyforms)
                group->grids.push_back(keyform.grid.data());
        } else if (const auto* turn = std::get_if<moc3::RotationDeformer>(&deformer); turn && group) {
            for (int k = 0; k < 3; ++k)
                group->angles[k] = turn->keyforms[std::size_t(k)].angle;
            group->origin[0] = turn->keyforms[0].originX;
            group->origin[1] = turn->keyforms[0].originY;
        }
    }
    for (std::size_t i = 0; i < w.model.artMeshes.size(); ++i) {
        const moc3::ArtMesh& mesh = w.model.artMeshes[i];
        FloorMesh floor;
        floor.underRotation = mesh.parentDeformer.rfind("Turn", 0) == 0;
        floor.twoAxes = mesh.axes.size() == 2;
        for (const moc3::ArtMeshKeyform& keyform : mesh.keyforms)
            floor.keyforms.push_back(keyform.positions.data());
        w.groups[i / 10].meshes.push_back(std::move(floor));
        w.vertices += int(mesh.uvs.size() / 2);
    }
    return w;
}

// Eight lanes written out with the compiler's vector types, so that the floor is vectorised
// whatever the optimisation level (the product's build does not vectorise loops of unknown
// length by itself), in an AVX2 clone and a baseline one.
typedef float F8 __attribute__((vector_size(32)));
typedef std::int32_t I8 __attribute__((vector_size(32)));
typedef float F4 __attribute__((vector_size(16)));

// Eight floats in place, at any alignment. Reached through a reference, no vector passes a
// function's boundary, where the baseline clone would pass it differently from the AVX2 one.
typedef float F8InPlace __attribute__((vector_size(32), aligned(4), may_alias));

inline __attribute__((always_inline)) const F8InPlace& lanes8(const float* at)
{
    return *reinterpret_cast<const F8InPlace*>(at);
}
inline __attribute__((always_inline)) F8InPlace& lanes8(float* at)
{
    return *reinterpret_cast<F8InPlace*>(at);
}

// The mix: as the update's kernel, each element the products added in keyform order.
template <int Sources>
__attribute__((target_clones("avx2", "default"))) void floorMix(float* __restrict out, const float* const* sources,
                                                                const float* weights, int floats)
{
    const float* s0 = sources[0];
    const float* s1 = sources[1];
    const float* s2 = sources[Sources > 2 ? 2 : 0];
    const float* s3 = sources[Sources > 3 ? 3 : 0];
    const float w0 = weights[0], w1 = weights[1], w2 = Sources > 2 ? weights[2] : 0.0f,
                w3 = Sources > 3 ? weights[3] : 0.0f;
    int k = 0;
    for (; k + 8 <= floats; k += 8) {
        F8 v = lanes8(s0 + k) * w0 + lanes8(s1 + k) * w1;
        if constexpr (Sources > 2)
            v = v + lanes8(s2 + k) * w2 + lanes8(s3 + k) * w3;
        lanes8(out + k) = v;
    }
    for (; k < floats; ++k) {
        float v = s0[k] * w0 + s1[k] * w1;
        if constexpr (Sources > 2)
            v = v + s2[k] * w2 + s3[k] * w3;
        out[k] = v;
    }
}

__attribute__((target_clones("avx2", "default"))) void floorRotate(float* points, int count, float xx, float xy,
                                                                   float yx, float yy, float ox, float oy)
{
    // Pairs of x and y: each lane's partner is the lane beside it.
    const F8 own = {xx, yy, xx, yy, xx, yy, xx, yy};
    const F8 other = {xy, yx, xy, yx, xy, yx, xy, yx};
    const F8 origin = {ox, oy, ox, oy, ox, oy, ox, oy};
    int i = 0;
    for (; i + 4 <= count; i += 4) {
        const F8 p = lanes8(points + 2 * i);
        const F8 swapped = __builtin_shufflevector(p, p, 1, 0, 3, 2, 5, 4, 7, 6);
        lanes8(points + 2 * i) = swapped * other + p * own + origin;
    }
    for (; i < count; ++i) {
        const float x = points[2 * i], y = points[2 * i + 1];
        points[2 * i] = y * xy + x * xx + ox;
        points[2 * i + 1] = y * yy + x * yx + oy;
    }
}

// Eight points at a time: where they lie, the corners of their cells (two pairs of neighbouring
// grid points each, turned into x and y lanes), the bilinear mix, y flipped. A short tail goes
// point by point.
__attribute__((target_clones("avx2", "default"))) void floorWarp(const float* grid, float* points, int count)
{
    constexpr int rowFloats = 2 * (kGrid + 1);
    const F8 cells = F8{} + float(kGrid);
    const I8 lastCell = I8{} + (kGrid - 1);
    int i = 0;
    for (; i + 8 <= count; i += 8) {
        const F8 a = lanes8(points + 2 * i), b = lanes8(points + 2 * i + 8);
        const F8 x = __builtin_shufflevector(a, b, 0, 2, 4, 6, 8, 10, 12, 14);
        const F8 y = __builtin_shufflevector(a, b, 1, 3, 5, 7, 9, 11, 13, 15);
        const F8 fx = x * cells, fy = y * cells;
        I8 cx = __builtin_convertvector(fx, I8), cy = __builtin_convertvector(fy, I8);
        cx = cx > lastCell ? lastCell : cx;
        cx = cx < 0 ? I8{} : cx;
        cy = cy > lastCell ? lastCell : cy;
        cy = cy < 0 ? I8{} : cy;
        const F8 u = fx - __builtin_convertvector(cx, F8), v = fy - __builtin_convertvector(cy, F8);
        const I8 first = cy * rowFloats + cx * 2;
        F4 low[8], high[8];
        for (int k = 0; k < 8; ++k) {
            std::memcpy(&low[k], grid + first[k], sizeof(F4));
            std::memcpy(&high[k], grid + first[k] + rowFloats, sizeof(F4));
        }
        // Each quad holds x00 y00 x10 y10 (or x01 y01 x11 y11): two 4 x 4 transposes side by side,
        // points k and k + 4 sharing a vector.
        const auto transpose = [](const F4(&q)[8], F8& c0, F8& c1, F8& c2, F8& c3) __attribute__((always_inline))
        {
            const F8 a = __builtin_shufflevector(q[0], q[4], 0, 1, 2, 3, 4, 5, 6, 7);
            const F8 b = __builtin_shufflevector(q[1], q[5], 0, 1, 2, 3, 4, 5, 6, 7);
            const F8 c = __builtin_shufflevector(q[2], q[6], 0, 1, 2, 3, 4, 5, 6, 7);
            const F8 d = __builtin_shufflevector(q[3], q[7], 0, 1, 2, 3, 4, 5, 6, 7);
            const F8 lo01 = __builtin_shufflevector(a, b, 0, 8, 1, 9, 4, 12, 5, 13);
            const F8 hi01 = __builtin_shufflevector(a, b, 2, 10, 3, 11, 6, 14, 7, 15);
            const F8 lo23 = __builtin_shufflevector(c, d, 0, 8, 1, 9, 4, 12, 5, 13);
            const F8 hi23 = __builtin_shufflevector(c, d, 2, 10, 3, 11, 6, 14, 7, 15);
            c0 = __builtin_shufflevector(lo01, lo23, 0, 1, 8, 9, 4, 5, 12, 13);
            c1 = __builtin_shufflevector(lo01, lo23, 2, 3, 10, 11, 6, 7, 14, 15);
            c2 = __builtin_shufflevector(hi01, hi23, 0, 1, 8, 9, 4, 5, 12, 13);
            c3 = __builtin_shufflevector(hi01, hi23, 2, 3, 10, 11, 6, 7, 14, 15);
        };
        // Lanes in the order 0 1 2 3 / 4 5 6 7 of the points: the transposes give 0 1 2 3 from
        // the first halves and 4 5 6 7 from the second, as loaded.
        F8 x00, y00, x10, y10, x01, y01, x11, y11;
        transpose(low, x00, y00, x10, y10);
        transpose(high, x01, y01, x11, y11);
        const F8 nu = 1.0f - u, nv = 1.0f - v;
        const F8 w00 = nu * nv, w10 = u * nv, w01 = nu * v, w11 = u * v;
        const F8 px = w00 * x00 + w10 * x10 + w01 * x01 + w11 * x11;
        const F8 py = -1.0f * (w00 * y00 + w10 * y10 + w01 * y01 + w11 * y11);
        lanes8(points + 2 * i) = __builtin_shufflevector(px, py, 0, 8, 1, 9, 2, 10, 3, 11);
        lanes8(points + 2 * i + 8) = __builtin_shufflevector(px, py, 4, 12, 5, 13, 6, 14, 7, 15);
    }
    for (; i < count; ++i) {
        const float fx = points[2 * i] * float(kGrid), fy = points[2 * i + 1] * float(kGrid);
        const int cx = std::max(0, std::min(kGrid - 1, int(fx))), cy = std::max(0, std::min(kGrid - 1, int(fy)));
        const float u = fx - float(cx), v = fy - float(cy);
        const float* c0 = grid + cy * rowFloats + 2 * cx;
        const float* c1 = c0 + rowFloats;
        const float w00 = (1 - u) * (1 - v), w10 = u * (1 - v), w01 = (1 - u) * v, w11 = u * v;
        points[2 * i] = w00 * c0[0] + w10 * c0[2] + w01 * c1[0] + w11 * c1[2];
        points[2 * i + 1] = -1.0f * (w00 * c0[1] + w10 * c0[3] + w01 * c1[1] + w11 * c1[3]);
    }
}

__attribute__((noinline)) void floorFrame(const FloorWorkload& w, float phase, std::vector<float>& grid,
                                          std::vector<float>& points)
{
    const float one[2] = {1.0f - phase, phase};
    const float two[4] = {(1 - phase) * (1 - phase), phase * (1 - phase), (1 - phase) * phase, phase * phase};
    constexpr int gridFloats = 2 * (kGrid + 1) * (kGrid + 1);
    constexpr int meshFloats = 2 * kMeshColumns * kMeshColumns;
    float* out = points.data();
    for (const FloorGroup& group : w.groups) {
        floorMix<2>(grid.data(), group.grids.data() + 1, one, gridFloats);
        // The rotation: its angle mixed, its origin carried by the warp and its angle turned as
        // the warp turns a short step up from it, as the update makes its frame; its meshes are
        // placed by that frame alone, y flipped.
        const float angle = one[0] * group.angles[1] + one[1] * group.angles[2];
        float origin[2] = {group.origin[0], group.origin[1]};
        float ahead[2] = {group.origin[0], group.origin[1] - 0.1f};
        floorWarp(grid.data(), origin, 1);
        floorWarp(grid.data(), ahead, 1);
        const float dx = ahead[0] - origin[0], dy = origin[1] - ahead[1];
        float turn = std::atan2(-0.1f, 0.0f) - std::atan2(dy, dx);
        turn = turn < -3.14159265f ? turn + 6.2831853f : (turn > 3.14159265f ? turn - 6.2831853f : turn);
        const float theta = (angle - turn * 180.0f / 3.14159265f) * 3.14159265f / 180.0f;
        const float s = std::sin(theta), c = std::cos(theta);
        for (const FloorMesh& mesh : group.meshes) {
            if (mesh.twoAxes) {
                const float* sources[4] = {mesh.keyforms[4], mesh.keyforms[5], mesh.keyforms[7], mesh.keyforms[8]};
                floorMix<4>(out, sources, two, meshFloats);
            } else {
                floorMix<2>(out, mesh.keyforms.data() + 1, one, meshFloats);
            }
            if (mesh.underRotation)
                floorRotate(out, meshFloats / 2, c, -s, -s, -c, origin[0], origin[1]);
            else
                floorWarp(grid.data(), out, meshFloats / 2);
            out += meshFloats;
        }
    }
}

void BM_ComputeFloor(benchmark::State& state)
{
    const FloorWorkload w = floorWorkload(static_cast<int>(state.range(0)));
    std::vector<float> grid(2 * (kGrid + 1) * (kGrid + 1)), points(2 * std::size_t(w.vertices));
    float phase = 0.25f;
    for (auto _ : state) {
        phase = phase > 0.7f ? 0.25f : phase + 0.01f;
        floorFrame(w, phase, grid, points);
        benchmark::DoNotOptimize(points[0]);
    }
    const double drawables = double(w.vertices) / (kMeshColumns * kMeshColumns);
    state.counters["drawables"] = drawables;
    // How many vertices come out as the update places them (the rest lie outside their warp's
    // grid, where the update's band and the floor's clamped cell part): the floor works the
    // same arithmetic on the same data.
    {
        LoadedWorkload loaded = load(static_cast<int>(state.range(0)));
        const float same = 0.5f;
        float* values = mvxGetParameterValues(loaded.model);
        for (std::int32_t p = 0; p < mvxGetParameterCount(loaded.model); ++p)
            values[p] = same;
        mvxUpdateModel(loaded.model);
        floorFrame(w, same, grid, points);
        const mvxVector2* const* placed = mvxGetDrawableVertexPositions(loaded.model);
        std::size_t matching = 0, at = 0;
        for (std::int32_t d = 0; d < mvxGetDrawableCount(loaded.model); ++d)
            for (std::int32_t v = 0; v < mvxGetDrawableVertexCounts(loaded.model)[d]; ++v, at += 2)
                matching +=
                    std::abs(placed[d][v].X - points[at]) < 1e-4f && std::abs(placed[d][v].Y - points[at + 1]) < 1e-4f;
        state.counters["vertices_as_placed"] = double(matching) / double(w.vertices);
    }
    state.counters["ns_per_drawable"] = benchmark::Counter(
        1e-9 * drawables, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ComputeFloor)->Arg(1)->Arg(10)->Arg(100)->Unit(benchmark::kMicrosecond);

// The read floor: one pass reading the same number of bytes, summed into independent accumulators
// that stay in registers, so it runs at the speed the caches and memory deliver. It is built
// twice: for the baseline instruction set (16-byte vectors) and for AVX2 (32-byte vectors),
// the set the update's own kernels are cloned for; the update is measured against the one
// this processor runs. The sum is made in a function of its own with the accumulators as
// locals: vector objects that live across the benchmark loop would be kept on the stack.
typedef float Lanes4 __attribute__((vector_size(16)));
typedef float Lanes8 __attribute__((vector_size(32)));
// The same lanes read straight from the keyform-sized buffer.
typedef float Lanes4In __attribute__((vector_size(16), aligned(4), may_alias));
typedef float Lanes8In __attribute__((vector_size(32), aligned(4), may_alias));

__attribute__((noinline)) float readPassBaseline(const float* data, std::size_t floats)
{
    Lanes4 a{}, b{}, c{}, d{}, e{}, f{}, g{}, h{};
    for (std::size_t i = 0; i + 32 <= floats; i += 32) {
        const auto* v = reinterpret_cast<const Lanes4In*>(data + i);
        a += v[0];
        b += v[1];
        c += v[2];
        d += v[3];
        e += v[4];
        f += v[5];
        g += v[6];
        h += v[7];
    }
    const Lanes4 sum = ((a + b) + (c + d)) + ((e + f) + (g + h));
    return sum[0] + sum[1] + sum[2] + sum[3];
}

__attribute__((noinline, target("avx2"))) float readPassAvx2(const float* data, std::size_t floats)
{
    Lanes8 a{}, b{}, c{}, d{}, e{}, f{}, g{}, h{};
    for (std::size_t i = 0; i + 64 <= floats; i += 64) {
        const auto* v = reinterpret_cast<const Lanes8In*>(data + i);
        a += v[0];
        b += v[1];
        c += v[2];
        d += v[3];
        e += v[4];
        f += v[5];
        g += v[6];
        h += v[7];
    }
    const Lanes8 sum = ((a + b) + (c + d)) + ((e + f) + (g + h));
    float total = 0.0f;
    for (int k = 0; k < 8; ++k)
        total += sum[k];
    return total;
}

void readPass(benchmark::State& state, float (*pass)(const float*, std::size_t))
{
    const double bytes = makeWorkload(static_cast<int>(state.range(0))).keyformBytesPerUpdate;
    // Whole blocks of 64 floats, at least the bytes the update mixes.
    const std::size_t floats = (static_cast<std::size_t>(bytes) / sizeof(float) + 63) / 64 * 64;
    moc3::AlignedBuffer data(floats * sizeof(float));
    auto* values = reinterpret_cast<float*>(data.data());
    for (std::size_t i = 0; i < floats; ++i)
        values[i] = 1.0f;
    for (auto _ : state)
        benchmark::DoNotOptimize(pass(values, floats));
    state.counters["keyform_bytes_per_s"] = benchmark::Counter(bytes, benchmark::Counter::kIsIterationInvariantRate);
}

void BM_ReadPassBaseline(benchmark::State& state)
{
    readPass(state, readPassBaseline);
}
BENCHMARK(BM_ReadPassBaseline)->Arg(1)->Arg(10)->Arg(100)->Unit(benchmark::kMicrosecond);

void BM_ReadPassAvx2(benchmark::State& state)
{
    if (!__builtin_cpu_supports("avx2")) {
        state.SkipWithError("this processor has no AVX2");
        return;
    }
    readPass(state, readPassAvx2);
}
BENCHMARK(BM_ReadPassAvx2)->Arg(1)->Arg(10)->Arg(100)->Unit(benchmark::kMicrosecond);

// The floor this benchmark used to report, kept to show how far it flattered the update: eight
// lanes of a 32-byte vector type built for the baseline instruction set, four accumulators
// that live across the benchmark loop. The compiler keeps them on the stack, so every addition
// stores and reloads one; it runs at a fraction of the register-held passes above.
typedef float SpilledLanes __attribute__((vector_size(32)));

void BM_ReadPassSpilled(benchmark::State& state)
{
    const double bytes = makeWorkload(static_cast<int>(state.range(0))).keyformBytesPerUpdate;
    const std::size_t blocks = static_cast<std::size_t>(bytes / sizeof(SpilledLanes) + 4) / 4 * 4;
    std::vector<SpilledLanes> data(blocks);
    for (SpilledLanes& lanes : data)
        lanes = SpilledLanes{} + 1.0f;
    for (auto _ : state) {
        SpilledLanes a{}, b{}, c{}, d{};
        for (std::size_t i = 0; i < blocks; i += 4) {
            a += data[i];
            b += data[i + 1];
            c += data[i + 2];
            d += data[i + 3];
        }
        SpilledLanes sum = a + b + c + d;
        benchmark::DoNotOptimize(sum);
    }
    state.counters["keyform_bytes_per_s"] = benchmark::Counter(bytes, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_ReadPassSpilled)->Arg(1)->Arg(10)->Arg(100)->Unit(benchmark::kMicrosecond);

void BM_CopyPass(benchmark::State& state)
{
    const double bytes = makeWorkload(static_cast<int>(state.range(0))).keyformBytesPerUpdate;
    std::vector<std::uint8_t> from(static_cast<std::size_t>(bytes), 1), to(static_cast<std::size_t>(bytes));
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), from.size());
        benchmark::ClobberMemory();
    }
    state.counters["keyform_bytes_per_s"] = benchmark::Counter(bytes, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_CopyPass)->Arg(1)->Arg(10)->Arg(100)->Unit(benchmark::kMicrosecond);

} // namespace
