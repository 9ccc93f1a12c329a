#include "framework/rendering/RhiTextureItem.h"

#include <QDebug>
#include <QPointer>
#include <QQuickWindow>
#include <QSGRenderNode>
#include <QSGRendererInterface>
#include <QSGSimpleTextureNode>
#include <private/qrhi_p.h>
#include <private/qsgplaintexture_p.h>

#include "framework/rendering/RhiD3D11.h"
#include "framework/rendering/SceneRenderer.h"
#include "framework/rendering/SceneTextureShare.h"
#include "framework/rendering/WindowRhi.h"

namespace Vexalo::Orvena::Framework::Rendering {

namespace {

// A scene-graph texture over another view of the scene's texture. It owns that view (a
// QRhiTexture that names the same GPU texture without owning it) and deletes it with itself.
QSGTexture* wrapTexture(QRhi* rhi, QRhiTexture* sceneTexture)
{
    QRhiTexture* view = rhi->newTexture(sceneTexture->format(), sceneTexture->pixelSize(), sceneTexture->sampleCount(),
                                        sceneTexture->flags());
    if (!view)
        return nullptr;
    if (!view->createFrom(sceneTexture->nativeTexture())) {
        delete view;
        return nullptr;
    }
    auto* texture = new QSGPlainTexture;
    texture->setTexture(view);
    texture->setOwnsTexture(true);
    texture->setTextureSize(view->pixelSize());
    texture->setHasAlphaChannel(true);
    return texture;
}

// Whether the node shows the scene's texture as it is now: a target made again, or released,
// leaves the node's view naming a texture that is gone.
bool showsTexture(const QSGSimpleTextureNode* node, QRhiTexture* sceneTexture)
{
    const QSGTexture* current = node ? node->texture() : nullptr;
    QRhiTexture* shown = current ? current->rhiTexture() : nullptr;
    // GL hands a freed texture name out again, so a re-made target may keep its name.
    return shown && sceneTexture && shown->nativeTexture().object == sceneTexture->nativeTexture().object &&
           shown->pixelSize() == sceneTexture->pixelSize();
}

// Draws the scene's recorded frame in the window's frame preparation, before its render pass:
// the GUI thread, which waits only while the frame is recorded, is free by then. A view that
// shows the texture elsewhere may have drawn it already, earlier in the same preparation.
class FrameNode final : public QSGRenderNode
{
public:
    explicit FrameNode(std::shared_ptr<SceneTextureShare> share)
        : m_share(std::move(share))
    {}

    void prepare() override { m_share->drawFrame(); }
    // The pixels were made in prepare; the texture node beside this one shows them.
    void render(const RenderState*) override {}
    RenderingFlags flags() const override { return NoExternalRendering; }
    // A frame left undrawn (the window did not render) goes with the node, on the drawing thread.
    void releaseResources() override { m_share->dropFrame(); }

private:
    std::shared_ptr<SceneTextureShare> m_share;
};

// The scene's texture, with the node that draws into it as its one child.
class SceneNode final : public QSGSimpleTextureNode
{
public:
    explicit SceneNode(std::shared_ptr<SceneTextureShare> share)
        : m_share(share)
    {
        setOwnsTexture(true);
        appendChildNode(new FrameNode(std::move(share)));
    }
    ~SceneNode() override
    {
        // The views show the texture this node owns; with the node it goes.
        if (m_share->shown() == texture())
            m_share->setShown(nullptr);
    }
    void setSceneTexture(QSGTexture* texture)
    {
        setTexture(texture);
        m_share->setShown(texture);
    }

private:
    std::shared_ptr<SceneTextureShare> m_share;
};

} // namespace

struct RhiTextureItem::Impl
{
    QPointer<SceneRenderer> sceneRenderer;
    bool renderSizeFixed = false;
    // Render-thread state, touched only in updatePaintNode while the GUI thread waits: an
    // item without pixels is reported once until it has some again.
    bool emptyReported = false;
    // Shared with the views; made with the item, so a view may take it before the first frame.
    std::shared_ptr<SceneTextureShare> share = std::make_shared<SceneTextureShare>();
    // While views show the picture elsewhere, the item's own place shows nothing.
    int views = 0;
};

RhiTextureItem::RhiTextureItem(QQuickItem* parent) : QQuickItem(parent), d(std::make_unique<Impl>())
{
    setFlag(ItemHasContents, true);
}

RhiTextureItem::~RhiTextureItem()
{
    if (SceneRenderer* renderer = d->sceneRenderer.data())
        renderer->deleteLater();
    d->sceneRenderer.clear();
}

bool RhiTextureItem::setSceneRenderer(SceneRenderer* renderer)
{
    if (!renderer) {
        qWarning() << "Cannot set null SceneRenderer";
        return false;
    }
    if (d->sceneRenderer) {
        qWarning() << "SceneRenderer is already set, cannot replace it";
        return false;
    }
    d->sceneRenderer = renderer;
    renderer->initializeRhiFromWindow(window());
    renderer->setViewportSize(renderSize());
    connect(this, &QQuickItem::windowChanged, renderer, &SceneRenderer::initializeRhiFromWindow);
    const auto follow = [this] {
        if (SceneRenderer* r = d->sceneRenderer.data())
            r->setViewportSize(renderSize());
    };
    connect(this, &QQuickItem::widthChanged, renderer, follow);
    connect(this, &QQuickItem::heightChanged, renderer, follow);
    connect(this, &RhiTextureItem::renderSizeFixedChanged, renderer, follow);
    return true;
}

std::shared_ptr<SceneTextureShare> RhiTextureItem::textureShare() const
{
    return d->share;
}

bool RhiTextureItem::showsOwnPicture() const
{
    return d->views == 0;
}

void RhiTextureItem::addView()
{
    ++d->views;
    update();
}

void RhiTextureItem::removeView()
{
    --d->views;
    update();
}

SceneRenderer* RhiTextureItem::sceneRenderer() const
{
    return d->sceneRenderer.data();
}

bool RhiTextureItem::isRenderSizeFixed() const
{
    return d->renderSizeFixed;
}

void RhiTextureItem::setRenderSizeFixed(bool fixed)
{
    if (d->renderSizeFixed == fixed)
        return;
    d->renderSizeFixed = fixed;
    emit renderSizeFixedChanged(fixed);
}

QSize RhiTextureItem::pixelSize() const
{
    const QQuickWindow* w = window();
    const qreal ratio = w ? w->effectiveDevicePixelRatio() : 1.0;
    return (size() * ratio).toSize();
}

QSizeF RhiTextureItem::renderSize() const
{
    return d->renderSizeFixed ? QSizeF(pixelSize()) : size();
}

QSGNode* RhiTextureItem::updatePaintNode(QSGNode* oldNode, UpdatePaintNodeData*)
{
    QQuickWindow* w = window();
    QRhi* rhi = rhiOf(w);
    SceneRenderer* renderer = d->sceneRenderer.data();
    if (!w || !rhi || !renderer)
        return oldNode;
    auto* node = static_cast<SceneNode*>(oldNode);
    const QSize pixels = pixelSize();
    if (pixels.isEmpty()) {
        // Nothing to draw at no size. The scene keeps its target, so the node keeps a live
        // texture; shrunk with the item it shows nothing until the item has pixels again.
        if (!d->emptyReported)
            qWarning() << "RhiTextureItem: the item has no pixels, nothing is drawn until it has";
        d->emptyReported = true;
        if (node) {
            node->setRect(QRectF(QPointF(0, 0), size().toSize()));
            node->markDirty(QSGNode::DirtyGeometry);
        }
        return node;
    }
    d->emptyReported = false;
    // The window's QRhi is handed to the renderer through a queued call, which the first frame's
    // synchronisation, with the GUI thread waiting, comes before: it is taken here then, so that
    // the first frame draws the scene rather than nothing.
    renderer->takeRhiWhileSynchronizing(w);
    if (!renderer->isReady()) {
        // Nothing to draw yet (no scene, or the window has no swap chain so far): not a failure.
        return showsTexture(node, renderer->offscreenTexture()) ? node : nullptr;
    }
    const QQuickWindow::GraphicsStateInfo& info = w->graphicsStateInfo();
    renderer->setGraphicsStateInfo(info.framesInFlight, info.currentFrameSlot);
    RecordedFrame frame;
    if (!renderer->record(pixels, frame)) {
        qWarning() << "RhiTextureItem: SceneRenderer::draw failed";
        // The previous picture stays while its texture does; a node left naming a texture
        // that is gone goes with it (the scene graph deletes a node not handed back).
        return showsTexture(node, renderer->offscreenTexture()) ? node : nullptr;
    }
    QRhiTexture* sceneTexture = renderer->offscreenTexture();
    if (!sceneTexture)
        return nullptr;

    if (!node) {
        // No mirroring even where the framebuffer is y-up: the scene is drawn with Direct3D
        // conventions, its first row at the top, as a picture uploaded from an image.
        node = new SceneNode(d->share);
    }
    d->share->setFrame(w, rhi, std::move(frame));
    d->share->markViewsChanged();
    node->setRect(d->views > 0 ? QRectF() : QRectF(QPointF(0, 0), size().toSize()));
    node->markDirty(QSGNode::DirtyGeometry);

    if (showsTexture(node, sceneTexture))
        return node;
    if (QSGTexture* texture = wrapTexture(rhi, sceneTexture)) {
        node->setSceneTexture(texture);
        node->setFiltering(QSGTexture::Linear);
    } else {
        qWarning() << "Failed to create QSGTexture from QRhiTexture";
        if (!node->texture()) {
            // A node without texture cannot be drawn.
            if (node != oldNode)
                delete node;
            return oldNode;
        }
    }
    return node;
}

} // namespace Vexalo::Orvena::Framework::Rendering
