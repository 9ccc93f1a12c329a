#pragma once
// The render-tree node of one image item: a still picture, or an animation whose frame
// follows a clock at the image's frame rate. It binds the image once and installs the
// image's renderer delegate.

#include <QtGlobal>

#include <functional>
#include <memory>

#include "framework/rendering/RendererNode.h"

namespace Vexalo::Orvena::Framework {
class Image;
}

namespace Vexalo::Orvena::Framework::Rendering {

class ImageRenderer : public RendererNode
{
    Q_OBJECT

public:
    // Monotonic milliseconds; replaceable so that animations can be tested without waiting.
    using Clock = std::function<qint64()>;

    explicit ImageRenderer(QObject* parent = nullptr);
    ~ImageRenderer() override;

    // Before setImage.
    void setClock(Clock clock);

    // Once; another image only after the first is gone. The frames are taken here.
    void setImage(Framework::Image* image);
    Framework::Image* image() const;
    int currentFrame() const;
    // Holds until the next draw of an animation running at a rate above 0.
    void setCurrentFrame(int frame);

    QMatrix4x4 localMatrix() const override;
    void setRhi(QRhi* rhi, QRhiSwapChain* swapChain) override;
    // Drops the GPU objects and forgets the QRhi, so the next QRhi is taken.
    void releaseRhi() override;
    bool isReady() const override;
    bool draw(const QSize& targetSize) override;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace Vexalo::Orvena::Framework::Rendering
