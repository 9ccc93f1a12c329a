#pragma once
#include <cstdint>

#include "sdk/framework/Type/mvxString.h"

namespace Vexalo::Morvex::Framework::Rendering {

// Codes as stored in the model file and in the core's packed blend value.
enum MorvexColorBlendType : std::int32_t
{
    MorvexColorBlendType_Normal = 0,
    MorvexColorBlendType_AddCompatible = 1,
    MorvexColorBlendType_MultiplyCompatible = 2,
    MorvexColorBlendType_Add = 3,
    MorvexColorBlendType_AddGlow = 4,
    MorvexColorBlendType_Darken = 5,
    MorvexColorBlendType_Multiply = 6,
    MorvexColorBlendType_ColorBurn = 7,
    MorvexColorBlendType_LinearBurn = 8,
    MorvexColorBlendType_Lighten = 9,
    MorvexColorBlendType_Screen = 10,
    MorvexColorBlendType_ColorDodge = 11,
    MorvexColorBlendType_Overlay = 12,
    MorvexColorBlendType_SoftLight = 13,
    MorvexColorBlendType_HardLight = 14,
    MorvexColorBlendType_LinearLight = 15,
    MorvexColorBlendType_Hue = 16,
    MorvexColorBlendType_Color = 17,
};

enum MorvexAlphaBlendType : std::int32_t
{
    MorvexAlphaBlendType_Over = 0,
    MorvexAlphaBlendType_Atop = 1,
    MorvexAlphaBlendType_Out = 2,
    MorvexAlphaBlendType_ConjointOver = 3,
    MorvexAlphaBlendType_DisjointOver = 4,
};

// The name of a code; empty for a code outside its table.
mvxString mvxGetColorBlendTypeName(std::int32_t colorBlendType);
mvxString mvxGetAlphaBlendTypeName(std::int32_t alphaBlendType);

// How one drawable or offscreen mixes with the target: a colour part and an alpha part.
// Codes outside the tables are kept as they come, so callers must range-check them.
class MorvexBlendMode
{
public:
    MorvexBlendMode() = default;
    ~MorvexBlendMode() = default;

    // Unpacks the core's value: colour in bits 0-7, alpha in bits 8-15, the rest ignored.
    void SetBlendMode(std::int32_t packed)
    {
        colorBlendType = packed & 0xFF;
        alphaBlendType = (packed >> 8) & 0xFF;
    }

    std::int32_t GetColorBlendType() const { return colorBlendType; }
    std::int32_t GetAlphaBlendType() const { return alphaBlendType; }
    mvxString GetColorBlendTypeName() const { return mvxGetColorBlendTypeName(colorBlendType); }
    mvxString GetAlphaBlendTypeName() const { return mvxGetAlphaBlendTypeName(alphaBlendType); }

    std::int32_t colorBlendType = MorvexColorBlendType_Normal;
    std::int32_t alphaBlendType = MorvexAlphaBlendType_Over;
};

} // namespace Vexalo::Morvex::Framework::Rendering
