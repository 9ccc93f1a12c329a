#include "framework/rendering/SceneTextureView.h"

#include <QSGSimpleTextureNode>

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

SceneTextureView::SceneTextureView(QQuickItem* parent) : QQuickItem(parent)
{
    setFlag(ItemHasContents, true);
}

SceneTextureView::~SceneTextureView()
{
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

QSGNode* SceneTextureView::updatePaintNode(QSGNode* oldNode, UpdatePaintNodeData*)
{
    auto* node = static_cast<ViewNode*>(oldNode);
    RhiTextureItem* source = m_source.data();
    const std::shared_ptr<SceneTextureShare> share = source ? source->textureShare() : nullptr;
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
