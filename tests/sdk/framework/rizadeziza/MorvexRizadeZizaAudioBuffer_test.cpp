// The sample ring and its linear copy, the analysis result and the engine version record.
#include "RizadeZizaFixture.h"
#include "sdk/framework/RizadeZiza/MorvexRizadeZizaAudioBuffer.h"
#include "sdk/framework/RizadeZiza/MorvexRizadeZizaEngineAnalysisResult.h"
#include "sdk/framework/RizadeZiza/MorvexRizadeZizaEngineVersion.h"

namespace FrameworkTest {
namespace {

using MorvexRizadeZizaAudioBufferTest = FrameworkFixture;

std::vector<float> linear(MorvexRizadeZizaAudioBuffer<float>& buffer)
{
    buffer.CopyToLinear();
    const float* data = buffer.GetLinearData();
    return data ? std::vector<float>(data, data + buffer.GetLinearCount()) : std::vector<float>();
}

TEST_F(MorvexRizadeZizaAudioBufferTest, AFullRingDropsTheOldestAndDiscardAdvances)
{
    MorvexRizadeZizaAudioBuffer<float> buffer;
    buffer.Allocate(4, true);
    EXPECT_EQ(buffer.GetCapacity(), 5u);
    for (float sample : {1.0f, 2.0f, 3.0f, 4.0f, 5.0f})
        buffer.Push(sample);
    EXPECT_EQ(buffer.GetCount(), 4u);
    EXPECT_EQ(linear(buffer), (std::vector<float>{2, 3, 4, 5}));
    buffer.Discard(1);
    EXPECT_EQ(linear(buffer), (std::vector<float>{3, 4, 5}));
    // Wrapping round the end of the ring keeps the order.
    for (float sample : {6.0f, 7.0f, 8.0f})
        buffer.Push(sample);
    EXPECT_EQ(linear(buffer), (std::vector<float>{5, 6, 7, 8}));
    buffer.Discard(4);
    EXPECT_EQ(buffer.GetCount(), 0u);
    EXPECT_EQ(linear(buffer), std::vector<float>());
    buffer.Push(9.0f);
    buffer.Discard(100);
    EXPECT_EQ(buffer.GetCount(), 0u);
}

TEST_F(MorvexRizadeZizaAudioBufferTest, EmptyOrFailedAllocationsIgnorePushes)
{
    MorvexRizadeZizaAudioBuffer<float> empty;
    empty.Allocate(0, true);
    empty.Push(1.0f);
    EXPECT_EQ(empty.GetCount(), 0u);
    EXPECT_EQ(empty.GetCapacity(), 0u);

    MorvexRizadeZizaAudioBuffer<float> withoutLinear;
    withoutLinear.Allocate(3, false);
    withoutLinear.Push(1.0f);
    EXPECT_EQ(withoutLinear.GetCount(), 1u);
    EXPECT_EQ(linear(withoutLinear), std::vector<float>());

    // The ring is made but not its linear copy: everything is given back.
    allocator.failAfter = 1;
    MorvexRizadeZizaAudioBuffer<float> starved;
    starved.Allocate(3, true);
    allocator.failAfter = -1;
    EXPECT_EQ(starved.GetCapacity(), 0u);
    starved.Push(1.0f);
    EXPECT_EQ(starved.GetCount(), 0u);
}

TEST_F(MorvexRizadeZizaAudioBufferTest, ResultValuesStartClearedAndCopy)
{
    allocator.fillByte = 0xFF;
    auto* result = MorvexFramework::CreateObject<MorvexRizadeZizaEngineAnalysisResult>(MorvexAllocationTag(), 3);
    allocator.fillByte = -1;
    ASSERT_NE(result, nullptr);
    ASSERT_EQ(result->Count(), 3);
    for (int k = 0; k < 3; ++k)
        EXPECT_EQ(result->Values()[k], 0.0f);
    EXPECT_EQ(result->ProcessedSamples(), 0);
    result->Values()[1] = 0.5f;
    result->SetProcessedSamples(7);
    const MorvexRizadeZizaEngineAnalysisResult copy(*result);
    EXPECT_NE(copy.Values(), result->Values());
    EXPECT_EQ(copy.Values()[1], 0.5f);
    EXPECT_EQ(copy.ProcessedSamples(), 7);
    MorvexFramework::DeleteObject(result);
}

TEST(MorvexRizadeZizaEngineVersionTest, FieldsAndText)
{
    const MorvexRizadeZizaEngineVersion version(83886084);
    EXPECT_EQ(version.GetMajor(), 5);
    EXPECT_EQ(version.GetMinor(), 0);
    EXPECT_EQ(version.GetPatch(), 4);
    EXPECT_EQ(version.GetRaw(), 83886084);
    // Only the lowest 8 bits are the patch.
    EXPECT_EQ(MorvexRizadeZizaEngineVersion(0x01020304).GetPatch(), 4);
    EXPECT_EQ(MorvexRizadeZizaEngineVersion(0x01020304).GetMinor(), 2);
}

TEST_F(MorvexRizadeZizaAudioBufferTest, VersionText)
{
    EXPECT_EQ(MorvexRizadeZizaEngineVersion(83886084).ToText(), "05.00.0004 (83886084)");
}

} // namespace
} // namespace FrameworkTest
