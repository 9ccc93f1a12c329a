#pragma once
// A developer's look at the character without the SDK: the meshes, moved by the description's
// own functions for the given values, rasterised back to front onto a picture.
#include "demo-character/Image.h"
#include "demo-character/Rig.h"

namespace demo {

Image renderPreview(const CharacterDescription& character, const Rig& rig, const Values& values, float pixelsPerUnit);

}  // namespace demo
