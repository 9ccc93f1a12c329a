// Drawable dynamic flags across consecutive updates: what the first update sets, what later
// updates keep, and what a reset request makes the next update report.

#include <gtest/gtest.h>

#include "ModelTestSupport.h"

namespace {

namespace moc3 = viza::moc3;
using coretest::LoadedModel;

constexpr std::uint8_t kVisible = mvxDynamicFlagVisible;
constexpr std::uint8_t kVisibilityChanged = mvxDynamicFlagVisibilityChanged;
constexpr std::uint8_t kOpacityChanged = mvxDynamicFlagOpacityChanged;
constexpr std::uint8_t kDrawOrderChanged = mvxDynamicFlagDrawOrderChanged;
constexpr std::uint8_t kRenderOrderChanged = mvxDynamicFlagRenderOrderChanged;
constexpr std::uint8_t kVertexPositionsChanged = mvxDynamicFlagVertexPositionsChanged;
constexpr std::uint8_t kBlendColorChanged = mvxDynamicFlagBlendColorChanged;

// Drawable 0 "Shown" and drawable 1 "Off" (disabled) in part Root; drawable 2 "Moving" whose
// draw order and colour follow P; drawable 3 "InSub" in part Sub.
moc3::Model flagModel()
{
    moc3::Model model;
    model.parameters.push_back({.id = "P", .minimum = 0, .maximum = 1});
    model.parts.push_back({.id = "Root"});
    model.parts.push_back({.id = "Sub", .parent = "Root"});
    model.artMeshes.push_back(moc3::ArtMesh::quad("Shown", "Root", 0.5f, 300));
    moc3::ArtMesh off = moc3::ArtMesh::quad("Off", "Root", 0.5f, 400);
    off.enabled = false;
    model.artMeshes.push_back(off);
    moc3::ArtMesh moving = moc3::ArtMesh::quad("Moving", "Root", 0.5f, 200);
    moving.axes = {{"P", {0, 1}}};
    moving.keyforms.push_back(moving.keyforms.front());
    moving.keyforms[1].drawOrder = 600;
    moving.keyforms[1].multiply = {0.5f, 0.5f, 0.5f};
    model.artMeshes.push_back(moving);
    model.artMeshes.push_back(moc3::ArtMesh::quad("InSub", "Sub", 0.5f));
    return model;
}

TEST(DynamicFlags, FirstUpdateSetsEveryChangeBit)
{
    LoadedModel loaded(flagModel());
    const std::uint8_t* flags = mvxGetDrawableDynamicFlags(loaded.model());
    EXPECT_EQ(flags[0], 0x7F);
    EXPECT_EQ(flags[1], 0x7E);
    EXPECT_EQ(flags[2], 0x7F);
    EXPECT_EQ(flags[3], 0x7F);
}

TEST(DynamicFlags, WithoutResetOnlyVisibilityFollows)
{
    LoadedModel loaded(flagModel());
    mvxModelHandle model = loaded.model();
    const std::uint8_t* flags = mvxGetDrawableDynamicFlags(model);
    mvxGetPartOpacities(model)[1] = 0.0f; // hides "InSub"
    loaded.update();
    EXPECT_EQ(flags[3], 0x7E);
    mvxGetPartOpacities(model)[1] = 1.0f;
    loaded.update();
    EXPECT_EQ(flags[3], 0x7F);
    EXPECT_EQ(flags[0], 0x7F);
}

TEST(DynamicFlags, ResetThenUnchangedUpdateReportsOnlyVisibilityAndVertices)
{
    LoadedModel loaded(flagModel());
    mvxModelHandle model = loaded.model();
    mvxResetDrawableDynamicFlags(model);
    // The request alone changes nothing until the next update.
    EXPECT_EQ(mvxGetDrawableDynamicFlags(model)[0], 0x7F);
    loaded.update();
    const std::uint8_t* flags = mvxGetDrawableDynamicFlags(model);
    EXPECT_EQ(flags[0], kVisible | kVertexPositionsChanged);
    EXPECT_EQ(flags[1], 0x00);
    // Served once: the next update keeps the bits.
    loaded.update();
    EXPECT_EQ(flags[0], kVisible | kVertexPositionsChanged);
}

TEST(DynamicFlags, ChangesAfterResetAreReportedAgainstThePreviousUpdate)
{
    struct Case {
        const char* what;
        float partOpacity; // of "Sub"
        float p;
        int drawable;         // whose flags are compared
        std::uint8_t changed; // its flags after the reset update
        std::uint8_t shown;   // flags of "Shown"
    };
    const Case cases[] = {
        {"hidden by its part", 0.0f, 0.0f, 3, kVisibilityChanged | kOpacityChanged | kVertexPositionsChanged,
         kVisible | kVertexPositionsChanged},
        {"half opacity", 0.5f, 0.0f, 3, kVisible | kOpacityChanged | kVertexPositionsChanged,
         kVisible | kVertexPositionsChanged},
        // "Moving" goes from draw order 200 to 600, past "Shown" at 300 and part Sub at 500.
        {"draw order and colour", 1.0f, 1.0f, 2,
         kVisible | kDrawOrderChanged | kRenderOrderChanged | kVertexPositionsChanged | kBlendColorChanged,
         kVisible | kRenderOrderChanged | kVertexPositionsChanged},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LoadedModel loaded(flagModel(), {.version = 4});
        mvxModelHandle model = loaded.model();
        mvxResetDrawableDynamicFlags(model);
        mvxGetPartOpacities(model)[1] = c.partOpacity;
        loaded.setParameter("P", c.p);
        loaded.update();
        const std::uint8_t* flags = mvxGetDrawableDynamicFlags(model);
        EXPECT_EQ(flags[c.drawable], c.changed);
        EXPECT_EQ(flags[0], c.shown);
    }
}

TEST(DynamicFlags, VersionThreeNeverReportsColourChanges)
{
    LoadedModel loaded(flagModel(), {.version = 3, .dropUnsupported = true});
    mvxModelHandle model = loaded.model();
    mvxResetDrawableDynamicFlags(model);
    loaded.setParameter("P", 1.0f);
    loaded.update();
    EXPECT_EQ(mvxGetDrawableDynamicFlags(model)[2] & kBlendColorChanged, 0);
    EXPECT_NE(mvxGetDrawableDynamicFlags(model)[2] & kDrawOrderChanged, 0);
}

} // namespace
