// What updates put out, bit for bit, recorded for writer-made models over a run of parameter
// settings. The update's kernels are tuned for speed, and every such change must leave each
// vertex, opacity, order and colour exactly as it was; a digest per update shows at which
// update of which model the first bit moved.

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

#include "ModelTestSupport.h"

namespace {

namespace moc3 = viza::moc3;
using coretest::LoadedModel;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// FNV-1a over 32-bit words; every NaN counts as the same word, since which NaN an operation
// hands on is the processor's choice, not the model's.
class Digest
{
public:
    void add(std::uint32_t word)
    {
        for (int b = 0; b < 4; ++b) {
            m_hash ^= (word >> (8 * b)) & 0xFFu;
            m_hash *= 0x100000001B3ull;
        }
    }
    void add(float value) { add(value != value ? 0x7FC00000u : std::bit_cast<std::uint32_t>(value)); }
    void add(std::int32_t value) { add(static_cast<std::uint32_t>(value)); }
    std::uint64_t value() const { return m_hash; }

private:
    std::uint64_t m_hash = 0xCBF29CE484222325ull;
};

// Everything an update writes that a renderer reads.
std::uint64_t digestOf(mvxModelHandle model, int version)
{
    Digest digest;
    const std::int32_t drawables = mvxGetDrawableCount(model);
    const std::int32_t* vertexCounts = mvxGetDrawableVertexCounts(model);
    const mvxVector2* const* positions = mvxGetDrawableVertexPositions(model);
    for (std::int32_t d = 0; d < drawables; ++d) {
        for (std::int32_t v = 0; v < vertexCounts[d]; ++v) {
            digest.add(positions[d][v].X);
            digest.add(positions[d][v].Y);
        }
        digest.add(mvxGetDrawableOpacities(model)[d]);
        digest.add(mvxGetDrawableDrawOrders(model)[d]);
        digest.add(mvxGetRenderOrders(model)[d]);
        digest.add(static_cast<std::uint32_t>(mvxGetDrawableDynamicFlags(model)[d]));
        for (const mvxVector4* colors : {mvxGetDrawableMultiplyColors(model), mvxGetDrawableScreenColors(model)}) {
            const mvxVector4& c = colors[d];
            for (float channel : {c.X, c.Y, c.Z, c.W})
                digest.add(channel);
        }
    }
    for (std::int32_t p = 0; p < mvxGetPartCount(model); ++p)
        digest.add(mvxGetPartOpacities(model)[p]);
    if (version >= 6) {
        for (std::int32_t o = 0; o < mvxGetOffscreenCount(model); ++o) {
            digest.add(mvxGetOffscreenOpacities(model)[o]);
            digest.add(mvxGetRenderOrders(model)[drawables + o]);
            for (const mvxVector4* colors :
                 {mvxGetOffscreenMultiplyColors(model), mvxGetOffscreenScreenColors(model)}) {
                const mvxVector4& c = colors[o];
                for (float channel : {c.X, c.Y, c.Z, c.W})
                    digest.add(channel);
            }
        }
    }
    return digest.value();
}

// Each update sets every parameter to a fraction of its range (outside [0, 1] lies outside
// the range; NaN is passed on as it is), the same fractions for every model. Rows repeat the
// last one, change a single parameter, land on keys and go past the ends.
const std::vector<std::vector<float>> kSettings = {
    {0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.0f, 0.5f},         {0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.0f, 0.5f},
    {0.65f, 0.66f, 0.25f, 0.7f, 0.28f, 0.5f, 0.1f},     {0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f},
    {0.9995f, 0.98f, 1.0f, 0.5f, 2.01f, 1.0f, 1.0f},    {0.3f, 0.4375f, 0.6f, 0.2f, -0.11f, 0.25f, 0.75f},
    {3.0f, -1.5f, 2.0f, -1.0f, 0.5f, 4.0f, -2.0f},      {0.75f, -1.5f, 2.0f, -1.0f, 0.5f, 4.0f, -2.0f},
    {0.125f, 0.875f, 0.33f, 0.97f, 0.61f, 0.8f, 0.45f}, {kNaN, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f},
    {0.42f, 0.21f, 0.84f, 0.63f, 0.05f, 0.66f, 0.99f},
};

std::vector<std::uint64_t> digestsOfRun(const moc3::Model& description, int version)
{
    LoadedModel loaded(description, {.version = version, .dropUnsupported = true});
    mvxModelHandle model = loaded.model();
    std::vector<std::uint64_t> digests;
    if (!model)
        return digests;
    const std::int32_t count = mvxGetParameterCount(model);
    const float* minimum = mvxGetParameterMinimumValues(model);
    const float* maximum = mvxGetParameterMaximumValues(model);
    float* values = mvxGetParameterValues(model);
    for (const std::vector<float>& fractions : kSettings) {
        for (std::int32_t p = 0; p < count; ++p) {
            const float f = fractions[static_cast<std::size_t>(p) % fractions.size()];
            values[p] = minimum[p] + (maximum[p] - minimum[p]) * f;
        }
        mvxUpdateModel(model);
        digests.push_back(digestOf(model, version));
        mvxResetDrawableDynamicFlags(model);
    }
    return digests;
}

// Points of a mesh over and around its deformer's unit square: a grid of them from -0.6 to
// 1.6 (inside the grid, on its lines and in the band), then a few far out.
std::vector<float> spreadPoints(int side, float dx)
{
    std::vector<float> points;
    for (int r = 0; r < side; ++r)
        for (int c = 0; c < side; ++c)
            points.insert(points.end(), {-0.6f + 2.2f * c / (side - 1) + dx, -0.6f + 2.2f * r / (side - 1)});
    for (const auto& [x, y] : {std::pair{-3.0f, 0.5f}, std::pair{4.0f, -2.5f}, std::pair{0.5f, 7.0f}})
        points.insert(points.end(), {x + dx, y});
    return points;
}

moc3::ArtMesh spreadMesh(const std::string& id, const std::string& deformer, int side, moc3::Axes axes,
                         float scale = 1.0f)
{
    moc3::ArtMesh mesh;
    mesh.id = id;
    mesh.parentPart = "Body";
    mesh.parentDeformer = deformer;
    const std::size_t vertices = static_cast<std::size_t>(side * side + 3);
    mesh.uvs.assign(2 * vertices, 0.25f);
    for (std::size_t v = 0; v + 2 < vertices; ++v)
        mesh.triangles.insert(mesh.triangles.end(), {std::uint16_t(v), std::uint16_t(v + 1), std::uint16_t(v + 2)});
    std::size_t combinations = 1;
    for (const moc3::KeyAxis& axis : axes)
        combinations *= axis.keys.size();
    for (std::size_t k = 0; k < combinations; ++k) {
        moc3::ArtMeshKeyform keyform;
        keyform.opacity = 1.0f - 0.07f * static_cast<float>(k);
        keyform.drawOrder = 480.0f + 3.0f * static_cast<float>(k);
        keyform.positions = spreadPoints(side, 0.013f * static_cast<float>(k));
        for (float& p : keyform.positions)
            p *= scale;
        keyform.multiply = {1.0f - 0.03f * k, 0.9f, 1.0f};
        keyform.screen = {0.02f * k, 0.0f, 0.1f};
        mesh.keyforms.push_back(keyform);
    }
    mesh.axes = std::move(axes);
    return mesh;
}

// A grid that is not affine, so every formula of the warp shows; `k` varies it by keyform.
std::vector<float> wavyGrid(int columns, int rows, float k, float scale = 1.0f)
{
    std::vector<float> grid;
    for (int r = 0; r <= rows; ++r)
        for (int c = 0; c <= columns; ++c) {
            const float x = static_cast<float>(c) / columns, y = static_cast<float>(r) / rows;
            grid.insert(grid.end(), {scale * (x + 0.04f * std::sin(5.0f * y + k + c)),
                                     scale * (y + 0.05f * std::cos(3.0f * x - k * r))});
        }
    return grid;
}

moc3::WarpDeformer wavyWarp(const std::string& id, const std::string& parent, int columns, int rows, bool bilinear,
                            moc3::Axes axes, float scale = 1.0f)
{
    moc3::WarpDeformer warp{.id = id,
                            .parentPart = "Body",
                            .parentDeformer = parent,
                            .rows = rows,
                            .columns = columns,
                            .bilinear = bilinear};
    std::size_t combinations = 1;
    for (const moc3::KeyAxis& axis : axes)
        combinations *= axis.keys.size();
    for (std::size_t k = 0; k < combinations; ++k) {
        moc3::WarpKeyform keyform{.opacity = 1.0f - 0.1f * k, .grid = wavyGrid(columns, rows, 0.3f * k, scale)};
        keyform.multiply = {1.0f, 1.0f - 0.05f * k, 0.95f};
        keyform.screen = {0.0f, 0.03f * k, 0.0f};
        warp.keyforms.push_back(keyform);
    }
    warp.axes = std::move(axes);
    return warp;
}

// A rig of nested deformers: warps in warps and rotations both ways round, grids in both
// styles and one too large for the banded table, meshes mixed over one to three parameters
// (up to sixteen combinations), with long and short point lists, blend shapes and a glue.
moc3::Model nestedRig()
{
    moc3::Model m;
    m.canvas.flags = 0x00;
    m.parameters = {
        {.id = "A", .minimum = -1, .maximum = 1},
        {.id = "B", .minimum = -30, .maximum = 30},
        {.id = "C", .minimum = 0, .maximum = 1},
        {.id = "D", .minimum = 0, .maximum = 1, .defaultValue = 0.5f},
        {.id = "E", .minimum = 0, .maximum = 360, .repeat = true},
        {.id = "S", .minimum = 0, .maximum = 1, .blendShape = true},
        {.id = "F", .minimum = -10, .maximum = 10},
    };
    const moc3::KeyAxis a{"A", {-1, 0, 1}}, b{"B", {-30, 0, 30}}, c{"C", {0, 1}}, d{"D", {0, 0.5f, 1}};
    const moc3::KeyAxis e{"E", {0, 120, 240, 360}}, f{"F", {-10, -2, 10}};
    m.parts.push_back({.id = "Root"});
    m.parts.push_back({.id = "Body", .parent = "Root", .axes = {c}, .keyforms = {{500.0f}, {520.0f}}});

    m.deformers.push_back(wavyWarp("WarpBody", "", 4, 4, true, {a}));
    moc3::RotationDeformer turn{
        .id = "TurnHead", .parentPart = "Body", .parentDeformer = "WarpBody", .baseAngle = 5.0f, .axes = {b}};
    turn.keyforms = {{.angle = -15, .originX = 0.5f, .originY = 0.3f, .scale = 0.9f},
                     {.opacity = 0.8f, .angle = 0, .originX = 0.52f, .originY = 0.3f, .scale = 1.0f},
                     {.angle = 15, .originX = 0.55f, .originY = 0.28f, .scale = 1.1f, .reflectX = true}};
    m.deformers.push_back(turn);
    m.deformers.push_back(wavyWarp("WarpFace", "TurnHead", 3, 5, false, {a, c}, 0.3f));
    moc3::RotationDeformer eye{.id = "TurnEye", .parentPart = "Body", .parentDeformer = "WarpFace", .axes = {d}};
    eye.keyforms = {{.angle = -40, .originX = 0.4f, .originY = 0.6f, .scale = 0.5f},
                    {.angle = 0, .originX = 0.4f, .originY = 0.6f, .scale = 0.5f, .reflectY = true},
                    {.angle = 70, .originX = 0.45f, .originY = 0.62f, .scale = 0.6f}};
    m.deformers.push_back(eye);
    moc3::WarpDeformer top = wavyWarp("WarpTop", "", 6, 6, false, {c, d}, 2.0f);
    moc3::BlendShape<moc3::WarpKeyform> lift{.parameter = "S", .keys = {0, 1}};
    lift.keyforms.resize(2);
    for (moc3::WarpKeyform& keyform : lift.keyforms) {
        keyform.grid.assign(2 * 49, 0.0f);
        keyform.opacity = 0.0f;
        keyform.multiply = {0, 0, 0};
    }
    for (std::size_t i = 1; i < lift.keyforms[1].grid.size(); i += 6)
        lift.keyforms[1].grid[i] = -0.1f;
    top.blendShapes.push_back(lift);
    m.deformers.push_back(top);
    m.deformers.push_back(wavyWarp("WarpLarge", "", 34, 34, true, {e}));
    m.deformers.push_back(wavyWarp("WarpInTurn", "TurnHead", 2, 2, true, {f}, 0.2f));

    m.artMeshes.push_back(spreadMesh("Body1", "WarpBody", 10, {a}));
    m.artMeshes.push_back(spreadMesh("Face3", "WarpFace", 9, {a, c, d}));
    m.artMeshes.push_back(spreadMesh("Head1", "TurnHead", 8, {b}, 0.2f));
    m.artMeshes.push_back(spreadMesh("Eye1", "TurnEye", 1, {d}, 0.1f));
    m.artMeshes.push_back(spreadMesh("FaceFew", "WarpFace", 1, {c}));
    moc3::ArtMesh free = spreadMesh("Free1", "", 7, {c}, 100.0f);
    moc3::BlendShape<moc3::ArtMeshKeyform> push{.parameter = "S", .keys = {0, 1}};
    push.keyforms.resize(2);
    for (moc3::ArtMeshKeyform& keyform : push.keyforms) {
        keyform.positions.assign(free.keyforms[0].positions.size(), 0.0f);
        keyform.opacity = 0.0f;
        keyform.drawOrder = 0.0f;
        keyform.multiply = {0, 0, 0};
    }
    for (std::size_t i = 0; i < push.keyforms[1].positions.size(); i += 2)
        push.keyforms[1].positions[i] = 3.0f + 0.01f * static_cast<float>(i);
    push.keyforms[1].drawOrder = 11.0f;
    free.blendShapes.push_back(push);
    m.artMeshes.push_back(free);
    m.artMeshes.push_back(spreadMesh("Top2", "WarpTop", 8, {a, b}));
    m.artMeshes.push_back(spreadMesh("Large1", "WarpLarge", 9, {a}));
    m.artMeshes.push_back(spreadMesh("InTurn4", "WarpInTurn", 6, {a, c, d, f}));
    m.glues.push_back({.id = "Seam",
                       .meshA = "Body1",
                       .meshB = "Top2",
                       .points = {{.vertexA = 3, .weightA = 0.3f, .vertexB = 5, .weightB = 0.7f},
                                  {.vertexA = 40, .weightA = 0.5f, .vertexB = 41, .weightB = 0.5f}},
                       .axes = {c},
                       .keyforms = {{0.0f}, {0.8f}}});
    return m;
}

// The shapes of the update benchmark's character-sized block: a 4 x 4 warp and a rotation
// under it per ten meshes of 36 vertices, mixed over one or two parameters of three keys.
moc3::Model benchmarkBlock()
{
    moc3::Model m;
    m.parts.push_back({.id = "Body"});
    const std::vector<float> keys = {-1.0f, 0.0f, 1.0f};
    for (int p = 0; p < 12; ++p)
        m.parameters.push_back({.id = "P" + std::to_string(p), .minimum = -1, .maximum = 1});
    for (int g = 0; g < 2; ++g) {
        const std::string gs = std::to_string(g);
        moc3::WarpDeformer warp{.id = "Warp" + gs,
                                .parentPart = "Body",
                                .rows = 4,
                                .columns = 4,
                                .bilinear = true,
                                .axes = {{"P" + gs, keys}}};
        for (float dx : keys)
            warp.keyforms.push_back({.grid = wavyGrid(4, 4, dx)});
        m.deformers.push_back(warp);
        moc3::RotationDeformer turn{.id = "Turn" + gs,
                                    .parentPart = "Body",
                                    .parentDeformer = "Warp" + gs,
                                    .axes = {{"P" + std::to_string(g + 2), keys}}};
        for (float angle : keys)
            turn.keyforms.push_back({.angle = 10.0f * angle, .originX = 0.5f, .originY = 0.5f});
        m.deformers.push_back(turn);
        for (int i = 0; i < 10; ++i) {
            moc3::Axes axes = {{"P" + std::to_string(4 + i % 8), keys}};
            if (i % 3 == 0)
                axes.push_back({"P" + gs, keys});
            moc3::ArtMesh mesh = spreadMesh("Mesh" + std::to_string(i) + "_" + gs, i % 2 ? "Turn" + gs : "Warp" + gs, 6,
                                            axes, i % 2 ? 0.3f : 1.0f);
            m.artMeshes.push_back(mesh);
        }
    }
    return m;
}

// Meshes that lie inside their warps' grids as a whole, chunk by chunk (long meshes go through
// in chunks of points), or in some chunks only.
moc3::Model insideMeshes()
{
    moc3::Model m;
    m.parameters = {{.id = "A", .minimum = -1, .maximum = 1}, {.id = "C", .minimum = 0, .maximum = 1}};
    const moc3::KeyAxis a{"A", {-1, 0, 1}}, c{"C", {0, 1}};
    m.parts.push_back({.id = "Body"});
    m.deformers.push_back(wavyWarp("Smooth", "", 4, 4, true, {a}));
    m.deformers.push_back(wavyWarp("Facets", "", 3, 5, false, {a, c}));
    // `points` points inside the unit square, those from `outsideFrom` on moved out to the right.
    const auto mesh = [](const std::string& id, const std::string& warp, int points, int outsideFrom) {
        moc3::ArtMesh mesh;
        mesh.id = id;
        mesh.parentPart = "Body";
        mesh.parentDeformer = warp;
        mesh.uvs.assign(2 * static_cast<std::size_t>(points), 0.5f);
        mesh.triangles = {0, 1, 2};
        for (int k = 0; k < 2; ++k) {
            moc3::ArtMeshKeyform keyform;
            for (int i = 0; i < points; ++i) {
                const float x = 0.01f + 0.98f * static_cast<float>((i * 37 + 11 * k) % 97) / 96.0f;
                const float y = 0.02f + 0.97f * static_cast<float>((i * 53 + 5 * k) % 89) / 88.0f;
                keyform.positions.insert(keyform.positions.end(), {i >= outsideFrom ? x + 1.5f : x, y});
            }
            mesh.keyforms.push_back(keyform);
        }
        mesh.axes = {{"C", {0, 1}}};
        return mesh;
    };
    m.artMeshes.push_back(mesh("SmoothShort", "Smooth", 21, 1000));
    m.artMeshes.push_back(mesh("SmoothLong", "Smooth", 150, 1000));
    m.artMeshes.push_back(mesh("FacetsLong", "Facets", 100, 1000));
    m.artMeshes.push_back(mesh("FacetsSecondChunkOut", "Facets", 100, 90));
    m.artMeshes.push_back(mesh("SmoothFirstChunkOut", "Smooth", 100, 63));
    return m;
}

std::string hexList(const std::vector<std::uint64_t>& digests)
{
    std::string text;
    for (std::uint64_t d : digests) {
        char word[24];
        std::snprintf(word, sizeof word, "0x%016llXull, ", static_cast<unsigned long long>(d));
        text += word;
    }
    return text;
}

struct RecordedRun
{
    const char* what;
    moc3::Model (*model)();
    int version;
    std::vector<std::uint64_t> digests;
};

void expectRecorded(const RecordedRun& run)
{
    SCOPED_TRACE(std::string(run.what) + ", version " + std::to_string(run.version));
    const std::vector<std::uint64_t> digests = digestsOfRun(run.model(), run.version);
    ASSERT_EQ(digests.size(), kSettings.size());
    ASSERT_EQ(run.digests.size(), kSettings.size()) << "now: " << hexList(digests);
    for (std::size_t u = 0; u < digests.size(); ++u) {
        if (digests[u] != run.digests[u]) {
            ADD_FAILURE() << "update " << u << " puts out other bits; now: " << hexList(digests);
            return;
        }
    }
}

TEST(RecordedOutputs, TheSampleModelOfEveryVersion)
{
    const RecordedRun runs[] = {
        {"sample",
         [] { return moc3::sampleModel(1); },
         1,
         {0xB8ED78FE5234A674ull, 0x95C44C6FF93B93A4ull, 0x94D4CC2CFC896C7Dull, 0xE79F97F5752FFE46ull,
          0xE0C3F160F773CBA0ull, 0x40084F3E387D57FAull, 0x552D81F619304D9Dull, 0x4235E7CB0FBD597Eull,
          0x539DA0507A1CED16ull, 0xC45515ACAD72C025ull, 0xEA54805FAFCDDDE9ull}},
        {"sample",
         [] { return moc3::sampleModel(2); },
         2,
         {0x8900BE71EDBBB738ull, 0xC38D4B2410A2BDB8ull, 0xADB0EBB715B32377ull, 0xC133E650BE7A28EBull,
          0x0349A256E39B59BBull, 0x83195045A477ABB7ull, 0x87139F1EAE3299EFull, 0x3D1A43AD582A62FFull,
          0x4C752A415588DBAEull, 0xCBEB2DE74E01E3CDull, 0x2F2DCEF8A55BB762ull}},
        {"sample",
         [] { return moc3::sampleModel(3); },
         3,
         {0x8900BE71EDBBB738ull, 0xC38D4B2410A2BDB8ull, 0xADB0EBB715B32377ull, 0xC133E650BE7A28EBull,
          0x0349A256E39B59BBull, 0x83195045A477ABB7ull, 0x87139F1EAE3299EFull, 0x3D1A43AD582A62FFull,
          0x4C752A415588DBAEull, 0xCBEB2DE74E01E3CDull, 0x2F2DCEF8A55BB762ull}},
        {"sample",
         [] { return moc3::sampleModel(4); },
         4,
         {0xB40EB38E965FDE39ull, 0xFCB330B39B23F44Dull, 0x64EAA26A29C186E7ull, 0x9B3671CB74008CA1ull,
          0x11D20D67B4825DF1ull, 0x580A1FE1DAFFA179ull, 0xB66A3EE3E68671D1ull, 0x3DA9C2D0CA43732Dull,
          0x4FA6C8463D8F8961ull, 0xEDEE0E18488807B5ull, 0x43567E6FF20278F9ull}},
        {"sample",
         [] { return moc3::sampleModel(5); },
         5,
         {0xDAF1F29F4ED19C37ull, 0x755FFCD9C61E6E4Bull, 0x1684BE2EA1951B34ull, 0x9B3671CB74008CA1ull,
          0x2EF75547B9CF17CCull, 0x6F123D717BE19FF4ull, 0xB66A3EE3E68671D1ull, 0x3DA9C2D0CA43732Dull,
          0x76E135B009EC1D2Aull, 0x4B3B33EB6C1CC51Dull, 0xBE1BDB780364B265ull}},
        {"sample",
         [] { return moc3::sampleModel(6); },
         6,
         {0x85B95957FDE0AEC9ull, 0x116F7D6F8810317Dull, 0xF7B489AEC9257109ull, 0x0CC65E84FC71469Dull,
          0x83AE5F02BEAD2424ull, 0xA1C2795C461373C0ull, 0xAFF680C8E179D889ull, 0xBD3D759ABCCC9F4Dull,
          0x54BAB98C77300562ull, 0x431D98242D199E3Full, 0xADEB86A649A6C464ull}},
    };
    for (const RecordedRun& run : runs)
        expectRecorded(run);
}

TEST(RecordedOutputs, NestedDeformersAndMixesOfUpToSixteenCombinations)
{
    const RecordedRun runs[] = {
        {"nested rig",
         nestedRig,
         3,
         {0x99A5B7DD6689B6D9ull, 0xD34177BCBC221C23ull, 0xFD99D3B785981BD4ull, 0x7E8D2381997A12EAull,
          0xD8D18604E549CD8Eull, 0x16987341E7D4844Full, 0x5E20D23D3D5C6628ull, 0x91A7369AD37DF992ull,
          0xAC14EC7A5BDF46C4ull, 0x47423DCFFA07D2A9ull, 0x4E71F7C6966B934Aull}},
        {"nested rig",
         nestedRig,
         4,
         {0x4C34984BA6A83E40ull, 0x88C6C556A09B2D6Aull, 0x0B40A2AF73EA8108ull, 0x4312A681279FD472ull,
          0x66ABF36363E056FEull, 0x9F16BEB78C777E47ull, 0xF8AA8D3DC0DAC0BAull, 0x3637C3AE2E22E35Aull,
          0xF121EDB3D120A171ull, 0xDA71A37EC1500A6Bull, 0xC656F58469968D8Dull}},
        {"nested rig",
         nestedRig,
         5,
         {0x4C34984BA6A83E40ull, 0x88C6C556A09B2D6Aull, 0x47FD9313CD7BC70Dull, 0x89AD216F39E6C4FAull,
          0x540E09E4865DED47ull, 0x08E1482E4AB7D4ADull, 0xA4A7183895CB421Bull, 0x969E52C188E4CEAFull,
          0x42EE5904D477D5C9ull, 0x0DF37AD478C73D1Cull, 0xAB13FE7D07687E12ull}},
        {"nested rig, y kept",
         [] {
             moc3::Model m = nestedRig();
             m.canvas.flags = 0x01;
             return m;
         },
         5,
         {0x80FD17F8ABC02F40ull, 0x606F06969A145C6Aull, 0x66FDFDAEFCFC960Dull, 0x13D80B3F95659FFAull,
          0xB0640318498E4D47ull, 0xAAD63C96484133ADull, 0x7A85BB936A30E01Bull, 0x9BEB58BBB76443AFull,
          0x7EE37B4A83922FC9ull, 0xE0CEE69681074B1Cull, 0x9B325588BB5BF012ull}},
        {"nested rig without the glue",
         [] {
             moc3::Model m = nestedRig();
             m.glues.clear();
             return m;
         },
         5,
         {0x76712246A7DBCE0Bull, 0x3E8D040D72915679ull, 0x208720A92DBF42F5ull, 0x89AD216F39E6C4FAull,
          0x6FF5EB22E4A7C755ull, 0xE6B31FF7DB9CE402ull, 0xAD952D6EA0C86F7Eull, 0xC8520F5721893572ull,
          0xC9F910DBE3AC2C69ull, 0xAD14275F01A538DAull, 0x51045B8F221218D5ull}},
        {"meshes inside their warps",
         insideMeshes,
         4,
         {0x06DAC222710CA78Cull, 0x15CB8FCA06E3EC52ull, 0xA31BB96CF29758C7ull, 0x30E312A66F1F8FD0ull,
          0x292F08E6B6DA0B9Bull, 0xC695047B63BEE76Eull, 0x95DE9A06D5E7D25Full, 0x08FC52F428BB9972ull,
          0xB395FD0B81008D07ull, 0x08AA21ECAFE32D6Cull, 0x1F2775FA62400245ull}},
        {"benchmark block",
         benchmarkBlock,
         4,
         {0x6F7BD46D47CC00E0ull, 0xFA480978F47138E8ull, 0x74BE091F32428CFCull, 0xE17C3DA2EC622A7Cull,
          0x1E22EE49A7F5592Dull, 0x2415331E0A42395Cull, 0xA89D1C1CEA6B48ADull, 0xDA55AEA1803A0319ull,
          0x4AA1FD249E8CB925ull, 0xF48F680A42810BBDull, 0xDE521241346701C8ull}},
    };
    for (const RecordedRun& run : runs)
        expectRecorded(run);
}

} // namespace
