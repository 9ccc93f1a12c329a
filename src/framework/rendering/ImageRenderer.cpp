#include "framework/rendering/ImageRenderer.h"

#include <QDebug>
#include <QElapsedTimer>
#include <QPointer>

#include <cmath>
#include <optional>

#include "framework/image/Image.h"
#include "framework/rendering/ItemAttachment.h"
#include "framework/rendering/NativeImageRenderer.h"
#include "framework/rendering/delegates/ImageRendererDelegate.h"

namespace Vexalo::Orvena::Framework::Rendering {

namespace {

class ImageRendererDelegateImpl final : public Framework::ImageRendererDelegate
{
public:
    explicit ImageRendererDelegateImpl(ImageRenderer* renderer) : m_renderer(renderer) {}

    QMatrix4x4 projectionMatrix() const override
    {
        const ImageRenderer* r = m_renderer.data();
        return r ? r->projectionMatrix() : QMatrix4x4();
    }
    QMatrix4x4 viewMatrix() const override
    {
        const ImageRenderer* r = m_renderer.data();
        return r ? r->viewMatrix() : QMatrix4x4();
    }
    QMatrix4x4 worldMatrix() const override
    {
        const ImageRenderer* r = m_renderer.data();
        return r ? r->worldMatrix() : QMatrix4x4();
    }
    QMatrix4x4 mvpMatrix() const override
    {
        const ImageRenderer* r = m_renderer.data();
        return r ? r->mvpMatrix() : QMatrix4x4();
    }
    void attachTo(quint64 modelId) override
    {
        if (ImageRenderer* r = m_renderer.data())
            attachItem(r, modelId);
    }
    void detach() override
    {
        if (ImageRenderer* r = m_renderer.data())
            detachItem(r);
    }
    bool isVisible() const override
    {
        const ImageRenderer* r = m_renderer.data();
        return r && r->isVisible();
    }
    void setVisible(bool visible) override
    {
        if (ImageRenderer* r = m_renderer.data())
            r->setVisible(visible);
    }
    int currentFrame() const override
    {
        const ImageRenderer* r = m_renderer.data();
        return r ? r->currentFrame() : 0;
    }
    void setCurrentFrame(int frame) override
    {
        if (ImageRenderer* r = m_renderer.data())
            r->setCurrentFrame(frame);
    }

private:
    QPointer<ImageRenderer> m_renderer;
};

ImageRenderer::Clock steadyClock()
{
    auto timer = std::make_shared<QElapsedTimer>();
    timer->start();
    return [timer] { return timer->elapsed(); };
}

} // namespace

struct ImageRenderer::Impl
{
    std::unique_ptr<NativeImageRenderer> nativeRenderer = std::make_unique<NativeImageRenderer>();
    QPointer<Framework::Image> image;
    int currentFrame = 0;
    int frameOffset = 0;
    int frameCount = 0;
    float fps = 0.0f;
    Clock clock = steadyClock();
    // Clock time at the start of the animation or its last rate change; none before.
    std::optional<qint64> frameClockStart;

    void restartClock() { frameClockStart = clock(); }
};

ImageRenderer::ImageRenderer(QObject* parent) : RendererNode(parent), d(std::make_unique<Impl>()) {}

ImageRenderer::~ImageRenderer()
{
    d->nativeRenderer.reset();
}

void ImageRenderer::setClock(Clock clock)
{
    if (clock)
        d->clock = std::move(clock);
}

void ImageRenderer::setImage(Framework::Image* image)
{
    if (!d->nativeRenderer)
        return;
    if (d->image) {
        qWarning() << "ImageRenderer already has an image set, cannot change it.";
        return;
    }
    if (!image) {
        qWarning() << "Invalid Image provided";
        return;
    }
    d->image = image;
    image->setRendererDelegate(std::make_unique<ImageRendererDelegateImpl>(this));
    connect(image, &Framework::Image::localMatrixChanged, this, &TransformNode::localMatrixChanged);
    const QList<QImage> frames = image->images();
    d->nativeRenderer->setImages(frames);
    if (frames.size() < 2)
        return;
    d->frameCount = static_cast<int>(frames.size());
    d->currentFrame = 0;
    d->fps = image->fps();
    d->restartClock();
    connect(image, &Framework::Image::fpsChanged, this, [this](float fps) {
        d->frameOffset = d->currentFrame;
        d->fps = fps;
        d->restartClock();
    });
}

Framework::Image* ImageRenderer::image() const
{
    return d->image.data();
}

int ImageRenderer::currentFrame() const
{
    return d->currentFrame;
}

void ImageRenderer::setCurrentFrame(int frame)
{
    d->currentFrame = frame;
}

QMatrix4x4 ImageRenderer::localMatrix() const
{
    const Framework::Image* image = d->image.data();
    return image ? image->localMatrix() : QMatrix4x4();
}

void ImageRenderer::setRhi(QRhi* rhi, QRhiSwapChain* swapChain)
{
    if (d->nativeRenderer)
        d->nativeRenderer->setRhi(rhi, swapChain);
}

void ImageRenderer::releaseRhi()
{
    // The pictures stay; the next QRhi uploads them again.
    if (d->nativeRenderer)
        d->nativeRenderer->releaseRhi();
}

bool ImageRenderer::isReady() const
{
    return d->nativeRenderer && d->nativeRenderer->isReady();
}

bool ImageRenderer::draw(const QSize& targetSize)
{
    if (!isReady())
        return false;
    if (d->frameCount > 1 && d->frameClockStart && d->fps > 0.0f) {
        const qint64 elapsed = d->clock() - *d->frameClockStart;
        // The rate comes from the image's settings file: keep a wild one from overflowing.
        const double frames = std::fmod(static_cast<double>(elapsed) * static_cast<double>(d->fps) / 1000.0, 9.0e15);
        if (std::isfinite(frames)) {
            const auto t = static_cast<qint64>(frames);
            const qint64 index = (t + d->frameOffset) % d->frameCount;
            d->currentFrame = static_cast<int>(index < 0 ? index + d->frameCount : index);
        }
    }
    if (!isVisible())
        return true;
    const Framework::Image* image = d->image.data();
    const QVector4D multiply = image ? image->multiplyColor() : QVector4D(1, 1, 1, 1);
    const QVector4D screen = image ? image->screenColor() : QVector4D(0, 0, 0, 0);
    return d->nativeRenderer->draw(mvpMatrix(), targetSize, multiply, screen, d->currentFrame);
}

} // namespace Vexalo::Orvena::Framework::Rendering
