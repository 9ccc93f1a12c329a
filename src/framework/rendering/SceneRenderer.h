#pragma once
// Draws one framework scene into its offscreen texture once per frame: the background, then
// the objects in draw order, with objects layered into a model's drawing sequence or wrapped
// around it. It is the root of the scene's render tree: it keeps one renderer per scene
// object, holds the scene's view transform and background colour, and supplies the
// projection, in which one scene unit covers 300 viewport units in both directions.

#include <QColor>
#include <QImage>
#include <QSizeF>
#include <QVector2D>

#include <memory>

#include "framework/rendering/RendererNode.h"
#include "framework/rendering/TextureFiltering.h"
#include "framework/scene/SceneObject.h"

class QQuickWindow;
class QRhiTexture;

namespace Vexalo::Orvena::Framework {
class Scene;
}

namespace Vexalo::Orvena::Framework::Rendering {

class BackgroundImageRenderer;
class RecordedFrame;

class SceneRenderer : public RendererNode
{
    Q_OBJECT

public:
    explicit SceneRenderer(QObject* parent = nullptr);
    ~SceneRenderer() override;

    QMatrix4x4 projectionMatrix() const override;
    // The scene's view transform.
    QMatrix4x4 localMatrix() const override;
    // Taken once; another only after releaseRhi.
    void setRhi(QRhi* rhi, QRhiSwapChain* swapChain) override;
    void releaseRhi() override;
    bool isReady() const override;
    bool draw(const QSize& targetSize) override;
    // The frame draw would make, recorded to be drawn later on the drawing thread: everything
    // the frame shows is read now, so the scene's objects may change once this returns. Where
    // the device cannot record, the frame is drawn at once and `frame` stays empty.
    bool record(const QSize& targetSize, RecordedFrame& frame);
    // The models the last draw drew: none before a scene holds one, or while each is hidden.
    int modelsDrawn() const;

    // Follows the scene's objects and installs the scene's renderer delegate.
    void setScene(Framework::Scene* scene);
    Framework::Scene* scene() const;
    void addObjectRenderer(const Framework::SceneObject& object);
    RendererNode* rendererForObject(quint64 id) const;
    RendererNode* rendererForObject(const Framework::SceneObjectId& id) const;
    QRhi* rhi() const;
    QRhiTexture* offscreenTexture() const;
    BackgroundImageRenderer* backgroundRenderer() const;

    // Kept premultiplied.
    QColor backgroundColor() const;
    void setBackgroundColor(const QColor& color);
    void setBackgroundImage(const QImage& image);
    bool isBackgroundImageVisible() const;
    void setBackgroundImageVisible(bool visible);

    QSize maskTextureSize() const;
    void setMaskTextureSize(const QSize& size);
    int maskRenderTextureCount() const;
    void setMaskRenderTextureCount(int count);
    bool highPrecisionMask() const;
    void setHighPrecisionMask(bool enabled);
    TextureFiltering textureFiltering() const;
    // For every model of the scene, now and later.
    void setTextureFiltering(TextureFiltering filtering);
    void setGraphicsStateInfo(int framesInFlight, int currentFrameSlot);

    QSizeF viewportSize() const;
    void setViewportSize(const QSizeF& size);

    void setMatrix(const QMatrix4x4& matrix);
    void translate(const QVector2D& offset);
    void rotate(float degrees, const QVector2D& centre);
    void zoom(float factor, const QVector2D& centre);

    // Takes the window's QRhi now, or as soon as the window has one.
    void initializeRhiFromWindow(QQuickWindow* window);
    // Takes the QRhi of the window followed by initializeRhiFromWindow, where it has one with a
    // swap chain and this renderer none yet; for the window's synchronisation, the GUI thread
    // waiting. Whether the renderer then has a QRhi.
    bool takeRhiWhileSynchronizing(QQuickWindow* window);

private:
    void takeRhiOf(QQuickWindow* window);

    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace Vexalo::Orvena::Framework::Rendering
