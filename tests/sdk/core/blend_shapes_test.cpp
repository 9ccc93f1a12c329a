// Blend shapes: offsets added on top of the mixed values, per target kind, with their key
// search around the base key, constraints and clamps, and disabled targets.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ModelTestSupport.h"

namespace {

namespace moc3 = viza::moc3;
using coretest::LoadedModel;

// An art mesh keyform that adds nothing.
moc3::ArtMeshKeyform noOffset(std::size_t vertices)
{
    return {.opacity = 0.0f, .drawOrder = 0.0f, .positions = std::vector<float>(2 * vertices, 0.0f),
            .multiply = {0, 0, 0}, .screen = {0, 0, 0}};
}

// Two vertices at x = 1 (y = 0 and 1), opacity 1, draw order 300.
moc3::ArtMesh baseMesh(const std::string& id)
{
    moc3::ArtMesh mesh;
    mesh.id = id;
    mesh.parentPart = "Root";
    mesh.uvs = {0, 0, 0, 1};
    mesh.triangles = {0, 1, 0};
    mesh.keyforms.push_back({.drawOrder = 300.0f, .positions = {1, 0, 1, 1}});
    return mesh;
}

moc3::Model blendModel()
{
    moc3::Model model;
    model.canvas.flags = 0x01;
    model.parameters.push_back({.id = "S", .minimum = 0, .maximum = 1, .blendShape = true});
    model.parameters.push_back({.id = "T", .minimum = -1, .maximum = 1, .blendShape = true});
    model.parameters.push_back({.id = "C", .minimum = 0, .maximum = 1, .defaultValue = 1});
    model.parameters.push_back({.id = "P", .minimum = 0, .maximum = 1});
    model.parts.push_back({.id = "Root"});

    // Mesh 0: S adds (+1 x, -0.5 opacity, +7 draw order, -0.5 multiply red, +0.25 screen red).
    moc3::ArtMesh mesh = baseMesh("Mesh");
    moc3::BlendShape<moc3::ArtMeshKeyform> s{.parameter = "S", .keys = {0, 1}, .baseKey = 0};
    s.keyforms = {noOffset(2), noOffset(2)};
    s.keyforms[1].positions = {1, 0, 1, 0};
    s.keyforms[1].opacity = -0.5f;
    s.keyforms[1].drawOrder = 7.0f;
    s.keyforms[1].multiply = {-0.5f, 0, 0};
    s.keyforms[1].screen = {0.25f, 0, 0};
    mesh.blendShapes.push_back(s);
    // T has keys -1, 0, 1 around its base key 0: -1 x at key -1, +1 x at key 1.
    moc3::BlendShape<moc3::ArtMeshKeyform> t{.parameter = "T", .keys = {-1, 0, 1}, .baseKey = 1};
    t.keyforms = {noOffset(2), noOffset(2), noOffset(2)};
    t.keyforms[0].positions = {-1, 0, -1, 0};
    t.keyforms[2].positions = {1, 0, 1, 0};
    mesh.blendShapes.push_back(t);
    model.artMeshes.push_back(mesh);

    // Mesh 1: the same S offsets damped by a constraint over C: weight = C.
    moc3::ArtMesh damped = baseMesh("Damped");
    moc3::BlendShape<moc3::ArtMeshKeyform> ds = s;
    ds.constraints.push_back({.parameter = "C", .curve = {{0.0f, 0.0f}, {1.0f, 1.0f}}});
    damped.blendShapes.push_back(ds);
    model.artMeshes.push_back(damped);

    // Mesh 2: S pushes draw order and opacity past their bounds.
    moc3::ArtMesh clamped = baseMesh("Clamped");
    moc3::BlendShape<moc3::ArtMeshKeyform> cs{.parameter = "S", .keys = {0, 1}, .baseKey = 0};
    cs.keyforms = {noOffset(2), noOffset(2)};
    cs.keyforms[1].drawOrder = 800.0f;
    cs.keyforms[1].opacity = 1.0f;
    cs.keyforms[1].multiply = {2.0f, 0, 0};
    clamped.blendShapes.push_back(cs);
    model.artMeshes.push_back(clamped);
    return model;
}

struct DrawableCase {
    const char* what;
    float s, t, c;
    int drawable;
    float x, opacity;
    int drawOrder;
    float multiplyRed, screenRed;
};

TEST(BlendShapes, DrawableOffsetsAroundTheBaseKeyWithConstraintsAndClamps)
{
    const DrawableCase cases[] = {
        {"at the base key", 0.0f, 0.0f, 1.0f, 0, 1.0f, 1.0f, 300, 1.0f, 0.0f},
        {"one key above", 1.0f, 0.0f, 1.0f, 0, 2.0f, 0.5f, 307, 0.5f, 0.25f},
        {"halfway above the base", 0.5f, 0.0f, 1.0f, 0, 1.5f, 0.75f, 303, 0.75f, 0.125f},
        {"halfway below the base", 0.0f, -0.5f, 1.0f, 0, 0.5f, 1.0f, 300, 1.0f, 0.0f},
        {"the key below the base", 0.0f, -1.0f, 1.0f, 0, 0.0f, 1.0f, 300, 1.0f, 0.0f},
        {"halfway above a middle base", 0.0f, 0.5f, 1.0f, 0, 1.5f, 1.0f, 300, 1.0f, 0.0f},
        {"two blend shapes add", 1.0f, 1.0f, 1.0f, 0, 3.0f, 0.5f, 307, 0.5f, 0.25f},
        {"constraint at full weight", 1.0f, 0.0f, 1.0f, 1, 2.0f, 0.5f, 307, 0.5f, 0.25f},
        {"constraint at half weight", 1.0f, 0.0f, 0.5f, 1, 1.5f, 0.75f, 303, 0.75f, 0.125f},
        {"constraint switched off", 1.0f, 0.0f, 0.0f, 1, 1.0f, 1.0f, 300, 1.0f, 0.0f},
        {"clamped draw order, opacity and colour", 1.0f, 0.0f, 1.0f, 2, 1.0f, 1.0f, 1000, 1.0f, 0.0f},
    };
    for (const DrawableCase& c : cases) {
        SCOPED_TRACE(c.what);
        LoadedModel loaded(blendModel(), {.version = 5});
        loaded.setParameter("S", c.s);
        loaded.setParameter("T", c.t);
        loaded.setParameter("C", c.c);
        loaded.update();
        mvxModelHandle model = loaded.model();
        EXPECT_NEAR(loaded.vertices(c.drawable)[0].X, c.x, 1e-6f);
        EXPECT_NEAR(loaded.vertices(c.drawable)[1].X, c.x, 1e-6f);
        EXPECT_NEAR(mvxGetDrawableOpacities(model)[c.drawable], c.opacity, 1e-6f);
        EXPECT_EQ(mvxGetDrawableDrawOrders(model)[c.drawable], c.drawOrder);
        EXPECT_NEAR(mvxGetDrawableMultiplyColors(model)[c.drawable].X, c.multiplyRed, 1e-6f);
        EXPECT_NEAR(mvxGetDrawableScreenColors(model)[c.drawable].X, c.screenRed, 1e-6f);
    }
}

TEST(BlendShapes, VersionFourAddsOnlyVertexOffsets)
{
    LoadedModel loaded(blendModel(), {.version = 4, .dropUnsupported = true});
    loaded.setParameter("S", 1.0f);
    loaded.update();
    EXPECT_FLOAT_EQ(loaded.vertices(0)[0].X, 2.0f);
    EXPECT_FLOAT_EQ(mvxGetDrawableOpacities(loaded.model())[0], 1.0f);
    EXPECT_EQ(mvxGetDrawableDrawOrders(loaded.model())[0], 300);
}

TEST(BlendShapes, ADisabledTargetGetsNoOffsetAndDoesNotDrift)
{
    moc3::Model model = blendModel();
    model.artMeshes.resize(1);
    model.artMeshes[0].axes = {{"P", {0}}};
    LoadedModel loaded(model, {.version = 5});
    loaded.setParameter("S", 1.0f);
    loaded.update();
    EXPECT_FLOAT_EQ(loaded.vertices(0)[0].X, 2.0f);
    loaded.setParameter("P", 1.0f); // outside the mesh's only key: disabled
    for (int update = 0; update < 4; ++update) {
        SCOPED_TRACE(update);
        loaded.update();
        EXPECT_EQ(mvxGetDrawableDynamicFlags(loaded.model())[0] & 1, 0);
        EXPECT_FLOAT_EQ(loaded.vertices(0)[0].X, 2.0f);
        EXPECT_FLOAT_EQ(mvxGetDrawableOpacities(loaded.model())[0], 0.5f);
        EXPECT_EQ(mvxGetDrawableDrawOrders(loaded.model())[0], 307);
    }
    loaded.setParameter("P", 0.0f);
    loaded.update();
    EXPECT_FLOAT_EQ(loaded.vertices(0)[0].X, 2.0f);
}

// One blend shape parameter S moving a part, a warp, a rotation and a glue.
moc3::Model deformerModel()
{
    moc3::Model model;
    model.canvas.flags = 0x01;
    model.parameters.push_back({.id = "S", .minimum = 0, .maximum = 1, .blendShape = true});
    model.parts.push_back({.id = "Root"});
    model.parts.push_back({.id = "Front", .parent = "Root", .keyforms = {{200}}});
    model.parts.back().blendShapes.push_back(
        {.parameter = "S", .keys = {0, 1}, .keyforms = {{0.0f}, {200.0f}}});

    moc3::WarpDeformer warp{.id = "Warp", .parentPart = "Root"};
    warp.keyforms.push_back({});
    moc3::BlendShape<moc3::WarpKeyform> wb{.parameter = "S", .keys = {0, 1}};
    wb.keyforms.resize(2);
    for (moc3::WarpKeyform& k : wb.keyforms) {
        k.grid.assign(8, 0.0f);
        k.opacity = 0.0f;
        k.multiply = {0, 0, 0};
    }
    wb.keyforms[1].grid = {1, 0, 1, 0, 1, 0, 1, 0};
    wb.keyforms[1].opacity = -0.5f;
    warp.blendShapes.push_back(wb);
    model.deformers.push_back(warp);

    moc3::RotationDeformer turn{.id = "Turn", .parentPart = "Root"};
    turn.keyforms.push_back({});
    moc3::BlendShape<moc3::RotationKeyform> rb{.parameter = "S", .keys = {0, 1}};
    rb.keyforms.resize(2);
    for (moc3::RotationKeyform& k : rb.keyforms) {
        k.opacity = 0.0f;
        k.scale = 0.0f;
        k.multiply = {0, 0, 0};
    }
    rb.keyforms[1].angle = 90.0f;
    rb.keyforms[1].originX = 2.0f;
    turn.blendShapes.push_back(rb);
    model.deformers.push_back(turn);

    moc3::ArtMesh inWarp = moc3::ArtMesh::quad("InWarp", "Root", 0.25f, 300);
    inWarp.parentDeformer = "Warp";
    for (float& v : inWarp.keyforms[0].positions)
        v += 0.5f;
    model.artMeshes.push_back(inWarp);
    moc3::ArtMesh inTurn = moc3::ArtMesh::quad("InTurn", "Root", 1.0f, 300);
    inTurn.parentDeformer = "Turn";
    inTurn.keyforms[0].positions = {1, 0, 0, 0, 0, 0, 0, 0};
    model.artMeshes.push_back(inTurn);
    model.artMeshes.push_back(moc3::ArtMesh::quad("InFront", "Front", 0.5f, 300));
    moc3::ArtMesh left = moc3::ArtMesh::quad("Left", "Root", 0.5f, 300);
    moc3::ArtMesh right = moc3::ArtMesh::quad("Right", "Root", 0.5f, 300);
    for (float& v : right.keyforms[0].positions)
        v += 2.0f;
    model.artMeshes.push_back(left);
    model.artMeshes.push_back(right);
    moc3::Glue glue{.id = "Glue", .meshA = "Left", .meshB = "Right", .points = {{.vertexA = 0, .vertexB = 0}},
                    .keyforms = {{0.0f}}};
    glue.blendShapes.push_back({.parameter = "S", .keys = {0, 1}, .keyforms = {{0.0f}, {1.0f}}});
    model.glues.push_back(glue);
    // Widens Root's draw order range up to 450, so the moved part still sorts inside it.
    model.artMeshes.push_back(moc3::ArtMesh::quad("Top", "Root", 0.5f, 450));
    return model;
}

TEST(BlendShapes, OffsetsOnPartsWarpsRotationsAndGlues)
{
    for (float s : {0.0f, 1.0f}) {
        SCOPED_TRACE(s);
        LoadedModel loaded(deformerModel(), {.version = 5});
        loaded.setParameter("S", s);
        loaded.update();
        mvxModelHandle model = loaded.model();
        // Warp grid moved by +1 in x, warp opacity halved.
        EXPECT_NEAR(loaded.vertices(0)[0].X, 0.25f + s, 1e-5f);
        EXPECT_NEAR(mvxGetDrawableOpacities(model)[0], 1.0f - 0.5f * s, 1e-6f);
        // Rotation turned by 90 degrees about an origin moved to (2, 0): (1, 0) -> (2, 1).
        EXPECT_NEAR(loaded.vertices(1)[0].X, s ? 2.0f : 1.0f, 1e-5f);
        EXPECT_NEAR(loaded.vertices(1)[0].Y, s ? 1.0f : 0.0f, 1e-5f);
        // Part Front moves from draw order 200 to 400, past the meshes at 300.
        const int32_t* orders = mvxGetRenderOrders(model);
        EXPECT_EQ(orders[2] > orders[0], s != 0.0f);
        // Glue intensity from 0 to 1: the glued vertices meet halfway.
        EXPECT_NEAR(loaded.vertices(3)[0].X, s ? 0.5f : -0.5f, 1e-6f);
        EXPECT_NEAR(loaded.vertices(4)[0].X, s ? 0.5f : 1.5f, 1e-6f);
    }
}

} // namespace
