// The engine's records and the motion-sync add-on's, byte for byte: the add-on reads and writes
// the engine's records through its own declarations.
#include <cstddef>
#include <cstring>

#include <gtest/gtest.h>

#include "VexaloMorvexRizadeZizaEngine.h"
#include "sdk/framework/RizadeZiza/MorvexRizadeZizaEngineInterface.h"

namespace {

namespace Addon = Vexalo::Morvex::Framework::VedoveRazo;

#define SAME_FIELD(engine, addon, engineField, addonField)                                                       \
    static_assert(offsetof(engine, engineField) == offsetof(Addon::addon, addonField));                       \
    static_assert(sizeof(engine::engineField) == sizeof(Addon::addon::addonField))

static_assert(sizeof(mvxRizadeZizaMappingInformation) == sizeof(Addon::MorvexRizadeZizaMappingInfo));
static_assert(alignof(mvxRizadeZizaMappingInformation) == alignof(Addon::MorvexRizadeZizaMappingInfo));
SAME_FIELD(mvxRizadeZizaMappingInformation, MorvexRizadeZizaMappingInfo, AudioParameterId, AudioParameterId);
SAME_FIELD(mvxRizadeZizaMappingInformation, MorvexRizadeZizaMappingInfo, ModelParameterIds, ModelParameterIds);
SAME_FIELD(mvxRizadeZizaMappingInformation, MorvexRizadeZizaMappingInfo, ModelParameterValues, ModelParameterValues);
SAME_FIELD(mvxRizadeZizaMappingInformation, MorvexRizadeZizaMappingInfo, ModelParameterCount, ModelParameterCount);
SAME_FIELD(mvxRizadeZizaMappingInformation, MorvexRizadeZizaMappingInfo, Scale, Scale);
SAME_FIELD(mvxRizadeZizaMappingInformation, MorvexRizadeZizaMappingInfo, Enabled, Enabled);
static_assert(sizeof(mvxRizadeZizaContextConfiguration) == sizeof(Addon::MorvexRizadeZizaContextFormat));
SAME_FIELD(mvxRizadeZizaContextConfiguration, MorvexRizadeZizaContextFormat, SampleRate, SampleRate);
SAME_FIELD(mvxRizadeZizaContextConfiguration, MorvexRizadeZizaContextFormat, BitDepth, BitDepth);
static_assert(sizeof(mvxRizadeZizaAnalysisConfiguration) == sizeof(Addon::MorvexRizadeZizaAnalysisSettings));
SAME_FIELD(mvxRizadeZizaAnalysisConfiguration, MorvexRizadeZizaAnalysisSettings, BlendRatio, BlendRatio);
SAME_FIELD(mvxRizadeZizaAnalysisConfiguration, MorvexRizadeZizaAnalysisSettings, Smoothing, Smoothing);
SAME_FIELD(mvxRizadeZizaAnalysisConfiguration, MorvexRizadeZizaAnalysisSettings, AudioLevelEffectRatio,
           AudioLevelEffectRatio);
static_assert(sizeof(mvxRizadeZizaAnalysisResult) == sizeof(Addon::MorvexRizadeZizaAnalysisOutput));
SAME_FIELD(mvxRizadeZizaAnalysisResult, MorvexRizadeZizaAnalysisOutput, Values, Values);
SAME_FIELD(mvxRizadeZizaAnalysisResult, MorvexRizadeZizaAnalysisOutput, ValueCount, ValuesCount);
SAME_FIELD(mvxRizadeZizaAnalysisResult, MorvexRizadeZizaAnalysisOutput, ProcessedSampleCount, ProcessedSampleCount);
static_assert(sizeof(mvxRizadeZizaAllocator) == sizeof(Addon::MorvexRizadeZizaAllocator));

// The bytes of one record read as the other.
template <typename To, typename From>
To reread(const From& from, To to = To{})
{
    static_assert(sizeof(To) == sizeof(From));
    std::memcpy(static_cast<void*>(&to), &from, sizeof to);
    return to;
}

TEST(RecordLayout, TheAddonsRecordsReadTheSameInTheEngine)
{
    const char* ids[] = {"ParamMouthOpenY"};
    const float values[] = {0.25f};
    const Addon::MorvexRizadeZizaMappingInfo mapping("A", ids, values, 1, 1.5f, 1);
    const auto m = reread<mvxRizadeZizaMappingInformation>(mapping);
    EXPECT_STREQ(m.AudioParameterId, "A");
    EXPECT_EQ(m.ModelParameterIds, ids);
    EXPECT_EQ(m.ModelParameterValues, values);
    EXPECT_EQ(m.ModelParameterCount, 1u);
    EXPECT_EQ(m.Scale, 1.5f);
    EXPECT_EQ(m.Enabled, 1);

    const auto format = reread<mvxRizadeZizaContextConfiguration>(Addon::MorvexRizadeZizaContextFormat(48000, 32));
    EXPECT_EQ(format.SampleRate, 48000);
    EXPECT_EQ(format.BitDepth, 32);
    const auto settings =
        reread<mvxRizadeZizaAnalysisConfiguration>(Addon::MorvexRizadeZizaAnalysisSettings(0.5f, 7, 0.25f));
    EXPECT_EQ(settings.BlendRatio, 0.5f);
    EXPECT_EQ(settings.Smoothing, 7);
    EXPECT_EQ(settings.AudioLevelEffectRatio, 0.25f);

    // What the engine writes reads back the same in the add-on: counts stay below 2^31.
    float out[1];
    mvxRizadeZizaAnalysisResult result{out, 1, 1280};
    const auto back = reread(result, Addon::MorvexRizadeZizaAnalysisOutput(nullptr, 0, 0));
    EXPECT_EQ(back.Values, out);
    EXPECT_EQ(back.ValuesCount, 1);
    EXPECT_EQ(back.ProcessedSampleCount, 1280);
}

} // namespace
