// The demo character animated by the framework: its motions, expressions, pose and eye blink
// read from the generated folder and played on the model frame by frame.
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "demo-character/Generator.h"
#include "demo-character/SideFiles.h"
#include "sdk/framework/Effect/MorvexEyeBlink.h"
#include "sdk/framework/Effect/MorvexPose.h"
#include "sdk/framework/FrameworkTestSupport.h"
#include "sdk/framework/Id/MorvexIdRegistry.h"
#include "sdk/framework/Model/MorvexModelSettingJson.h"
#include "sdk/framework/Model/MorvexMoc.h"
#include "sdk/framework/Model/MorvexModel.h"
#include "sdk/framework/Motion/MorvexExpressionMotion.h"
#include "sdk/framework/Motion/MorvexMotion.h"
#include "sdk/framework/Motion/MorvexMotionManager.h"
#include "tools/DemoModelFixture.h"

namespace {

namespace fs = std::filesystem;
using namespace Vexalo::Morvex::Framework;

constexpr float kFrame = 1.0f / 30.0f;

class DemoCharacterAnimated : public DemoTest::DemoModelFixture
{
protected:
    void SetUp() override
    {
        DemoModelFixture::SetUp();
        motions.emplace();
        expressions.emplace();
    }

    void TearDown() override
    {
        // The queues hold framework memory: they go before the framework stops.
        motions.reset();
        expressions.reset();
        DemoModelFixture::TearDown();
    }

    AMorvexMotion* motion(const std::string& file)
    {
        const std::string text = DemoTest::readFile(root / file);
        return MorvexMotion::Create(text.data(), int(text.size()), nullptr, nullptr, true);
    }

    AMorvexMotion* expression(const std::string& file)
    {
        const std::string text = DemoTest::readFile(root / file);
        return MorvexExpressionMotion::Create(text.data(), int(text.size()));
    }

    std::string motionFile(const char* name)
    {
        const demo::CharacterDescription& ch = demo::demoCharacter();
        for (size_t i = 0; i < ch.motions.size(); ++i) {
            if (ch.motions[i].name == name)
                return files.motions[i];
        }
        return {};
    }

    // One frame as the program runs it: motions on the saved parameters, then expressions,
    // then the pose, then the core update.
    void frame(MorvexPose* pose = nullptr)
    {
        model->LoadParameters();
        motions->Update(model, kFrame);
        model->SaveParameters();
        expressions->Update(model, kFrame);
        if (pose)
            pose->ApplyPose(model, kFrame);
        model->Update();
    }

    const MorvexId* id(const char* text) { return MorvexFramework::GetIdRegistry()->Intern(text); }

    std::optional<MorvexMotionManager> motions;
    std::optional<MorvexMotionManager> expressions;
};

TEST_F(DemoCharacterAnimated, EveryMotionAndExpressionLoadsWithItsCountsChecked)
{
    for (const std::string& file : files.motions) {
        AMorvexMotion* m = motion(file);
        EXPECT_NE(m, nullptr) << file;
        AMorvexMotion::Delete(m);
    }
    for (const std::string& file : files.expressions) {
        AMorvexMotion* e = expression(file);
        EXPECT_NE(e, nullptr) << file;
        AMorvexMotion::Delete(e);
    }
    EXPECT_EQ(FrameworkTest::joinedLog(), "");
}

TEST_F(DemoCharacterAnimated, IdleMotionLoopsAndMovesTheHead)
{
    AMorvexMotion* idle = motion(motionFile("Idle"));
    ASSERT_NE(idle, nullptr);
    idle->SetLooping(true);
    motions->EnqueueWithPriority(idle, true, 1);
    float lowest = 0.0f, highest = 0.0f;
    for (int i = 0; i < 8 * 30; ++i) {  // longer than one six-second cycle
        frame();
        const float x = model->GetParameterValue(id("ParamAngleX"));
        lowest = std::min(lowest, x);
        highest = std::max(highest, x);
    }
    EXPECT_LT(lowest, -2.0f);
    EXPECT_GT(highest, 2.0f);
    EXPECT_FALSE(motions->AllFinished()) << "a looping idle keeps playing";
    EXPECT_EQ(FrameworkTest::joinedLog(), "");
}

TEST_F(DemoCharacterAnimated, SmileExpressionFadesIn)
{
    AMorvexMotion* smile = expression(files.expressions[0]);
    ASSERT_NE(smile, nullptr);
    expressions->EnqueueWithPriority(smile, true, 0);
    for (int i = 0; i < 30; ++i)
        frame();
    EXPECT_NEAR(model->GetParameterValue(id("ParamMouthForm")), 1.0f, 1e-3f);
    EXPECT_NEAR(model->GetParameterValue(id("ParamEyeLSmile")), 1.0f, 1e-3f);
    EXPECT_NEAR(model->GetParameterValue(id("ParamAngleX")), 0.0f, 1e-6f);
}

TEST_F(DemoCharacterAnimated, PoseShowsOneHairClipAndTheSwapMotionChangesIt)
{
    const std::string text = DemoTest::readFile(root / files.pose);
    MorvexPose* pose = MorvexPose::Create(text.data(), int(text.size()));
    ASSERT_NE(pose, nullptr);
    const std::int32_t star = model->GetPartIndex(id("PartHairClipStar"));
    const std::int32_t heart = model->GetPartIndex(id("PartHairClipHeart"));
    frame(pose);
    EXPECT_FLOAT_EQ(model->GetPartOpacity(star), 1.0f);
    EXPECT_FLOAT_EQ(model->GetPartOpacity(heart), 0.0f);

    AMorvexMotion* swap = motion(motionFile("SwapHairClip"));
    ASSERT_NE(swap, nullptr);
    motions->EnqueueWithPriority(swap, true, 2);
    for (int i = 0; i < 45; ++i)
        frame(pose);
    EXPECT_FLOAT_EQ(model->GetPartOpacity(heart), 1.0f);
    EXPECT_LT(model->GetPartOpacity(star), 0.05f);
    MorvexPose::Delete(pose);
}

TEST_F(DemoCharacterAnimated, EyeBlinkUsesTheModelsEyeBlinkGroup)
{
    const std::string text = DemoTest::readFile(root / files.modelSetting);
    auto* setting = MorvexFramework::CreateObject<MorvexModelSettingJson>(MorvexAllocationTag{}, text.data(), int(text.size()));
    ASSERT_NE(setting, nullptr);
    MorvexEyeBlink* blink = MorvexEyeBlink::Create(setting);
    ASSERT_NE(blink, nullptr);
    EXPECT_EQ(blink->GetBlinkParameterIds().Count(), 2);
    blink->SetBlinkInterval(1.0f);
    blink->SetRandomSource([](void*) { return MorvexEyeBlink::kRandomMax / 2; });
    float lowest = 1.0f;
    for (int i = 0; i < 10 * 30; ++i) {  // blinks come every few seconds
        model->LoadParameters();
        blink->ApplyBlink(model, kFrame);
        model->Update();
        lowest = std::min(lowest, model->GetParameterValue(id("ParamEyeLOpen")));
    }
    EXPECT_LT(lowest, 0.2f);
    MorvexEyeBlink::Delete(blink);
    MorvexFramework::DeleteObject(setting);
}

}  // namespace
