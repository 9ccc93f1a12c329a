#pragma once

namespace Vexalo::Orvena::MediaPipe {

// One landmark as the landmark library reports it: x and y are fractions of the image width
// and height from its left and top edges, z the library's depth value.
struct Landmark {
    float x = 0;
    float y = 0;
    float z = 0;
};

} // namespace Vexalo::Orvena::MediaPipe
