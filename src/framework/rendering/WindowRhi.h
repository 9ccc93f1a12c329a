#pragma once
// The graphics objects of a Qt Quick window that the scene's drawing and read-back use.

#include <QQuickWindow>
#include <QSGRendererInterface>
#include <private/qrhi_p.h>

namespace Vexalo::Orvena::Framework::Rendering {

// The window's QRhi, or null before it has one.
inline QRhi* rhiOf(QQuickWindow* window)
{
    QSGRendererInterface* renderer = window ? window->rendererInterface() : nullptr;
    return renderer ? static_cast<QRhi*>(renderer->getResource(window, QSGRendererInterface::RhiResource)) : nullptr;
}

// The command buffer of the frame the window is making: a redirected one (rendering into a
// texture), else its swap chain's.
inline QRhiCommandBuffer* commandBufferOf(QQuickWindow* window)
{
    QSGRendererInterface* renderer = window ? window->rendererInterface() : nullptr;
    if (!renderer)
        return nullptr;
    if (auto* redirected = static_cast<QRhiCommandBuffer*>(
            renderer->getResource(window, QSGRendererInterface::RhiRedirectCommandBuffer)))
        return redirected;
    auto* swapChain =
        static_cast<QRhiSwapChain*>(renderer->getResource(window, QSGRendererInterface::RhiSwapchainResource));
    return swapChain ? swapChain->currentFrameCommandBuffer() : nullptr;
}

} // namespace Vexalo::Orvena::Framework::Rendering
