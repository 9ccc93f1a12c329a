#pragma once
#include <memory>

#include "tracking/SourceParameters.h"
#include "tracking/SourceRow.h"
#include "tracking/mobile/MobileConnection.h"

namespace Vexalo::Orvena::Viza {

// The 52 blend-shape ids ("ARKit" and the shape's key) as tracking attributes, so the
// parameter editors can offer them. Idempotent; an id registered elsewhere keeps its record.
void registerArkitAttributes();

// The phone's blend-shape weights as named values, plus the sideways mouth "MouthX".
Framework::SourceParameters blendShapeValues(const BlendShapeWeights& weights);
// The phone's own face values under the program's standard face value names.
Framework::SourceParameters calculatedValues(const CalculatedParameters& values);
// Every id those values and the phone's found flag come under, made once.
const std::shared_ptr<const Framework::SourceLayout>& phoneValuesLayout();

} // namespace Vexalo::Orvena::Viza
