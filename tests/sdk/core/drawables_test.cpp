// Drawables: glue, the y flip, colours through deformers and what a disabled drawable keeps.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "ModelTestSupport.h"

namespace {

namespace moc3 = viza::moc3;
using coretest::LoadedModel;

moc3::ArtMesh lineMesh(const std::string& id, std::size_t vertices, float x, float y)
{
    moc3::ArtMesh mesh;
    mesh.id = id;
    mesh.parentPart = "Root";
    mesh.uvs.assign(2 * vertices, 0.0f);
    mesh.triangles = {0, 0, 0};
    moc3::ArtMeshKeyform keyform;
    for (std::size_t v = 0; v < vertices; ++v)
        keyform.positions.insert(keyform.positions.end(), {x, y + static_cast<float>(v)});
    mesh.keyforms.push_back(keyform);
    return mesh;
}

moc3::Model gluedPair(float intensity, float weightA, float weightB, std::size_t vertices = 4,
                      std::uint16_t vertex = 0)
{
    moc3::Model model;
    model.canvas.flags = 0x01;
    model.parts.push_back({.id = "Root"});
    model.artMeshes.push_back(lineMesh("A", vertices, 0.0f, 0.0f));
    model.artMeshes.push_back(lineMesh("B", vertices, 2.0f, 0.0f));
    model.glues.push_back({.id = "Glue", .meshA = "A", .meshB = "B",
                           .points = {{.vertexA = vertex, .weightA = weightA, .vertexB = vertex, .weightB = weightB}},
                           .keyforms = {{intensity}}});
    return model;
}

TEST(Glue, PullsGluedVerticesTogetherByIntensityAndWeight)
{
    struct Case {
        float intensity, weightA, weightB;
        float ax, bx; // x of the glued vertices (A starts at 0, B at 2)
    };
    const Case cases[] = {
        {0.0f, 0.5f, 0.5f, 0.0f, 2.0f},
        {1.0f, 0.5f, 0.5f, 1.0f, 1.0f},
        {0.5f, 1.0f, 0.0f, 1.0f, 2.0f},
        {1.0f, 0.25f, 0.75f, 0.5f, 0.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.intensity << " " << c.weightA << " " << c.weightB);
        LoadedModel loaded(gluedPair(c.intensity, c.weightA, c.weightB), {.version = 3});
        EXPECT_FLOAT_EQ(loaded.vertices(0)[0].X, c.ax);
        EXPECT_FLOAT_EQ(loaded.vertices(1)[0].X, c.bx);
        EXPECT_FLOAT_EQ(loaded.vertices(0)[1].X, 0.0f); // unglued vertices stay
        EXPECT_FLOAT_EQ(loaded.vertices(1)[1].X, 2.0f);
    }
}

TEST(Glue, VertexIndicesPast32767AddressTheirOwnVertex)
{
    LoadedModel loaded(gluedPair(1.0f, 0.5f, 0.5f, 32770, 32768), {.version = 3});
    EXPECT_FLOAT_EQ(loaded.vertices(0)[32768].X, 1.0f);
    EXPECT_FLOAT_EQ(loaded.vertices(1)[32768].X, 1.0f);
    EXPECT_FLOAT_EQ(loaded.vertices(0)[0].X, 0.0f);
    EXPECT_FLOAT_EQ(loaded.vertices(1)[0].X, 2.0f);
}

TEST(Drawables, YIsFlippedUnlessTheCanvasKeepsIt)
{
    moc3::Model model;
    model.parts.push_back({.id = "Root"});
    model.artMeshes.push_back(lineMesh("Mesh", 2, 1.0f, 3.0f));
    for (std::uint8_t flags : {std::uint8_t{0}, std::uint8_t{1}}) {
        SCOPED_TRACE(int(flags));
        model.canvas.flags = flags;
        LoadedModel loaded(model);
        const float sign = flags ? 1.0f : -1.0f;
        EXPECT_FLOAT_EQ(loaded.vertices(0)[0].Y, sign * 3.0f);
        EXPECT_FLOAT_EQ(loaded.vertices(0)[1].Y, sign * 4.0f);
        loaded.update(); // flipped once per update, from freshly mixed vertices
        EXPECT_FLOAT_EQ(loaded.vertices(0)[1].Y, sign * 4.0f);
    }
}

// The flip gives exactly the negated y of a canvas that keeps it, for meshes under a
// deformer and free ones, with and without glue between them, over several updates.
TEST(Drawables, FlippedYIsTheKeptYNegatedWithDeformersAndGlue)
{
    for (bool glued : {false, true}) {
        SCOPED_TRACE(glued ? "glued" : "no glue");
        moc3::Model model = gluedPair(1.0f, 0.25f, 0.75f);
        if (!glued)
            model.glues.clear();
        moc3::RotationDeformer turn{.id = "Turn", .parentPart = "Root"};
        turn.keyforms.push_back({.angle = 30.0f, .originX = 0.5f, .originY = 0.25f, .scale = 1.5f});
        model.deformers.push_back(turn);
        model.artMeshes[0].parentDeformer = "Turn";
        model.canvas.flags = 0x01;
        LoadedModel kept(model, {.version = 3});
        model.canvas.flags = 0x00;
        LoadedModel flipped(model, {.version = 3});
        for (int update = 0; update < 3; ++update) {
            kept.update();
            flipped.update();
            for (int d = 0; d < 2; ++d) {
                for (int v = 0; v < 4; ++v) {
                    EXPECT_EQ(flipped.vertices(d)[v].X, kept.vertices(d)[v].X) << d << " " << v;
                    EXPECT_EQ(flipped.vertices(d)[v].Y, -kept.vertices(d)[v].Y) << d << " " << v;
                }
            }
        }
    }
}

TEST(Drawables, ColoursAccumulateAlongTheDeformerChain)
{
    moc3::Model model;
    model.parts.push_back({.id = "Root"});
    moc3::WarpDeformer warp{.id = "Warp", .parentPart = "Root"};
    warp.keyforms.push_back({.multiply = {0.5f, 1.0f, 1.0f}, .screen = {0.5f, 0.0f, 0.0f}});
    model.deformers.push_back(warp);
    moc3::RotationDeformer turn{.id = "Turn", .parentPart = "Root", .parentDeformer = "Warp"};
    turn.keyforms.push_back({.originX = 0.5f, .originY = 0.5f, .multiply = {0.5f, 0.8f, 1.0f},
                             .screen = {0.5f, 0.2f, 0.0f}});
    model.deformers.push_back(turn);
    moc3::ArtMesh mesh = moc3::ArtMesh::quad("Mesh", "Root", 0.1f);
    mesh.parentDeformer = "Turn";
    mesh.keyforms[0].multiply = {1.0f, 0.5f, 1.0f};
    mesh.keyforms[0].screen = {0.0f, 0.5f, 0.0f};
    model.artMeshes.push_back(mesh);
    moc3::ArtMesh free = moc3::ArtMesh::quad("Free", "Root", 0.1f);
    free.keyforms[0].multiply = {0.3f, 0.3f, 0.3f};
    model.artMeshes.push_back(free);
    LoadedModel loaded(model, {.version = 4});
    const mvxVector4 multiply = mvxGetDrawableMultiplyColors(loaded.model())[0];
    const mvxVector4 screen = mvxGetDrawableScreenColors(loaded.model())[0];
    // Multiply: 1 * (0.5 * 0.5), 0.5 * (0.8 * 1), 1; screen: a + s - a s along the chain.
    EXPECT_FLOAT_EQ(multiply.X, 0.25f);
    EXPECT_FLOAT_EQ(multiply.Y, 0.4f);
    EXPECT_FLOAT_EQ(multiply.Z, 1.0f);
    EXPECT_FLOAT_EQ(multiply.W, 1.0f);
    EXPECT_FLOAT_EQ(screen.X, 0.75f);
    EXPECT_FLOAT_EQ(screen.Y, 0.6f);
    EXPECT_FLOAT_EQ(screen.Z, 0.0f);
    EXPECT_FLOAT_EQ(screen.W, 1.0f);
    EXPECT_FLOAT_EQ(mvxGetDrawableMultiplyColors(loaded.model())[1].X, 0.3f);
    EXPECT_FLOAT_EQ(mvxGetDrawableScreenColors(loaded.model())[1].W, 1.0f);
}

// The colours a deformer leaves are held to [0, 1] channel by channel; NaN is kept as NaN
// and alpha is 1.
TEST(Drawables, ColoursUnderADeformerAreClampedChannelByChannel)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    moc3::Model model;
    model.parts.push_back({.id = "Root"});
    moc3::WarpDeformer warp{.id = "Warp", .parentPart = "Root"};
    warp.keyforms.push_back({.multiply = {2.0f, 1.0f, 0.5f}, .screen = {0.0f, 0.5f, 0.0f}});
    model.deformers.push_back(warp);
    moc3::ArtMesh mesh = moc3::ArtMesh::quad("Mesh", "Root", 0.1f);
    mesh.parentDeformer = "Warp";
    mesh.keyforms[0].multiply = {0.75f, -0.5f, nan};
    mesh.keyforms[0].screen = {1.5f, 0.5f, nan};
    model.artMeshes.push_back(mesh);
    LoadedModel loaded(model, {.version = 4});
    const mvxVector4 multiply = mvxGetDrawableMultiplyColors(loaded.model())[0];
    const mvxVector4 screen = mvxGetDrawableScreenColors(loaded.model())[0];
    // Multiply: 0.75 * 2 clamps to 1, -0.5 * 1 to 0; screen: 1.5 + 0 - 0 clamps to 1, and
    // 0.5 + 0.5 - 0.25 stays.
    EXPECT_EQ(multiply.X, 1.0f);
    EXPECT_EQ(multiply.Y, 0.0f);
    EXPECT_TRUE(std::isnan(multiply.Z));
    EXPECT_EQ(multiply.W, 1.0f);
    EXPECT_EQ(screen.X, 1.0f);
    EXPECT_EQ(screen.Y, 0.75f);
    EXPECT_TRUE(std::isnan(screen.Z));
    EXPECT_EQ(screen.W, 1.0f);
}

// From version 5 every keyform names its colours by index, so keyforms may share a colour.
// Each row colours one object family with two keyforms and points keyform 1's multiply colour
// at keyform 0's and keyform 0's screen colour at keyform 1's.
TEST(Drawables, FromVersion5KeyformColoursAreReadThroughTheirIndices)
{
    namespace Format = Vexalo::Morvex::Core::Moc3;
    struct Row {
        const char* family;
        int multiplyIndices;
        int screenIndices;
    };
    const Row rows[] = {
        {"art mesh", Format::artMeshKeyformMultiplyColorIndices, Format::artMeshKeyformScreenColorIndices},
        {"warp", Format::warpKeyformMultiplyColorIndices, Format::warpKeyformScreenColorIndices},
        {"rotation", Format::rotationKeyformMultiplyColorIndices, Format::rotationKeyformScreenColorIndices},
    };
    const moc3::Color lowMultiply{0.2f, 0.3f, 0.4f}, highMultiply{0.8f, 0.7f, 0.6f};
    const moc3::Color lowScreen{0.1f, 0.0f, 0.0f}, highScreen{0.0f, 0.0f, 0.9f};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.family);
        moc3::Model model;
        model.parameters.push_back({.id = "P", .minimum = 0, .maximum = 1});
        model.parts.push_back({.id = "Root"});
        const moc3::Axes axes{{.parameter = "P", .keys = {0, 1}}};
        moc3::ArtMesh mesh = moc3::ArtMesh::quad("Mesh", "Root", 0.1f);
        const std::string family = row.family;
        if (family == "warp") {
            moc3::WarpDeformer warp{.id = "D", .parentPart = "Root", .axes = axes};
            warp.keyforms = {{.multiply = lowMultiply, .screen = lowScreen}, {.multiply = highMultiply, .screen = highScreen}};
            model.deformers.push_back(warp);
            mesh.parentDeformer = "D";
        } else if (family == "rotation") {
            moc3::RotationDeformer turn{.id = "D", .parentPart = "Root", .axes = axes};
            turn.keyforms = {{.multiply = lowMultiply, .screen = lowScreen}, {.multiply = highMultiply, .screen = highScreen}};
            model.deformers.push_back(turn);
            mesh.parentDeformer = "D";
        } else {
            mesh.axes = axes;
            mesh.keyforms.push_back(mesh.keyforms[0]);
            mesh.keyforms[0].multiply = lowMultiply;
            mesh.keyforms[0].screen = lowScreen;
            mesh.keyforms[1].multiply = highMultiply;
            mesh.keyforms[1].screen = highScreen;
        }
        model.artMeshes.push_back(mesh);
        moc3::Moc3Image image = moc3::writeMoc3(model, {.version = 5});
        // As authoring tools write them, keyform j of an object names its colour begin + j.
        ASSERT_EQ(image.get<std::int32_t>(row.multiplyIndices, 1), image.get<std::int32_t>(row.multiplyIndices, 0) + 1);
        image.set<std::int32_t>(row.multiplyIndices, 1, image.get<std::int32_t>(row.multiplyIndices, 0));
        image.set<std::int32_t>(row.screenIndices, 0, image.get<std::int32_t>(row.screenIndices, 1));
        LoadedModel loaded(std::move(image));
        for (float p : {0.0f, 1.0f}) {
            loaded.setParameter("P", p);
            loaded.update();
            const mvxVector4 multiply = mvxGetDrawableMultiplyColors(loaded.model())[0];
            const mvxVector4 screen = mvxGetDrawableScreenColors(loaded.model())[0];
            EXPECT_FLOAT_EQ(multiply.X, lowMultiply.red) << p;
            EXPECT_FLOAT_EQ(multiply.Z, lowMultiply.blue) << p;
            EXPECT_FLOAT_EQ(screen.X, highScreen.red) << p;
            EXPECT_FLOAT_EQ(screen.Z, highScreen.blue) << p;
        }
    }
}

TEST(Drawables, ADisabledDrawableKeepsItsLastResults)
{
    moc3::Model model;
    model.canvas.flags = 0x01;
    model.parameters.push_back({.id = "P", .minimum = 0, .maximum = 2});
    model.parts.push_back({.id = "Root"});
    moc3::ArtMesh mesh = lineMesh("Mesh", 2, 1.0f, 0.0f);
    mesh.axes = {{"P", {0, 1}}};
    mesh.keyforms.push_back(mesh.keyforms[0]);
    mesh.keyforms[1].positions = {3.0f, 0.0f, 3.0f, 1.0f};
    mesh.keyforms[1].opacity = 0.5f;
    model.artMeshes.push_back(mesh);
    LoadedModel loaded(model);
    loaded.setParameter("P", 0.5f);
    loaded.update();
    EXPECT_FLOAT_EQ(loaded.vertices(0)[0].X, 2.0f);
    loaded.setParameter("P", 2.0f); // outside the keys: disabled
    loaded.update();
    loaded.update();
    EXPECT_EQ(mvxGetDrawableDynamicFlags(loaded.model())[0] & 1, 0);
    EXPECT_FLOAT_EQ(loaded.vertices(0)[0].X, 2.0f);
    EXPECT_FLOAT_EQ(mvxGetDrawableOpacities(loaded.model())[0], 0.75f);
}

} // namespace
