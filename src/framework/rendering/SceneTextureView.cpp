#include "framework/rendering/SceneTextureView.h"

#include <QQuickWindow>
#include <QRunnable>
#include <QSGSimpleTextureNode>
#include <QSGTextureProvider>

#include <memory>
#include <utility>

#include "framework/rendering/RhiTextureItem.h"
#include "framework/rendering/SceneTextureShare.h"

namespace Vexalo::Orvena::Framework::Rendering {

namespace {

// The shared texture, brought up to date (the scene's recorded frame drawn) before each
// drawing of the window; it holds its share, so the texture lives as long as the node.
class ViewNode final : public QSGSimpleTextureNode
{
public:
    explicit ViewNode(std::shared_ptr<SceneTextureShare> share)
        : m_share(std::move(share))
    {
        setOwnsTexture(false);
        setTexture(m_share.get());
        setFiltering(QSGTexture::Linear);
        setFlag(UsePreprocess, true);
        m_share->addViewNode(this);
    }
    ~ViewNode() override { m_share->removeViewNode(this); }
    const SceneTextureShare* share() const { return m_share.get(); }

    void preprocess() override
    {
        if (m_share->updateTexture())
            markDirty(DirtyMaterial);
    }

private:
    std::shared_ptr<SceneTextureShare> m_share;
};

} // namespace

// The scene's shared texture for a shader that reads it; render-thread state, set while the GUI
// thread waits (in the shader's or the view's synchronisation). It signals a change with each new
// frame of the scene, as the texture's content is then another.
class SceneTextureView::Provider final : public QSGTextureProvider
{
public:
    ~Provider() override
    {
        if (m_share)
            m_share->removeProvider(this);
    }
    QSGTexture* texture() const override { return m_share.get(); }
    void follow(std::shared_ptr<SceneTextureShare> share)
    {
        if (share == m_share)
            return;
        if (m_share)
            m_share->removeProvider(this);
        m_share = std::move(share);
        if (m_share)
            m_share->addProvider(this);
        emit textureChanged();
    }

private:
    std::shared_ptr<SceneTextureShare> m_share;
};

SceneTextureView::SceneTextureView(QQuickItem* parent) : QQuickItem(parent)
{
    setFlag(ItemHasContents, true);
}

SceneTextureView::~SceneTextureView()
{
    releaseProvider();
    if (RhiTextureItem* source = m_source.data())
        source->removeView();
}

void SceneTextureView::setSource(RhiTextureItem* source)
{
    if (m_source.data() == source)
        return;
    if (RhiTextureItem* old = m_source.data())
        old->removeView();
    m_source = source;
    if (source) {
        source->addView();
        // Gone, the item leaves nothing to show.
        connect(source, &QObject::destroyed, this, &QQuickItem::update);
    }
    update();
}

RhiTextureItem* SceneTextureView::source() const
{
    return m_source.data();
}

QSGTextureProvider* SceneTextureView::textureProvider() const
{
    if (!m_provider)
        m_provider = new Provider;
    RhiTextureItem* source = m_source.data();
    m_provider->follow(source ? source->textureShare() : nullptr);
    return m_provider;
}

void SceneTextureView::releaseResources()
{
    releaseProvider();
}

void SceneTextureView::releaseProvider()
{
    Provider* provider = std::exchange(m_provider, nullptr);
    if (!provider)
        return;
    // A shader node may still hold it until the render thread's next synchronisation.
    if (QQuickWindow* w = window())
        w->scheduleRenderJob(QRunnable::create([provider] { delete provider; }), QQuickWindow::AfterSynchronizingStage);
    else
        delete provider;
}

QSGNode* SceneTextureView::updatePaintNode(QSGNode* oldNode, UpdatePaintNodeData*)
{
    auto* node = static_cast<ViewNode*>(oldNode);
    RhiTextureItem* source = m_source.data();
    const std::shared_ptr<SceneTextureShare> share = source ? source->textureShare() : nullptr;
    if (m_provider)
        m_provider->follow(share);
    if (!share || width() <= 0 || height() <= 0) {
        delete node;
        return nullptr;
    }
    if (node && node->share() != share.get()) {
        delete node;
        node = nullptr;
    }
    if (!node)
        node = new ViewNode(share);
    node->setRect(boundingRect());
    return node;
}

void SceneTextureView::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    if (newGeometry.size() != oldGeometry.size())
        update();
}

} // namespace Vexalo::Orvena::Framework::Rendering
