#include "sdk/rendering/MorvexBlendMode.h"

#include <gtest/gtest.h>

namespace {

using namespace Vexalo::Morvex::Framework::Rendering;

struct PackedCase
{
    std::int32_t packed;
    std::int32_t color;
    std::int32_t alpha;
    const char* colorName;
    const char* alphaName;
};

class BlendModeUnpack : public testing::TestWithParam<PackedCase>
{
};

TEST_P(BlendModeUnpack, SplitsColourAndAlphaAndNamesThem)
{
    const PackedCase& c = GetParam();
    MorvexBlendMode mode;
    mode.SetBlendMode(c.packed);
    EXPECT_EQ(mode.GetColorBlendType(), c.color);
    EXPECT_EQ(mode.GetAlphaBlendType(), c.alpha);
    EXPECT_STREQ(mode.GetColorBlendTypeName().GetChars(), c.colorName);
    EXPECT_STREQ(mode.GetAlphaBlendTypeName().GetChars(), c.alphaName);
}

INSTANTIATE_TEST_SUITE_P(
    Packed, BlendModeUnpack,
    testing::Values(PackedCase{0x0000, 0, 0, "Normal", "Over"}, PackedCase{0x0103, 3, 1, "Add", "Atop"},
                    PackedCase{0x0402, 2, 4, "MultiplyCompatible", "DisjointOver"},
                    PackedCase{0x0312, 18, 3, "", "ConjointOver"}, PackedCase{0x0211, 17, 2, "Color", "Out"},
                    // Bits above 15 are ignored, also the sign bit.
                    PackedCase{static_cast<std::int32_t>(0xFFFF0110), 16, 1, "Hue", "Atop"},
                    PackedCase{0x7F0504, 4, 5, "AddGlow", ""}));

TEST(BlendMode, DefaultIsNormalOver)
{
    const MorvexBlendMode mode;
    EXPECT_EQ(mode.GetColorBlendType(), MorvexColorBlendType_Normal);
    EXPECT_EQ(mode.GetAlphaBlendType(), MorvexAlphaBlendType_Over);
}

TEST(BlendMode, NamesCoverEveryCodeAndNothingElse)
{
    const char* colorNames[] = {"Normal",     "AddCompatible", "MultiplyCompatible", "Add",       "AddGlow",
                                "Darken",     "Multiply",      "ColorBurn",          "LinearBurn", "Lighten",
                                "Screen",     "ColorDodge",    "Overlay",            "SoftLight", "HardLight",
                                "LinearLight", "Hue",          "Color"};
    for (int code = 0; code < 18; ++code)
        EXPECT_STREQ(mvxGetColorBlendTypeName(code).GetChars(), colorNames[code]) << code;
    const char* alphaNames[] = {"Over", "Atop", "Out", "ConjointOver", "DisjointOver"};
    for (int code = 0; code < 5; ++code)
        EXPECT_STREQ(mvxGetAlphaBlendTypeName(code).GetChars(), alphaNames[code]) << code;

    for (int code : {-1, 18, 255, 1 << 20})
        EXPECT_TRUE(mvxGetColorBlendTypeName(code).IsBlank()) << code;
    for (int code : {-1, 5, 255})
        EXPECT_TRUE(mvxGetAlphaBlendTypeName(code).IsBlank()) << code;
}

} // namespace
