#pragma once
// The process-wide choice of the graphics interface the rendering classes draw with. Direct3D
// 11 (here our Direct3D 11 layer on the OpenGL context of the QRhi) is the only one they
// draw with; any other value makes them refuse to draw.

namespace Vexalo::Orvena::Framework::Rendering {

enum class RenderBackend : int
{
    D3D11 = 2,
};

RenderBackend renderBackend();
void setRenderBackend(RenderBackend backend);

} // namespace Vexalo::Orvena::Framework::Rendering
