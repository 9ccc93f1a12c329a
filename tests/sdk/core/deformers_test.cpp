// Vertex positions through warp and rotation deformers, alone and nested, against values
// worked out by hand. The canvas keeps y as stored, so results are the deformers' own.

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "MocTestSupport.h"
#include "ModelTestSupport.h"

namespace {

namespace moc3 = viza::moc3;
using coretest::LoadedModel;

struct Point {
    float x, y;
};

constexpr float kTolerance = 1e-4f;

// A mesh with one vertex per point, under the given deformer.
moc3::ArtMesh meshOf(const std::string& id, const std::string& deformer, const std::vector<Point>& points)
{
    moc3::ArtMesh mesh;
    mesh.id = id;
    mesh.parentPart = "Root";
    mesh.parentDeformer = deformer;
    moc3::ArtMeshKeyform keyform;
    for (const Point& p : points) {
        keyform.positions.insert(keyform.positions.end(), {p.x, p.y});
        mesh.uvs.insert(mesh.uvs.end(), {0.0f, 0.0f});
    }
    mesh.triangles = {0, 0, 0};
    mesh.keyforms.push_back(keyform);
    return mesh;
}

moc3::Model baseModel()
{
    moc3::Model model;
    model.canvas.flags = 0x01; // keep y
    model.parts.push_back({.id = "Root"});
    return model;
}

moc3::WarpDeformer warpOf(const std::string& id, int columns, int rows, std::vector<float> grid, bool bilinear = false,
                          const std::string& parent = "")
{
    moc3::WarpDeformer warp{.id = id, .parentPart = "Root", .parentDeformer = parent, .rows = rows,
                            .columns = columns, .bilinear = bilinear};
    warp.keyforms.push_back({.grid = std::move(grid)});
    return warp;
}

moc3::RotationDeformer rotationOf(const std::string& id, float angle, Point origin, float scale,
                                  const std::string& parent = "", bool reflectX = false)
{
    moc3::RotationDeformer rotation{.id = id, .parentPart = "Root", .parentDeformer = parent};
    rotation.keyforms.push_back(
        {.angle = angle, .originX = origin.x, .originY = origin.y, .scale = scale, .reflectX = reflectX});
    return rotation;
}

void expectVertices(const LoadedModel& loaded, std::int32_t drawable, const std::vector<Point>& expected)
{
    const auto vertices = loaded.vertices(drawable);
    ASSERT_EQ(vertices.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(vertices[i].X, expected[i].x, kTolerance);
        EXPECT_NEAR(vertices[i].Y, expected[i].y, kTolerance);
    }
}

// One cell with corners (0,0), (4,0), (0,2), (6,4): not affine, so every rule shows. Its
// affine extension is T(x, y) = (-0.5, -0.5) + x (5, 1) + y (1, 3).
const std::vector<float> kSkewedCell = {0, 0, 4, 0, 0, 2, 6, 4};

struct WarpCase {
    const char* where;
    Point in;
    Point out;
};

TEST(WarpDeformer, OneCellInsideOnTheBorderInTheBandAndFarAway)
{
    const WarpCase cases[] = {
        {"lower triangle", {0.25f, 0.5f}, {1.0f, 1.0f}},
        {"upper triangle", {0.75f, 0.5f}, {3.5f, 1.5f}},
        {"right border", {1.0f, 0.5f}, {5.0f, 2.0f}},
        {"right band, lower triangle", {2.0f, 0.5f}, {10.25f, 3.25f}},
        {"right band, upper triangle", {2.5f, 0.5f}, {12.625f, 3.625f}},
        {"corner band", {-1.0f, -1.0f}, {-6.5f, -4.5f}},
        {"band below", {0.5f, 2.0f}, {4.25f, 6.25f}},
        {"x = 3 uses the affine map", {3.0f, 0.5f}, {15.0f, 4.0f}},
        {"far away", {4.0f, 0.5f}, {20.0f, 5.0f}},
    };
    moc3::Model model = baseModel();
    model.deformers.push_back(warpOf("Warp", 1, 1, kSkewedCell));
    std::vector<Point> in;
    std::vector<Point> out;
    for (const WarpCase& c : cases) {
        in.push_back(c.in);
        out.push_back(c.out);
    }
    model.artMeshes.push_back(meshOf("Mesh", "Warp", in));
    LoadedModel loaded(model, {.version = 2});
    const auto vertices = loaded.vertices(0);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].where);
        EXPECT_NEAR(vertices[i].X, cases[i].out.x, kTolerance);
        EXPECT_NEAR(vertices[i].Y, cases[i].out.y, kTolerance);
    }
}

TEST(WarpDeformer, BilinearCellAndVersionOneWithoutTheFlag)
{
    moc3::Model model = baseModel();
    model.deformers.push_back(warpOf("Warp", 1, 1, kSkewedCell, true));
    model.artMeshes.push_back(meshOf("Mesh", "Warp", {{0.75f, 0.5f}, {2.0f, 0.5f}}));
    // The band keeps its two triangles whatever the flag.
    expectVertices(LoadedModel(model, {.version = 2}), 0, {{3.75f, 1.75f}, {10.25f, 3.25f}});
    expectVertices(LoadedModel(model, {.version = 1, .dropUnsupported = true}), 0, {{3.5f, 1.5f}, {10.25f, 3.25f}});
}

TEST(WarpDeformer, TwoByTwoGridPicksTheCellOfEachPoint)
{
    // Points (c, r) for c, r in 0..2, with the middle one moved to (1.5, 1).
    moc3::Model model = baseModel();
    model.deformers.push_back(warpOf("Warp", 2, 2, {0, 0, 1, 0, 2, 0, 0, 1, 1.5f, 1, 2, 1, 0, 2, 1, 2, 2, 2}));
    model.artMeshes.push_back(meshOf("Mesh", "Warp", {{0.25f, 0.25f}, {0.4f, 0.4f}, {0.75f, 0.75f}, {0.6f, 0.6f}}));
    expectVertices(LoadedModel(model, {.version = 2}), 0, {{0.5f, 0.5f}, {1.1f, 0.8f}, {1.5f, 1.5f}, {1.5f, 1.2f}});
}

// A grid laid out by an affine map maps every point by that map, inside the grid, in the band
// and beyond it, cell by cell or bilinearly. Many points in a mixed order, in two meshes, with
// y kept or turned down, show that each point is mapped as itself and written where it came from.
TEST(WarpDeformer, AnAffineGridMapsLongMixedPointListsByItsMap)
{
    const auto affine = [](float x, float y) { return Point{2.0f + 3.0f * x + 0.5f * y, -1.0f + 0.25f * x + 2.0f * y}; };
    // A small grid and one too large to be sampled through a table with its band.
    for (const auto& [columns, rows] : {std::pair{3, 2}, std::pair{40, 36}}) {
        SCOPED_TRACE(std::to_string(columns) + " x " + std::to_string(rows));
        std::vector<float> grid;
        for (int r = 0; r <= rows; ++r)
            for (int c = 0; c <= columns; ++c) {
                const Point p = affine(static_cast<float>(c) / columns, static_cast<float>(r) / rows);
                grid.insert(grid.end(), {p.x, p.y});
            }
        // Runs of points inside, on the borders, in the band and far out, in an order that
        // does not repeat with any short period.
        std::vector<Point> first, second;
        for (int i = 0; i < 150; ++i) {
            const float x = -3.0f + 7.0f * static_cast<float>((i * 37) % 101) / 100.0f;
            const float y = -3.0f + 7.0f * static_cast<float>((i * 53) % 89) / 88.0f;
            const bool near = i % 3 != 0; // two thirds land in or next to the grid
            first.push_back(near ? Point{x * 0.25f + 0.4f, y * 0.25f + 0.5f} : Point{x, y});
        }
        for (int i = 0; i < 70; ++i)
            second.push_back({static_cast<float>(i % 10) / 9.0f, static_cast<float>(i / 10) / 6.0f});

        for (const bool bilinear : {false, true}) {
            for (const bool keepY : {true, false}) {
                SCOPED_TRACE(std::string(bilinear ? "bilinear" : "two triangles") + (keepY ? ", y kept" : ", y down"));
                moc3::Model model = baseModel();
                model.canvas.flags = keepY ? 0x01 : 0x00;
                model.deformers.push_back(warpOf("Warp", columns, rows, grid, bilinear));
                model.artMeshes.push_back(meshOf("First", "Warp", first));
                model.artMeshes.push_back(meshOf("Second", "Warp", second));
                const LoadedModel loaded(model, {.version = 2});
                for (std::int32_t d = 0; d < 2; ++d) {
                    std::vector<Point> expected;
                    for (const Point& p : d == 0 ? first : second) {
                        const Point q = affine(p.x, p.y);
                        expected.push_back({q.x, keepY ? q.y : -q.y});
                    }
                    expectVertices(loaded, d, expected);
                }
            }
        }
    }
}

// Long meshes go through the grid in vectorised chunks, a few points one by one; a point must
// come out bit for bit the same either way, on a grid that is not affine and at every kind of
// place: inside, on the edges and grid lines, in the band, on its outer edges and far out.
TEST(WarpDeformer, APointMapsTheSameInALongMeshAsOnItsOwn)
{
    const int columns = 4, rows = 3;
    std::vector<float> grid;
    for (int r = 0; r <= rows; ++r)
        for (int c = 0; c <= columns; ++c) {
            const float x = static_cast<float>(c) / columns, y = static_cast<float>(r) / rows;
            grid.insert(grid.end(), {10.0f * x + 0.7f * std::sin(3.0f * y + c), 8.0f * y + 0.9f * std::cos(2.0f * x * r)});
        }
    const std::vector<float> places = {-3.0f, -2.0f, -1.3f, -0.0f, 0.0f,  0.1f,  0.25f, 1.0f / 3.0f, 0.5f,
                                       0.74f, 0.75f, 0.99f, 1.0f,  1.04f, 1.08f, 2.5f,  3.0f,        7.0f};
    std::vector<Point> points;
    for (const float x : places)
        for (const float y : places)
            points.push_back({x, y});
    // The points in the band or the grid first, each kind three times over: the long meshes
    // then start with whole chunks of those, go on with a chunk of both kinds and end with
    // chunks of far points only. `single[k]` is the point that point k of a long mesh repeats.
    const auto near = [](Point p) { return -2.0f < p.x && p.x < 3.0f && -2.0f < p.y && p.y < 3.0f; };
    std::stable_partition(points.begin(), points.end(), near);
    const std::size_t nearCount = static_cast<std::size_t>(std::count_if(points.begin(), points.end(), near));
    std::vector<Point> longPoints;
    std::vector<std::size_t> single;
    for (const auto& [begin, end] : {std::pair{std::size_t{0}, nearCount}, std::pair{nearCount, points.size()}})
        for (int copy = 0; copy < 3; ++copy)
            for (std::size_t i = begin; i < end; ++i) {
                longPoints.push_back(points[i]);
                single.push_back(i);
            }

    for (const bool bilinear : {false, true}) {
        for (const bool keepY : {true, false}) {
            SCOPED_TRACE(std::string(bilinear ? "bilinear" : "two triangles") + (keepY ? ", y kept" : ", y down"));
            moc3::Model model = baseModel();
            model.canvas.flags = keepY ? 0x01 : 0x00;
            model.deformers.push_back(warpOf("Warp", columns, rows, grid, bilinear));
            // Between the two long meshes of the first warp, one under a copy of it moved
            // right by 5: each mesh must be mapped by its own warp.
            std::vector<float> moved = grid;
            for (std::size_t k = 0; k < moved.size(); k += 2)
                moved[k] += 5.0f;
            model.deformers.push_back(warpOf("Moved", columns, rows, moved, bilinear));
            model.artMeshes.push_back(meshOf("Long", "Warp", longPoints));
            model.artMeshes.push_back(meshOf("LongMoved", "Moved", longPoints));
            model.artMeshes.push_back(meshOf("LongAgain", "Warp", longPoints));
            // Each single point between meshes of the other warp, so that it goes through its
            // warp on its own and not with the singles beside it.
            constexpr std::int32_t kSingles = 3;
            for (std::size_t i = 0; i < points.size(); ++i) {
                model.artMeshes.push_back(meshOf("Single" + std::to_string(i), "Warp", {points[i]}));
                model.artMeshes.push_back(meshOf("Between" + std::to_string(i), "Moved", {{0.5f, 0.5f}}));
            }
            const LoadedModel loaded(model, {.version = 2});
            mvxUpdateModel(loaded.model());
            const mvxVector2* const* positions = mvxGetDrawableVertexPositions(loaded.model());
            for (std::size_t i = 0; i < longPoints.size(); ++i) {
                SCOPED_TRACE("point (" + std::to_string(longPoints[i].x) + ", " + std::to_string(longPoints[i].y) + ")");
                const mvxVector2 alone = positions[kSingles + 2 * single[i]][0];
                for (const std::int32_t d : {0, 2}) {
                    EXPECT_EQ(std::bit_cast<std::uint32_t>(positions[d][i].X), std::bit_cast<std::uint32_t>(alone.X));
                    EXPECT_EQ(std::bit_cast<std::uint32_t>(positions[d][i].Y), std::bit_cast<std::uint32_t>(alone.Y));
                }
                EXPECT_NEAR(positions[1][i].X, alone.X + 5.0f, 1e-3f);
                EXPECT_NEAR(positions[1][i].Y, alone.Y, 1e-3f);
            }
        }
    }
}

// The meshes under one warp go through it together, whatever lies between them (here meshes
// under a rotation), in runs of at most 64 meshes: each must come out bit for bit as when it
// goes through the warp on its own (each one then followed by a mesh under another warp),
// whatever its size (one point, fewer than a vector, a few vectors and a remainder, more than
// a chunk) and wherever its points lie.
TEST(WarpDeformer, MeshesUnderOneWarpComeOutAsEachOnItsOwn)
{
    const int columns = 3, rows = 4;
    std::vector<float> grid;
    for (int r = 0; r <= rows; ++r)
        for (int c = 0; c <= columns; ++c) {
            const float x = static_cast<float>(c) / columns, y = static_cast<float>(r) / rows;
            grid.insert(grid.end(),
                        {6.0f * x + 0.5f * std::cos(2.0f * y + c), 9.0f * y + 0.6f * std::sin(3.0f * x + r)});
        }
    const std::vector<int> sizes = {1, 3, 4, 5, 7, 8, 9, 15, 17, 36, 63, 64, 65, 70, 129, 2, 6};
    std::vector<std::vector<Point>> meshes;
    for (std::size_t i = 0; i < 80; ++i) {
        std::vector<Point> points;
        const int size = sizes[i % sizes.size()];
        for (int k = 0; k < size; ++k) {
            // Mostly inside, some meshes reaching into the band and beyond it.
            const float t = static_cast<float>((k * 7 + static_cast<int>(i) * 3) % 23) / 22.0f;
            const float reach = i % 3 == 0 ? 1.6f : (i % 5 == 0 ? 7.0f : 1.0f);
            points.push_back(
                {reach * t - (reach - 1.0f) * 0.3f, static_cast<float>((k * 5 + static_cast<int>(i)) % 19) / 19.0f});
        }
        meshes.push_back(std::move(points));
    }
    for (const bool bilinear : {false, true}) {
        SCOPED_TRACE(bilinear ? "bilinear" : "two triangles");
        const auto modelOf = [&](bool alone) {
            moc3::Model model = baseModel();
            model.canvas.flags = 0x00; // y turned down while deforming
            model.deformers.push_back(warpOf("Warp", columns, rows, grid, bilinear));
            model.deformers.push_back(warpOf("Other", columns, rows, grid, bilinear));
            moc3::RotationDeformer turn{.id = "Turn", .parentPart = "Root"};
            turn.keyforms.push_back({.angle = 30.0f, .originX = 1.0f, .originY = 2.0f});
            model.deformers.push_back(turn);
            for (std::size_t i = 0; i < meshes.size(); ++i) {
                model.artMeshes.push_back(meshOf("Mesh" + std::to_string(i), "Warp", meshes[i]));
                model.artMeshes.push_back(meshOf(std::string(alone ? "Other" : "Turn") + std::to_string(i),
                                                 alone ? "Other" : "Turn", {{0.25f, 0.5f}}));
            }
            return model;
        };
        const LoadedModel together(modelOf(false), {.version = 2});
        const LoadedModel alone(modelOf(true), {.version = 2});
        mvxUpdateModel(together.model());
        mvxUpdateModel(alone.model());
        for (std::size_t i = 0; i < meshes.size(); ++i) {
            SCOPED_TRACE("mesh " + std::to_string(i) + " of " + std::to_string(meshes[i].size()) + " points");
            const auto a = together.vertices(static_cast<std::int32_t>(2 * i));
            const auto b = alone.vertices(static_cast<std::int32_t>(2 * i));
            ASSERT_EQ(a.size(), b.size());
            for (std::size_t k = 0; k < a.size(); ++k) {
                EXPECT_EQ(std::bit_cast<std::uint32_t>(a[k].X), std::bit_cast<std::uint32_t>(b[k].X)) << "point " << k;
                EXPECT_EQ(std::bit_cast<std::uint32_t>(a[k].Y), std::bit_cast<std::uint32_t>(b[k].Y)) << "point " << k;
            }
        }
        // The meshes under the rotation in between are turned about its origin, y down.
        const auto turned = together.vertices(1);
        const float angle = 30.0f * 3.14159265f / 180.0f;
        EXPECT_NEAR(turned[0].X, 1.0f + 0.25f * std::cos(angle) - 0.5f * std::sin(angle), kTolerance);
        EXPECT_NEAR(turned[0].Y, -(2.0f + 0.25f * std::sin(angle) + 0.5f * std::cos(angle)), kTolerance);
    }
}

TEST(RotationDeformer, TurnsScalesAndMirrorsAboutItsOrigin)
{
    moc3::Model model = baseModel();
    model.deformers.push_back(rotationOf("Turn", 90.0f, {10, 20}, 2.0f));
    model.deformers.push_back(rotationOf("Mirror", 0.0f, {10, 20}, 1.0f, "", true));
    model.artMeshes.push_back(meshOf("Turned", "Turn", {{1, 0}, {0, 1}}));
    model.artMeshes.push_back(meshOf("Mirrored", "Mirror", {{1, 0}, {3, 4}}));
    LoadedModel loaded(model);
    expectVertices(loaded, 0, {{10, 22}, {8, 20}});
    expectVertices(loaded, 1, {{9, 20}, {7, 24}});
}

TEST(RotationDeformer, UnderARotatedParentTheAngleGrowsAndScalesMultiply)
{
    moc3::Model model = baseModel();
    model.deformers.push_back(rotationOf("Parent", 30.0f, {0, 0}, 1.5f));
    model.deformers.push_back(rotationOf("Child", 0.0f, {10, 0}, 2.0f, "Parent"));
    model.artMeshes.push_back(meshOf("Mesh", "Child", {{1, 0}, {0, 0}}));
    LoadedModel loaded(model);
    // The child's origin (10, 0) goes through the parent: 1.5 * 10 turned by 30 degrees;
    // the child then turns by 30 too and scales by 2 * 1.5.
    const float c = std::cos(3.1415927f / 6), s = std::sin(3.1415927f / 6);
    const Point origin{15 * c, 15 * s};
    expectVertices(loaded, 0, {{origin.x + 3 * c, origin.y + 3 * s}, origin});
}

TEST(RotationDeformer, UnderAWarpThatOnlyScalesTheAngleStays)
{
    moc3::Model model = baseModel();
    model.deformers.push_back(warpOf("Warp", 1, 1, {0, 0, 10, 0, 0, 10, 10, 10}));
    model.deformers.push_back(rotationOf("Turn", 90.0f, {0.5f, 0.5f}, 1.0f, "Warp"));
    model.artMeshes.push_back(meshOf("Mesh", "Turn", {{1, 0}}));
    expectVertices(LoadedModel(model), 0, {{5, 6}});
}

TEST(WarpDeformer, GridUnderARotationIsCarriedIntoItsSpace)
{
    moc3::Model model = baseModel();
    model.deformers.push_back(rotationOf("Turn", 90.0f, {0, 0}, 1.0f));
    model.deformers.push_back(warpOf("Warp", 1, 1, {0, 0, 1, 0, 0, 1, 1, 1}, false, "Turn"));
    model.artMeshes.push_back(meshOf("Mesh", "Warp", {{0.5f, 0.25f}, {1.0f, 1.0f}}));
    expectVertices(LoadedModel(model), 0, {{-0.25f, 0.5f}, {-1.0f, 1.0f}});
}

TEST(RotationDeformer, ACollapsedParentFailsTheDirectionSearchWithAWarning)
{
    coretest::CapturedLog log;
    moc3::Model model = baseModel();
    model.deformers.push_back(warpOf("Flat", 1, 1, {3, 3, 3, 3, 3, 3, 3, 3}));
    model.deformers.push_back(rotationOf("Turn", 0.0f, {0.5f, 0.5f}, 1.0f, "Flat"));
    model.artMeshes.push_back(meshOf("Mesh", "Turn", {{1, 0}}));
    LoadedModel loaded(model);
    EXPECT_NE(log.text().find("[MVX] [W]RotationDeformer: Not found transformed Direction.\n"), std::string::npos);
    // The angle stays uncorrected; the origin still goes through the parent.
    expectVertices(loaded, 0, {{4, 3}});
}

TEST(Deformers, DisabledBranchesAreNotUpdated)
{
    moc3::Model model = baseModel();
    model.parameters.push_back({.id = "P", .minimum = 0, .maximum = 2});
    model.parts.push_back({.id = "Off", .parent = "Root", .enabled = false});
    moc3::WarpDeformer outOfRange = warpOf("Ranged", 1, 1, {0, 0, 2, 0, 0, 2, 2, 2});
    outOfRange.axes = {{"P", {0}}};
    model.deformers.push_back(outOfRange);
    moc3::RotationDeformer underOff = rotationOf("UnderOff", 0.0f, {5, 5}, 1.0f);
    underOff.parentPart = "Off";
    model.deformers.push_back(underOff);
    model.deformers.push_back(rotationOf("Child", 0.0f, {0.5f, 0.5f}, 1.0f, "Ranged"));
    model.artMeshes.push_back(meshOf("InRanged", "Ranged", {{0.5f, 0.5f}}));
    model.artMeshes.push_back(meshOf("InUnderOff", "UnderOff", {{1, 1}}));
    model.artMeshes.push_back(meshOf("InChild", "Child", {{0, 0}}));
    LoadedModel loaded(model);
    expectVertices(loaded, 0, {{1, 1}});
    const std::uint8_t* flags = mvxGetDrawableDynamicFlags(loaded.model());
    EXPECT_EQ(flags[1] & 1, 0);
    loaded.setParameter("P", 1.0f); // the warp's only key is 0: out of range with its child
    loaded.update();
    EXPECT_EQ(flags[0] & 1, 0);
    EXPECT_EQ(flags[2] & 1, 0);
    EXPECT_EQ(flags[1] & 1, 0);
}

} // namespace
