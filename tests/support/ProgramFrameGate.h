#pragma once
#include "framework/rendering/FrameGate.h"

namespace viza_test {

// On a software renderer the program lets one window draw at a time, its offscreen pictures
// included (framework/rendering/FrameGate.h): the GL driver's shared rasteriser crashed now and
// then on a loaded machine with two render threads drawing at once. A test program whose windows
// draw on render threads of their own, with a dialog's window or the scene's offscreen picture
// beside them, draws as the program does: without the gate the expressions-and-motions window's
// test once ended on a segmentation fault in a loaded display stage as its closing question's
// window opened, where the program draws the two in turn. Call with the application made,
// before the first window.
inline void drawWindowsAsTheProgramDoes()
{
    Vexalo::Orvena::Framework::Rendering::serialiseWindowFramesOnSoftwareRenderer();
}

} // namespace viza_test
