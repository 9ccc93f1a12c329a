#include "framework/rendering/NativeImageRenderer.h"

#include <QDebug>
#include <QVector2D>
#include <private/qrhi_p.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "framework/loading/ImageLoader.h"
#include "framework/rendering/RenderBackend.h"
#include "framework/rendering/RhiD3D11.h"

namespace Vexalo::Orvena::Framework::Rendering {

namespace {

// The program's own shaders, in the graphics layer's GLSL dialect. The constant buffer holds
// the matrix in row-major order, then the multiply and the screen colour (96 bytes).
constexpr char kVertexShader[] = R"(#pragma d3d11 stage vertex
#pragma d3d11 cbuffer ConstantBuffer b0
#pragma d3d11 input position POSITION 0
#pragma d3d11 input texCoord TEXCOORD 0
layout(std140, row_major) uniform ConstantBuffer
{
    mat4 mvpMatrix;
    vec4 multiplyColor;
    vec4 screenColor;
};
in vec2 position;
in vec2 texCoord;
out vec2 v_texCoord;
void main()
{
    gl_Position = mvpMatrix * vec4(position, 0.0, 1.0);
    v_texCoord = texCoord;
}
)";

// Multiply, then screen in premultiplied form; alpha passes unchanged.
constexpr char kPixelShader[] = R"(#pragma d3d11 stage pixel
#pragma d3d11 cbuffer ConstantBuffer b0
#pragma d3d11 texture mainTexture t0 s0
layout(std140, row_major) uniform ConstantBuffer
{
    mat4 mvpMatrix;
    vec4 multiplyColor;
    vec4 screenColor;
};
uniform sampler2D mainTexture;
in vec2 v_texCoord;
out vec4 fragColor;
void main()
{
    vec4 c = texture(mainTexture, v_texCoord);
    c.rgb = c.rgb * multiplyColor.rgb;
    c.rgb = (c.rgb + screenColor.rgb * c.a) - (c.rgb * screenColor.rgb);
    fragColor = c;
}
)";

// Position x, y and texture coordinate u, v; the top of the picture at the top.
constexpr float kQuad[16] = {-1.0f, -1.0f, 0.0f, 1.0f, 1.0f, -1.0f, 1.0f, 1.0f,
                             1.0f,  1.0f,  1.0f, 0.0f, -1.0f, 1.0f, 0.0f, 0.0f};
constexpr quint16 kIndices[6] = {0, 1, 2, 0, 2, 3};
constexpr UINT kConstantBufferSize = 96;

// What a picture takes on the GPU: four bytes a pixel over its whole mipmap chain.
qint64 textureBytes(const QSize& size)
{
    int w = size.width();
    int h = size.height();
    if (w <= 0 || h <= 0)
        return 0;
    qint64 total = 0;
    for (;;) {
        total += qint64(w) * h * 4;
        if (w == 1 && h == 1)
            return total;
        w = std::max(1, w / 2);
        h = std::max(1, h / 2);
    }
}

template <class T>
void releaseCom(T*& object)
{
    if (object) {
        object->Release();
        object = nullptr;
    }
}

class ImageBackend
{
public:
    virtual ~ImageBackend() = default;
    virtual bool setRhi(QRhi* rhi, QRhiSwapChain* swapChain) = 0;
    virtual bool setImages(const QList<QImage>& images) = 0;
    virtual void releaseResources() = 0;
    virtual bool isReady() const = 0;
    virtual bool draw(const QMatrix4x4& mvp, const QSize& viewportSize, const QVector4D& multiplyColor,
                      const QVector4D& screenColor, int textureIndex) = 0;
    virtual void releaseRhi() = 0;
    virtual void setTextureBudget(qint64 bytes) = 0;
};

// A texture on the GPU with its view, and the frame it holds (-1: none yet). Its smaller
// levels are made only once it is drawn smaller than it is.
struct Slot
{
    QRhiTexture* texture = nullptr;
    ID3D11ShaderResourceView* view = nullptr;
    int frame = -1;
    bool mipmaps = false;
};

// Whether the quad drawn with `mvp` into a viewport of `viewportSize` may sample the picture
// at fewer pixels than it has texels, where its smaller levels take part. Only a quad clearly
// magnified everywhere answers no: the sampler then reads the full-size level alone, so the
// others need not be made. The margin covers samplers that estimate the footprint by its
// components (up to a factor of the square root of two); a projection that is not affine
// always answers yes.
bool mayMinify(const QMatrix4x4& mvp, const QSize& viewportSize, const QSize& textureSize)
{
    if (textureSize.width() < 2 && textureSize.height() < 2)
        return false;
    const float w = mvp(3, 3);
    if (mvp(3, 0) != 0.0f || mvp(3, 1) != 0.0f || !(w > 0.0f))
        return true;
    // Pixels per texel along the texture's two axes (the quad spans -1 to 1 both ways).
    const auto pixel = [&](float x, float y) {
        const QVector4D p = mvp.map(QVector4D(x, y, 0.0f, 1.0f));
        return QVector2D(p.x() / w * 0.5f * float(viewportSize.width()), p.y() / w * 0.5f * float(viewportSize.height()));
    };
    const QVector2D origin = pixel(-1.0f, 1.0f);
    const QVector2D alongU = (pixel(1.0f, 1.0f) - origin) / float(textureSize.width());
    const QVector2D alongV = (pixel(-1.0f, -1.0f) - origin) / float(textureSize.height());
    const double det = double(alongU.x()) * alongV.y() - double(alongU.y()) * alongV.x();
    if (!std::isfinite(det) || std::abs(det) < 1e-12)
        return true;
    // Texels per pixel along the screen's x and y: the inverse of [alongU alongV].
    const double dudx = alongV.y() / det, dvdx = -alongU.y() / det;
    const double dudy = -alongV.x() / det, dvdy = alongU.x() / det;
    const double rho = std::max(std::hypot(dudx, dvdx), std::hypot(dudy, dvdy));
    return !(rho < 0.7);
}

class D3D11ImageBackend final : public ImageBackend
{
public:
    ~D3D11ImageBackend() override = default;

    bool setRhi(QRhi* newRhi, QRhiSwapChain* newSwapChain) override
    {
        if (rhi) {
            qWarning() << "RHI already set, cannot change it.";
            return false;
        }
        if (!newRhi) {
            qWarning() << "Invalid QRhi provided";
            return false;
        }
        rhi = newRhi;
        swapChain = newSwapChain;
        return true;
    }

    bool setImages(const QList<QImage>& images) override
    {
        // Converted here, once, so that showing a frame never converts it again; a picture
        // already in the format is shared, not copied.
        pendingImages.clear();
        pendingImages.reserve(images.size());
        for (const QImage& image : images)
            pendingImages.append(image.convertToFormat(QImage::Format_RGBA8888_Premultiplied));
        return true;
    }

    void setTextureBudget(qint64 bytes) override { budget = bytes; }

    bool isReady() const override { return (!pendingImages.isEmpty() || !frames.empty()) && rhi; }

    void releaseResources() override
    {
        releaseTextures();
        std::vector<IUnknown*> objects{blendState, rasterizerState, depthStencilState, samplerState,
                                       vertexBuffer, indexBuffer, constantBuffer, inputLayout, vertexShader,
                                       pixelShader};
        blendState = nullptr;
        rasterizerState = nullptr;
        depthStencilState = nullptr;
        samplerState = nullptr;
        vertexBuffer = indexBuffer = constantBuffer = nullptr;
        inputLayout = nullptr;
        vertexShader = nullptr;
        pixelShader = nullptr;
        release(std::move(objects), {});
    }

    void releaseRhi() override
    {
        releaseResources();
        rhi = nullptr;
        swapChain = nullptr;
    }

    bool draw(const QMatrix4x4& mvp, const QSize& viewportSize, const QVector4D& multiplyColor,
              const QVector4D& screenColor, int textureIndex) override
    {
        const RhiD3D11NativeHandles* handles = rhi ? rhiD3D11NativeHandles(rhi) : nullptr;
        if (!handles || !handles->dev || !handles->context || (pendingImages.isEmpty() && frames.empty()))
            return false;
        if (viewportSize.width() < 1 || viewportSize.height() < 1) {
            qWarning() << "Invalid viewport size:" << viewportSize;
            return false;
        }
        ID3D11Device* device = handles->dev;
        ID3D11DeviceContext* context = handles->context;
        if ((!vertexShader || !pixelShader || !inputLayout) && !createShaders(device)) {
            qWarning() << "Failed to create shaders for NativeImageRenderer";
            releaseResources();
            return false;
        }
        if ((!vertexBuffer || !indexBuffer || !constantBuffer) && !createBuffers(device)) {
            qWarning() << "Failed to create buffers for NativeImageRenderer";
            releaseResources();
            return false;
        }
        if ((!blendState || !rasterizerState || !depthStencilState || !samplerState) && !createRenderStates(device)) {
            qWarning() << "Failed to create render state for NativeImageRenderer";
            releaseResources();
            return false;
        }
        if (!pendingImages.isEmpty()) {
            // A new list replaces every texture of the old one, even if the pictures are alike.
            releaseTextures();
            const QList<QImage> images = std::exchange(pendingImages, {});
            frames.assign(images.begin(), images.end());
        }
        if (frames.empty()) {
            qWarning() << "No textures available for NativeImageRenderer";
            releaseResources();
            return false;
        }
        if (textureIndex < 0 || textureIndex >= static_cast<int>(frames.size())) {
            qWarning() << "Invalid texture index:" << textureIndex << "available:" << frames.size();
            return false;
        }
        if (!uploaded) {
            uploadResidentFrames(device);
            uploaded = true;
        }
        ID3D11ShaderResourceView* textureView = viewOf(device, textureIndex);
        if (!textureView)
            return false;
        Slot& drawn = frames[textureIndex].slot.view ? frames[textureIndex].slot : shared;
        if (!drawn.mipmaps && mayMinify(mvp, viewportSize, drawn.texture->pixelSize()) && !makeMipmaps(drawn))
            return false;

        ID3D11BlendState* savedBlend = nullptr;
        FLOAT savedFactor[4] = {};
        UINT savedMask = 0;
        context->OMGetBlendState(&savedBlend, savedFactor, &savedMask);
        context->OMSetBlendState(blendState, nullptr, 0xffffffffu);
        ID3D11RasterizerState* savedRasterizer = nullptr;
        context->RSGetState(&savedRasterizer);
        context->RSSetState(rasterizerState);
        ID3D11DepthStencilState* savedDepthStencil = nullptr;
        UINT savedStencilRef = 0;
        context->OMGetDepthStencilState(&savedDepthStencil, &savedStencilRef);
        context->OMSetDepthStencilState(depthStencilState, 0);
        ID3D11SamplerState* savedSampler = nullptr;
        context->PSGetSamplers(0, 1, &savedSampler);
        context->PSSetSamplers(0, 1, &samplerState);
        UINT viewportCount = 1;
        D3D11_VIEWPORT savedViewport{};
        context->RSGetViewports(&viewportCount, &savedViewport);
        const D3D11_VIEWPORT viewport{0.0f, 0.0f, static_cast<float>(viewportSize.width()),
                                      static_cast<float>(viewportSize.height()), 0.0f, 1.0f};
        context->RSSetViewports(1, &viewport);

        context->IASetInputLayout(inputLayout);
        context->PSSetShaderResources(0, 1, &textureView);
        context->VSSetShader(vertexShader, nullptr, 0);
        context->PSSetShader(pixelShader, nullptr, 0);

        float constants[kConstantBufferSize / sizeof(float)] = {};
        mvp.copyDataTo(constants);
        const float multiply[4] = {multiplyColor.x(), multiplyColor.y(), multiplyColor.z(), multiplyColor.w()};
        const float screen[4] = {screenColor.x(), screenColor.y(), screenColor.z(), screenColor.w()};
        std::memcpy(constants + 16, multiply, sizeof multiply);
        std::memcpy(constants + 20, screen, sizeof screen);
        context->UpdateSubresource(constantBuffer, 0, nullptr, constants, 0, 0);
        context->VSSetConstantBuffers(0, 1, &constantBuffer);
        context->PSSetConstantBuffers(0, 1, &constantBuffer);

        context->IASetPrimitiveTopology(D3D11_PRIMITIVE_TOPOLOGY_TRIANGLELIST);
        const UINT stride = 16;
        const UINT offset = 0;
        context->IASetVertexBuffers(0, 1, &vertexBuffer, &stride, &offset);
        context->IASetIndexBuffer(indexBuffer, DXGI_FORMAT_R16_UINT, 0);
        context->DrawIndexed(6, 0, 0);

        // What was bound before goes back; an empty slot keeps this renderer's state.
        if (viewportCount > 0)
            context->RSSetViewports(1, &savedViewport);
        if (savedSampler) {
            context->PSSetSamplers(0, 1, &savedSampler);
            savedSampler->Release();
        }
        if (savedDepthStencil) {
            context->OMSetDepthStencilState(savedDepthStencil, savedStencilRef);
            savedDepthStencil->Release();
        }
        if (savedRasterizer) {
            context->RSSetState(savedRasterizer);
            savedRasterizer->Release();
        }
        if (savedBlend) {
            context->OMSetBlendState(savedBlend, savedFactor, savedMask);
            savedBlend->Release();
        }
        return true;
    }

private:
    // A picture of the list, with its texture while it is on the GPU.
    struct Frame
    {
        Frame(const QImage& picture) : image(picture) {}
        QImage image;
        Slot slot;
        bool failed = false;
    };

    void release(std::vector<IUnknown*> objects, std::vector<QRhiTexture*> textures)
    {
        if (objects.empty() && textures.empty())
            return;
        runOnDrawingThread(rhi, [objects = std::move(objects), textures = std::move(textures)] {
            for (IUnknown* object : objects) {
                if (object)
                    object->Release();
            }
            for (QRhiTexture* texture : textures)
                texture->deleteLater();
        });
    }

    static void take(Slot& slot, std::vector<IUnknown*>& objects, std::vector<QRhiTexture*>& textures)
    {
        if (slot.view)
            objects.push_back(std::exchange(slot.view, nullptr));
        if (slot.texture)
            textures.push_back(std::exchange(slot.texture, nullptr));
        slot.frame = -1;
        slot.mipmaps = false;
    }

    void releaseSlot(Slot& slot)
    {
        std::vector<IUnknown*> objects;
        std::vector<QRhiTexture*> textures;
        take(slot, objects, textures);
        release(std::move(objects), std::move(textures));
    }

    // Every frame's texture goes; the pictures stay, to be uploaded again at the next draw.
    void releaseTextures()
    {
        std::vector<IUnknown*> objects;
        std::vector<QRhiTexture*> textures;
        for (Frame& frame : frames) {
            take(frame.slot, objects, textures);
            frame.failed = false;
        }
        take(shared, objects, textures);
        residentBytes = 0;
        uploaded = false;
        release(std::move(objects), std::move(textures));
    }

    // Up front, as many frames as the budget holds, in order; they stay until the pictures
    // or the QRhi change. A frame that does not upload here is tried again when it is shown.
    void uploadResidentFrames(ID3D11Device* device)
    {
        for (int i = 0; i < static_cast<int>(frames.size()); ++i) {
            Frame& frame = frames[i];
            if (frame.image.isNull())
                continue;
            const qint64 bytes = textureBytes(frame.image.size());
            if (residentBytes + bytes > budget)
                continue;
            if (upload(device, frame.image, i, frame.slot, false))
                residentBytes += bytes;
        }
    }

    // The view of the frame: its own while it is resident, else the shared texture, into
    // which it is uploaded when another frame was there.
    ID3D11ShaderResourceView* viewOf(ID3D11Device* device, int index)
    {
        Frame& frame = frames[index];
        if (frame.slot.view)
            return frame.slot.view;
        // A frame that could not be uploaded is reported once and then left out.
        if (frame.failed)
            return nullptr;
        if (shared.frame == index)
            return shared.view;
        if (!upload(device, frame.image, index, shared, true)) {
            qWarning() << "Failed to create textures for NativeImageRenderer";
            frame.failed = true;
            releaseSlot(shared);
            return nullptr;
        }
        return shared.view;
    }

    static ID3DBlob* blobOf(const char* text)
    {
        ID3DBlob* blob = nullptr;
        const SIZE_T length = std::strlen(text) + 1;
        if (FAILED(D3DCreateBlob(length, &blob)) || !blob)
            return nullptr;
        std::memcpy(blob->GetBufferPointer(), text, length);
        return blob;
    }

    bool createShaders(ID3D11Device* device)
    {
        releaseCom(inputLayout);
        releaseCom(vertexShader);
        releaseCom(pixelShader);
        ID3DBlob* vertexCode = blobOf(kVertexShader);
        ID3DBlob* pixelCode = nullptr;
        bool made = false;
        if (!vertexCode) {
            qWarning() << "Failed to compile vertex shader:" << "Unknown error";
        } else if (FAILED(device->CreateVertexShader(vertexCode->GetBufferPointer(), vertexCode->GetBufferSize(),
                                                     nullptr, &vertexShader))) {
            qWarning() << "Failed to create vertex shader";
        } else if (!(pixelCode = blobOf(kPixelShader))) {
            qWarning() << "Failed to compile pixel shader:" << "Unknown error";
        } else if (FAILED(device->CreatePixelShader(pixelCode->GetBufferPointer(), pixelCode->GetBufferSize(), nullptr,
                                                    &pixelShader))) {
            qWarning() << "Failed to create pixel shader";
        } else {
            const D3D11_INPUT_ELEMENT_DESC elements[2] = {
                {"POSITION", 0, DXGI_FORMAT_R32G32_FLOAT, 0, 0, D3D11_INPUT_PER_VERTEX_DATA, 0},
                {"TEXCOORD", 0, DXGI_FORMAT_R32G32_FLOAT, 0, D3D11_APPEND_ALIGNED_ELEMENT, D3D11_INPUT_PER_VERTEX_DATA,
                 0},
            };
            if (FAILED(device->CreateInputLayout(elements, 2, vertexCode->GetBufferPointer(),
                                                 vertexCode->GetBufferSize(), &inputLayout)))
                qWarning() << "Failed to create input layout";
            else
                made = true;
        }
        if (vertexCode)
            vertexCode->Release();
        if (pixelCode)
            pixelCode->Release();
        return made;
    }

    bool createBuffers(ID3D11Device* device)
    {
        releaseCom(vertexBuffer);
        releaseCom(indexBuffer);
        releaseCom(constantBuffer);
        D3D11_BUFFER_DESC desc{sizeof kQuad, D3D11_USAGE_DEFAULT, D3D11_BIND_VERTEX_BUFFER, 0, 0, 0};
        D3D11_SUBRESOURCE_DATA data{kQuad, 0, 0};
        if (FAILED(device->CreateBuffer(&desc, &data, &vertexBuffer))) {
            qWarning() << "Failed to create vertex buffer";
            return false;
        }
        desc.ByteWidth = sizeof kIndices;
        desc.BindFlags = D3D11_BIND_INDEX_BUFFER;
        data.pSysMem = kIndices;
        if (FAILED(device->CreateBuffer(&desc, &data, &indexBuffer))) {
            qWarning() << "Failed to create index buffer";
            return false;
        }
        desc.ByteWidth = kConstantBufferSize;
        desc.BindFlags = D3D11_BIND_CONSTANT_BUFFER;
        if (const HRESULT result = device->CreateBuffer(&desc, nullptr, &constantBuffer); FAILED(result)) {
            qWarning() << "Failed to create constant buffer, HRESULT:" << static_cast<long>(result);
            return false;
        }
        return true;
    }

    bool createRenderStates(ID3D11Device* device)
    {
        releaseCom(samplerState);
        releaseCom(depthStencilState);
        releaseCom(rasterizerState);
        releaseCom(blendState);
        // Premultiplied "over".
        D3D11_BLEND_DESC blend{};
        blend.AlphaToCoverageEnable = FALSE;
        blend.IndependentBlendEnable = FALSE;
        blend.RenderTarget[0] = {TRUE,
                                 D3D11_BLEND_ONE,
                                 D3D11_BLEND_INV_SRC_ALPHA,
                                 D3D11_BLEND_OP_ADD,
                                 D3D11_BLEND_ONE,
                                 D3D11_BLEND_INV_SRC_ALPHA,
                                 D3D11_BLEND_OP_ADD,
                                 D3D11_COLOR_WRITE_ENABLE_ALL};
        if (FAILED(device->CreateBlendState(&blend, &blendState))) {
            qWarning() << "Failed to create blend state";
            return false;
        }
        const D3D11_RASTERIZER_DESC rasterizer{D3D11_FILL_SOLID, D3D11_CULL_NONE, TRUE,  0,     0.0f,
                                               0.0f,             FALSE,           FALSE, FALSE, FALSE};
        if (FAILED(device->CreateRasterizerState(&rasterizer, &rasterizerState))) {
            qWarning() << "Failed to create rasterizer state";
            return false;
        }
        D3D11_DEPTH_STENCIL_DESC depthStencil{};
        depthStencil.DepthEnable = FALSE;
        depthStencil.DepthWriteMask = D3D11_DEPTH_WRITE_MASK_ALL;
        depthStencil.DepthFunc = D3D11_COMPARISON_LESS;
        depthStencil.StencilEnable = FALSE;
        if (FAILED(device->CreateDepthStencilState(&depthStencil, &depthStencilState))) {
            qWarning() << "Failed to create depth stencil state";
            return false;
        }
        D3D11_SAMPLER_DESC sampler{};
        sampler.Filter = D3D11_FILTER_MIN_MAG_MIP_LINEAR;
        sampler.AddressU = sampler.AddressV = sampler.AddressW = D3D11_TEXTURE_ADDRESS_CLAMP;
        sampler.MipLODBias = 0.0f;
        sampler.MaxAnisotropy = 0;
        sampler.ComparisonFunc = D3D11_COMPARISON_NEVER;
        sampler.MinLOD = std::numeric_limits<float>::lowest();
        sampler.MaxLOD = std::numeric_limits<float>::max();
        if (FAILED(device->CreateSamplerState(&sampler, &samplerState))) {
            qWarning() << "Failed to create sampler state";
            return false;
        }
        return true;
    }

    // Uploads a frame into the slot's texture (made anew when the frame's size differs from
    // what the slot holds), which has room for mipmaps; they are made on the GPU when first
    // needed. Up front a failure is quiet: the frame is tried again, and reported, when it is
    // shown.
    bool upload(ID3D11Device* device, const QImage& image, int index, Slot& slot, bool report)
    {
        if (slot.texture && slot.texture->pixelSize() != image.size())
            releaseSlot(slot);
        if (!slot.texture) {
            if (image.isNull() || !(slot.texture = rhi->newTexture(QRhiTexture::RGBA8, image.size(), 1,
                                                                   QRhiTexture::MipMapped |
                                                                       QRhiTexture::UsedWithGenerateMips))) {
                if (report)
                    qWarning() << "Failed to create newTexture for image";
                return false;
            }
            if (!slot.texture->create()) {
                if (report)
                    qWarning() << "Failed to create texture for image";
                releaseSlot(slot);
                return false;
            }
        }
        slot.frame = -1;
        slot.mipmaps = false;
        QRhiResourceUpdateBatch* updates = rhi->nextResourceUpdateBatch();
        updates->uploadTexture(slot.texture, image);
        if (!submitResourceUpdates(rhi, swapChain, updates)) {
            if (report)
                qWarning() << "Failed to upload texture for image";
            releaseSlot(slot);
            return false;
        }
        if (!slot.view) {
            ID3D11Texture2D* native = rhiD3D11Texture(rhi, slot.texture);
            if (!native) {
                if (report)
                    qWarning() << "Failed to get native texture from QRhiTexture";
                releaseSlot(slot);
                return false;
            }
            const HRESULT result = device->CreateShaderResourceView(native, nullptr, &slot.view);
            native->Release();
            if (FAILED(result)) {
                if (report)
                    qWarning() << "Failed to create shader resource view for image texture";
                releaseSlot(slot);
                return false;
            }
        }
        slot.frame = index;
        return true;
    }

    // The smaller levels of the slot's picture, made from the one uploaded. On a software
    // renderer the first of these builds its copying program, a cost a picture that is only
    // ever shown enlarged (a background smaller than the window) never pays.
    bool makeMipmaps(Slot& slot)
    {
        QRhiResourceUpdateBatch* updates = rhi->nextResourceUpdateBatch();
        updates->generateMips(slot.texture);
        if (!submitResourceUpdates(rhi, swapChain, updates)) {
            qWarning() << "Failed to make the mipmaps of an image";
            return false;
        }
        slot.mipmaps = true;
        return true;
    }

    QRhi* rhi = nullptr;
    QRhiSwapChain* swapChain = nullptr;
    QList<QImage> pendingImages;
    std::vector<Frame> frames;
    // The texture that frames beyond the budget take turns in.
    Slot shared;
    qint64 budget = ImageLimits{}.maxDecodedBytes;
    qint64 residentBytes = 0;
    // Whether the resident frames were uploaded since the pictures or the QRhi changed.
    bool uploaded = false;
    ID3D11VertexShader* vertexShader = nullptr;
    ID3D11PixelShader* pixelShader = nullptr;
    ID3D11InputLayout* inputLayout = nullptr;
    ID3D11Buffer* vertexBuffer = nullptr;
    ID3D11Buffer* indexBuffer = nullptr;
    ID3D11Buffer* constantBuffer = nullptr;
    ID3D11BlendState* blendState = nullptr;
    ID3D11RasterizerState* rasterizerState = nullptr;
    ID3D11DepthStencilState* depthStencilState = nullptr;
    ID3D11SamplerState* samplerState = nullptr;
};

} // namespace

struct NativeImageRenderer::Impl
{
    std::unique_ptr<ImageBackend> backend;
};

NativeImageRenderer::NativeImageRenderer() : d(std::make_unique<Impl>())
{
    if (renderBackend() == RenderBackend::D3D11)
        d->backend = std::make_unique<D3D11ImageBackend>();
    if (!d->backend)
        qWarning() << "NativeImageRenderer: no backend available for render backend"
                   << static_cast<int>(renderBackend());
}

NativeImageRenderer::~NativeImageRenderer()
{
    if (d->backend)
        d->backend->releaseResources();
}

bool NativeImageRenderer::setRhi(QRhi* rhi, QRhiSwapChain* swapChain)
{
    return d->backend && d->backend->setRhi(rhi, swapChain);
}

void NativeImageRenderer::setTextureBudget(qint64 bytes)
{
    if (d->backend)
        d->backend->setTextureBudget(bytes);
}

bool NativeImageRenderer::setImages(const QList<QImage>& images)
{
    return d->backend && d->backend->setImages(images);
}

void NativeImageRenderer::releaseResources()
{
    if (d->backend)
        d->backend->releaseResources();
}

void NativeImageRenderer::releaseRhi()
{
    if (d->backend)
        d->backend->releaseRhi();
}

bool NativeImageRenderer::isReady() const
{
    return d->backend && d->backend->isReady();
}

bool NativeImageRenderer::draw(const QMatrix4x4& mvp, const QSize& viewportSize, const QVector4D& multiplyColor,
                               const QVector4D& screenColor, int textureIndex)
{
    return d->backend && d->backend->draw(mvp, viewportSize, multiplyColor, screenColor, textureIndex);
}

} // namespace Vexalo::Orvena::Framework::Rendering
