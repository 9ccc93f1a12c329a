#pragma once
#include <cstdint>

#include "sdk/framework/Type/mvxVector.h"

namespace Vexalo::Morvex::Framework {

// One direct child of a part: a drawable or a part, by its index in the core's arrays.
struct MorvexModelObjectInfo
{
    enum Kind : std::int32_t
    {
        Kind_Drawable = 0,
        Kind_Part = 1,
    };

    std::int32_t kind = Kind_Drawable;
    std::int32_t index = 0;
};

// What lies below one part, built once when the model is initialised. The colour overrides
// walk childObjects; the renderer uses the descendant lists to find what an offscreen holds.
struct MorvexModelPartInfo
{
    // Direct child parts first, in part order, then direct child drawables, in drawable order.
    mvxVector<MorvexModelObjectInfo> childObjects;
    // Every drawable and every offscreen below the part, the part's own offscreen excluded.
    mvxVector<unsigned int> descendantDrawables;
    mvxVector<unsigned int> descendantOffscreens;
};

} // namespace Vexalo::Morvex::Framework
