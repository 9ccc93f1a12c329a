#include "framework/rendering/BackgroundImageRenderer.h"

#include "framework/rendering/NativeImageRenderer.h"

namespace Vexalo::Orvena::Framework::Rendering {

struct BackgroundImageRenderer::Impl
{
    std::unique_ptr<NativeImageRenderer> nativeRenderer = std::make_unique<NativeImageRenderer>();
    QSize imageSize{-1, -1};
    QMatrix4x4 fitMatrix;
};

BackgroundImageRenderer::BackgroundImageRenderer(QObject* parent)
    : RendererNode(parent), d(std::make_unique<Impl>())
{
}

BackgroundImageRenderer::~BackgroundImageRenderer()
{
    d->nativeRenderer.reset();
}

void BackgroundImageRenderer::setImage(const QImage& image)
{
    if (!d->nativeRenderer)
        return;
    d->nativeRenderer->setImages({image});
    d->imageSize = image.size();
}

QMatrix4x4 BackgroundImageRenderer::localMatrix() const
{
    if (const TransformNode* parent = parentNode())
        return parent->mvpMatrix().inverted() * d->fitMatrix;
    return d->fitMatrix;
}

QMatrix4x4 BackgroundImageRenderer::fitMatrix() const
{
    return d->fitMatrix;
}

void BackgroundImageRenderer::setRhi(QRhi* rhi, QRhiSwapChain* swapChain)
{
    d->nativeRenderer->setRhi(rhi, swapChain);
}

void BackgroundImageRenderer::releaseRhi()
{
    d->nativeRenderer->releaseRhi();
}

bool BackgroundImageRenderer::isReady() const
{
    return d->nativeRenderer != nullptr;
}

bool BackgroundImageRenderer::draw(const QSize& targetSize)
{
    if (!isReady())
        return false;
    if (!isVisible())
        return true;
    QMatrix4x4 fit;
    const float w = static_cast<float>(d->imageSize.width());
    const float h = static_cast<float>(d->imageSize.height());
    const float viewportWidth = static_cast<float>(targetSize.width());
    const float viewportHeight = static_cast<float>(targetSize.height());
    if (w != 0.0f && h != 0.0f && viewportWidth != 0.0f && viewportHeight != 0.0f) {
        const float c = (w / h) / (viewportWidth / viewportHeight);
        if (c > 1.0f)
            fit.scale(c, 1.0f);
        else
            fit.scale(1.0f, 1.0f / c);
    }
    // Announced only when it changes: the draw runs on the render thread, where each signal
    // to the node's own thread would be an event queued for it.
    if (fit != d->fitMatrix) {
        d->fitMatrix = fit;
        emit localMatrixChanged();
    }
    return d->nativeRenderer->draw(d->fitMatrix, targetSize, QVector4D(1, 1, 1, 1), QVector4D(0, 0, 0, 0), 0);
}

} // namespace Vexalo::Orvena::Framework::Rendering
