#include "framework/rendering/SingleFrame.h"

#include <QDebug>
#include <QOffscreenSurface>
#include <QPainter>
#include <private/qrhi_p.h>
#include <private/qrhigles2_p.h>

#include <stdexcept>

#include "framework/loading/ModelLoadManager.h"
#include "framework/model/Model.h"
#include "framework/rendering/FrameGate.h"
#include "framework/rendering/ModelRenderer.h"
#include "framework/rendering/RenderBackend.h"
#include "framework/rendering/RhiD3D11.h"
#include "framework/rendering/RhiOffscreenRenderTarget.h"
#include "framework/rendering/SimpleTransformNode.h"

namespace Vexalo::Orvena::Framework::Rendering {

namespace {

// The picture of a model drawn in its own space: its bounding rectangle onto the whole target.
QMatrix4x4 framing(const QRectF& rect)
{
    QMatrix4x4 projection;
    projection.scale(static_cast<float>(2.0 / rect.width()), static_cast<float>(2.0 / rect.height()));
    projection.translate(static_cast<float>(-rect.center().x()), static_cast<float>(-rect.center().y()));
    return projection;
}

QImage readBack(QRhi* rhi, QRhiTexture* texture)
{
    QRhiCommandBuffer* commandBuffer = nullptr;
    if (!texture || rhi->beginOffscreenFrame(&commandBuffer) != QRhi::FrameOpSuccess || !commandBuffer)
        return {};
    QRhiReadbackResult result;
    QRhiResourceUpdateBatch* updates = rhi->nextResourceUpdateBatch();
    updates->readBackTexture(QRhiReadbackDescription(texture), &result);
    commandBuffer->resourceUpdate(updates);
    rhi->endOffscreenFrame();
    const QImage::Format format = result.format == QRhiTexture::BGRA8 ? QImage::Format_ARGB32_Premultiplied
                                                                      : QImage::Format_RGBA8888_Premultiplied;
    const QSize size = result.pixelSize;
    if (size.isEmpty() || result.data.size() < qsizetype(4) * size.width() * size.height())
        return {};
    // Our Direct3D layer writes its first row at the top, whatever the framebuffer's y axis.
    const QImage wrapped(reinterpret_cast<const uchar*>(result.data.constData()), size.width(), size.height(),
                         format);
    return wrapped.copy();
}

} // namespace

struct SingleFrameRenderer::Impl
{
    std::unique_ptr<QOffscreenSurface> surface;
    std::unique_ptr<QRhi> rhi;

    QRhi* ensureRhi()
    {
        if (rhi)
            return rhi.get();
        if (renderBackend() != RenderBackend::D3D11)
            return nullptr;
        surface.reset(QRhiGles2InitParams::newFallbackSurface());
        QRhiGles2InitParams params;
        params.fallbackSurface = surface.get();
        rhi.reset(QRhi::create(QRhi::OpenGLES2, &params));
        if (rhi && !rhiD3D11NativeHandles(rhi.get()))
            rhi.reset();
        return rhi.get();
    }
};

SingleFrameRenderer::SingleFrameRenderer() : d(std::make_unique<Impl>()) {}

SingleFrameRenderer::~SingleFrameRenderer()
{
    const FrameGateScope gate;
    d->rhi.reset();
    d->surface.reset();
}

QImage SingleFrameRenderer::render(const QString& path, const SingleFrameOptions& options)
{
    // Declared first, so that it is given back after everything below has freed its GL objects.
    const FrameGateScope gate;
    qInfo() << "[renderSingleFrame] Start. path:" << path;
    QRhi* rhi = d->ensureRhi();
    if (!rhi)
        throw std::runtime_error("Failed to create QRhi instance");
    qInfo() << "[renderSingleFrame] RHI created.";

    // Everything made below hangs under the owner, which frees it (and its GPU objects, with
    // the QRhi's context current) on every way out.
    auto owner = std::make_unique<QObject>();
    Framework::ModelLoadManager loader;
    Framework::ModelLoadManager::Result files = loader.load(path, nullptr);
    if (!files)
        throw std::runtime_error("Failed to load model!!");
    qInfo() << "[renderSingleFrame] Model files loaded.";

    auto* model = new Framework::Model(owner.get());
    if (const auto error = model->setModelFiles(*files))
        throw std::runtime_error("Failed to set model files: " + Vexalo::Morvex::Framework::Ex::formatLoadErrors(*error));
    // The mesh takes its default pose only once the model has been evaluated.
    model->update(0, 60.0f);
    const QRectF rect = model->boundingRect();
    qInfo() << "[renderSingleFrame] Model ready. boundingRect:" << rect;
    if (!(rect.width() > 0.0) || !(rect.height() > 0.0))
        throw std::runtime_error("Model bounding rect is empty!");

    auto* root = new SimpleTransformNode(owner.get());
    root->setProjectionMatrix(framing(rect));
    root->setLocalMatrix(model->localMatrix().inverted());

    auto* renderer = new ModelRenderer(owner.get());
    renderer->setRhi(rhi, nullptr);
    renderer->setModel(model);
    renderer->setParentNode(root);
    renderer->setMaskTextureSize(options.maskTextureSize);

    auto* target = new RhiOffscreenRenderTarget(owner.get());
    const double width = rect.width() * options.height / rect.height();
    const QSize size(width > 0.0 && width < 1.0e6 ? static_cast<int>(width) : 0, options.height);
    qInfo() << "[renderSingleFrame] Drawing start. captureSize:" << size;
    {
        RhiNativeScope native(rhi, nullptr);
        const std::optional<ScopeGuard> bound = target->switchTarget(rhi, size, QColor(0, 0, 0, 0));
        if (!bound)
            throw std::runtime_error("Failed to switch offscreen render target");
        renderer->draw(size);
    }
    qInfo() << "[renderSingleFrame] Drawing complete.";
    QImage picture = readBack(rhi, target->texture());
    {
        RhiNativeScope native(rhi, nullptr);
        owner.reset();
    }
    return picture;
}

QImage renderSingleFrame(const QString& path, const SingleFrameOptions& options)
{
    SingleFrameRenderer renderer;
    return renderer.render(path, options);
}

QImage fitImageToCanvas(const QImage& image, const QSize& canvasSize)
{
    if (image.isNull() || canvasSize.isEmpty())
        return {};
    QImage canvas(canvasSize, QImage::Format_RGBA8888_Premultiplied);
    canvas.fill(Qt::transparent);
    const QImage scaled = image.scaled(canvasSize, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    QPainter painter(&canvas);
    painter.drawImage(QPoint((canvasSize.width() - scaled.width()) / 2, (canvasSize.height() - scaled.height()) / 2),
                      scaled);
    painter.end();
    return canvas;
}

} // namespace Vexalo::Orvena::Framework::Rendering
