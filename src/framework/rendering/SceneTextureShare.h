#pragma once
// What a scene item shares with the views that show its picture elsewhere in the window: the
// texture it draws into and the frame recorded for it. Render-thread state, set in the item's
// updatePaintNode while the GUI thread waits and read when the window draws.

#include <QSGDynamicTexture>

#include <utility>
#include <vector>

#include "framework/rendering/RhiD3D11.h"

class QQuickWindow;
class QSGNode;
class QSGTextureProvider;
class QRhi;

namespace Vexalo::Orvena::Framework::Rendering {

class SceneTextureShare final : public QSGDynamicTexture
{
public:
    SceneTextureShare() = default;

    // The scene's texture as the item's node shows it (owned by that node), or null.
    void setShown(QSGTexture* texture);
    QSGTexture* shown() const { return m_shown; }
    // The frame the next drawing of the window carries out first.
    void setFrame(QQuickWindow* window, QRhi* rhi, RecordedFrame frame);
    // Carries the recorded frame out, once, whoever asks first: the item's own node or a view.
    void drawFrame();
    void dropFrame() { m_frame.reset(); }
    // The nodes that show the texture, marked changed with each new frame: a layer they are
    // drawn into (an effect's) is drawn again only for a change in its own tree.
    void addViewNode(QSGNode* node);
    void removeViewNode(QSGNode* node);
    void markViewsChanged();
    // The texture providers that offer the texture to shaders, told of each new frame too (a
    // shader's node then changes, and a layer it is drawn into is drawn again).
    void addProvider(QSGTextureProvider* provider);
    void removeProvider(QSGTextureProvider* provider);

    qint64 comparisonKey() const override;
    QRhiTexture* rhiTexture() const override;
    QSize textureSize() const override;
    bool hasAlphaChannel() const override { return true; }
    bool hasMipmaps() const override { return false; }
    // Draws the pending frame; true when the texture shown is another one than at the last call.
    bool updateTexture() override;

private:
    QSGTexture* m_shown = nullptr;
    QRhiTexture* m_lastUpdated = nullptr;
    QQuickWindow* m_window = nullptr;
    QRhi* m_rhi = nullptr;
    RecordedFrame m_frame;
    std::vector<QSGNode*> m_viewNodes;
    std::vector<QSGTextureProvider*> m_providers;
};

} // namespace Vexalo::Orvena::Framework::Rendering
