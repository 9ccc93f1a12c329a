// Colour overrides pushed through the part tree, their range checks, and culling.
#include <array>
#include <functional>

#include "ModelFixture.h"

namespace FrameworkTest {
namespace {

using Color = MorvexModelMultiplyAndScreenColor::MorvexTextureColor;

enum Part { Root, Child, Grand, Box, Inner, kParts };
enum Drawable { MeshRoot, MeshChild, MeshGrand, MeshBox, MeshInner, kDrawables };

// Root > Child > Grand and Root > Box (offscreen 0, double-sided) > Inner (offscreen 1);
// one mesh per part. MeshRoot has core colours of its own, MeshChild is double-sided.
moc3::Model treeModel()
{
    moc3::Model model;
    model.parameters.push_back({.id = "ParamA"});
    model.parts.push_back({.id = "PartRoot"});
    model.parts.push_back({.id = "PartChild", .parent = "PartRoot"});
    model.parts.push_back({.id = "PartGrand", .parent = "PartChild"});
    model.parts.push_back({.id = "PartBox", .parent = "PartRoot"});
    model.parts.push_back({.id = "PartInner", .parent = "PartBox"});
    moc3::ArtMesh root = moc3::ArtMesh::quad("MeshRoot", "PartRoot", 0.5f);
    root.keyforms[0].multiply = {0.5f, 0.6f, 0.7f};
    root.keyforms[0].screen = {0.1f, 0.2f, 0.3f};
    model.artMeshes.push_back(root);
    moc3::ArtMesh child = moc3::ArtMesh::quad("MeshChild", "PartChild", 0.5f);
    child.constantFlags = 0x04;
    model.artMeshes.push_back(child);
    model.artMeshes.push_back(moc3::ArtMesh::quad("MeshGrand", "PartGrand", 0.5f));
    model.artMeshes.push_back(moc3::ArtMesh::quad("MeshBox", "PartBox", 0.5f));
    model.artMeshes.push_back(moc3::ArtMesh::quad("MeshInner", "PartInner", 0.5f));
    model.offscreens.push_back({.ownerPart = "PartBox", .constantFlags = 0x04});
    model.offscreens.push_back({.ownerPart = "PartInner"});
    return model;
}

class ColorOverrideTest : public ModelFixture
{
protected:
    void SetUp() override
    {
        ModelFixture::SetUp();
        model = load(treeModel());
        ASSERT_NE(model, nullptr);
        ASSERT_EQ(model->GetPartCount(), kParts);
        ASSERT_EQ(model->GetDrawableCount(), kDrawables);
        ASSERT_EQ(model->GetOffscreenCount(), 2);
        model->Update();
        logLines().clear();
    }

    MorvexModelMultiplyAndScreenColor& colors() { return model->GetColorOverrides(); }

    MorvexModel* model = nullptr;
};

constexpr float kRed = 0.9f;
constexpr float kBlue = 0.2f;
constexpr float kNeutral = 1.0f;

// What one multiply-colour scenario leaves behind: switches and the red channel of the
// stored colours (read through the model-wide switch).
struct TreeState {
    std::array<bool, kDrawables> drawableOn{};
    std::array<float, kDrawables> drawableRed{};
    std::array<bool, kParts> partOn{};
    std::array<float, kParts> partRed{};
    bool boxOffscreenOn = false;
    float boxOffscreenRed = kNeutral;
    bool innerOffscreenOn = false;
};

bool operator==(const TreeState& a, const TreeState& b)
{
    return a.drawableOn == b.drawableOn && a.drawableRed == b.drawableRed && a.partOn == b.partOn &&
           a.partRed == b.partRed && a.boxOffscreenOn == b.boxOffscreenOn && a.boxOffscreenRed == b.boxOffscreenRed &&
           a.innerOffscreenOn == b.innerOffscreenOn;
}

std::ostream& operator<<(std::ostream& out, const TreeState& s)
{
    out << "drawables";
    for (int i = 0; i < kDrawables; ++i)
        out << " " << s.drawableOn[i] << "/" << s.drawableRed[i];
    out << "; parts";
    for (int i = 0; i < kParts; ++i)
        out << " " << s.partOn[i] << "/" << s.partRed[i];
    return out << "; offscreens " << s.boxOffscreenOn << "/" << s.boxOffscreenRed << " " << s.innerOffscreenOn;
}

TreeState readMultiply(MorvexModelMultiplyAndScreenColor& c)
{
    TreeState s;
    c.SetModelMultiplyColorOverride(true);
    for (int i = 0; i < kDrawables; ++i) {
        s.drawableOn[i] = c.GetDrawableMultiplyColorEnabled(i);
        s.drawableRed[i] = c.GetDrawableMultiplyColor(i).R;
    }
    for (int i = 0; i < kParts; ++i) {
        s.partOn[i] = c.GetPartMultiplyColorEnabled(i);
        s.partRed[i] = c.GetPartMultiplyColor(i).R;
    }
    s.boxOffscreenOn = c.GetOffscreenMultiplyColorEnabled(0);
    s.boxOffscreenRed = c.GetOffscreenMultiplyColor(0).R;
    s.innerOffscreenOn = c.GetOffscreenMultiplyColorEnabled(1);
    c.SetModelMultiplyColorOverride(false);
    return s;
}

constexpr std::array<float, 5> all(float v) { return {v, v, v, v, v}; }

TEST_F(ColorOverrideTest, PartColoursAndSwitchesFollowThePartTree)
{
    using Steps = std::function<void(MorvexModelMultiplyAndScreenColor&)>;
    const Color red(kRed, 0.0f, 0.0f, 1.0f);
    const Color blue(kBlue, 0.0f, 0.0f, 1.0f);
    struct Row {
        const char* name;
        Steps steps;
        TreeState expected;
    };
    const Row rows[] = {
        {"a colour on a part whose switch is off stays on that part",
         [&](auto& c) { c.SetPartMultiplyColor(Root, red); },
         {.drawableOn = {}, .drawableRed = all(kNeutral), .partOn = {}, .partRed = {kRed, 1, 1, 1, 1}}},
        {"switch on, then colour: every drawable down to the first offscreen",
         [&](auto& c) {
             c.SetPartMultiplyColorEnabled(Root, true);
             c.SetPartMultiplyColor(Root, red);
         },
         {.drawableOn = {true, true, true, false, false},
          .drawableRed = {kRed, kRed, kRed, 1, 1},
          .partOn = {true, true, true, true, false},
          .partRed = {kRed, kRed, kRed, kRed, 1},
          .boxOffscreenOn = true,
          .boxOffscreenRed = kRed}},
        {"colour, then switch on: the same",
         [&](auto& c) {
             c.SetPartMultiplyColor(Root, red);
             c.SetPartMultiplyColorEnabled(Root, true);
         },
         {.drawableOn = {true, true, true, false, false},
          .drawableRed = {kRed, kRed, kRed, 1, 1},
          .partOn = {true, true, true, true, false},
          .partRed = {kRed, kRed, kRed, kRed, 1},
          .boxOffscreenOn = true,
          .boxOffscreenRed = kRed}},
        {"a child switched off clears its subtree; later colours stop at it",
         [&](auto& c) {
             c.SetPartMultiplyColorEnabled(Root, true);
             c.SetPartMultiplyColor(Root, red);
             c.SetPartMultiplyColorEnabled(Child, false);
             c.SetPartMultiplyColor(Root, blue);
         },
         {.drawableOn = {true, false, false, false, false},
          .drawableRed = {kBlue, kRed, kRed, 1, 1},
          .partOn = {true, false, false, true, false},
          .partRed = {kBlue, kBlue, kRed, kBlue, 1},
          .boxOffscreenOn = true,
          .boxOffscreenRed = kBlue}},
        {"the root switched off clears every switch and keeps the colours",
         [&](auto& c) {
             c.SetPartMultiplyColorEnabled(Root, true);
             c.SetPartMultiplyColor(Root, red);
             c.SetPartMultiplyColorEnabled(Root, false);
         },
         {.drawableOn = {},
          .drawableRed = {kRed, kRed, kRed, 1, 1},
          .partOn = {},
          .partRed = {kRed, kRed, kRed, kRed, 1},
          .boxOffscreenOn = false,
          .boxOffscreenRed = kRed}},
        {"a part owning an offscreen passes colour and switch to it alone",
         [&](auto& c) {
             c.SetPartMultiplyColorEnabled(Box, true);
             c.SetPartMultiplyColor(Box, red);
         },
         {.drawableOn = {},
          .drawableRed = all(kNeutral),
          .partOn = {false, false, false, true, false},
          .partRed = {1, 1, 1, kRed, 1},
          .boxOffscreenOn = true,
          .boxOffscreenRed = kRed}},
        {"a drawable's own colour leaves its switch alone",
         [&](auto& c) { c.SetDrawableMultiplyColor(MeshChild, red); },
         {.drawableOn = {}, .drawableRed = {1, kRed, 1, 1, 1}, .partOn = {}, .partRed = all(kNeutral)}},
        {"a switched-on grandchild keeps its switch when only its parent's colour changes",
         [&](auto& c) {
             c.SetPartMultiplyColorEnabled(Grand, true);
             c.SetPartMultiplyColor(Child, red);
         },
         {.drawableOn = {false, false, true, false, false},
          .drawableRed = all(kNeutral),
          .partOn = {false, false, true, false, false},
          .partRed = {1, kRed, 1, 1, 1}}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ModelFixture::TearDown();
        ModelFixture::SetUp();
        MorvexModel* fresh = load(treeModel());
        ASSERT_NE(fresh, nullptr);
        row.steps(fresh->GetColorOverrides());
        EXPECT_EQ(readMultiply(fresh->GetColorOverrides()), row.expected);
        // The screen lists are a separate set.
        MorvexModelMultiplyAndScreenColor& c = fresh->GetColorOverrides();
        for (int i = 0; i < kDrawables; ++i)
            EXPECT_FALSE(c.GetDrawableScreenColorEnabled(i));
        EXPECT_TRUE(logLines().empty()) << joinedLog();
    }
}

TEST_F(ColorOverrideTest, ScreenColoursTakeTheSamePathsOverTheirOwnLists)
{
    colors().SetPartScreenColorEnabled(Root, true);
    colors().SetPartScreenColor(Root, Color(0.25f, 0.5f, 0.75f, 1.0f));
    for (int d : {MeshRoot, MeshChild, MeshGrand}) {
        EXPECT_TRUE(colors().GetDrawableScreenColorEnabled(d));
        EXPECT_FLOAT_EQ(colors().GetDrawableScreenColor(d).B, 0.75f);
        EXPECT_FALSE(colors().GetDrawableMultiplyColorEnabled(d));
    }
    EXPECT_FALSE(colors().GetDrawableScreenColorEnabled(MeshBox));
    EXPECT_TRUE(colors().GetOffscreenScreenColorEnabled(0));
    EXPECT_FLOAT_EQ(colors().GetOffscreenScreenColor(0).G, 0.5f);
    EXPECT_FLOAT_EQ(colors().GetPartScreenColor(Grand).R, 0.25f);
    EXPECT_FLOAT_EQ(colors().GetPartMultiplyColor(Grand).R, 1.0f);
}

TEST_F(ColorOverrideTest, EffectiveColoursAreTheCoresUntilASwitchIsOn)
{
    const Color core = model->GetCoreDrawableMultiplyColor(MeshRoot);
    EXPECT_FLOAT_EQ(core.R, 0.5f);
    EXPECT_FLOAT_EQ(core.G, 0.6f);
    EXPECT_FLOAT_EQ(model->GetCoreDrawableScreenColor(MeshRoot).B, 0.3f);
    EXPECT_FLOAT_EQ(colors().GetDrawableMultiplyColor(MeshRoot).R, 0.5f);

    colors().SetModelMultiplyColorOverride(true);
    const Color stored = colors().GetDrawableMultiplyColor(MeshRoot);
    EXPECT_EQ((std::array{stored.R, stored.G, stored.B, stored.A}), (std::array{1.0f, 1.0f, 1.0f, 1.0f}));
    colors().SetDrawableMultiplyColor(MeshRoot, 0.1f, 0.2f, 0.3f, 0.4f);
    EXPECT_FLOAT_EQ(colors().GetDrawableMultiplyColor(MeshRoot).A, 0.4f);
    EXPECT_FLOAT_EQ(colors().GetDrawableScreenColor(MeshRoot).R, 0.1f) << "the screen colour is still the core's";
    colors().SetModelMultiplyColorOverride(false);
    EXPECT_FLOAT_EQ(colors().GetDrawableMultiplyColor(MeshRoot).R, 0.5f);

    // A stored screen colour shows only through a switch.
    colors().SetDrawableScreenColor(MeshRoot, Color(0.9f, 0.8f, 0.7f, 1.0f));
    EXPECT_FLOAT_EQ(colors().GetDrawableScreenColor(MeshRoot).R, 0.1f);
    colors().SetDrawableScreenColorEnabled(MeshRoot, true);
    EXPECT_FLOAT_EQ(colors().GetDrawableScreenColor(MeshRoot).R, 0.9f);
    colors().SetDrawableScreenColorEnabled(MeshRoot, false);
    colors().SetModelScreenColorOverride(true);
    EXPECT_TRUE(colors().GetModelScreenColorOverride());
    EXPECT_FLOAT_EQ(colors().GetDrawableScreenColor(MeshRoot).R, 0.9f);
    const Color neutralScreen = colors().GetDrawableScreenColor(MeshChild);
    EXPECT_EQ((std::array{neutralScreen.R, neutralScreen.G, neutralScreen.B, neutralScreen.A}),
              (std::array{0.0f, 0.0f, 0.0f, 1.0f}));

    // Offscreens likewise.
    const Color offscreenCore = model->GetCoreOffscreenMultiplyColor(1);
    EXPECT_FLOAT_EQ(colors().GetOffscreenMultiplyColor(1).R, offscreenCore.R);
    colors().SetOffscreenMultiplyColor(1, Color(0.3f, 0.3f, 0.3f, 1.0f));
    colors().SetOffscreenMultiplyColorEnabled(1, true);
    EXPECT_FLOAT_EQ(colors().GetOffscreenMultiplyColor(1).R, 0.3f);
    colors().SetOffscreenScreenColor(1, 0.6f, 0.0f, 0.0f, 1.0f);
    EXPECT_FLOAT_EQ(colors().GetOffscreenScreenColor(1).R, 0.6f) << "the model-wide screen switch is still on";
    EXPECT_TRUE(logLines().empty()) << joinedLog();
}

// Every operation with an index checks it, names itself in the warning and falls back.
TEST_F(ColorOverrideTest, OutOfRangeIndicesWarnWithTheOperationsNameAndChangeNothing)
{
    using C = MorvexModelMultiplyAndScreenColor;
    const Color red(0.9f, 0.0f, 0.0f, 1.0f);
    struct Row {
        const char* name;
        int count;
        std::function<void(C&, int)> call;
    };
    const std::vector<Row> rows = {
        {"GetDrawableMultiplyColor", kDrawables,
         [](C& c, int i) {
             const Color v = c.GetDrawableMultiplyColor(i);
             EXPECT_EQ((std::array{v.R, v.G, v.B, v.A}), (std::array{1.0f, 1.0f, 1.0f, 1.0f}));
         }},
        {"GetDrawableMultiplyColorEnabled", kDrawables, [](C& c, int i) { EXPECT_FALSE(c.GetDrawableMultiplyColorEnabled(i)); }},
        {"GetDrawableScreenColor", kDrawables,
         [](C& c, int i) {
             const Color v = c.GetDrawableScreenColor(i);
             EXPECT_EQ((std::array{v.R, v.G, v.B, v.A}), (std::array{0.0f, 0.0f, 0.0f, 1.0f}));
         }},
        {"GetDrawableScreenColorEnabled", kDrawables, [](C& c, int i) { EXPECT_FALSE(c.GetDrawableScreenColorEnabled(i)); }},
        {"SetDrawableMultiplyColor", kDrawables, [&](C& c, int i) { c.SetDrawableMultiplyColor(i, red); }},
        {"SetDrawableMultiplyColorEnabled", kDrawables, [](C& c, int i) { c.SetDrawableMultiplyColorEnabled(i, true); }},
        {"SetDrawableScreenColor", kDrawables, [&](C& c, int i) { c.SetDrawableScreenColor(i, red); }},
        {"SetDrawableScreenColorEnabled", kDrawables, [](C& c, int i) { c.SetDrawableScreenColorEnabled(i, true); }},
        {"GetOffscreenMultiplyColor", 2, [](C& c, int i) { EXPECT_FLOAT_EQ(c.GetOffscreenMultiplyColor(i).G, 1.0f); }},
        {"GetOffscreenMultiplyColorEnabled", 2, [](C& c, int i) { EXPECT_FALSE(c.GetOffscreenMultiplyColorEnabled(i)); }},
        {"GetOffscreenScreenColor", 2, [](C& c, int i) { EXPECT_FLOAT_EQ(c.GetOffscreenScreenColor(i).G, 0.0f); }},
        {"GetOffscreenScreenColorEnabled", 2, [](C& c, int i) { EXPECT_FALSE(c.GetOffscreenScreenColorEnabled(i)); }},
        {"SetOffscreenMultiplyColor", 2, [&](C& c, int i) { c.SetOffscreenMultiplyColor(i, red); }},
        {"SetOffscreenMultiplyColorEnabled", 2, [](C& c, int i) { c.SetOffscreenMultiplyColorEnabled(i, true); }},
        {"SetOffscreenScreenColor", 2, [&](C& c, int i) { c.SetOffscreenScreenColor(i, red); }},
        {"SetOffscreenScreenColorEnabled", 2, [](C& c, int i) { c.SetOffscreenScreenColorEnabled(i, true); }},
        {"GetPartMultiplyColor", kParts, [](C& c, int i) { EXPECT_FLOAT_EQ(c.GetPartMultiplyColor(i).B, 1.0f); }},
        {"GetPartMultiplyColorEnabled", kParts, [](C& c, int i) { EXPECT_FALSE(c.GetPartMultiplyColorEnabled(i)); }},
        {"GetPartScreenColor", kParts,
         [](C& c, int i) {
             const Color v = c.GetPartScreenColor(i);
             EXPECT_EQ((std::array{v.R, v.G, v.B, v.A}), (std::array{0.0f, 0.0f, 0.0f, 1.0f}));
         }},
        {"GetPartScreenColorEnabled", kParts, [](C& c, int i) { EXPECT_FALSE(c.GetPartScreenColorEnabled(i)); }},
        {"SetPartMultiplyColor", kParts, [&](C& c, int i) { c.SetPartMultiplyColor(i, red); }},
        {"SetPartMultiplyColorEnabled", kParts, [](C& c, int i) { c.SetPartMultiplyColorEnabled(i, true); }},
        {"SetPartScreenColor", kParts, [&](C& c, int i) { c.SetPartScreenColor(i, red); }},
        {"SetPartScreenColorEnabled", kParts, [](C& c, int i) { c.SetPartScreenColorEnabled(i, true); }},
    };
    const TreeState untouched = readMultiply(colors());
    for (const Row& row : rows) {
        for (int index : {-1, row.count}) {
            logLines().clear();
            row.call(colors(), index);
            ASSERT_EQ(logLines().size(), 1u) << row.name << " " << index;
            EXPECT_EQ(logLines()[0], "[MVX][W]" + std::string(row.name) + "() : index is out of range. index = " +
                                         std::to_string(index) + ", valid range = [0, " +
                                         std::to_string(row.count - 1) + "].\n");
        }
    }
    logLines().clear();
    EXPECT_EQ(readMultiply(colors()), untouched);
    for (int i = 0; i < kDrawables; ++i)
        EXPECT_FALSE(colors().GetDrawableScreenColorEnabled(i));
    EXPECT_FALSE(colors().GetOffscreenScreenColorEnabled(0));
    EXPECT_FALSE(colors().GetOffscreenScreenColorEnabled(1));
}

TEST_F(ColorOverrideTest, CullingFollowsTheDoubleSidedFlagUntilOverridden)
{
    struct Row {
        int drawable;
        int culling;
    };
    for (const Row row : {Row{MeshRoot, 1}, Row{MeshChild, 0}, Row{MeshGrand, 1}})
        EXPECT_EQ(model->GetDrawableCulling(row.drawable), row.culling) << row.drawable;
    EXPECT_EQ(model->GetOffscreenCulling(0), 0) << "the box's offscreen is double-sided";
    EXPECT_EQ(model->GetOffscreenCulling(1), 1);

    // A stored value counts only with the record's switch or the model-wide one.
    model->SetDrawableCulling(MeshRoot, 0);
    EXPECT_EQ(model->GetDrawableCulling(MeshRoot), 1);
    model->SetDrawableCullingOverride(MeshRoot, true);
    EXPECT_TRUE(model->GetDrawableCullingOverride(MeshRoot));
    EXPECT_EQ(model->GetDrawableCulling(MeshRoot), 0);
    model->SetDrawableCulling(MeshChild, 1);
    model->SetDrawableCullingOverride(MeshChild, true);
    EXPECT_EQ(model->GetDrawableCulling(MeshChild), 1);
    model->SetOffscreenCulling(1, 0);
    EXPECT_EQ(model->GetOffscreenCulling(1), 1);
    model->SetOffscreenCullingOverride(1, true);
    EXPECT_TRUE(model->GetOffscreenCullingOverride(1));
    EXPECT_EQ(model->GetOffscreenCulling(1), 0);
    EXPECT_FALSE(model->GetOffscreenCullingOverride(0));
}

TEST_F(ColorOverrideTest, TheModelWideCullingSwitchUsesTheStoredValuesOfEveryObject)
{
    EXPECT_FALSE(model->GetModelCullingOverride());
    model->SetModelCullingOverride(true);
    EXPECT_TRUE(model->GetModelCullingOverride());
    for (int d = 0; d < kDrawables; ++d)
        EXPECT_EQ(model->GetDrawableCulling(d), 0) << d;
    EXPECT_EQ(model->GetOffscreenCulling(0), 0);
    EXPECT_EQ(model->GetOffscreenCulling(1), 0);
    model->SetDrawableCulling(MeshChild, 1);
    model->SetOffscreenCulling(0, 1);
    EXPECT_EQ(model->GetDrawableCulling(MeshChild), 1);
    EXPECT_EQ(model->GetOffscreenCulling(0), 1);
    model->SetModelCullingOverride(false);
    EXPECT_EQ(model->GetDrawableCulling(MeshChild), 0);
}

} // namespace
} // namespace FrameworkTest
