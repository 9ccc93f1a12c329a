#pragma once
// Still pictures of single models, for icons: a model file loaded, framed so that its
// bounding rectangle fills the picture, drawn once offscreen and read back.

#include <QImage>
#include <QSize>
#include <QString>

#include <memory>

namespace Vexalo::Orvena::Framework::Rendering {

struct SingleFrameOptions
{
    // The width follows from the model's proportions.
    int height = 600;
    // Invalid: the picture size.
    QSize maskTextureSize;
};

// Draws models one at a time on one offscreen QRhi of its own, so a batch of icons shares one
// GPU context. Everything a picture needs is made and freed within render; the QRhi goes with
// the renderer. GUI thread only.
class SingleFrameRenderer
{
public:
    SingleFrameRenderer();
    ~SingleFrameRenderer();
    SingleFrameRenderer(const SingleFrameRenderer&) = delete;
    SingleFrameRenderer& operator=(const SingleFrameRenderer&) = delete;

    // The picture of the model file (or .zip archive) at the path, premultiplied RGBA. Throws
    // std::runtime_error with the reason when the QRhi cannot be made, the model does not
    // load or cannot be framed, or the target cannot be bound; errors of the model's own
    // construction pass through unchanged.
    QImage render(const QString& path, const SingleFrameOptions& options);

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

// One picture on a QRhi made for it alone; throws as SingleFrameRenderer::render does.
QImage renderSingleFrame(const QString& path, const SingleFrameOptions& options);

// The picture scaled to fit inside the canvas keeping its aspect ratio, centred on a
// transparent canvas; null for a null picture or an empty canvas.
QImage fitImageToCanvas(const QImage& image, const QSize& canvasSize);

} // namespace Vexalo::Orvena::Framework::Rendering
