// Cost of one model update on writer-made models of three sizes, with the keyform bytes the
// update mixes, beside real read passes over the same number of bytes: a vectorised sum with
// independent accumulators held in registers (baseline and AVX2, the update's own set), and a
// copy. (A serial chain of additions, or accumulators spilled to the stack, runs at a fraction
// of memory speed and would flatter the update; the spilled pass this benchmark once used as
// its floor is kept beside them for comparison.)

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <numeric>
#include <string>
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

// The floor: one pass reading the same number of bytes, summed into independent accumulators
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
