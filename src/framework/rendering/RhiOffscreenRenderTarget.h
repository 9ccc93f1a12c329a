#pragma once
// The texture a whole scene is drawn into: a QRhi render-target texture with the Direct3D 11
// render target view through which the renderers draw into it. switchTarget binds it for one
// frame, cleared, and hands back a guard that binds the previous targets again.

#include <QColor>
#include <QObject>
#include <QSize>

#include <memory>
#include <optional>

#include "framework/rendering/ScopeGuard.h"

class QRhi;
class QRhiTexture;

namespace Vexalo::Orvena::Framework::Rendering {

class RhiOffscreenRenderTarget : public QObject
{
    Q_OBJECT

public:
    explicit RhiOffscreenRenderTarget(QObject* parent = nullptr);
    ~RhiOffscreenRenderTarget() override;

    // Binds the texture (made or re-made for this QRhi and size) cleared to the colour, used
    // as it is; nothing when the size is empty (the texture is then released) or the target
    // cannot be bound, and then nothing needs restoring.
    std::optional<ScopeGuard> switchTarget(QRhi* rhi, const QSize& size, const QColor& clearColor);
    bool create(QRhi* rhi, const QSize& size);
    void release();
    QRhiTexture* texture() const;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace Vexalo::Orvena::Framework::Rendering
