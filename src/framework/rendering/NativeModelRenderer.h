#pragma once
// The Direct3D 11 side of a model renderer: the SDK's renderer for one framework model, the
// model's textures and their views, the drawables the user hid and the clipping-mask
// settings. It draws into whatever render target is bound, whole or in ranges of render
// positions so that other objects can be drawn between them.

#include <QList>
#include <QMatrix4x4>
#include <QSize>

#include <memory>

#include "framework/rendering/TextureFiltering.h"

class QRhi;
class QRhiSwapChain;

namespace Vexalo::Orvena::Framework {
class Model;
}

namespace Vexalo::Orvena::Framework::Rendering {

// The number of mask render textures a model needs when it is left to the model: one per
// four distinct lists of masking drawables, at least one.
int computedMaskRenderTextureCount(const QList<QList<int>>& maskLists);

// Makes the QRhi's device and the model renderer's shader programs on it, so that the first
// model drawn finds them made instead of compiling them while the frame is being recorded.
// Once per device: later calls find them and return at once. On the thread that draws with the
// QRhi, outside a frame. False when the QRhi has no device or the programs cannot be made.
bool prepareModelShaders(QRhi* rhi);

class NativeModelRenderer
{
public:
    NativeModelRenderer();
    ~NativeModelRenderer();
    NativeModelRenderer(const NativeModelRenderer&) = delete;
    NativeModelRenderer& operator=(const NativeModelRenderer&) = delete;

    // Once per model; a second model only after the first is gone.
    bool setModel(Framework::Model* model);
    // Once (again after releaseRhi); the swap chain chooses where textures are uploaded.
    bool setRhi(QRhi* rhi, QRhiSwapChain* swapChain);
    bool isReady() const;

    // An invalid size makes the mask buffers follow the target size.
    void setMaskTextureSize(const QSize& size);
    QSize maskTextureSize() const;
    // 0 or less: computed from the model's masks.
    void setMaskRenderTextureCount(int count);
    int maskRenderTextureCount() const;
    void setHighPrecisionMask(bool enabled);
    bool highPrecisionMask() const;
    // Takes effect from the next frame.
    void setTextureFiltering(TextureFiltering filtering);
    TextureFiltering textureFiltering() const;
    // The anisotropy frames are sampled with on the current QRhi; 0 samples trilinearly.
    float textureAnisotropy() const;

    // Drops the SDK renderer, the textures and the views; the next draw makes them again.
    void releaseResources();
    // Drops everything and forgets the QRhi, whose successor may then be set.
    void releaseRhi();
    bool createRenderer(const QSize& targetSize);

    // Without `othersDrawBetweenRanges` nothing else is drawn until endDraw().
    bool beginDraw(const QMatrix4x4& mvp, const QSize& targetSize, bool othersDrawBetweenRanges = true);
    // Render positions from up to, not including, to; a negative to means the end.
    bool drawRange(int from, int to);
    void endDraw();
    bool draw(const QMatrix4x4& mvp, const QSize& targetSize);

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace Vexalo::Orvena::Framework::Rendering
