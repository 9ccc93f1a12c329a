#include "sdk/rendering/MorvexShader_D3D11.h"

#include <gtest/gtest.h>

#include <set>

#include "RenderingTestSupport.h"
#include "d3d11/testing/D3D11FaultyDevice.h"

namespace {

using namespace Vexalo::Morvex::Framework::Rendering;
using RenderingTest::DeviceFixture;

MorvexBlendMode blendMode(std::int32_t packed)
{
    MorvexBlendMode mode;
    mode.SetBlendMode(packed);
    return mode;
}

TEST(MorvexShaderSetBase, EveryColourAndAlphaPair)
{
    // Rows: colour 0..17, columns: Over, Atop, Out, ConjointOver, DisjointOver.
    const int expected[18][5] = {
        {2, 20, 26, 32, 38},      {8, 8, 8, 8, 8},          {14, 14, 14, 14, 14},     {44, 50, 56, 62, 68},
        {74, 80, 86, 92, 98},     {104, 110, 116, 122, 128}, {134, 140, 146, 152, 158}, {164, 170, 176, 182, 188},
        {194, 200, 206, 212, 218}, {224, 230, 236, 242, 248}, {254, 260, 266, 272, 278}, {284, 290, 296, 302, 308},
        {314, 320, 326, 332, 338}, {344, 350, 356, 362, 368}, {374, 380, 386, 392, 398}, {404, 410, 416, 422, 428},
        {434, 440, 446, 452, 458}, {464, 470, 476, 482, 488},
    };
    for (int color = 0; color < 18; ++color)
        for (int alpha = 0; alpha < 5; ++alpha)
            EXPECT_EQ(MorvexShader_D3D11::GetShaderSetBase(blendMode(alpha << 8 | color)), expected[color][alpha])
                << color << ' ' << alpha;
}

TEST(MorvexShaderSetBase, CodesOutsideTheTables)
{
    EXPECT_EQ(MorvexShader_D3D11::GetShaderSetBase(blendMode(0x0312)), 32); // colour 18: Normal, ConjointOver
    EXPECT_EQ(MorvexShader_D3D11::GetShaderSetBase(blendMode(0x070A)), 254); // alpha 7: Screen, Over
    EXPECT_EQ(MorvexShader_D3D11::GetShaderSetBase(blendMode(0x0103)), 50);
    EXPECT_EQ(MorvexShader_D3D11::GetShaderSetBase(blendMode(0x0402)), 14);
    MorvexBlendMode negative;
    negative.colorBlendType = -1;
    negative.alphaBlendType = -3;
    EXPECT_EQ(MorvexShader_D3D11::GetShaderSetBase(negative), 2);
}

TEST_F(DeviceFixture, EmptyTableBeforeSetup)
{
    MorvexShader_D3D11 shaders;
    EXPECT_EQ(shaders.GetShaderSets().Count(), MorvexShader_D3D11::kShaderSetCount);
    for (int i = 0; i < MorvexShader_D3D11::kShaderSetCount; ++i) {
        EXPECT_EQ(shaders.GetVertexShader(i), nullptr);
        EXPECT_EQ(shaders.GetPixelShader(i), nullptr);
    }
    EXPECT_EQ(shaders.GetInputLayout(), nullptr);
    // Nothing to bind: the context's layout stays as it was.
    shaders.SetupInputLayout(context);
    ID3D11InputLayout* bound = nullptr;
    context->IAGetInputLayout(&bound);
    EXPECT_EQ(bound, nullptr);
}

TEST_F(DeviceFixture, TableIsBuiltWithSharedVertexShadersAndOwnPixelShaders)
{
    MorvexShader_D3D11 shaders;
    shaders.SetupShader(device);
    EXPECT_EQ(FrameworkTest::joinedLog(), "");
    ASSERT_NE(shaders.GetInputLayout(), nullptr);

    const auto& sets = shaders.GetShaderSets();
    std::set<ID3D11PixelShader*> pixelShaders;
    std::set<int> owners;
    for (int i = 0; i < sets.Count(); ++i) {
        ASSERT_NE(sets[i].vertexShader, nullptr) << i;
        ASSERT_NE(sets[i].pixelShader, nullptr) << i;
        pixelShaders.insert(sets[i].pixelShader);
        if (sets[i].ownsVertexShader)
            owners.insert(i);
    }
    EXPECT_EQ(pixelShaders.size(), 494u);
    EXPECT_EQ(owners, (std::set<int>{0, 1, 2, 3, 20, 21}));
    int users[4] = {};
    for (int i = 0; i < sets.Count(); ++i) {
        for (int k = 0; k < 4; ++k)
            users[k] += sets[i].vertexShader == sets[(int[]){2, 3, 20, 21}[k]].vertexShader;
    }
    EXPECT_EQ(users[0], 6);   // VertNormal
    EXPECT_EQ(users[1], 12);  // VertMasked
    EXPECT_EQ(users[2], 158); // VertNormalBlend
    EXPECT_EQ(users[3], 316); // VertMaskedBlend
    EXPECT_EQ(shaders.GetVertexShader(494), nullptr);
    EXPECT_EQ(shaders.GetPixelShader(-1), nullptr);
    EXPECT_EQ(shaders.GetVertexShader(469), sets[21].vertexShader);

    shaders.SetupInputLayout(context);
    ID3D11InputLayout* bound = nullptr;
    context->IAGetInputLayout(&bound);
    EXPECT_EQ(bound, shaders.GetInputLayout());
    bound->Release();
    context->ClearState();

    // Each shared vertex shader is released exactly once: a reference of our own is then the last.
    ID3D11VertexShader* shared[4] = {sets[2].vertexShader, sets[3].vertexShader, sets[20].vertexShader,
                                     sets[21].vertexShader};
    for (ID3D11VertexShader* shader : shared)
        shader->AddRef();
    shaders.ReleaseShaderProgram();
    for (ID3D11VertexShader* shader : shared)
        EXPECT_EQ(shader->Release(), 0u);
    for (int i = 0; i < sets.Count(); ++i) {
        EXPECT_EQ(sets[i].vertexShader, nullptr);
        EXPECT_EQ(sets[i].pixelShader, nullptr);
        EXPECT_FALSE(sets[i].ownsVertexShader);
    }
    EXPECT_EQ(shaders.GetInputLayout(), nullptr);
}

TEST_F(DeviceFixture, BuildingTwiceKeepsTheFirstTable)
{
    MorvexShader_D3D11 shaders;
    shaders.SetupShader(device);
    ID3D11PixelShader* first = shaders.GetPixelShader(300);
    shaders.GenerateShaders(device);
    EXPECT_EQ(shaders.GetPixelShader(300), first);
}

TEST_F(DeviceFixture, TableIsBuiltOnOpenGLES)
{
    d3d11test::HeadlessDevice es = d3d11test::createHeadlessDevice(D3D11_GL_API_OPENGL_ES);
    ASSERT_TRUE(SUCCEEDED(es.result));
    MorvexShader_D3D11 shaders;
    shaders.SetupShader(es.device.get());
    EXPECT_EQ(FrameworkTest::joinedLog(), "");
    EXPECT_NE(shaders.GetInputLayout(), nullptr);
    for (int i = 0; i < MorvexShader_D3D11::kShaderSetCount; ++i)
        EXPECT_NE(shaders.GetPixelShader(i), nullptr) << i;
}

TEST_F(DeviceFixture, LoadingIntoAFilledSetReplacesItsShader)
{
    MorvexShader_D3D11 shaders;
    ASSERT_TRUE(shaders.LoadShaderProgram(device, true, 7, "PixelNormal", false));
    ID3D11PixelShader* first = shaders.GetPixelShader(7);
    first->AddRef();
    ASSERT_TRUE(shaders.LoadShaderProgram(device, true, 7, "PixelMasked", false));
    EXPECT_NE(shaders.GetPixelShader(7), first);
    EXPECT_EQ(first->Release(), 0u); // the table let go of the replaced shader
}

TEST_F(DeviceFixture, FailuresAreReported)
{
    MorvexShader_D3D11 shaders;
    shaders.SetupShader(nullptr);
    EXPECT_EQ(FrameworkTest::joinedLog(), "[MVX][E]Fail Compile shader\n");
    EXPECT_EQ(shaders.GetVertexShader(0), nullptr);

    FrameworkTest::logLines().clear();
    EXPECT_FALSE(shaders.LoadShaderProgram(device, true, 5, "PixelNormalBlendAddCompatibleOver", false));
    EXPECT_FALSE(shaders.LoadShaderProgram(device, true, 5, "pixelNormal", false));
    EXPECT_EQ(FrameworkTest::joinedLog(),
              "[MVX][W]Embedded CSO data not found: PixelNormalBlendAddCompatibleOver\n"
              "[MVX][W]Embedded CSO data not found: pixelNormal\n");
    EXPECT_EQ(shaders.GetPixelShader(5), nullptr);

    // A pixel program is no vertex program: the device refuses it.
    FrameworkTest::logLines().clear();
    EXPECT_FALSE(shaders.LoadShaderProgram(device, false, 2, "PixelNormal", true));
    EXPECT_EQ(FrameworkTest::joinedLog(), "[MVX][W]Fail Create Shader\n");
    EXPECT_EQ(shaders.GetInputLayout(), nullptr);

    EXPECT_TRUE(shaders.LoadShaderProgram(device, false, 2, "VertNormal", true));
    EXPECT_NE(shaders.GetVertexShader(2), nullptr);
    EXPECT_NE(shaders.GetInputLayout(), nullptr);
}

class FaultyTable : public DeviceFixture
{
protected:
    void SetUp() override
    {
        DeviceFixture::SetUp();
        if (!HasFatalFailure())
            faulty = new d3d11test::FaultyDevice(device);
    }
    void TearDown() override
    {
        if (faulty)
            faulty->Release();
        DeviceFixture::TearDown();
    }
    d3d11test::FaultyDevice* faulty = nullptr;
};

using d3d11test::D3D11Creation;

TEST_F(FaultyTable, AFailedInputLayoutIsOnlyAWarningAndIsRetriedLater)
{
    MorvexShader_D3D11 shaders;
    faulty->failCall(D3D11Creation::InputLayout, 1);
    shaders.SetupShader(faulty);
    EXPECT_EQ(FrameworkTest::joinedLog(), "[MVX][W]CreateVertexDeclaration failed\n");
    EXPECT_EQ(shaders.GetInputLayout(), nullptr);
    for (int i = 0; i < MorvexShader_D3D11::kShaderSetCount; ++i)
        ASSERT_NE(shaders.GetPixelShader(i), nullptr) << i;
    shaders.SetupInputLayout(context); // nothing to bind
    ID3D11InputLayout* bound = nullptr;
    context->IAGetInputLayout(&bound);
    EXPECT_EQ(bound, nullptr);

    // Without a layout the table counts as unbuilt, so the next build starts over.
    const int pixelShadersMade = faulty->calls(D3D11Creation::PixelShader);
    shaders.GenerateShaders(faulty);
    EXPECT_NE(shaders.GetInputLayout(), nullptr);
    EXPECT_EQ(faulty->calls(D3D11Creation::PixelShader), 2 * pixelShadersMade);
}

TEST_F(FaultyTable, AFailedShaderStopsTheBuildAndKeepsWhatWasBuilt)
{
    MorvexShader_D3D11 shaders;
    // Pixel shaders are made in set order, one per set: the tenth is set 9's.
    faulty->failCall(D3D11Creation::PixelShader, 10);
    shaders.SetupShader(faulty);
    EXPECT_EQ(FrameworkTest::joinedLog(), "[MVX][W]Fail Create Shader\n[MVX][E]Fail Compile shader\n");
    for (int i = 0; i < 9; ++i)
        EXPECT_NE(shaders.GetPixelShader(i), nullptr) << i;
    EXPECT_EQ(shaders.GetPixelShader(9), nullptr);
    for (int i = 10; i < MorvexShader_D3D11::kShaderSetCount; ++i) {
        EXPECT_EQ(shaders.GetPixelShader(i), nullptr) << i;
        EXPECT_EQ(shaders.GetVertexShader(i), nullptr) << i;
    }
    // The input layout was made before the failure, so the table is not built again.
    ASSERT_NE(shaders.GetInputLayout(), nullptr);
    shaders.GenerateShaders(faulty);
    EXPECT_EQ(shaders.GetPixelShader(9), nullptr);
}

TEST_F(FaultyTable, ABuildThatFailedBeforeTheLayoutIsRetriedFromScratch)
{
    MorvexShader_D3D11 shaders;
    faulty->failCall(D3D11Creation::VertexShader, 1);
    shaders.SetupShader(faulty);
    EXPECT_EQ(FrameworkTest::joinedLog(), "[MVX][W]Fail Create Shader\n[MVX][E]Fail Compile shader\n");
    EXPECT_EQ(shaders.GetVertexShader(0), nullptr);
    EXPECT_EQ(shaders.GetPixelShader(0), nullptr);
    shaders.GenerateShaders(faulty);
    for (int i = 0; i < MorvexShader_D3D11::kShaderSetCount; ++i)
        ASSERT_NE(shaders.GetPixelShader(i), nullptr) << i;
    EXPECT_NE(shaders.GetInputLayout(), nullptr);
}

} // namespace
