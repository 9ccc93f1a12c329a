#pragma once
// The scene's background picture: it keeps its aspect ratio and covers the whole viewport,
// centred, cutting off what sticks out. It ignores the scene's transform and projection.

#include <QColor>
#include <QImage>

#include <memory>

#include "framework/rendering/RendererNode.h"

namespace Vexalo::Orvena::Framework::Rendering {

class BackgroundImageRenderer : public RendererNode
{
    Q_OBJECT

public:
    explicit BackgroundImageRenderer(QObject* parent = nullptr);
    ~BackgroundImageRenderer() override;

    // The picture replaces the last one at the next draw.
    void setImage(const QImage& image);

    // Chosen so that the mvp matrix of the background is its fit matrix.
    QMatrix4x4 localMatrix() const override;
    void setRhi(QRhi* rhi, QRhiSwapChain* swapChain) override;
    void releaseRhi() override;
    bool isReady() const override;
    bool draw(const QSize& targetSize) override;
    // The same picture over the bound target of that size, which was just cleared to the
    // colour. What that gives is kept and copied in at the next draws, until the picture, the
    // size, the colour or the QRhi change: on a software renderer the picture's full-target
    // pass costs more than all the rest of a scene, a copy a small part of it.
    bool drawOverClear(const QSize& targetSize, const QColor& clearColour);

    QMatrix4x4 fitMatrix() const;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace Vexalo::Orvena::Framework::Rendering
