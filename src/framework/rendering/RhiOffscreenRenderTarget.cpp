#include "framework/rendering/RhiOffscreenRenderTarget.h"

#include <QDebug>
#include <private/qrhi_p.h>

#include <utility>

#include "framework/rendering/RenderBackend.h"
#include "framework/rendering/RhiD3D11.h"

namespace Vexalo::Orvena::Framework::Rendering {

struct RhiOffscreenRenderTarget::Impl
{
    QRhi* rhi = nullptr;
    QRhiTexture* texture = nullptr;
    ID3D11RenderTargetView* renderTargetView = nullptr;
};

RhiOffscreenRenderTarget::RhiOffscreenRenderTarget(QObject* parent) : QObject(parent), d(std::make_unique<Impl>()) {}

RhiOffscreenRenderTarget::~RhiOffscreenRenderTarget()
{
    release();
}

QRhiTexture* RhiOffscreenRenderTarget::texture() const
{
    return d->texture;
}

void RhiOffscreenRenderTarget::release()
{
    // The view is a GL object and the texture joins the QRhi's release queue, which its
    // drawing thread works through: both go where the QRhi's context is current (a release on
    // the GUI thread waits for the render thread's next frame).
    ID3D11RenderTargetView* view = std::exchange(d->renderTargetView, nullptr);
    QRhiTexture* texture = std::exchange(d->texture, nullptr);
    if (view || texture) {
        runOnDrawingThread(d->rhi, [view, texture] {
            if (view)
                view->Release();
            if (texture)
                texture->deleteLater();
        });
    }
    d->rhi = nullptr;
}

bool RhiOffscreenRenderTarget::create(QRhi* rhi, const QSize& size)
{
    release();
    const bool d3d11 = renderBackend() == RenderBackend::D3D11;
    const RhiD3D11NativeHandles* handles = d3d11 ? rhiD3D11NativeHandles(rhi) : nullptr;
    if (d3d11 && (!handles || !handles->dev)) {
        qWarning() << "QRhiD3D11NativeHandles is null, cannot get D3D11 device";
        return false;
    }
    if (!rhi)
        return false;
    d->rhi = rhi;
    d->texture = rhi->newTexture(QRhiTexture::RGBA8, size, 1, QRhiTexture::RenderTarget);
    if (!d->texture) {
        qWarning() << "Failed to create new QRhiTexture";
        release();
        return false;
    }
    if (!d->texture->create()) {
        qWarning() << "Failed to create QRhiTexture with size" << size;
        release();
        return false;
    }
    if (d3d11) {
        ID3D11Texture2D* native = rhiD3D11Texture(rhi, d->texture);
        if (!native) {
            qWarning() << "Failed to get native texture from QRhiTexture";
            release();
            return false;
        }
        D3D11_RENDER_TARGET_VIEW_DESC viewDesc{};
        viewDesc.Format = DXGI_FORMAT_R8G8B8A8_UNORM;
        viewDesc.ViewDimension = D3D11_RTV_DIMENSION_TEXTURE2D;
        viewDesc.Texture2D.MipSlice = 0;
        const HRESULT result = handles->dev->CreateRenderTargetView(native, &viewDesc, &d->renderTargetView);
        native->Release();
        if (FAILED(result)) {
            qWarning() << "Failed to create render target view for offscreen texture";
            release();
            return false;
        }
    }
    return true;
}

std::optional<ScopeGuard> RhiOffscreenRenderTarget::switchTarget(QRhi* rhi, const QSize& size,
                                                                 const QColor& clearColor)
{
    if (size.isEmpty()) {
        release();
        return std::nullopt;
    }
    const bool reusable = rhi == d->rhi && d->texture && d->texture->pixelSize() == size;
    if (!reusable && !create(rhi, size)) {
        qWarning() << "Failed to create offscreen surface with size" << size;
        return std::nullopt;
    }
    if (renderBackend() != RenderBackend::D3D11) {
        qWarning() << "RhiOffscreenRenderTarget::switchTarget: no matching render backend";
        return std::nullopt;
    }
    const RhiD3D11NativeHandles* handles = rhiD3D11NativeHandles(rhi);
    ID3D11DeviceContext* context = handles ? handles->context : nullptr;
    if (!context || !d->renderTargetView) {
        qWarning() << "Cannot get D3D11 context";
        return std::nullopt;
    }
    ID3D11RenderTargetView* previousTarget = nullptr;
    ID3D11DepthStencilView* previousDepth = nullptr;
    context->OMGetRenderTargets(1, &previousTarget, &previousDepth);
    const float colour[4] = {clearColor.redF(), clearColor.greenF(), clearColor.blueF(), clearColor.alphaF()};
    ID3D11RenderTargetView* target = d->renderTargetView;
    context->OMSetRenderTargets(1, &target, nullptr);
    context->ClearRenderTargetView(target, colour);
    return ScopeGuard([context, previousTarget, previousDepth] {
        context->OMSetRenderTargets(1, &previousTarget, previousDepth);
        if (previousTarget)
            previousTarget->Release();
        if (previousDepth)
            previousDepth->Release();
    });
}

} // namespace Vexalo::Orvena::Framework::Rendering
