// Offscreens: enabled with their owner part, opacity times the owner's effective opacity,
// their own multiply and screen colours, and blend shape offsets.

#include <gtest/gtest.h>

#include "ModelTestSupport.h"

namespace {

namespace moc3 = viza::moc3;
using coretest::LoadedModel;

// Root > Group (owns the offscreen, keyed on P at 0 only) > Inner; meshes in Group and Inner.
moc3::Model offscreenModel()
{
    moc3::Model model;
    model.parameters.push_back({.id = "P", .minimum = 0, .maximum = 1});
    model.parameters.push_back({.id = "S", .minimum = 0, .maximum = 1, .blendShape = true});
    model.parts.push_back({.id = "Root"});
    model.parts.push_back({.id = "Group", .parent = "Root", .axes = {{"P", {0}}}});
    model.parts.push_back({.id = "Inner", .parent = "Group"});
    moc3::ArtMesh inGroup = moc3::ArtMesh::quad("InGroup", "Group", 0.5f);
    inGroup.keyforms[0].screen = {0.9f, 0.1f, 0.2f}; // a colour the offscreen does not use
    model.artMeshes.push_back(inGroup);
    model.artMeshes.push_back(moc3::ArtMesh::quad("InInner", "Inner", 0.5f));
    moc3::Offscreen offscreen{.ownerPart = "Group"};
    offscreen.keyforms.push_back({.opacity = 0.8f, .multiply = {0.2f, 0.3f, 0.4f}, .screen = {0.5f, 0.6f, 0.7f}});
    offscreen.blendShapes.push_back({.parameter = "S", .keys = {0, 1}});
    offscreen.blendShapes.back().keyforms = {{.opacity = 0, .multiply = {0, 0, 0}, .screen = {0, 0, 0}},
                                             {.opacity = -0.5f, .multiply = {0, 0, 0}, .screen = {0.25f, 0, 0}}};
    model.offscreens.push_back(offscreen);
    return model;
}

TEST(Offscreens, OpacityIsTheOwnersAndTheContentsAreNotDimmedAgain)
{
    struct Case {
        float root, group, s, p;
        float offscreen, inGroup, inInner;
    };
    const Case cases[] = {
        {1.0f, 1.0f, 0.0f, 0.0f, 0.8f, 1.0f, 1.0f},
        {1.0f, 0.5f, 0.0f, 0.0f, 0.4f, 1.0f, 1.0f},
        {0.5f, 0.5f, 0.0f, 0.0f, 0.2f, 1.0f, 1.0f},
        {1.0f, 1.0f, 1.0f, 0.0f, 0.3f, 1.0f, 1.0f},
        {1.0f, 1.0f, 0.0f, 1.0f, 0.0f, 1.0f, 1.0f}, // owner out of range: disabled in this update
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.root << " " << c.group << " " << c.s << " " << c.p);
        LoadedModel loaded(offscreenModel(), {.version = 6});
        mvxModelHandle model = loaded.model();
        ASSERT_EQ(mvxGetOffscreenCount(model), 1);
        mvxGetPartOpacities(model)[0] = c.root;
        mvxGetPartOpacities(model)[1] = c.group;
        loaded.setParameter("S", c.s);
        loaded.setParameter("P", c.p);
        loaded.update();
        EXPECT_NEAR(mvxGetOffscreenOpacities(model)[0], c.offscreen, 1e-6f);
        if (c.p == 0.0f) {
            EXPECT_NEAR(mvxGetDrawableOpacities(model)[0], c.inGroup, 1e-6f);
            EXPECT_NEAR(mvxGetDrawableOpacities(model)[1], c.inInner, 1e-6f);
        }
    }
}

TEST(Offscreens, ScreenColourIsReadThroughItsOwnIndex)
{
    moc3::Moc3Image image = moc3::writeMoc3(offscreenModel(), {.version = 6});
    // Point the offscreen's screen colour at the mesh keyform's colour, keeping its multiply.
    const std::int32_t meshColor = image.get<std::int32_t>(moc3::Moc3Section::artMeshKeyformScreenColorIndices, 0);
    image.set<std::int32_t>(moc3::Moc3Section::offscreenKeyformScreenColorIndices, 0, meshColor);
    LoadedModel loaded(std::move(image));
    const mvxVector4 multiply = mvxGetOffscreenMultiplyColors(loaded.model())[0];
    const mvxVector4 screen = mvxGetOffscreenScreenColors(loaded.model())[0];
    EXPECT_FLOAT_EQ(multiply.X, 0.2f);
    EXPECT_FLOAT_EQ(multiply.Y, 0.3f);
    EXPECT_FLOAT_EQ(multiply.Z, 0.4f);
    EXPECT_FLOAT_EQ(multiply.W, 1.0f);
    EXPECT_FLOAT_EQ(screen.X, 0.9f);
    EXPECT_FLOAT_EQ(screen.Y, 0.1f);
    EXPECT_FLOAT_EQ(screen.Z, 0.2f);
    EXPECT_FLOAT_EQ(screen.W, 1.0f);
}

TEST(Offscreens, BlendShapeAddsToTheScreenColour)
{
    LoadedModel loaded(offscreenModel(), {.version = 6});
    loaded.setParameter("S", 1.0f);
    loaded.update();
    EXPECT_FLOAT_EQ(mvxGetOffscreenScreenColors(loaded.model())[0].X, 0.75f);
    EXPECT_FLOAT_EQ(mvxGetOffscreenScreenColors(loaded.model())[0].Y, 0.6f);
}

} // namespace
