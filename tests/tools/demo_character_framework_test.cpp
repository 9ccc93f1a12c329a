// The demo character held by the framework: the moc holder checks and revives it, the
// framework model animates it by id the way motions, expressions, pose and eye blink do.
#include <algorithm>
#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "demo-character/MocBuilder.h"
#include "demo-character/SideFiles.h"
#include "sdk/framework/FrameworkTestSupport.h"
#include "sdk/framework/Id/MorvexIdRegistry.h"
#include "sdk/framework/Model/MorvexMoc.h"
#include "sdk/framework/Model/MorvexModel.h"
#include "sdk/framework/RizadeZiza/MorvexModelRizadeZizaSettingJson.h"
#include "sdk/framework/RizadeZiza/MorvexRizadeZizaData.h"
#include "tools/DemoRig.h"

namespace {

using namespace Vexalo::Morvex::Framework;

class DemoCharacterInFramework : public FrameworkTest::FrameworkFixture
{
protected:
    void SetUp() override
    {
        FrameworkFixture::SetUp();
        auto image = demo::buildMoc(demo::demoCharacter(), DemoTest::sharedRig());
        ASSERT_TRUE(image.has_value()) << image.error();
        moc = MorvexMoc::Create(image->data(), image->size32(), true);
        ASSERT_NE(moc, nullptr);
        model = moc->CreateModel();
        ASSERT_NE(model, nullptr);
    }

    void TearDown() override
    {
        if (moc) {
            moc->DeleteModel(model);
            MorvexMoc::Delete(moc);
        }
        FrameworkFixture::TearDown();
    }

    const MorvexId* id(const char* text) { return MorvexFramework::GetIdRegistry()->Intern(text); }
    std::int32_t drawable(const char* name) { return model->GetDrawableIndex(id(name)); }

    // Height of a drawable's deformed vertices.
    float height(const char* name)
    {
        const std::int32_t d = drawable(name);
        const MorvexVec2* v = model->GetDrawableVertexPositions(d);
        float lo = v[0].y, hi = v[0].y;
        for (std::int32_t i = 1; i < model->GetDrawableVertexCount(d); ++i) {
            lo = std::min(lo, v[i].y);
            hi = std::max(hi, v[i].y);
        }
        return hi - lo;
    }

    MorvexMoc* moc = nullptr;
    MorvexModel* model = nullptr;
};

TEST_F(DemoCharacterInFramework, CanvasBlendModesMasksAndOffscreenReachTheModel)
{
    const demo::CharacterDescription& ch = demo::demoCharacter();
    EXPECT_FLOAT_EQ(model->GetCanvasWidth(), ch.canvas.width());
    EXPECT_FLOAT_EQ(model->GetCanvasHeight(), ch.canvas.height());
    EXPECT_FLOAT_EQ(model->GetPixelsPerUnit(), ch.pixelsPerUnit);
    EXPECT_TRUE(model->UsesBlendModes());
    EXPECT_TRUE(model->HasDrawableMasks());
    // Colour blend codes: Screen, MultiplyCompatible, Add.
    EXPECT_EQ(model->GetDrawableBlendMode(drawable("HairShine")).GetColorBlendType(), 10);
    EXPECT_EQ(model->GetDrawableBlendMode(drawable("BlushL")).GetColorBlendType(), 2);
    EXPECT_EQ(model->GetDrawableBlendMode(drawable("HighlightR")).GetColorBlendType(), 3);
    for (std::int32_t d = 0; d < model->GetDrawableCount(); ++d)
        EXPECT_EQ(model->GetDrawableCulling(d), 0) << "drawables are double-sided";
    ASSERT_EQ(model->GetOffscreenCount(), 1);
    EXPECT_EQ(model->GetOffscreenOwnerPartId(0), id("PartHairFront"));
    EXPECT_EQ(FrameworkTest::joinedLog(), "");
}

TEST_F(DemoCharacterInFramework, SettingParametersAndPartsByIdMovesTheCharacter)
{
    model->Update();
    const float openEye = height("EyeWhiteL");
    const float closedMouth = height("Mouth");
    ASSERT_GT(openEye, 0.1f);

    // Eye blink closes one eye; lip sync opens the mouth; the pose hides a hair clip.
    model->SetParameterValue(id("ParamEyeLOpen"), 0.0f);
    model->SetParameterValue(id("ParamMouthOpenY"), 1.0f);
    model->SetPartOpacity(id("PartHairClipHeart"), 0.0f);
    model->Update();
    EXPECT_LT(height("EyeWhiteL"), 0.1f * openEye);  // folded onto the curved lid line
    EXPECT_FLOAT_EQ(height("EyeWhiteR"), openEye);
    EXPECT_GT(height("Mouth"), 4.0f * closedMouth);
    EXPECT_FLOAT_EQ(model->GetDrawableOpacity(drawable("ClipHeart")), 0.0f);
    EXPECT_FLOAT_EQ(model->GetDrawableOpacity(drawable("ClipStar")), 1.0f);

    // A pose drives part visibility through parameters named after parts, which this moc
    // does not have: the framework gives them virtual indices.
    const std::int32_t virtualIndex = model->GetParameterIndex(id("PartHairClipStar"));
    EXPECT_GE(virtualIndex, model->GetParameterCount());
    model->SetParameterValue(virtualIndex, 1.0f);
    EXPECT_FLOAT_EQ(model->GetParameterValue(virtualIndex), 1.0f);
    EXPECT_EQ(FrameworkTest::joinedLog(), "");
}

// The motion-sync settings name the model's mouth parameters and all six visemes the
// engine needs, each with a value for every mouth parameter.
TEST_F(DemoCharacterInFramework, MotionSyncSettingsResolveAgainstTheModel)
{
    using namespace Vexalo::Morvex::Framework::VedoveRazo;
    const demo::CharacterDescription& ch = demo::demoCharacter();
    const std::string settingText = demo::modelSettingJson(ch, demo::modelFiles(ch)).dump();
    auto* setting = MorvexFramework::CreateObject<MorvexModelRizadeZizaSettingJson>(MorvexAllocationTag{}, settingText.data(),
                                                                                  int(settingText.size()));
    ASSERT_NE(setting, nullptr);
    EXPECT_TRUE(setting->HasRizadeZizaFile());
    EXPECT_EQ(std::string(setting->GetRizadeZizaFileName()), demo::modelFiles(ch).motionSync);
    MorvexFramework::DeleteObject(setting);

    const std::string text = demo::motionSyncJson(ch).dump();
    MorvexRizadeZizaData* data = MorvexRizadeZizaData::Create(model, text.data(), int(text.size()));
    ASSERT_NE(data, nullptr);
    ASSERT_EQ(data->GetSettingCount(), 1);
    const MorvexRizadeZizaDataSetting first = data->SettingAt(0);
    EXPECT_EQ(first.AnalysisType, 0);
    ASSERT_EQ(first.MorvexParameters.Count(), 2);
    for (int i = 0; i < first.MorvexParameters.Count(); ++i)
        EXPECT_GE(first.MorvexParameters[i].ParameterIndex, 0);
    const auto infos = data->BuildMappingInfoList(0);
    ASSERT_EQ(infos.Count(), 6);
    for (int i = 0; i < infos.Count(); ++i) {
        EXPECT_EQ(infos[i].GetModelParameterIds().Count(), 2);
        EXPECT_TRUE(infos[i].GetEnabled());
    }
    EXPECT_EQ(infos[0].GetAudioParameterId(), mvxString("Silence"));
    MorvexRizadeZizaData::Delete(data);
    EXPECT_EQ(FrameworkTest::joinedLog(), "") << "no missing parameter and no bad mapping";
}

}  // namespace
