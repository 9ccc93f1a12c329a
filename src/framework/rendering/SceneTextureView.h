#pragma once
// Shows a scene item's picture in another place of the same window, as the item draws it: the
// same texture, no pass of its own. The scene item's own place shows nothing meanwhile, so the
// picture can sit inside other items (an effect stack) while the item stays where it is made.
// It is also a texture provider, so a shader can read the scene's texture itself, with no copy.

#include <QPointer>
#include <QQuickItem>

namespace Vexalo::Orvena::Framework::Rendering {

class RhiTextureItem;

class SceneTextureView : public QQuickItem
{
    Q_OBJECT

public:
    explicit SceneTextureView(QQuickItem* parent = nullptr);
    ~SceneTextureView() override;

    // The item whose picture is shown, or null for none.
    void setSource(RhiTextureItem* source);
    RhiTextureItem* source() const;

    bool isTextureProvider() const override { return true; }
    // Made on the render thread and released there.
    QSGTextureProvider* textureProvider() const override;

protected:
    void releaseResources() override;
    QSGNode* updatePaintNode(QSGNode* oldNode, UpdatePaintNodeData* data) override;
    void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;

private:
    class Provider;
    void releaseProvider();

    QPointer<RhiTextureItem> m_source;
    mutable Provider* m_provider = nullptr;
};

} // namespace Vexalo::Orvena::Framework::Rendering
