#include "framework/rendering/NativeModelRenderer.h"

#include <QDebug>
#include <QImage>
#include <QPointer>
#include <QSet>
#include <private/qrhi_p.h>

#include <algorithm>
#include <set>
#include <unordered_set>
#include <vector>

#include "framework/model/Drawable.h"
#include "framework/model/Model.h"
#include "framework/rendering/RhiD3D11.h"
#include "sdk/framework/Math/MorvexMatrix44.h"
#include "sdk/framework/MorvexFramework.h"
#include "sdk/framework/Model/MorvexModel.h"
#include "sdk/rendering/MorvexDeviceInfo_D3D11.h"
#include "sdk/rendering/MorvexRenderer_D3D11.h"

namespace Vexalo::Orvena::Framework::Rendering {

namespace {

using Vexalo::Morvex::Framework::MorvexFramework;
using Vexalo::Morvex::Framework::MorvexMatrix44;
using Vexalo::Morvex::Framework::Rendering::MorvexRenderer;
using Vexalo::Morvex::Framework::Rendering::MorvexRenderer_D3D11;
using Vexalo::Morvex::Framework::Rendering::MorvexShader_D3D11;

MorvexRenderer_D3D11* asD3D11(MorvexRenderer* renderer)
{
    auto* d3d11 = dynamic_cast<MorvexRenderer_D3D11*>(renderer);
    if (!d3d11)
        qWarning() << "Failed to cast renderer to MorvexRenderer_D3D11";
    return d3d11;
}

bool fuzzyEqual(float a, float b)
{
    return qFuzzyCompare(a, b);
}

} // namespace

int computedMaskRenderTextureCount(const QList<QList<int>>& maskLists)
{
    const std::set<QList<int>> distinct(maskLists.begin(), maskLists.end());
    return std::max(1, (static_cast<int>(distinct.size()) + 3) / 4);
}

bool prepareModelShaders(QRhi* rhi)
{
    // The SDK makes its objects with the framework's allocator, there only once it started.
    if (!rhi || !MorvexFramework::HasStartedUp())
        return false;
    RhiNativeScope native(rhi, nullptr);
    const RhiD3D11NativeHandles* handles = rhiD3D11NativeHandles(rhi);
    if (!handles || !handles->dev)
        return false;
    // The SDK renderer keeps its programs per device and builds them on its first use of one.
    // They are made in order and stop at the first that fails, so the last one stands for all.
    const auto* info = MorvexRenderer_D3D11::GetDeviceInfo(handles->dev);
    return info && info->_shader.GetPixelShader(MorvexShader_D3D11::kShaderSetCount - 1);
}

struct NativeModelRenderer::Impl
{
    QPointer<Framework::Model> model;
    QRhi* rhi = nullptr;
    QRhiSwapChain* swapChain = nullptr;
    MorvexRenderer* renderer = nullptr;
    QList<QRhiTexture*> textures;
    std::unordered_set<int> hiddenDrawables;
    QSize maskTextureSize{-1, -1};
    bool highPrecisionMask = true;
    int maskRenderTextureCount = 0;
    TextureFiltering filtering = TextureFiltering::Automatic;
    // Whether the QRhi draws on the processor, asked once per QRhi.
    bool softwareRenderer = false;
    QList<ID3D11ShaderResourceView*> textureViews;
    // The renderer could not be made (a texture that does not decode or upload): tried again
    // only once the model or the QRhi changes, not on every frame.
    bool creationFailed = false;

    // Keeps a valid size within the texture sizes the QRhi can make.
    QSize clamped(const QSize& size) const
    {
        if (!rhi || !size.isValid())
            return size;
        const int low = rhi->resourceLimit(QRhi::TextureSizeMin);
        const int high = rhi->resourceLimit(QRhi::TextureSizeMax);
        return QSize(std::max(std::min(size.width(), high), low), std::max(std::min(size.height(), high), low));
    }

    const RhiD3D11NativeHandles* handles() const { return rhiD3D11NativeHandles(rhi); }

    // The set is made again only when the user hid or showed a drawable, so a frame that
    // changes nothing allocates nothing.
    void followHiddenDrawables(const Framework::Model& model)
    {
        const QList<Framework::Drawable*> drawables = model.drawables();
        std::size_t hidden = 0;
        bool same = true;
        for (const Framework::Drawable* drawable : drawables) {
            if (drawable && !drawable->visible()) {
                ++hidden;
                same = same && hiddenDrawables.contains(drawable->index());
            }
        }
        if (same && hidden == hiddenDrawables.size())
            return;
        hiddenDrawables.clear();
        for (const Framework::Drawable* drawable : drawables) {
            if (drawable && !drawable->visible())
                hiddenDrawables.insert(drawable->index());
        }
    }
};

NativeModelRenderer::NativeModelRenderer() : d(std::make_unique<Impl>()) {}

NativeModelRenderer::~NativeModelRenderer()
{
    releaseResources();
}

bool NativeModelRenderer::setModel(Framework::Model* model)
{
    if (d->model) {
        qWarning() << "Model is already set, destroying existing renderer";
        return false;
    }
    // The SDK renderer is bound to the first model's instance; a new model starts afresh.
    releaseResources();
    d->model = model;
    d->creationFailed = false;
    return true;
}

bool NativeModelRenderer::setRhi(QRhi* rhi, QRhiSwapChain* swapChain)
{
    if (d->rhi) {
        qWarning() << "RHI is already set, destroying existing renderer";
        return false;
    }
    d->rhi = rhi;
    d->swapChain = swapChain;
    d->creationFailed = false;
    d->softwareRenderer = rhi && isSoftwareRenderer(rhi->driverInfo().deviceName);
    if (rhi && d->maskTextureSize.isValid())
        d->maskTextureSize = d->clamped(d->maskTextureSize);
    return true;
}

bool NativeModelRenderer::isReady() const
{
    return d->model && d->rhi;
}

void NativeModelRenderer::setMaskTextureSize(const QSize& size)
{
    d->maskTextureSize = d->clamped(size);
}

QSize NativeModelRenderer::maskTextureSize() const
{
    return d->maskTextureSize;
}

void NativeModelRenderer::setMaskRenderTextureCount(int count)
{
    d->maskRenderTextureCount = count;
    releaseResources();
}

int NativeModelRenderer::maskRenderTextureCount() const
{
    return d->maskRenderTextureCount;
}

void NativeModelRenderer::setHighPrecisionMask(bool enabled)
{
    d->highPrecisionMask = enabled;
    releaseResources();
}

bool NativeModelRenderer::highPrecisionMask() const
{
    return d->highPrecisionMask;
}

void NativeModelRenderer::setTextureFiltering(TextureFiltering filtering)
{
    d->filtering = filtering;
}

TextureFiltering NativeModelRenderer::textureFiltering() const
{
    return d->filtering;
}

float NativeModelRenderer::textureAnisotropy() const
{
    return Rendering::textureAnisotropy(d->filtering, d->softwareRenderer);
}

void NativeModelRenderer::releaseResources()
{
    MorvexRenderer* renderer = std::exchange(d->renderer, nullptr);
    QList<ID3D11ShaderResourceView*> views = std::exchange(d->textureViews, {});
    QList<QRhiTexture*> textures = std::exchange(d->textures, {});
    if (!renderer && views.isEmpty() && textures.isEmpty())
        return;
    runOnDrawingThread(d->rhi, [renderer, views, textures] {
        // The renderer reads the views until it is gone.
        MorvexRenderer::Delete(renderer);
        for (ID3D11ShaderResourceView* view : views)
            view->Release();
        for (QRhiTexture* texture : textures)
            texture->deleteLater();
    });
}

void NativeModelRenderer::releaseRhi()
{
    releaseResources();
    d->rhi = nullptr;
    d->swapChain = nullptr;
}

bool NativeModelRenderer::createRenderer(const QSize& targetSize)
{
    releaseResources();
    Framework::Model* model = d->model.data();
    const RhiD3D11NativeHandles* handles = d->handles();
    if (!model || !d->rhi || !handles || !handles->dev)
        return false;
    d->renderer = MorvexRenderer::Create(targetSize.width(), targetSize.height());
    if (!d->renderer)
        return false;
    d->renderer->SetHighPrecisionMask(d->highPrecisionMask);
    d->renderer->SetPremultipliedAlpha(true);

    int maskTextures = 1;
    if (!d->highPrecisionMask) {
        if (d->maskRenderTextureCount > 0) {
            maskTextures = d->maskRenderTextureCount;
        } else {
            QList<QList<int>> maskLists;
            for (const Framework::Drawable* drawable : model->drawables()) {
                if (drawable && drawable->maskCount() > 0)
                    maskLists.append(drawable->maskIndices());
            }
            maskTextures = computedMaskRenderTextureCount(maskLists);
        }
    }
    MorvexRenderer_D3D11* d3d11 = asD3D11(d->renderer);
    if (!d3d11) {
        releaseResources();
        return false;
    }
    MorvexRenderer_D3D11::SetContextNumAndDevice(maskTextures, handles->dev);
    d3d11->Initialize(model->sdkModel(), maskTextures);

    bool complete = true;
    // One decode, upload and view per distinct file; the textures that name it share its view.
    for (int file = 0; complete && file < model->textureFileCount(); ++file) {
        const QImage image = model->textureFileUploadImage(file);
        QRhiTexture* texture = image.isNull() ? nullptr
                                              : d->rhi->newTexture(QRhiTexture::RGBA8, image.size(), 1,
                                                                   QRhiTexture::MipMapped |
                                                                       QRhiTexture::UsedWithGenerateMips);
        if (!texture) {
            qWarning() << "Failed to create newTexture";
            complete = false;
            break;
        }
        if (!texture->create()) {
            qWarning() << "Failed to create texture";
            texture->deleteLater();
            complete = false;
            break;
        }
        QRhiResourceUpdateBatch* updates = d->rhi->nextResourceUpdateBatch();
        updates->uploadTexture(texture, image);
        updates->generateMips(texture);
        if (!submitResourceUpdates(d->rhi, d->swapChain, updates)) {
            qWarning() << "Failed to upload texture";
            texture->deleteLater();
            complete = false;
            break;
        }
        ID3D11Texture2D* native = rhiD3D11Texture(d->rhi, texture);
        ID3D11ShaderResourceView* view = nullptr;
        const HRESULT result = native ? handles->dev->CreateShaderResourceView(native, nullptr, &view) : E_FAIL;
        if (native)
            native->Release();
        if (FAILED(result)) {
            qWarning() << "Failed to create shader resource view for texture";
            texture->destroy();
            texture->deleteLater();
            complete = false;
            break;
        }
        d->textureViews.append(view);
        d->textures.append(texture);
    }
    for (int i = 0; complete && i < model->textureCount(); ++i) {
        const int file = model->textureFileOf(i);
        if (file >= 0 && file < d->textureViews.size())
            d3d11->SetTextureView(i, d->textureViews[file]);
    }
    if (!complete) {
        releaseResources();
        return false;
    }
    return true;
}

bool NativeModelRenderer::beginDraw(const QMatrix4x4& mvp, const QSize& targetSize, bool othersDrawBetweenRanges)
{
    if (!isReady())
        return false;
    if (!d->renderer) {
        if (d->creationFailed)
            return false;
        if (!createRenderer(targetSize)) {
            qWarning() << "Failed to create renderer";
            d->creationFailed = true;
            return false;
        }
    }
    d->renderer->SetTargetSize(targetSize.width(), targetSize.height());
    d->renderer->SetMaxAnisotropy(textureAnisotropy());
    MorvexMatrix44 matrix;
    matrix.SetMatrix(mvp.constData());
    d->renderer->SetMvp(matrix);
    const RhiD3D11NativeHandles* handles = d->handles();
    if (!handles || !handles->dev || !handles->context) {
        qWarning() << "Cannot get D3D11 device or context from QRhi";
        return false;
    }
    MorvexRenderer_D3D11* d3d11 = asD3D11(d->renderer);
    if (!d3d11)
        return false;
    d3d11->SetDeviceContext(handles->context);

    Framework::Model* model = d->model.data();
    auto* sdkModel = model->sdkModel();
    const auto resize = [&](bool has, auto get, auto set) {
        if (!has)
            return;
        float width = 0.0f;
        float height = 0.0f;
        (d3d11->*get)(&width, &height);
        QSize wanted = d->maskTextureSize.isValid() ? d->maskTextureSize : targetSize;
        if (fuzzyEqual(width, static_cast<float>(wanted.width())) &&
            fuzzyEqual(height, static_cast<float>(wanted.height())))
            return;
        wanted = d->clamped(wanted);
        if (!fuzzyEqual(width, static_cast<float>(wanted.width())) ||
            !fuzzyEqual(height, static_cast<float>(wanted.height())))
            (d3d11->*set)(static_cast<float>(wanted.width()), static_cast<float>(wanted.height()));
    };
    resize(sdkModel->HasDrawableMasks(), &MorvexRenderer_D3D11::GetMaskTextureSize,
           &MorvexRenderer_D3D11::SetMaskTextureSize);
    resize(sdkModel->HasOffscreenMasks(), &MorvexRenderer_D3D11::GetOffscreenMaskTextureSize,
           &MorvexRenderer_D3D11::SetOffscreenMaskTextureSize);

    d3d11->BeginDrawModel(othersDrawBetweenRanges);
    // The model draws with a viewport of the whole target, whatever was bound before it.
    const D3D11_VIEWPORT viewport{0.0f, 0.0f, static_cast<float>(targetSize.width()),
                                  static_cast<float>(targetSize.height()), 0.0f, 1.0f};
    handles->context->RSSetViewports(1, &viewport);

    d->followHiddenDrawables(*model);
    return true;
}

bool NativeModelRenderer::drawRange(int from, int to)
{
    if (!isReady() || !d->renderer)
        return false;
    // Ranges come from the scene's layering orders: keep them inside the model's sequence.
    const int count = d->model->drawableAndOffscreenCount();
    if (to < 0 || to > count)
        to = count;
    from = std::clamp(from, 0, count);
    MorvexRenderer_D3D11* d3d11 = asD3D11(d->renderer);
    if (!d3d11)
        return false;
    d3d11->DrawObjectRange(from, to, d->hiddenDrawables);
    return true;
}

void NativeModelRenderer::endDraw()
{
    if (!isReady() || !d->renderer)
        return;
    const RhiD3D11NativeHandles* handles = d->handles();
    if (!handles || !handles->dev) {
        qWarning() << "Cannot get D3D11 device or context from QRhi";
        return;
    }
    MorvexRenderer_D3D11* d3d11 = asD3D11(d->renderer);
    if (!d3d11)
        return;
    d3d11->EndDrawModel();
    d3d11->ClearDeviceContext();
}

bool NativeModelRenderer::draw(const QMatrix4x4& mvp, const QSize& targetSize)
{
    if (!beginDraw(mvp, targetSize, false))
        return false;
    drawRange(0, -1);
    endDraw();
    return true;
}

} // namespace Vexalo::Orvena::Framework::Rendering
