#pragma once
// Shows a scene item's picture in another place of the same window, as the item draws it: the
// same texture, no pass of its own. The scene item's own place shows nothing meanwhile, so the
// picture can sit inside other items (an effect stack) while the item stays where it is made.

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

protected:
    QSGNode* updatePaintNode(QSGNode* oldNode, UpdatePaintNodeData* data) override;
    void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;

private:
    QPointer<RhiTextureItem> m_source;
};

} // namespace Vexalo::Orvena::Framework::Rendering
