#pragma once
// The Qt Quick item that shows a scene: on every repaint, on the render thread, it has its
// scene renderer draw the scene at the item's size in device pixels and shows the texture
// drawn into. It keeps the renderer's QRhi and viewport size in step with its window and size.
// While a SceneTextureView shows the picture elsewhere, the item's own place shows nothing.

#include <QQuickItem>

#include <memory>

namespace Vexalo::Orvena::Framework::Rendering {

class SceneRenderer;
class SceneTextureShare;
class SceneTextureView;

class RhiTextureItem : public QQuickItem
{
    Q_OBJECT

public:
    explicit RhiTextureItem(QQuickItem* parent = nullptr);
    ~RhiTextureItem() override;

    // Once; the item deletes the renderer (later) when it goes itself.
    bool setSceneRenderer(SceneRenderer* renderer);
    SceneRenderer* sceneRenderer() const;

    bool isRenderSizeFixed() const;
    void setRenderSizeFixed(bool fixed);
    // In device pixels while the render size is fixed, else the item's logical size.
    QSizeF renderSize() const;
    QSize pixelSize() const;
    // Whether the item shows its picture in its own place: no view shows it elsewhere.
    bool showsOwnPicture() const;

signals:
    void renderSizeFixedChanged(bool fixed);

protected:
    QSGNode* updatePaintNode(QSGNode* oldNode, UpdatePaintNodeData* data) override;

private:
    friend class SceneTextureView;
    friend class ItemReadback;
    std::shared_ptr<SceneTextureShare> textureShare() const;
    void addView();
    void removeView();

    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace Vexalo::Orvena::Framework::Rendering
