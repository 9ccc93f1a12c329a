#include "framework/model/OverrideColor.h"

#include <algorithm>
#include <cmath>

namespace Vexalo::Orvena::Framework {

std::optional<Vexalo::Morvex::Framework::MorvexModel::MorvexTextureColor> overrideColorOf(const QColor& color)
{
    const float channels[4] = {color.redF(), color.greenF(), color.blueF(), color.alphaF()};
    if (!std::all_of(std::begin(channels), std::end(channels), [](float c) { return std::isfinite(c); }))
        return std::nullopt;
    const auto unit = [](float c) { return std::clamp(c, 0.0f, 1.0f); };
    return Vexalo::Morvex::Framework::MorvexModel::MorvexTextureColor(unit(channels[0]), unit(channels[1]),
                                                                      unit(channels[2]), unit(channels[3]));
}

} // namespace Vexalo::Orvena::Framework
