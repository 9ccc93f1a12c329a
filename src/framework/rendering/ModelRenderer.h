#pragma once
// The render-tree node of one framework model: it binds the model once, installs the
// model's renderer delegate, follows the model's placement and draws it with the SDK's
// renderer, whole or opened, drawn in ranges of render positions and closed again so that
// other objects can be drawn between the ranges.

#include <memory>

#include "framework/rendering/RendererNode.h"
#include "framework/rendering/TextureFiltering.h"

namespace Vexalo::Orvena::Framework {
class Model;
}

namespace Vexalo::Orvena::Framework::Rendering {

class ModelRenderer : public RendererNode
{
    Q_OBJECT

public:
    explicit ModelRenderer(QObject* parent = nullptr);
    ~ModelRenderer() override;

    // Once; another model only after the first is gone.
    void setModel(Framework::Model* model);
    Framework::Model* model() const;

    QMatrix4x4 localMatrix() const override;
    void setRhi(QRhi* rhi, QRhiSwapChain* swapChain) override;
    // Drops the GPU objects and forgets the QRhi, so the next QRhi is taken.
    void releaseRhi() override;
    bool isReady() const override;
    bool draw(const QSize& targetSize) override;

    // Each does nothing (drawRange: true) while the node is hidden.
    void beginDraw(const QSize& targetSize);
    // Render positions from up to, not including, to; a negative to means the end.
    bool drawRange(int from, int to);
    void endDraw();

    void setMaskTextureSize(const QSize& size);
    QSize maskTextureSize() const;
    void setMaskRenderTextureCount(int count);
    int maskRenderTextureCount() const;
    void setHighPrecisionMask(bool enabled);
    bool highPrecisionMask() const;
    void setTextureFiltering(TextureFiltering filtering);
    // The anisotropy the model is sampled with (0: trilinear), once a QRhi is set.
    float textureAnisotropy() const;
    void setGraphicsStateInfo(int framesInFlight, int currentFrameSlot);

    // The SDK's shaders and states kept per device, of every device; at shut-down.
    static void releaseDeviceResources();

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace Vexalo::Orvena::Framework::Rendering
