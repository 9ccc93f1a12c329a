// The demo character's hair through the framework's physics: its generated .physics3.json
// loads, hangs at rest with the head straight, and swings the hair parameters, within their
// ranges, when the head turns.
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <gtest/gtest.h>

#include "demo-character/Generator.h"
#include "demo-character/SideFiles.h"
#include "sdk/framework/FrameworkTestSupport.h"
#include "sdk/framework/Id/MorvexIdRegistry.h"
#include "sdk/framework/Model/MorvexMoc.h"
#include "sdk/framework/Model/MorvexModel.h"
#include "sdk/framework/Physics/MorvexPhysics.h"
#include "tools/DemoModelFixture.h"

namespace {

namespace fs = std::filesystem;
using namespace Vexalo::Morvex::Framework;

class DemoCharacterPhysics : public DemoTest::DemoModelFixture
{
protected:
    void SetUp() override
    {
        DemoModelFixture::SetUp();
        if (HasFatalFailure())
            return;
        const std::string rig = DemoTest::readFile(root / files.physics);
        physics = MorvexPhysics::Create(reinterpret_cast<const std::uint8_t*>(rig.data()), std::uint32_t(rig.size()));
        ASSERT_NE(physics, nullptr) << FrameworkTest::joinedLog();
    }

    void TearDown() override
    {
        MorvexPhysics::Delete(physics);
        DemoModelFixture::TearDown();
    }

    std::int32_t index(const char* id) { return model->GetParameterIndex(MorvexFramework::GetIdRegistry()->Intern(id)); }

    MorvexPhysics* physics = nullptr;
};

TEST_F(DemoCharacterPhysics, TheHairHangsStraightAtRestAndSwingsWhenTheHeadTurns)
{
    const char* hair[] = {"ParamHairFront", "ParamHairSide", "ParamHairBack"};
    for (const char* id : hair)
        ASSERT_LT(index(id), model->GetParameterCount()) << id << " is one of the model's own";
    EXPECT_EQ(physics->GetRig()->subRigCount, 3);

    physics->Stabilize(*model);
    for (const char* id : hair)
        EXPECT_NEAR(model->GetParameterValue(index(id)), 0.0f, 1e-5f) << id;

    const std::int32_t angleX = index("ParamAngleX");
    float largest = 0.0f;
    for (int frame = 0; frame < 60; ++frame) {
        model->SetParameterValue(angleX, frame < 20 ? 30.0f : -30.0f);
        physics->Simulate(*model, 1.0f / 60.0f);
        for (const char* id : hair) {
            const float value = model->GetParameterValue(index(id));
            ASSERT_TRUE(std::isfinite(value)) << id;
            EXPECT_GE(value, model->GetParameterMinimumValue(index(id))) << id;
            EXPECT_LE(value, model->GetParameterMaximumValue(index(id))) << id;
            largest = std::fmax(largest, std::fabs(value));
        }
    }
    EXPECT_GT(largest, 0.05f) << "a head turn swings the hair";
}

} // namespace
