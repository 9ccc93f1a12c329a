#include "framework/rendering/ModelRenderer.h"

#include <QDebug>
#include <QPointer>

#include "framework/model/Model.h"
#include "framework/rendering/ItemAttachment.h"
#include "framework/rendering/NativeModelRenderer.h"
#include "framework/rendering/delegates/ModelRendererDelegate.h"
#include "sdk/rendering/MorvexRenderer_D3D11.h"

namespace Vexalo::Orvena::Framework::Rendering {

namespace {

class ModelRendererDelegateImpl final : public Framework::ModelRendererDelegate
{
public:
    explicit ModelRendererDelegateImpl(ModelRenderer* renderer) : m_renderer(renderer) {}

    QMatrix4x4 projectionMatrix() const override
    {
        const ModelRenderer* r = m_renderer.data();
        return r ? r->projectionMatrix() : QMatrix4x4();
    }
    QMatrix4x4 viewMatrix() const override
    {
        const ModelRenderer* r = m_renderer.data();
        return r ? r->viewMatrix() : QMatrix4x4();
    }
    QMatrix4x4 worldMatrix() const override
    {
        const ModelRenderer* r = m_renderer.data();
        return r ? r->worldMatrix() : QMatrix4x4();
    }
    QMatrix4x4 mvpMatrix() const override
    {
        const ModelRenderer* r = m_renderer.data();
        return r ? r->mvpMatrix() : QMatrix4x4();
    }
    void attachTo(quint64 modelId) override
    {
        if (ModelRenderer* r = m_renderer.data())
            attachItem(r, modelId);
    }
    void detach() override
    {
        if (ModelRenderer* r = m_renderer.data())
            detachItem(r);
    }
    bool isVisible() const override
    {
        const ModelRenderer* r = m_renderer.data();
        return r && r->isVisible();
    }
    void setVisible(bool visible) override
    {
        if (ModelRenderer* r = m_renderer.data())
            r->setVisible(visible);
    }

private:
    QPointer<ModelRenderer> m_renderer;
};

} // namespace

struct ModelRenderer::Impl
{
    std::unique_ptr<NativeModelRenderer> nativeRenderer = std::make_unique<NativeModelRenderer>();
    QPointer<Framework::Model> model;
};

ModelRenderer::ModelRenderer(QObject* parent) : RendererNode(parent), d(std::make_unique<Impl>()) {}

ModelRenderer::~ModelRenderer()
{
    d->nativeRenderer.reset();
}

void ModelRenderer::setModel(Framework::Model* model)
{
    if (!d->nativeRenderer)
        return;
    if (d->model) {
        qWarning() << "ModelRenderer already has a model set, cannot change it.";
        return;
    }
    if (!model) {
        qWarning() << "Invalid Model provided";
        return;
    }
    d->model = model;
    model->setRendererDelegate(std::make_unique<ModelRendererDelegateImpl>(this));
    connect(model, &Framework::Model::localMatrixChanged, this, &TransformNode::localMatrixChanged);
    connect(this, &TransformNode::worldMatrixChanged, model, [model] { emit model->worldMatrixChanged(model->worldMatrix()); });
    d->nativeRenderer->setModel(model);
}

Framework::Model* ModelRenderer::model() const
{
    return d->model.data();
}

QMatrix4x4 ModelRenderer::localMatrix() const
{
    const Framework::Model* model = d->model.data();
    return model ? model->localMatrix() : QMatrix4x4();
}

void ModelRenderer::setRhi(QRhi* rhi, QRhiSwapChain* swapChain)
{
    if (d->nativeRenderer)
        d->nativeRenderer->setRhi(rhi, swapChain);
}

void ModelRenderer::releaseRhi()
{
    // A released QRhi is about to go: keeping it would leave a dangling pointer that a later
    // QRhi could not replace.
    if (d->nativeRenderer)
        d->nativeRenderer->releaseRhi();
}

bool ModelRenderer::isReady() const
{
    return d->nativeRenderer && d->model && d->nativeRenderer->isReady();
}

bool ModelRenderer::draw(const QSize& targetSize)
{
    if (!isReady())
        return false;
    if (!isVisible())
        return true;
    return d->nativeRenderer->draw(mvpMatrix(), targetSize);
}

void ModelRenderer::beginDraw(const QSize& targetSize)
{
    if (isReady() && isVisible())
        d->nativeRenderer->beginDraw(mvpMatrix(), targetSize);
}

bool ModelRenderer::drawRange(int from, int to)
{
    if (!isReady())
        return false;
    if (!isVisible())
        return true;
    return d->nativeRenderer->drawRange(from, to);
}

void ModelRenderer::endDraw()
{
    if (isReady() && isVisible())
        d->nativeRenderer->endDraw();
}

void ModelRenderer::setMaskTextureSize(const QSize& size)
{
    if (d->nativeRenderer)
        d->nativeRenderer->setMaskTextureSize(size);
}

QSize ModelRenderer::maskTextureSize() const
{
    return d->nativeRenderer ? d->nativeRenderer->maskTextureSize() : QSize();
}

void ModelRenderer::setMaskRenderTextureCount(int count)
{
    if (d->nativeRenderer)
        d->nativeRenderer->setMaskRenderTextureCount(count);
}

int ModelRenderer::maskRenderTextureCount() const
{
    return d->nativeRenderer ? d->nativeRenderer->maskRenderTextureCount() : 0;
}

void ModelRenderer::setHighPrecisionMask(bool enabled)
{
    if (d->nativeRenderer)
        d->nativeRenderer->setHighPrecisionMask(enabled);
}

bool ModelRenderer::highPrecisionMask() const
{
    return d->nativeRenderer ? d->nativeRenderer->highPrecisionMask() : true;
}

void ModelRenderer::setTextureFiltering(TextureFiltering filtering)
{
    if (d->nativeRenderer)
        d->nativeRenderer->setTextureFiltering(filtering);
}

float ModelRenderer::textureAnisotropy() const
{
    return d->nativeRenderer ? d->nativeRenderer->textureAnisotropy() : 0.0f;
}

void ModelRenderer::setGraphicsStateInfo(int, int) {}

void ModelRenderer::releaseDeviceResources()
{
    Vexalo::Morvex::Framework::Rendering::MorvexRenderer_D3D11::ReleaseAllDeviceInfo();
}

} // namespace Vexalo::Orvena::Framework::Rendering
