#pragma once
// Still pictures of single models, for icons.

#include <QImage>
#include <QSize>

namespace Vexalo::Orvena::Framework::Rendering {

// The picture scaled to fit inside the canvas keeping its aspect ratio, centred on a
// transparent canvas; null for a null picture or an empty canvas.
QImage fitImageToCanvas(const QImage& image, const QSize& canvasSize);

} // namespace Vexalo::Orvena::Framework::Rendering
