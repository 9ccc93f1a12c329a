#include "framework/rendering/BackgroundImageRenderer.h"

#include <private/qrhi_p.h>

#include <utility>

#include "framework/rendering/NativeImageRenderer.h"
#include "framework/rendering/RhiD3D11.h"

namespace Vexalo::Orvena::Framework::Rendering {

namespace {

// What a kept frame was drawn from: a change to any of them draws it anew.
struct KeptFrom
{
    quint64 picture = 0;
    QSize size;
    QRgba64 clearColour;
    bool operator==(const KeptFrom&) const = default;
};

// The texture the render target's view draws into, with a reference for the caller.
ID3D11Resource* boundTarget(ID3D11DeviceContext* context)
{
    ID3D11RenderTargetView* view = nullptr;
    ID3D11DepthStencilView* depth = nullptr;
    context->OMGetRenderTargets(1, &view, &depth);
    if (depth)
        depth->Release();
    if (!view)
        return nullptr;
    ID3D11Resource* resource = nullptr;
    view->GetResource(&resource);
    view->Release();
    return resource;
}

} // namespace

struct BackgroundImageRenderer::Impl
{
    std::unique_ptr<NativeImageRenderer> nativeRenderer = std::make_unique<NativeImageRenderer>();
    QSize imageSize{-1, -1};
    QMatrix4x4 fitMatrix;
    QRhi* rhi = nullptr;
    // Counts the pictures set, so that a new one is told from the kept frame's.
    quint64 picture = 1;
    // The target as the last full draw left it, and what it was drawn from.
    QRhiTexture* kept = nullptr;
    ID3D11Texture2D* keptNative = nullptr;
    KeptFrom keptFrom;

    void releaseKept()
    {
        QRhiTexture* texture = std::exchange(kept, nullptr);
        ID3D11Texture2D* native = std::exchange(keptNative, nullptr);
        keptFrom = {};
        if (!texture && !native)
            return;
        runOnDrawingThread(rhi, [texture, native] {
            if (native)
                native->Release();
            if (texture)
                texture->deleteLater();
        });
    }

    bool keep(const QSize& size)
    {
        if (kept && kept->pixelSize() == size)
            return true;
        releaseKept();
        kept = rhi->newTexture(QRhiTexture::RGBA8, size, 1, QRhiTexture::RenderTarget);
        if (!kept || !kept->create() || !(keptNative = rhiD3D11Texture(rhi, kept))) {
            releaseKept();
            return false;
        }
        return true;
    }
};

BackgroundImageRenderer::BackgroundImageRenderer(QObject* parent)
    : RendererNode(parent), d(std::make_unique<Impl>())
{
}

BackgroundImageRenderer::~BackgroundImageRenderer()
{
    d->releaseKept();
    d->nativeRenderer.reset();
}

void BackgroundImageRenderer::setImage(const QImage& image)
{
    if (!d->nativeRenderer)
        return;
    d->nativeRenderer->setImages({image});
    d->imageSize = image.size();
    ++d->picture;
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
    if (!d->rhi)
        d->rhi = rhi;
}

void BackgroundImageRenderer::releaseRhi()
{
    d->releaseKept();
    d->nativeRenderer->releaseRhi();
    d->rhi = nullptr;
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

bool BackgroundImageRenderer::drawOverClear(const QSize& targetSize, const QColor& clearColour)
{
    if (!isReady())
        return false;
    if (!isVisible())
        return true;
    const RhiD3D11NativeHandles* handles = d->rhi ? rhiD3D11NativeHandles(d->rhi) : nullptr;
    ID3D11DeviceContext* context = handles ? handles->context : nullptr;
    ID3D11Resource* target = context ? boundTarget(context) : nullptr;
    if (!target)
        return draw(targetSize);
    const KeptFrom wanted{d->picture, targetSize, clearColour.rgba64()};
    bool drawn = true;
    if (d->keptNative && d->keptFrom == wanted) {
        context->CopyResource(target, d->keptNative);
    } else {
        d->keptFrom = {};
        drawn = draw(targetSize);
        if (drawn && d->keep(targetSize)) {
            context->CopyResource(d->keptNative, target);
            d->keptFrom = wanted;
        }
    }
    target->Release();
    return drawn;
}

} // namespace Vexalo::Orvena::Framework::Rendering
