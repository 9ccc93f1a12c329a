// The framework model over writer-made mocs: parameters and parts by index and id (virtual
// indices for ids the model lacks), weighted sets, clamp and wrap, saved parameters, the
// update through the core, the part tree and the pass-throughs the renderer relies on.
#include <cmath>
#include <limits>

#include "ModelFixture.h"

namespace FrameworkTest {
namespace {

// ParamA [0, 5] drives ArtMeshA's x; ParamRepeat [-30, 30] repeats in the moc.
moc3::Model parameterModel()
{
    moc3::Model model;
    model.parameters.push_back({.id = "ParamA", .minimum = 0.0f, .maximum = 5.0f, .defaultValue = 1.0f});
    model.parameters.push_back({.id = "ParamRepeat", .minimum = -30.0f, .maximum = 30.0f, .repeat = true});
    model.parameters.push_back({.id = "ParamB", .minimum = -1.0f, .maximum = 1.0f});
    model.parts.push_back({.id = "PartRoot"});
    model.parts.push_back({.id = "PartArm", .parent = "PartRoot"});
    moc3::ArtMesh mesh = moc3::ArtMesh::quad("ArtMeshA", "PartRoot", 0.5f);
    mesh.axes = {{"ParamA", {0.0f, 5.0f}}};
    moc3::ArtMeshKeyform moved = mesh.keyforms[0];
    for (std::size_t i = 0; i < moved.positions.size(); i += 2)
        moved.positions[i] += 1.0f;
    mesh.keyforms.push_back(moved);
    model.artMeshes.push_back(mesh);
    return model;
}

using MorvexModelTest = ModelFixture;

// A literal 0 would also be a null id.
constexpr std::int32_t kA = 0;

TEST_F(MorvexModelTest, WeightedSetsBlendTheClampedValueIntoTheCurrentOne)
{
    MorvexModel* model = load(parameterModel());
    ASSERT_NE(model, nullptr);
    struct Row {
        float current, value, weight, expected;
    };
    const Row rows[] = {
        {2.0f, 4.0f, 1.0f, 4.0f},
        {2.0f, 4.0f, 0.5f, 3.0f},
        {2.0f, 10.0f, 0.25f, 2.75f}, // 10 is clamped to 5 first
        {2.0f, -3.0f, 0.5f, 1.0f},   // -3 is clamped to 0 first
        {2.0f, 4.0f, 0.0f, 2.0f},
        {2.0f, 10.0f, 2.0f, 8.0f}, // the blend itself is not clamped again
        {2.0f, 10.0f, 1.0f, 5.0f},
    };
    for (const Row& row : rows) {
        model->SetParameterValue(kA, row.current);
        model->SetParameterValue(kA, row.value, row.weight);
        EXPECT_FLOAT_EQ(model->GetParameterValue(kA), row.expected)
            << row.current << " " << row.value << " " << row.weight;
    }
    model->SetParameterValue(kA, 2.0f);
    model->SetParameterValue(kA, 4.0f, std::numeric_limits<float>::quiet_NaN());
    EXPECT_TRUE(std::isnan(model->GetParameterValue(kA))) << "a NaN weight blends like any other";

    model->SetParameterValue(kA, 2.0f);
    model->AddParameterValue(kA, 1.0f, 0.5f);
    EXPECT_FLOAT_EQ(model->GetParameterValue(kA), 2.5f);
    model->MultiplyParameterValue(kA, 2.0f, 0.5f);
    EXPECT_FLOAT_EQ(model->GetParameterValue(kA), 3.75f);
    model->AddParameterValue(kA, 10.0f);
    EXPECT_FLOAT_EQ(model->GetParameterValue(kA), 5.0f);
}

TEST_F(MorvexModelTest, RepeatingParametersWrapOnlyOnceTheModelWideOverrideIsOff)
{
    MorvexModel* model = load(parameterModel());
    ASSERT_NE(model, nullptr);
    const std::int32_t repeat = model->GetParameterIndex(id("ParamRepeat"));
    ASSERT_EQ(repeat, 1);
    EXPECT_TRUE(model->IsParameterRepeatingInMoc(repeat));
    EXPECT_FALSE(model->IsParameterRepeatingInMoc(0));
    EXPECT_TRUE(model->GetModelRepeatOverride());
    EXPECT_FALSE(model->IsParameterRepeating(repeat));
    model->SetParameterValue(repeat, 40.0f);
    EXPECT_FLOAT_EQ(model->GetParameterValue(repeat), 30.0f);

    model->SetModelRepeatOverride(false);
    EXPECT_TRUE(model->IsParameterRepeating(repeat));
    struct Row {
        float value, expected;
    };
    for (const Row row : {Row{40.0f, -20.0f}, Row{100.0f, -20.0f}, Row{-40.0f, 20.0f}, Row{30.0f, 30.0f},
                          Row{-30.0f, -30.0f}, Row{5.0f, 5.0f}}) {
        model->SetParameterValue(repeat, row.value);
        EXPECT_FLOAT_EQ(model->GetParameterValue(repeat), row.expected) << row.value;
    }

    // A parameter's own record decides once it is overridden, either way.
    model->SetParameterRepeatOverride(repeat, true);
    EXPECT_FALSE(model->IsParameterRepeating(repeat));
    model->SetParameterValue(repeat, 40.0f);
    EXPECT_FLOAT_EQ(model->GetParameterValue(repeat), 30.0f);
    model->SetParameterRepeatOverride(0, true);
    model->SetParameterRepeatOverrideValue(0, true);
    EXPECT_TRUE(model->GetParameterRepeatOverride(0));
    EXPECT_TRUE(model->GetParameterRepeatOverrideValue(0));
    model->SetParameterValue(kA, 7.0f);
    EXPECT_FLOAT_EQ(model->GetParameterValue(kA), 2.0f);

    // A zero range has no remainder: the wrap settles on the bound and warns.
    EXPECT_FLOAT_EQ(model->ClampParameterValue(2, -3.0f), -1.0f);
    EXPECT_FLOAT_EQ(model->WrapParameterValue(2, 1.5f), -0.5f);
    EXPECT_TRUE(std::isnan(model->ClampParameterValue(2, std::numeric_limits<float>::quiet_NaN())));
}

TEST_F(MorvexModelTest, IdsTheModelLacksGetVirtualIndicesThatNeverReachTheCore)
{
    MorvexModel* model = load(parameterModel());
    ASSERT_NE(model, nullptr);
    const std::int32_t count = model->GetParameterCount();
    ASSERT_EQ(count, 3);
    EXPECT_EQ(model->GetParameterIndex(id("ParamB")), 2);
    model->SetParameterValue(id("ParamB"), 0.5f);
    EXPECT_FLOAT_EQ(model->GetParameterValue(id("ParamB")), 0.5f);
    EXPECT_FLOAT_EQ(model->GetParameterValue(2), 0.5f);

    const float* core = mvxGetParameterValues(model->GetModel());
    const float before[3] = {core[0], core[1], core[2]};

    const std::int32_t first = model->GetParameterIndex(id("ParamMissing"));
    EXPECT_EQ(first, count);
    EXPECT_EQ(model->GetParameterIndex(id("ParamMissing")), count);
    EXPECT_EQ(model->GetParameterIndex(id("ParamOther")), count + 1);
    EXPECT_FLOAT_EQ(model->GetParameterValue(first), 0.0f);

    model->SetParameterValue(first, 123.0f);
    EXPECT_FLOAT_EQ(model->GetParameterValue(first), 123.0f) << "virtual values are not clamped";
    model->SetParameterValue(id("ParamMissing"), 23.0f, 0.5f);
    EXPECT_FLOAT_EQ(model->GetParameterValue(id("ParamMissing")), 73.0f);
    model->AddParameterValue(id("ParamMissing"), 2.0f, 0.5f);
    EXPECT_FLOAT_EQ(model->GetParameterValue(first), 74.0f);
    model->MultiplyParameterValue(first, 3.0f, 0.5f);
    EXPECT_FLOAT_EQ(model->GetParameterValue(first), 148.0f);
    EXPECT_FALSE(model->IsParameterRepeating(first));
    EXPECT_FLOAT_EQ(model->ClampParameterValue(first, 99.0f), 99.0f);
    EXPECT_FLOAT_EQ(model->WrapParameterValue(first, 99.0f), 99.0f);

    // Indices never handed out, or below zero, are read as 0 and written nowhere.
    for (std::int32_t stray : {-1, count + 2, count + 100}) {
        model->SetParameterValue(stray, 0.75f);
        EXPECT_FLOAT_EQ(model->GetParameterValue(stray), 0.0f) << stray;
        EXPECT_FLOAT_EQ(model->GetParameterMaximumValue(stray), 0.0f);
        EXPECT_EQ(model->GetParameterId(stray), nullptr);
        EXPECT_FALSE(model->GetParameterRepeatOverride(stray));
    }
    EXPECT_EQ(model->GetParameterCount(), count);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(core[i], before[i]) << "core parameter " << i;

    // Parts number their virtual ids on their own.
    EXPECT_EQ(model->GetPartIndex(id("PartArm")), 1);
    const std::int32_t missingPart = model->GetPartIndex(id("PartMissing"));
    EXPECT_EQ(missingPart, 2);
    EXPECT_EQ(model->GetPartIndex(id("ParamMissing")), 3);
    EXPECT_FLOAT_EQ(model->GetPartOpacity(id("PartMissing")), 0.0f);
    model->SetPartOpacity(id("PartMissing"), 0.25f);
    EXPECT_FLOAT_EQ(model->GetPartOpacity(missingPart), 0.25f);
    model->SetPartOpacity(id("PartArm"), 2.5f);
    EXPECT_FLOAT_EQ(model->GetPartOpacity(1), 2.5f) << "part opacities are not clamped";
    EXPECT_FLOAT_EQ(mvxGetPartOpacities(model->GetModel())[1], 2.5f);
    model->SetPartOpacity(7, 0.5f);
    EXPECT_FLOAT_EQ(model->GetPartOpacity(7), 0.0f);
    EXPECT_EQ(model->GetPartCount(), 2);
}

TEST_F(MorvexModelTest, SavedParametersComeBackOnLoad)
{
    MorvexModel* model = load(parameterModel());
    ASSERT_NE(model, nullptr);
    model->LoadParameters(); // nothing saved yet: nothing changes
    EXPECT_FLOAT_EQ(model->GetParameterValue(kA), 1.0f);

    const std::int32_t missing = model->GetParameterIndex(id("ParamMissing"));
    model->SetParameterValue(kA, 3.0f);
    model->SetParameterValue(2, -0.5f);
    model->SetParameterValue(missing, 9.0f);
    model->SaveParameters();
    model->SetParameterValue(kA, 4.0f);
    model->SetParameterValue(2, 0.5f);
    model->SetParameterValue(missing, 1.0f);
    model->LoadParameters();
    EXPECT_FLOAT_EQ(model->GetParameterValue(kA), 3.0f);
    EXPECT_FLOAT_EQ(model->GetParameterValue(2), -0.5f);
    EXPECT_FLOAT_EQ(model->GetParameterValue(missing), 1.0f) << "virtual parameters are not saved";

    // A second save overwrites the first.
    model->SetParameterValue(kA, 0.5f);
    model->SaveParameters();
    model->SetParameterValue(kA, 5.0f);
    model->LoadParameters();
    EXPECT_FLOAT_EQ(model->GetParameterValue(kA), 0.5f);
}

TEST_F(MorvexModelTest, UpdateRunsTheCoreAndReadsBackThroughThePassThroughs)
{
    MorvexModel* model = load(parameterModel());
    ASSERT_NE(model, nullptr);
    model->SetParameterValue(id("ParamA"), 0.0f);
    model->Update();
    const float x0 = model->GetDrawableVertexPositions(0)[0].x;
    model->SetParameterValue(id("ParamA"), 5.0f);
    model->Update();
    EXPECT_NEAR(model->GetDrawableVertexPositions(0)[0].x - x0, 1.0f, 1e-5f);
    EXPECT_EQ(model->GetDrawableVertexFloats(0)[0], model->GetDrawableVertexPositions(0)[0].x);
    EXPECT_TRUE(model->IsDrawableVisible(0));
    EXPECT_EQ(model->GetDrawableVertexCount(0), 4);
    EXPECT_EQ(model->GetDrawableIndexCount(0), 6);
    EXPECT_EQ(model->GetDrawableParentPartIndex(0), 0);
    EXPECT_EQ(model->GetDrawableIndex(id("ArtMeshA")), 0);
    EXPECT_EQ(model->GetDrawableIndex(id("ArtMeshMissing")), -1);
    EXPECT_FLOAT_EQ(model->GetParameterDefaultValue(0), 1.0f);
    EXPECT_FLOAT_EQ(model->GetParameterMinimumValue(1), -30.0f);
    EXPECT_FLOAT_EQ(model->GetParameterMaximumValue(1), 30.0f);
    EXPECT_EQ(model->GetPartParentPartIndex(1), 0);
    EXPECT_EQ(model->GetPartParentPartIndex(0), -1);
    EXPECT_FLOAT_EQ(model->GetModelOpacity(), 1.0f);
    model->SetModelOpacity(0.25f);
    EXPECT_FLOAT_EQ(model->GetModelOpacity(), 0.25f);
}

TEST_F(MorvexModelTest, CanvasIsReadInPixelsAndInUnits)
{
    moc3::Model description = parameterModel();
    description.canvas = {.pixelsPerUnit = 200.0f, .originX = 100.0f, .originY = 150.0f, .width = 400.0f, .height = 300.0f};
    MorvexModel* model = load(description);
    ASSERT_NE(model, nullptr);
    EXPECT_FLOAT_EQ(model->GetCanvasWidthPixel(), 400.0f);
    EXPECT_FLOAT_EQ(model->GetCanvasHeightPixel(), 300.0f);
    EXPECT_FLOAT_EQ(model->GetPixelsPerUnit(), 200.0f);
    EXPECT_FLOAT_EQ(model->GetCanvasWidth(), 2.0f);
    EXPECT_FLOAT_EQ(model->GetCanvasHeight(), 1.5f);
}

// Root > A (offscreen) > B (offscreen) > mesh B; A holds mesh A, Root mesh Root; C is a
// second root with nothing below it.
moc3::Model nestedOffscreenModel()
{
    moc3::Model model;
    model.parameters.push_back({.id = "ParamA"});
    model.parts.push_back({.id = "PartRoot"});
    model.parts.push_back({.id = "PartA", .parent = "PartRoot"});
    model.parts.push_back({.id = "PartB", .parent = "PartA"});
    model.parts.push_back({.id = "PartC"});
    model.artMeshes.push_back(moc3::ArtMesh::quad("MeshRoot", "PartRoot", 0.5f));
    model.artMeshes.push_back(moc3::ArtMesh::quad("MeshB", "PartB", 0.5f));
    model.artMeshes.push_back(moc3::ArtMesh::quad("MeshA", "PartA", 0.5f));
    model.offscreens.push_back({.ownerPart = "PartB", .masks = {"MeshRoot"}});
    model.offscreens.push_back({.ownerPart = "PartA", .constantFlags = 0x04});
    return model;
}

std::vector<unsigned int> listOf(const mvxVector<unsigned int>& list)
{
    std::vector<unsigned int> values;
    for (unsigned int value : list)
        values.push_back(value);
    return values;
}

std::vector<std::pair<int, int>> childrenOf(const MorvexModelPartInfo& info)
{
    std::vector<std::pair<int, int>> children;
    for (const MorvexModelObjectInfo& child : info.childObjects)
        children.emplace_back(child.kind, child.index);
    return children;
}

TEST_F(MorvexModelTest, PartInfosListChildrenAndEverythingBelowEachPart)
{
    MorvexModel* model = load(nestedOffscreenModel());
    ASSERT_NE(model, nullptr);
    const std::int32_t* offscreens = model->GetPartOffscreenIndices();
    ASSERT_EQ(offscreens[2], 0);
    ASSERT_EQ(offscreens[1], 1);
    const mvxVector<MorvexModelPartInfo> infos = model->GetPartInfos();
    ASSERT_EQ(infos.Count(), 4);
    using Children = std::vector<std::pair<int, int>>;
    using List = std::vector<unsigned int>;
    // Child parts first, then drawables.
    EXPECT_EQ(childrenOf(infos[0]), (Children{{1, 1}, {0, 0}}));
    EXPECT_EQ(childrenOf(infos[1]), (Children{{1, 2}, {0, 2}}));
    EXPECT_EQ(childrenOf(infos[2]), (Children{{0, 1}}));
    EXPECT_TRUE(childrenOf(infos[3]).empty());
    EXPECT_EQ(listOf(infos[0].descendantDrawables), (List{1, 2, 0}));
    EXPECT_EQ(listOf(infos[0].descendantOffscreens), (List{0, 1}));
    EXPECT_EQ(listOf(infos[1].descendantDrawables), (List{1, 2}));
    EXPECT_EQ(listOf(infos[1].descendantOffscreens), (List{0})) << "a part's own offscreen is not its descendant";
    EXPECT_EQ(listOf(infos[2].descendantDrawables), (List{1}));
    EXPECT_TRUE(listOf(infos[2].descendantOffscreens).empty());
    EXPECT_TRUE(listOf(infos[3].descendantDrawables).empty());

    EXPECT_TRUE(model->UsesBlendModes()) << "an offscreen alone asks for the blend-mode pipeline";
    EXPECT_TRUE(model->HasDrawableMasks() == false);
    EXPECT_TRUE(model->HasOffscreenMasks());
    EXPECT_EQ(model->GetOffscreenOwnerPartId(1), id("PartA"));
    EXPECT_EQ(model->GetOffscreenOwnerIndices()[0], 2);
    EXPECT_FLOAT_EQ(model->GetOffscreenOpacity(0), 1.0f);
    EXPECT_FLOAT_EQ(model->GetOffscreenOpacity(-1), 1.0f);
    EXPECT_FLOAT_EQ(model->GetOffscreenOpacity(2), 1.0f);
}

// A long chain of parts: the walks keep to their own stacks and reach the bottom.
TEST_F(MorvexModelTest, ADeepPartChainIsWalkedToTheBottom)
{
    moc3::Model description;
    description.parameters.push_back({.id = "ParamA"});
    constexpr int kDepth = 3000;
    for (int i = 0; i < kDepth; ++i)
        description.parts.push_back({.id = "P" + std::to_string(i), .parent = i ? "P" + std::to_string(i - 1) : ""});
    description.artMeshes.push_back(moc3::ArtMesh::quad("MeshLeaf", "P" + std::to_string(kDepth - 1), 0.5f));
    MorvexModel* model = load(description, 4);
    ASSERT_NE(model, nullptr);
    const mvxVector<MorvexModelPartInfo> infos = model->GetPartInfos();
    ASSERT_EQ(infos.Count(), kDepth);
    EXPECT_EQ(listOf(infos[0].descendantDrawables), (std::vector<unsigned int>{0}));
    EXPECT_EQ(listOf(infos[kDepth / 2].descendantDrawables), (std::vector<unsigned int>{0}));

    MorvexModelMultiplyAndScreenColor& colors = model->GetColorOverrides();
    colors.SetPartMultiplyColorEnabled(0, true);
    colors.SetPartMultiplyColor(0, 0.5f, 0.25f, 0.125f, 1.0f);
    EXPECT_FLOAT_EQ(colors.GetDrawableMultiplyColor(0).G, 0.25f);
}

// The check refuses a part cycle; a holder made without the check must still not walk it
// forever.
TEST_F(MorvexModelTest, APartCycleInAnUncheckedMocEndsEveryWalk)
{
    moc3::Model description;
    description.parameters.push_back({.id = "ParamA"});
    description.parts.push_back({.id = "PartA"});
    description.parts.push_back({.id = "PartB", .parent = "PartA"});
    description.artMeshes.push_back(moc3::ArtMesh::quad("MeshB", "PartB", 0.5f));
    moc3::Moc3Image image = moc3::writeMoc3(description, {.version = 4});
    image.set<std::int32_t>(moc3::Moc3Section::partParentPartIndices, 0, 1);
    EXPECT_FALSE(MorvexMoc::CheckMocBytesConsistency(image.data(), image.size32()));
    MorvexMoc* moc = MorvexMoc::Create(image.data(), image.size32(), false);
    ASSERT_NE(moc, nullptr);
    MorvexModel* model = moc->CreateModel();
    ASSERT_NE(model, nullptr);
    loaded.push_back({moc, model});
    const mvxVector<MorvexModelPartInfo> infos = model->GetPartInfos();
    ASSERT_EQ(infos.Count(), 2);
    EXPECT_EQ(listOf(infos[1].descendantDrawables), (std::vector<unsigned int>{0}));
    MorvexModelMultiplyAndScreenColor& colors = model->GetColorOverrides();
    colors.SetPartMultiplyColorEnabled(0, true);
    colors.SetPartMultiplyColor(0, 0.5f, 0.5f, 0.5f, 1.0f);
    EXPECT_TRUE(colors.GetDrawableMultiplyColorEnabled(0));
    EXPECT_FLOAT_EQ(colors.GetDrawableMultiplyColor(0).R, 0.5f);
}

TEST_F(MorvexModelTest, BlendModesAreInUseForEveryMixButTheCompatibleOnes)
{
    struct Row {
        std::int32_t packed;
        bool inUse;
    };
    const Row rows[] = {
        {0x0000, false}, // Normal, Over
        {0x0001, false}, // AddCompatible
        {0x0002, false}, // MultiplyCompatible
        {0x0101, false}, // AddCompatible keeps its own state whatever the alpha part says
        {0x0100, true},  // Normal, Atop
        {0x0003, true},  // Add
        {0x0011, true},  // Color
    };
    for (const Row& row : rows) {
        moc3::Model description;
        description.parameters.push_back({.id = "ParamA"});
        description.parts.push_back({.id = "PartRoot"});
        description.artMeshes.push_back(moc3::ArtMesh::quad("MeshPlain", "PartRoot", 0.5f));
        moc3::ArtMesh mixed = moc3::ArtMesh::quad("MeshMixed", "PartRoot", 0.5f);
        mixed.blendMode = row.packed;
        description.artMeshes.push_back(mixed);
        MorvexModel* model = load(description, 6);
        ASSERT_NE(model, nullptr);
        EXPECT_EQ(model->UsesBlendModes(), row.inUse) << std::hex << row.packed;
        const MorvexModel::MorvexBlendMode mode = model->GetDrawableBlendMode(1);
        EXPECT_EQ(mode.GetColorBlendType(), row.packed & 0xFF);
        EXPECT_EQ(mode.GetAlphaBlendType(), row.packed >> 8);
    }

    MorvexModel* older = load(moc3::sampleModel(4), 4);
    ASSERT_NE(older, nullptr);
    EXPECT_EQ(older->GetOffscreenCount(), 0);
    EXPECT_EQ(older->GetOffscreenBlendMode(0).GetColorBlendType(), 0);
    EXPECT_EQ(older->GetOffscreenBlendMode(0).GetAlphaBlendType(), 0);
    EXPECT_TRUE(older->HasDrawableMasks());
    EXPECT_FALSE(older->HasOffscreenMasks());
}

TEST_F(MorvexModelTest, ConstantAndDynamicFlagsReadAsTheirBits)
{
    moc3::Model description = parameterModel();
    description.artMeshes[0].constantFlags = 0x08;
    moc3::ArtMesh plain = moc3::ArtMesh::quad("MeshPlain", "PartArm", 0.5f);
    description.artMeshes.push_back(plain);
    MorvexModel* model = load(description, 4);
    ASSERT_NE(model, nullptr);
    EXPECT_TRUE(model->IsDrawableMaskInverted(0));
    EXPECT_FALSE(model->IsDrawableMaskInverted(1));

    model->Update();
    EXPECT_TRUE(model->IsDrawableVisible(1));
    EXPECT_TRUE(model->DidDrawableVertexPositionsChange(1));
    model->SetPartOpacity(id("PartArm"), 0.0f);
    model->Update();
    EXPECT_FALSE(model->IsDrawableVisible(1));
    EXPECT_TRUE(model->DidDrawableVisibilityChange(1));
    EXPECT_TRUE(model->DidDrawableOpacityChange(1));
    EXPECT_FALSE(model->DidDrawableVisibilityChange(0));
    model->Update();
    EXPECT_FALSE(model->DidDrawableVisibilityChange(1)) << "each update describes only itself";
}

} // namespace
} // namespace FrameworkTest
