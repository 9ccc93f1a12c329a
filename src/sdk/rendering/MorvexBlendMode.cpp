#include "sdk/rendering/MorvexBlendMode.h"

#include <array>

namespace Vexalo::Morvex::Framework::Rendering {

namespace {
constexpr std::array<const char*, 18> kColorBlendTypeNames = {
    "Normal",  "AddCompatible", "MultiplyCompatible", "Add",     "AddGlow",   "Darken",
    "Multiply", "ColorBurn",    "LinearBurn",         "Lighten", "Screen",    "ColorDodge",
    "Overlay", "SoftLight",     "HardLight",          "LinearLight", "Hue",   "Color",
};
constexpr std::array<const char*, 5> kAlphaBlendTypeNames = {
    "Over", "Atop", "Out", "ConjointOver", "DisjointOver",
};

template <std::size_t N>
mvxString nameOf(const std::array<const char*, N>& names, std::int32_t code)
{
    if (code < 0 || static_cast<std::size_t>(code) >= N)
        return mvxString();
    return mvxString(names[static_cast<std::size_t>(code)]);
}
} // namespace

mvxString mvxGetColorBlendTypeName(std::int32_t colorBlendType)
{
    return nameOf(kColorBlendTypeNames, colorBlendType);
}

mvxString mvxGetAlphaBlendTypeName(std::int32_t alphaBlendType)
{
    return nameOf(kAlphaBlendTypeNames, alphaBlendType);
}

} // namespace Vexalo::Morvex::Framework::Rendering
