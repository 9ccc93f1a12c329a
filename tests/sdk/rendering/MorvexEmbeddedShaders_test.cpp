#include "sdk/rendering/MorvexEmbeddedShaders.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

using namespace Vexalo::Morvex::Framework::Rendering;

const char* const kColors[] = {"Add",      "AddGlow",    "Darken",  "Multiply",  "ColorBurn",
                               "LinearBurn", "Lighten",  "Screen",  "ColorDodge", "Overlay",
                               "SoftLight", "HardLight", "LinearLight", "Hue",    "Color"};
const char* const kAlphas[] = {"Over", "Atop", "Out", "ConjointOver", "DisjointOver"};
const char* const kPrefixes[] = {"PixelNormal",        "PixelMasked",        "PixelMaskedInverted",
                                 "PixelNormalPremult", "PixelMaskedPremult", "PixelMaskedInvertedPremult"};

std::set<std::string> expectedNames()
{
    std::set<std::string> names = {"VertCopy",   "VertSetupMask",  "VertNormal", "VertMasked",
                                   "VertNormalBlend", "VertMaskedBlend", "PixelCopy", "PixelSetupMask"};
    for (const char* prefix : kPrefixes) {
        names.insert(prefix);
        names.insert(std::string(prefix) + "Untinted");
        for (int alpha = 1; alpha < 5; ++alpha)
            names.insert(std::string(prefix) + "BlendNormal" + kAlphas[alpha]);
        for (const char* color : kColors)
            for (const char* alpha : kAlphas)
                names.insert(std::string(prefix) + "Blend" + color + alpha);
    }
    return names;
}

TEST(MorvexEmbeddedShaders, StoreHoldsExactlyTheBuiltInPrograms)
{
    const std::set<std::string> expected = expectedNames();
    ASSERT_EQ(expected.size(), 494u);
    ASSERT_EQ(kMorvexEmbeddedShaderCount, 494u);
    std::set<std::string> stored;
    for (std::uint32_t i = 0; i < kMorvexEmbeddedShaderCount; ++i)
        stored.insert(kMorvexEmbeddedShaders[i].name);
    EXPECT_EQ(stored, expected);

    for (const std::string& name : expected) {
        std::uint32_t length = 0;
        const std::uint8_t* code = mvxGetEmbeddedShaderCode(name.c_str(), &length);
        ASSERT_NE(code, nullptr) << name;
        EXPECT_GT(length, 0u) << name;
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(code) % 16, 0u) << name;
        EXPECT_EQ(code[length], 0) << "text is zero-terminated past its length: " << name;
    }
}

TEST(MorvexEmbeddedShaders, UnknownNamesAndNullArgumentsFindNothing)
{
    const char* const missing[] = {"pixelNormal", "PixelNormalBlendAddCompatibleOver",
                                   "PixelNormalBlendMultiplyCompatibleAtop", "PixelNormalBlendNormalOver", "", "Vert"};
    for (const char* name : missing) {
        std::uint32_t length = 77;
        EXPECT_EQ(mvxGetEmbeddedShaderCode(name, &length), nullptr) << name;
        EXPECT_EQ(length, 77u) << "length untouched on failure: " << name;
    }
    std::uint32_t length = 0;
    EXPECT_EQ(mvxGetEmbeddedShaderCode(nullptr, &length), nullptr);
    EXPECT_EQ(mvxGetEmbeddedShaderCode("PixelNormal", nullptr), nullptr);
}

} // namespace
