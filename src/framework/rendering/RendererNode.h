#pragma once
// A node of the render tree that draws: it is handed the QRhi to draw with, drops what it
// made with it when the QRhi goes, and draws into the render target bound at its turn.

#include <QSize>

#include "framework/rendering/TransformNode.h"

class QRhi;
class QRhiSwapChain;

namespace Vexalo::Orvena::Framework::Rendering {

class RendererNode : public TransformNode
{
    Q_OBJECT

public:
    explicit RendererNode(QObject* parent = nullptr);
    ~RendererNode() override;

    // The swap chain may be null (drawing outside a window).
    virtual void setRhi(QRhi* rhi, QRhiSwapChain* swapChain);
    // Drops every resource made with the current QRhi.
    virtual void releaseRhi();
    virtual bool isReady() const = 0;
    // Draws into the bound target of that size. False when the node cannot draw (not ready);
    // true without drawing when it is not visible.
    virtual bool draw(const QSize& targetSize) = 0;

    bool isVisible() const { return m_visible; }
    void setVisible(bool visible) { m_visible = visible; }

private:
    bool m_visible = true;
};

} // namespace Vexalo::Orvena::Framework::Rendering
