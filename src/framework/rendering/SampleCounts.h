#pragma once

namespace Vexalo::Orvena::Framework::Rendering {

// The sample count to ask of a multisampled layer that wants `wanted` samples: the largest
// count up to it that the graphics device offers, where asking for one it does not offer
// would leave the layer without any. The device is asked once a process, on the GUI thread;
// 1 where none can be asked.
int supportedSampleCount(int wanted);

} // namespace Vexalo::Orvena::Framework::Rendering
