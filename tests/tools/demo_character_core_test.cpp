// The demo character through the model core: the moc made from the description must move
// under the core's update as the description says, pose by pose.
#include <algorithm>
#include <cmath>
#include <map>
#include <string>

#include <gtest/gtest.h>

#include "demo-character/MocBuilder.h"
#include "demo-character/Rig.h"
#include "moc3writer/AlignedBuffer.h"
#include "sdk/core/MorvexCore.h"
#include "tools/DemoRig.h"

namespace {

using viza::moc3::AlignedBuffer;

class DemoCharacterInCore : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        rig = &DemoTest::sharedRig();
        auto image = demo::buildMoc(demo::demoCharacter(), *rig);
        ASSERT_TRUE(image.has_value()) << image.error();
        mocBuffer = new AlignedBuffer(image->buffer());
    }

    static void TearDownTestSuite()
    {
        delete mocBuffer;
        mocBuffer = nullptr;
    }

    void SetUp() override
    {
        ASSERT_NE(mocBuffer, nullptr);
        moc = *mocBuffer;  // each test revives its own copy
        ASSERT_EQ(mvxHasMocConsistency(moc.data(), moc.size32()), 1);
        mocHandle = mvxReviveMocInPlace(moc.data(), moc.size32());
        ASSERT_NE(mocHandle, nullptr);
        const uint32_t size = mvxGetSizeofModel(mocHandle);
        ASSERT_GT(size, 0u);
        instance = AlignedBuffer(size);
        model = mvxInitializeModelInPlace(mocHandle, instance.data(), size);
        ASSERT_NE(model, nullptr);
    }

    void pose(const std::map<std::string, float>& values)
    {
        const int n = mvxGetParameterCount(model);
        const char** ids = mvxGetParameterIds(model);
        const float* defaults = mvxGetParameterDefaultValues(model);
        float* current = mvxGetParameterValues(model);
        for (int i = 0; i < n; ++i) {
            const auto it = values.find(ids[i]);
            current[i] = it == values.end() ? defaults[i] : it->second;
        }
        mvxUpdateModel(model);
    }

    static inline AlignedBuffer* mocBuffer = nullptr;
    static inline const demo::Rig* rig = nullptr;
    AlignedBuffer moc;
    AlignedBuffer instance;
    mvxMocHandle mocHandle = nullptr;
    mvxModelHandle model = nullptr;
};

TEST_F(DemoCharacterInCore, DrawablesAreTheDescriptionsMeshesInOrder)
{
    const demo::CharacterDescription& ch = demo::demoCharacter();
    ASSERT_EQ(mvxGetDrawableCount(model), int(ch.meshes.size()));
    const char** ids = mvxGetDrawableIds(model);
    const int32_t* vertexCounts = mvxGetDrawableVertexCounts(model);
    for (size_t i = 0; i < ch.meshes.size(); ++i) {
        EXPECT_EQ(ids[i], ch.meshes[i].id);
        EXPECT_EQ(vertexCounts[i], int(rig->geometry[i].positions.size())) << ch.meshes[i].id;
    }
    EXPECT_EQ(mvxGetParameterCount(model), int(ch.parameters.size()));
    EXPECT_EQ(mvxGetPartCount(model), int(ch.parts.size()));
    EXPECT_EQ(mvxGetOffscreenCount(model), 1);
}

TEST_F(DemoCharacterInCore, RenderOrderFollowsThePartTree)
{
    pose({});
    const std::vector<int> expected = demo::drawingOrder(demo::demoCharacter());
    const int32_t* renderOrders = mvxGetRenderOrders(model);
    const int drawables = mvxGetDrawableCount(model);
    // Render orders count offscreens too; compare the relative order of the drawables.
    std::vector<int> byOrder(static_cast<size_t>(drawables));
    for (int i = 0; i < drawables; ++i)
        byOrder[size_t(i)] = i;
    std::sort(byOrder.begin(), byOrder.end(), [&](int a, int b) { return renderOrders[a] < renderOrders[b]; });
    EXPECT_EQ(byOrder, expected);
}

// Deformed vertices (y up, as the core hands them out) against the description's own
// evaluation of the same pose. Between warp grid points the core interpolates what the
// description computes exactly, hence the tolerance.
TEST_F(DemoCharacterInCore, PosesMoveVerticesAsTheDescriptionSays)
{
    const demo::CharacterDescription& ch = demo::demoCharacter();
    const std::vector<std::pair<const char*, std::map<std::string, float>>> poses = {
        {"neutral", {}},
        {"head turned", {{"ParamAngleX", 30}, {"ParamAngleY", -30}}},
        {"head tilted", {{"ParamAngleZ", -30}, {"ParamBodyAngleZ", 10}}},
        {"eyes closed", {{"ParamEyeLOpen", 0}, {"ParamEyeROpen", 0}}},
        {"happy", {{"ParamEyeLSmile", 1}, {"ParamEyeRSmile", 1}, {"ParamMouthForm", 1}, {"ParamBrowLForm", 1}}},
        {"mouth open", {{"ParamMouthOpenY", 1}, {"ParamMouthForm", -1}}},
        {"looking around", {{"ParamEyeBallX", -1}, {"ParamEyeBallY", 1}, {"ParamBrowRY", -1}}},
        {"body and breath", {{"ParamBodyAngleX", -10}, {"ParamBodyAngleY", 10}, {"ParamBreath", 1}}},
        {"hair swinging", {{"ParamHairFront", 1}, {"ParamHairSide", -1}, {"ParamHairBack", 1}, {"ParamAngleX", -30}}},
        {"between keys", {{"ParamAngleX", 12}, {"ParamAngleZ", 7}, {"ParamMouthOpenY", 0.4f}, {"ParamEyeLOpen", 0.5f}}},
    };
    for (const auto& [name, values] : poses) {
        pose(values);
        demo::Values v = ch.defaults();
        for (const auto& [id, value] : values)
            v.set(id, value);
        const mvxVector2** positions = mvxGetDrawableVertexPositions(model);
        float worst = 0.0f;
        std::string worstMesh;
        for (size_t m = 0; m < ch.meshes.size(); ++m) {
            const demo::MeshGeometry& g = rig->geometry[m];
            for (size_t i = 0; i < g.positions.size(); ++i) {
                const demo::Vec2 want = demo::evaluateVertex(ch, ch.meshes[m], g.positions[i], g.fractions[i], v);
                const float err = std::hypot(positions[m][i].X - want.x, -positions[m][i].Y - want.y);
                if (!(err <= worst)) {
                    worst = err;
                    worstMesh = ch.meshes[m].id;
                }
            }
        }
        // Between keys both sides interpolate differently (linear keyforms against the exact
        // functions), so that pose gets more room.
        const float tolerance = std::string(name) == "between keys" ? 0.012f : 0.006f;
        EXPECT_LE(worst, tolerance) << name << ": worst vertex of " << worstMesh;
    }
}

// Hit areas never show, nor does the second hair clip until a pose or motion picks it.
TEST_F(DemoCharacterInCore, OnlyHitAreasAndTheSpareHairClipStartHidden)
{
    pose({});
    const demo::CharacterDescription& ch = demo::demoCharacter();
    const float* opacities = mvxGetDrawableOpacities(model);
    for (size_t m = 0; m < ch.meshes.size(); ++m) {
        const bool hidden = !ch.meshes[m].art || ch.meshes[m].id == "ClipHeart";
        EXPECT_FLOAT_EQ(opacities[m], hidden ? 0.0f : 1.0f) << ch.meshes[m].id;
    }
}

}  // namespace
