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
#include "tools/DemoRig.h"

namespace {

namespace fs = std::filesystem;
using namespace Vexalo::Morvex::Framework;

std::string readFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class DemoCharacterPhysics : public FrameworkTest::FrameworkFixture
{
protected:
    static void SetUpTestSuite()
    {
        root = fs::temp_directory_path() / ("viza-demo-physics-" + std::to_string(::getpid()));
        fs::remove_all(root);
        const auto written = demo::writeModelFolder(demo::demoCharacter(), DemoTest::sharedRig(), root.string());
        ASSERT_TRUE(written.has_value()) << written.error();
    }

    static void TearDownTestSuite() { fs::remove_all(root); }

    void SetUp() override
    {
        FrameworkFixture::SetUp();
        const std::string bytes = readFile(root / files.moc);
        moc = MorvexMoc::Create(reinterpret_cast<const std::uint8_t*>(bytes.data()), std::uint32_t(bytes.size()), true);
        ASSERT_NE(moc, nullptr);
        model = moc->CreateModel();
        ASSERT_NE(model, nullptr);
        const std::string rig = readFile(root / files.physics);
        physics = MorvexPhysics::Create(reinterpret_cast<const std::uint8_t*>(rig.data()), std::uint32_t(rig.size()));
        ASSERT_NE(physics, nullptr) << FrameworkTest::joinedLog();
    }

    void TearDown() override
    {
        MorvexPhysics::Delete(physics);
        if (moc) {
            moc->DeleteModel(model);
            MorvexMoc::Delete(moc);
        }
        FrameworkFixture::TearDown();
    }

    std::int32_t index(const char* id) { return model->GetParameterIndex(MorvexFramework::GetIdRegistry()->Intern(id)); }

    static inline fs::path root;
    const demo::ModelFiles files = demo::modelFiles(demo::demoCharacter());
    MorvexMoc* moc = nullptr;
    MorvexModel* model = nullptr;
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
