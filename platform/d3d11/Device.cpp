#include "d3d11/Device.h"
#include "d3d11/DeferredContext.h"

#include <cmath>
#include <strings.h>

namespace d3d11gl {

namespace {

constexpr UINT kBufferBinds = D3D11_BIND_VERTEX_BUFFER | D3D11_BIND_INDEX_BUFFER | D3D11_BIND_CONSTANT_BUFFER;
constexpr UINT kTextureBinds = D3D11_BIND_SHADER_RESOURCE | D3D11_BIND_RENDER_TARGET | D3D11_BIND_DEPTH_STENCIL;
constexpr UINT kCpuAccess = D3D11_CPU_ACCESS_READ | D3D11_CPU_ACCESS_WRITE;

// The usage rules Direct3D applies to buffers and textures alike.
HRESULT checkUsage(D3D11_USAGE usage, UINT bind, UINT cpu, bool hasInitialData)
{
    if ((cpu & ~kCpuAccess) != 0) {
        return E_INVALIDARG;
    }
    switch (usage) {
    case D3D11_USAGE_DEFAULT:
        return cpu == 0 ? S_OK : E_INVALIDARG;
    case D3D11_USAGE_IMMUTABLE:
        return cpu == 0 && hasInitialData ? S_OK : E_INVALIDARG;
    case D3D11_USAGE_DYNAMIC:
        return cpu == D3D11_CPU_ACCESS_WRITE && bind != 0 ? S_OK : E_INVALIDARG;
    case D3D11_USAGE_STAGING:
        return bind == 0 && cpu != 0 ? S_OK : E_INVALIDARG;
    default:
        return E_INVALIDARG;
    }
}

}  // namespace

UINT fullMipChain(UINT width, UINT height)
{
    UINT levels = 1;
    for (UINT size = std::max(width, height); size > 1; size >>= 1) {
        ++levels;
    }
    return levels;
}

namespace {

bool validBlend(UINT blend)
{
    return (blend >= D3D11_BLEND_ZERO && blend <= D3D11_BLEND_SRC_ALPHA_SAT) ||
           (blend >= D3D11_BLEND_BLEND_FACTOR && blend <= D3D11_BLEND_INV_SRC1_ALPHA);
}

bool colourOnlyBlend(UINT blend)
{
    return blend == D3D11_BLEND_SRC_COLOR || blend == D3D11_BLEND_INV_SRC_COLOR || blend == D3D11_BLEND_DEST_COLOR ||
           blend == D3D11_BLEND_INV_DEST_COLOR || blend == D3D11_BLEND_SRC1_COLOR ||
           blend == D3D11_BLEND_INV_SRC1_COLOR;
}

bool dualSource(UINT blend)
{
    return blend >= D3D11_BLEND_SRC1_COLOR;
}

bool validComparison(UINT func)
{
    return func >= D3D11_COMPARISON_NEVER && func <= D3D11_COMPARISON_ALWAYS;
}

bool validStencilFace(const D3D11_DEPTH_STENCILOP_DESC& face)
{
    const auto op = [](UINT value) { return value >= D3D11_STENCIL_OP_KEEP && value <= D3D11_STENCIL_OP_DECR; };
    return op(face.StencilFailOp) && op(face.StencilDepthFailOp) && op(face.StencilPassOp) &&
           validComparison(face.StencilFunc);
}

bool validFilter(UINT filter)
{
    const UINT basic = filter & ~0x80u;
    return basic == D3D11_FILTER_ANISOTROPIC || (basic & ~0x15u) == 0;
}

}  // namespace

HRESULT Device::QueryInterface(REFIID riid, void** ppvObject)
{
    if (ppvObject == nullptr) {
        return E_POINTER;
    }
    *ppvObject = nullptr;
    if (!(riid == IID_IUnknown)) {
        return E_NOINTERFACE;
    }
    *ppvObject = static_cast<IUnknown*>(this);
    AddRef();
    return S_OK;
}

ULONG Device::Release()
{
    const ULONG left = --refs_;
    if (left == 0) {
        gl_->makeCurrent();
        delete this;
    }
    return left;
}

void Device::GetImmediateContext(ID3D11DeviceContext** ppImmediateContext)
{
    if (ppImmediateContext != nullptr) {
        AddRef();
        *ppImmediateContext = &context_;
    }
}

HRESULT Device::CreateDeferredContext(UINT ContextFlags, ID3D11DeviceContext** ppDeferredContext)
{
    if (ppDeferredContext != nullptr) {
        *ppDeferredContext = nullptr;
    }
    if (ContextFlags != 0) {
        return E_INVALIDARG;
    }
    return handOut(new DeferredContext(*this), ppDeferredContext);
}

HRESULT Device::CreateBuffer(const D3D11_BUFFER_DESC* pDesc, const D3D11_SUBRESOURCE_DATA* pInitialData,
                             ID3D11Buffer** ppBuffer)
{
    if (ppBuffer != nullptr) {
        *ppBuffer = nullptr;
    }
    if (pDesc == nullptr || pDesc->ByteWidth == 0 || (pInitialData != nullptr && pInitialData->pSysMem == nullptr)) {
        return E_INVALIDARG;
    }
    const D3D11_BUFFER_DESC& desc = *pDesc;
    if ((desc.BindFlags & (D3D11_BIND_SHADER_RESOURCE | D3D11_BIND_STREAM_OUTPUT)) != 0 || desc.MiscFlags != 0) {
        return E_NOTIMPL;
    }
    if ((desc.BindFlags & ~kBufferBinds) != 0) {
        return E_INVALIDARG;
    }
    // A constant buffer may hold more than a shader sees at once (4096 constants): the
    // context binds ranges of it.
    if ((desc.BindFlags & D3D11_BIND_CONSTANT_BUFFER) != 0 &&
        (desc.BindFlags != D3D11_BIND_CONSTANT_BUFFER || desc.ByteWidth % 16 != 0)) {
        return E_INVALIDARG;
    }
    if (const HRESULT usage = checkUsage(desc.Usage, desc.BindFlags, desc.CPUAccessFlags, pInitialData != nullptr);
        FAILED(usage)) {
        return usage;
    }
    if (desc.Usage != D3D11_USAGE_STAGING && desc.BindFlags == 0) {
        return E_INVALIDARG;
    }
    gl_->makeCurrent();
    return handOut(new Buffer(gl_, desc, pInitialData != nullptr ? pInitialData->pSysMem : nullptr), ppBuffer);
}

HRESULT Device::CreateTexture2D(const D3D11_TEXTURE2D_DESC* pDesc, const D3D11_SUBRESOURCE_DATA* pInitialData,
                                ID3D11Texture2D** ppTexture2D)
{
    if (ppTexture2D != nullptr) {
        *ppTexture2D = nullptr;
    }
    if (pDesc == nullptr) {
        return E_INVALIDARG;
    }
    D3D11_TEXTURE2D_DESC desc = *pDesc;
    const FormatInfo* format = textureFormat(desc.Format);
    if (format == nullptr || desc.Width == 0 || desc.Height == 0 || desc.Width > D3D11_REQ_TEXTURE2D_U_OR_V_DIMENSION ||
        desc.Height > D3D11_REQ_TEXTURE2D_U_OR_V_DIMENSION || desc.ArraySize == 0 || desc.SampleDesc.Count == 0) {
        return E_INVALIDARG;
    }
    if (desc.ArraySize != 1 || desc.SampleDesc.Count != 1 || desc.SampleDesc.Quality != 0 || desc.MiscFlags != 0) {
        return E_NOTIMPL;
    }
    const UINT chain = fullMipChain(desc.Width, desc.Height);
    if (desc.MipLevels == 0) {
        desc.MipLevels = chain;
    }
    if (desc.MipLevels > chain || (desc.BindFlags & ~kTextureBinds) != 0) {
        return E_INVALIDARG;
    }
    if (const HRESULT usage = checkUsage(desc.Usage, desc.BindFlags, desc.CPUAccessFlags, pInitialData != nullptr);
        FAILED(usage)) {
        return usage;
    }
    const bool renderTarget = (desc.BindFlags & D3D11_BIND_RENDER_TARGET) != 0;
    const bool depthStencil = (desc.BindFlags & D3D11_BIND_DEPTH_STENCIL) != 0;
    if (format->depth != depthStencil && desc.Usage != D3D11_USAGE_STAGING) {
        return E_INVALIDARG;  // a depth format must be, and can only be, a depth-stencil surface
    }
    if ((renderTarget && depthStencil) || (format->depth && (desc.BindFlags & D3D11_BIND_SHADER_RESOURCE) != 0)) {
        return E_INVALIDARG;
    }
    if (renderTarget && desc.Format == DXGI_FORMAT_R32G32B32A32_FLOAT && !gl_->floatRenderTargets) {
        return E_INVALIDARG;
    }
    if ((desc.Usage == D3D11_USAGE_DYNAMIC || desc.Usage == D3D11_USAGE_STAGING) && desc.MipLevels != 1) {
        return E_NOTIMPL;
    }
    if (desc.Usage == D3D11_USAGE_DYNAMIC && desc.BindFlags != D3D11_BIND_SHADER_RESOURCE) {
        return E_INVALIDARG;
    }
    if (pInitialData != nullptr) {
        for (UINT level = 0; level < desc.MipLevels; ++level) {
            const UINT tight = std::max(1u, desc.Width >> level) * format->bytesPerPixel;
            if (pInitialData[level].pSysMem == nullptr || pInitialData[level].SysMemPitch < tight) {
                return E_INVALIDARG;
            }
        }
    }
    gl_->makeCurrent();
    return handOut(new Texture2D(gl_, desc, pInitialData), ppTexture2D);
}

namespace {

// The 2D texture a view is asked for, or null when the resource is no such texture of this
// device.
Texture2D* viewedTexture(const Device& device, ID3D11Resource* resource)
{
    if (resource == nullptr) {
        return nullptr;
    }
    D3D11_RESOURCE_DIMENSION dimension = D3D11_RESOURCE_DIMENSION_UNKNOWN;
    resource->GetType(&dimension);
    if (dimension != D3D11_RESOURCE_DIMENSION_TEXTURE2D) {
        return nullptr;
    }
    return device.own<Texture2D>(static_cast<ID3D11Texture2D*>(resource));
}

}  // namespace

HRESULT Device::CreateShaderResourceView(ID3D11Resource* pResource, const D3D11_SHADER_RESOURCE_VIEW_DESC* pDesc,
                                         ID3D11ShaderResourceView** ppSRView)
{
    if (ppSRView != nullptr) {
        *ppSRView = nullptr;
    }
    Texture2D* texture = viewedTexture(*this, pResource);
    if (texture == nullptr || (texture->desc.BindFlags & D3D11_BIND_SHADER_RESOURCE) == 0) {
        return E_INVALIDARG;
    }
    D3D11_SHADER_RESOURCE_VIEW_DESC desc{};
    desc.Format = texture->desc.Format;
    desc.ViewDimension = D3D11_SRV_DIMENSION_TEXTURE2D;
    desc.Texture2D.MostDetailedMip = 0;
    desc.Texture2D.MipLevels = texture->desc.MipLevels;
    if (pDesc != nullptr) {
        if (pDesc->ViewDimension != D3D11_SRV_DIMENSION_TEXTURE2D ||
            (pDesc->Format != DXGI_FORMAT_UNKNOWN && pDesc->Format != texture->desc.Format)) {
            return E_INVALIDARG;
        }
        const UINT levels = pDesc->Texture2D.MipLevels == 0xffffffffu
                                ? texture->desc.MipLevels - std::min(pDesc->Texture2D.MostDetailedMip,
                                                                     texture->desc.MipLevels)
                                : pDesc->Texture2D.MipLevels;
        if (pDesc->Texture2D.MostDetailedMip != 0 || levels != texture->desc.MipLevels) {
            return pDesc->Texture2D.MostDetailedMip < texture->desc.MipLevels && levels > 0 &&
                           pDesc->Texture2D.MostDetailedMip + levels <= texture->desc.MipLevels
                       ? E_NOTIMPL
                       : E_INVALIDARG;
        }
    }
    return handOut(new ShaderResourceView(texture, desc), ppSRView);
}

HRESULT Device::CreateRenderTargetView(ID3D11Resource* pResource, const D3D11_RENDER_TARGET_VIEW_DESC* pDesc,
                                       ID3D11RenderTargetView** ppRTView)
{
    if (ppRTView != nullptr) {
        *ppRTView = nullptr;
    }
    Texture2D* texture = viewedTexture(*this, pResource);
    if (texture == nullptr || (texture->desc.BindFlags & D3D11_BIND_RENDER_TARGET) == 0) {
        return E_INVALIDARG;
    }
    D3D11_RENDER_TARGET_VIEW_DESC desc{};
    desc.Format = texture->desc.Format;
    desc.ViewDimension = D3D11_RTV_DIMENSION_TEXTURE2D;
    desc.Texture2D.MipSlice = 0;
    if (pDesc != nullptr) {
        if (pDesc->ViewDimension != D3D11_RTV_DIMENSION_TEXTURE2D ||
            (pDesc->Format != DXGI_FORMAT_UNKNOWN && pDesc->Format != texture->desc.Format) ||
            pDesc->Texture2D.MipSlice >= texture->desc.MipLevels) {
            return E_INVALIDARG;
        }
        desc.Texture2D.MipSlice = pDesc->Texture2D.MipSlice;
    }
    return handOut(new RenderTargetView(texture, desc), ppRTView);
}

HRESULT Device::CreateDepthStencilView(ID3D11Resource* pResource, const D3D11_DEPTH_STENCIL_VIEW_DESC* pDesc,
                                       ID3D11DepthStencilView** ppDepthStencilView)
{
    if (ppDepthStencilView != nullptr) {
        *ppDepthStencilView = nullptr;
    }
    Texture2D* texture = viewedTexture(*this, pResource);
    if (texture == nullptr || (texture->desc.BindFlags & D3D11_BIND_DEPTH_STENCIL) == 0) {
        return E_INVALIDARG;
    }
    D3D11_DEPTH_STENCIL_VIEW_DESC desc{};
    desc.Format = texture->desc.Format;
    desc.ViewDimension = D3D11_DSV_DIMENSION_TEXTURE2D;
    desc.Flags = 0;
    desc.Texture2D.MipSlice = 0;
    if (pDesc != nullptr) {
        if (pDesc->ViewDimension != D3D11_DSV_DIMENSION_TEXTURE2D ||
            (pDesc->Format != DXGI_FORMAT_UNKNOWN && pDesc->Format != texture->desc.Format)) {
            return E_INVALIDARG;
        }
        if (pDesc->Flags != 0 || pDesc->Texture2D.MipSlice != 0) {
            return pDesc->Texture2D.MipSlice < texture->desc.MipLevels ? E_NOTIMPL : E_INVALIDARG;
        }
    }
    return handOut(new DepthStencilView(texture, desc), ppDepthStencilView);
}

HRESULT Device::CreateInputLayout(const D3D11_INPUT_ELEMENT_DESC* pInputElementDescs, UINT NumElements,
                                  const void* pShaderBytecodeWithInputSignature, SIZE_T BytecodeLength,
                                  ID3D11InputLayout** ppInputLayout)
{
    if (ppInputLayout != nullptr) {
        *ppInputLayout = nullptr;
    }
    constexpr UINT kMaxElements = 32;
    ShaderBindings signature;
    if ((NumElements > 0 && pInputElementDescs == nullptr) || NumElements > kMaxElements ||
        !parseBindings(pShaderBytecodeWithInputSignature, BytecodeLength, signature)) {
        return E_INVALIDARG;
    }
    std::vector<InputLayout::Element> elements;
    std::array<UINT, D3D11_IA_VERTEX_INPUT_RESOURCE_SLOT_COUNT> nextOffset{};
    for (UINT i = 0; i < NumElements; ++i) {
        const D3D11_INPUT_ELEMENT_DESC& e = pInputElementDescs[i];
        const UINT size = vertexFormatSize(e.Format);
        if (e.SemanticName == nullptr || e.SemanticName[0] == '\0' || size == 0 ||
            e.InputSlot >= D3D11_IA_VERTEX_INPUT_RESOURCE_SLOT_COUNT) {
            return E_INVALIDARG;
        }
        if (e.InputSlotClass != D3D11_INPUT_PER_VERTEX_DATA) {
            return E_NOTIMPL;
        }
        const UINT offset = e.AlignedByteOffset == D3D11_APPEND_ALIGNED_ELEMENT ? nextOffset[e.InputSlot]
                                                                                : e.AlignedByteOffset;
        if (offset % 4 != 0 || offset > 2048) {
            return E_INVALIDARG;
        }
        for (const auto& other : elements) {
            if (other.index == e.SemanticIndex && strcasecmp(other.semantic.c_str(), e.SemanticName) == 0) {
                return E_INVALIDARG;  // each semantic once
            }
        }
        nextOffset[e.InputSlot] = offset + size;
        elements.push_back({e.SemanticName, e.SemanticIndex, e.Format, e.InputSlot, offset});
    }
    // Every input the vertex shader declares must be fed by the layout.
    for (const auto& input : signature.inputs) {
        bool fed = false;
        for (const auto& element : elements) {
            fed = fed || (element.index == input.index && strcasecmp(element.semantic.c_str(), input.semantic.c_str()) == 0);
        }
        if (!fed) {
            return E_INVALIDARG;
        }
    }
    return handOut(new InputLayout(std::move(elements)), ppInputLayout);
}

HRESULT Device::CreateVertexShader(const void* pShaderBytecode, SIZE_T BytecodeLength, ID3D11ClassLinkage* pClassLinkage,
                                   ID3D11VertexShader** ppVertexShader)
{
    if (ppVertexShader != nullptr) {
        *ppVertexShader = nullptr;
    }
    if (pClassLinkage != nullptr) {
        return E_NOTIMPL;
    }
    CompiledShader compiled;
    if (const HRESULT result = compileShader(*gl_, Stage::Vertex, pShaderBytecode, BytecodeLength, compiled);
        FAILED(result)) {
        return result;
    }
    return handOut(new VertexShader(gl_, std::move(compiled)), ppVertexShader);
}

HRESULT Device::CreatePixelShader(const void* pShaderBytecode, SIZE_T BytecodeLength, ID3D11ClassLinkage* pClassLinkage,
                                  ID3D11PixelShader** ppPixelShader)
{
    if (ppPixelShader != nullptr) {
        *ppPixelShader = nullptr;
    }
    if (pClassLinkage != nullptr) {
        return E_NOTIMPL;
    }
    CompiledShader compiled;
    if (const HRESULT result = compileShader(*gl_, Stage::Pixel, pShaderBytecode, BytecodeLength, compiled);
        FAILED(result)) {
        return result;
    }
    return handOut(new PixelShader(gl_, std::move(compiled)), ppPixelShader);
}

HRESULT Device::CreateBlendState(const D3D11_BLEND_DESC* pBlendStateDesc, ID3D11BlendState** ppBlendState)
{
    if (ppBlendState != nullptr) {
        *ppBlendState = nullptr;
    }
    if (pBlendStateDesc == nullptr) {
        return E_INVALIDARG;
    }
    const UINT targets = pBlendStateDesc->IndependentBlendEnable ? D3D11_SIMULTANEOUS_RENDER_TARGET_COUNT : 1;
    for (UINT i = 0; i < targets; ++i) {
        const D3D11_RENDER_TARGET_BLEND_DESC& rt = pBlendStateDesc->RenderTarget[i];
        if ((rt.RenderTargetWriteMask & ~D3D11_COLOR_WRITE_ENABLE_ALL) != 0) {
            return E_INVALIDARG;
        }
        if (!rt.BlendEnable) {
            continue;
        }
        const auto validOp = [](UINT op) { return op >= D3D11_BLEND_OP_ADD && op <= D3D11_BLEND_OP_MAX; };
        if (!validBlend(rt.SrcBlend) || !validBlend(rt.DestBlend) || !validBlend(rt.SrcBlendAlpha) ||
            !validBlend(rt.DestBlendAlpha) || !validOp(rt.BlendOp) || !validOp(rt.BlendOpAlpha) ||
            colourOnlyBlend(rt.SrcBlendAlpha) || colourOnlyBlend(rt.DestBlendAlpha)) {
            return E_INVALIDARG;
        }
        if (dualSource(rt.SrcBlend) || dualSource(rt.DestBlend) || dualSource(rt.SrcBlendAlpha) ||
            dualSource(rt.DestBlendAlpha)) {
            return E_NOTIMPL;
        }
    }
    return handOut(new BlendState(*pBlendStateDesc), ppBlendState);
}

HRESULT Device::CreateDepthStencilState(const D3D11_DEPTH_STENCIL_DESC* pDepthStencilDesc,
                                        ID3D11DepthStencilState** ppDepthStencilState)
{
    if (ppDepthStencilState != nullptr) {
        *ppDepthStencilState = nullptr;
    }
    if (pDepthStencilDesc == nullptr) {
        return E_INVALIDARG;
    }
    const D3D11_DEPTH_STENCIL_DESC& desc = *pDepthStencilDesc;
    // Stencil faces are only checked when stencil testing is on: a zero-filled face with
    // stencil off is accepted.
    if (desc.DepthWriteMask > D3D11_DEPTH_WRITE_MASK_ALL || !validComparison(desc.DepthFunc) ||
        (desc.StencilEnable && (!validStencilFace(desc.FrontFace) || !validStencilFace(desc.BackFace)))) {
        return E_INVALIDARG;
    }
    return handOut(new DepthStencilState(desc), ppDepthStencilState);
}

HRESULT Device::CreateRasterizerState(const D3D11_RASTERIZER_DESC* pRasterizerDesc,
                                      ID3D11RasterizerState** ppRasterizerState)
{
    if (ppRasterizerState != nullptr) {
        *ppRasterizerState = nullptr;
    }
    if (pRasterizerDesc == nullptr) {
        return E_INVALIDARG;
    }
    const D3D11_RASTERIZER_DESC& desc = *pRasterizerDesc;
    if ((desc.FillMode != D3D11_FILL_SOLID && desc.FillMode != D3D11_FILL_WIREFRAME) ||
        desc.CullMode < D3D11_CULL_NONE || desc.CullMode > D3D11_CULL_BACK || std::isnan(desc.DepthBiasClamp) ||
        std::isnan(desc.SlopeScaledDepthBias)) {
        return E_INVALIDARG;
    }
    if ((desc.FillMode == D3D11_FILL_WIREFRAME && gl_->gles) || desc.DepthBiasClamp != 0.0f) {
        return E_NOTIMPL;
    }
    return handOut(new RasterizerState(desc), ppRasterizerState);
}

HRESULT Device::CreateSamplerState(const D3D11_SAMPLER_DESC* pSamplerDesc, ID3D11SamplerState** ppSamplerState)
{
    if (ppSamplerState != nullptr) {
        *ppSamplerState = nullptr;
    }
    if (pSamplerDesc == nullptr) {
        return E_INVALIDARG;
    }
    const D3D11_SAMPLER_DESC& desc = *pSamplerDesc;
    const auto validAddress = [](UINT mode) {
        return mode >= D3D11_TEXTURE_ADDRESS_WRAP && mode <= D3D11_TEXTURE_ADDRESS_MIRROR_ONCE;
    };
    const bool comparison = (desc.Filter & 0x80) != 0;
    if (!validFilter(desc.Filter) || !validAddress(desc.AddressU) || !validAddress(desc.AddressV) ||
        !validAddress(desc.AddressW) || desc.MaxAnisotropy > D3D11_MAX_MAXANISOTROPY ||
        (comparison && !validComparison(desc.ComparisonFunc)) || std::isnan(desc.MinLOD) ||
        std::isnan(desc.MaxLOD) || !(desc.MipLODBias >= -16.0f && desc.MipLODBias <= 15.99f)) {
        return E_INVALIDARG;
    }
    if (desc.AddressU == D3D11_TEXTURE_ADDRESS_MIRROR_ONCE || desc.AddressV == D3D11_TEXTURE_ADDRESS_MIRROR_ONCE ||
        desc.AddressW == D3D11_TEXTURE_ADDRESS_MIRROR_ONCE) {
        return E_NOTIMPL;
    }
    gl_->makeCurrent();
    return handOut(new SamplerState(gl_, desc), ppSamplerState);
}

namespace {

HRESULT handOutDevice(std::shared_ptr<GLShared> gl, ID3D11Device** ppDevice, ID3D11DeviceContext** ppContext)
{
    auto* device = new Device(std::move(gl));
    if (ppContext != nullptr) {
        device->GetImmediateContext(ppContext);
    }
    if (ppDevice != nullptr) {
        *ppDevice = device;
    } else {
        device->Release();
    }
    return S_OK;
}

}  // namespace

}  // namespace d3d11gl

HRESULT D3D11CreateDeviceOnSurfacelessEGL(D3D11_GL_API api, ID3D11Device** ppDevice,
                                          ID3D11DeviceContext** ppImmediateContext)
{
    if (ppDevice != nullptr) {
        *ppDevice = nullptr;
    }
    if (ppImmediateContext != nullptr) {
        *ppImmediateContext = nullptr;
    }
    if (api != D3D11_GL_API_OPENGL_CORE && api != D3D11_GL_API_OPENGL_ES) {
        return E_INVALIDARG;
    }
    HRESULT result = E_FAIL;
    auto gl = d3d11gl::GLShared::createSurfaceless(api, result);
    if (!gl) {
        return result;
    }
    return d3d11gl::handOutDevice(std::move(gl), ppDevice, ppImmediateContext);
}

HRESULT D3D11CreateDeviceOnCurrentGLContext(ID3D11Device** ppDevice, ID3D11DeviceContext** ppImmediateContext)
{
    if (ppDevice != nullptr) {
        *ppDevice = nullptr;
    }
    if (ppImmediateContext != nullptr) {
        *ppImmediateContext = nullptr;
    }
    HRESULT result = E_FAIL;
    auto gl = d3d11gl::GLShared::adoptCurrent(result);
    if (!gl) {
        return result;
    }
    return d3d11gl::handOutDevice(std::move(gl), ppDevice, ppImmediateContext);
}

HRESULT D3D11CreateTexture2DOnGLTexture(ID3D11Device* pDevice, UINT texture, const D3D11_TEXTURE2D_DESC* pDesc,
                                        ID3D11Texture2D** ppTexture2D)
{
    if (ppTexture2D != nullptr) {
        *ppTexture2D = nullptr;
    }
    if (pDevice == nullptr || pDesc == nullptr || texture == 0) {
        return E_INVALIDARG;
    }
    D3D11_TEXTURE2D_DESC desc = *pDesc;
    const d3d11gl::FormatInfo* format = d3d11gl::textureFormat(desc.Format);
    constexpr UINT kBinds = D3D11_BIND_SHADER_RESOURCE | D3D11_BIND_RENDER_TARGET;
    if (format == nullptr || format->depth || desc.Width == 0 || desc.Height == 0 ||
        desc.Width > D3D11_REQ_TEXTURE2D_U_OR_V_DIMENSION || desc.Height > D3D11_REQ_TEXTURE2D_U_OR_V_DIMENSION ||
        desc.ArraySize != 1 || desc.SampleDesc.Count != 1 || desc.SampleDesc.Quality != 0 || desc.MiscFlags != 0 ||
        desc.Usage != D3D11_USAGE_DEFAULT || desc.CPUAccessFlags != 0 || desc.BindFlags == 0 ||
        (desc.BindFlags & ~kBinds) != 0) {
        return E_INVALIDARG;
    }
    const UINT chain = d3d11gl::fullMipChain(desc.Width, desc.Height);
    if (desc.MipLevels == 0) {
        desc.MipLevels = chain;
    }
    if (desc.MipLevels > chain) {
        return E_INVALIDARG;
    }
    auto* device = static_cast<d3d11gl::Device*>(pDevice);
    device->gl().makeCurrent();
    if (glIsTexture(texture) == GL_FALSE) {
        return E_INVALIDARG;
    }
    return d3d11gl::handOut(new d3d11gl::Texture2D(device->glShared(), desc, texture), ppTexture2D);
}

UINT D3D11GetLiveObjectCount()
{
    return d3d11gl::g_liveObjects.load();
}

UINT D3D11GetGLTextureName(ID3D11Texture2D* pTexture)
{
    if (pTexture == nullptr) {
        return 0;
    }
    // Whoever asks reads the texture through GL.
    auto* texture = static_cast<d3d11gl::Texture2D*>(pTexture);
    texture->applyPendingClear();
    return texture->name;
}

void D3D11ApplyPendingClears(ID3D11DeviceContext* pContext)
{
    if (pContext != nullptr && pContext->GetType() == D3D11_DEVICE_CONTEXT_IMMEDIATE) {
        static_cast<d3d11gl::DeviceContext*>(pContext)->applyPendingClears();
    }
}

HRESULT D3D11CreateRenderTargetViewOnGLFramebuffer(ID3D11Device* pDevice, UINT framebuffer, UINT width,
                                                   UINT height, ID3D11RenderTargetView** ppRTView)
{
    if (ppRTView != nullptr) {
        *ppRTView = nullptr;
    }
    if (pDevice == nullptr || width == 0 || height == 0) {
        return E_INVALIDARG;
    }
    auto* device = static_cast<d3d11gl::Device*>(pDevice);
    return d3d11gl::handOut(new d3d11gl::RenderTargetView(device->glShared(), framebuffer, width, height), ppRTView);
}

UINT D3D11GetCallCount(ID3D11DeviceContext* pContext, D3D11_CONTEXT_CALL call)
{
    if (pContext == nullptr || call >= D3D11_CALL_COUNT || pContext->GetType() != D3D11_DEVICE_CONTEXT_IMMEDIATE) {
        return 0;
    }
    return static_cast<d3d11gl::DeviceContext*>(pContext)->callCount(call);
}

void D3D11ResetCallCounts(ID3D11DeviceContext* pContext)
{
    if (pContext != nullptr && pContext->GetType() == D3D11_DEVICE_CONTEXT_IMMEDIATE) {
        static_cast<d3d11gl::DeviceContext*>(pContext)->resetCallCounts();
    }
}
