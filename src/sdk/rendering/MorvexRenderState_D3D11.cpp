#include "sdk/rendering/MorvexRenderState_D3D11.h"

#include <cstring>

namespace Vexalo::Morvex::Framework::Rendering {

namespace {

template <typename T>
void releaseAll(mvxVector<T*>& states)
{
    for (int i = 0; i < states.Count(); ++i) {
        if (states[i]) {
            states[i]->Release();
            states[i] = nullptr;
        }
    }
    states.ReleaseAll();
}

template <typename T>
void releaseOrigin(mvxVector<T*>& states)
{
    if (states.Count() > 0 && states[0]) {
        states[0]->Release();
        states[0] = nullptr;
    }
}

// Negative indices compare as huge unsigned values, so one test covers both ends.
template <typename T>
bool inList(const mvxVector<T*>& states, std::int32_t index)
{
    return static_cast<std::uint32_t>(index) < static_cast<std::uint32_t>(states.Count());
}

D3D11_BLEND_DESC blendDesc(D3D11_BLEND colorSource, D3D11_BLEND colorDestination, D3D11_BLEND alphaSource,
                           D3D11_BLEND alphaDestination)
{
    D3D11_BLEND_DESC desc{};
    desc.AlphaToCoverageEnable = FALSE;
    desc.IndependentBlendEnable = FALSE;
    D3D11_RENDER_TARGET_BLEND_DESC& target = desc.RenderTarget[0];
    target.BlendEnable = TRUE;
    target.SrcBlend = colorSource;
    target.DestBlend = colorDestination;
    target.BlendOp = D3D11_BLEND_OP_ADD;
    target.SrcBlendAlpha = alphaSource;
    target.DestBlendAlpha = alphaDestination;
    target.BlendOpAlpha = D3D11_BLEND_OP_ADD;
    target.RenderTargetWriteMask = D3D11_COLOR_WRITE_ENABLE_ALL;
    return desc;
}

D3D11_SAMPLER_DESC samplerDesc(D3D11_FILTER filter, UINT maxAnisotropy)
{
    D3D11_SAMPLER_DESC desc{};
    desc.Filter = filter;
    desc.AddressU = D3D11_TEXTURE_ADDRESS_WRAP;
    desc.AddressV = D3D11_TEXTURE_ADDRESS_WRAP;
    desc.AddressW = D3D11_TEXTURE_ADDRESS_WRAP;
    desc.MipLODBias = 0.0f;
    desc.MaxAnisotropy = maxAnisotropy;
    desc.ComparisonFunc = D3D11_COMPARISON_NEVER;
    desc.MinLOD = -D3D11_FLOAT32_MAX;
    desc.MaxLOD = D3D11_FLOAT32_MAX;
    return desc;
}

} // namespace

MorvexRenderState_D3D11::MorvexRenderState_D3D11(ID3D11Device* device)
{
    Create(device);
}

MorvexRenderState_D3D11::~MorvexRenderState_D3D11()
{
    _saved.ReleaseAll();
    releaseAll(_samplerStates);
    releaseAll(_depthStencilStates);
    releaseAll(_rasterizerStates);
    releaseAll(_blendStates);
}

void MorvexRenderState_D3D11::Create(ID3D11Device* device)
{
    if (!device)
        return;

    // Entry 0 of every list holds the application's state while a frame runs.
    _blendStates.Append(nullptr);
    const D3D11_BLEND_DESC blends[] = {
        blendDesc(D3D11_BLEND_ZERO, D3D11_BLEND_ZERO, D3D11_BLEND_ZERO, D3D11_BLEND_ZERO),
        blendDesc(D3D11_BLEND_ONE, D3D11_BLEND_INV_SRC_ALPHA, D3D11_BLEND_ONE, D3D11_BLEND_INV_SRC_ALPHA),
        blendDesc(D3D11_BLEND_ONE, D3D11_BLEND_ONE, D3D11_BLEND_ZERO, D3D11_BLEND_ONE),
        blendDesc(D3D11_BLEND_DEST_COLOR, D3D11_BLEND_INV_SRC_ALPHA, D3D11_BLEND_ZERO, D3D11_BLEND_ONE),
        blendDesc(D3D11_BLEND_ONE, D3D11_BLEND_ZERO, D3D11_BLEND_ONE, D3D11_BLEND_ZERO),
        blendDesc(D3D11_BLEND_ZERO, D3D11_BLEND_INV_SRC_COLOR, D3D11_BLEND_ZERO, D3D11_BLEND_INV_SRC_ALPHA),
        blendDesc(D3D11_BLEND_ONE, D3D11_BLEND_INV_SRC_ALPHA, D3D11_BLEND_ONE, D3D11_BLEND_INV_SRC_ALPHA),
    };
    for (const D3D11_BLEND_DESC& desc : blends) {
        ID3D11BlendState* state = nullptr;
        device->CreateBlendState(&desc, &state);
        _blendStates.Append(state);
    }

    _rasterizerStates.Append(nullptr);
    for (const BOOL scissor : {FALSE, TRUE}) {
        for (const D3D11_CULL_MODE cull : {D3D11_CULL_NONE, D3D11_CULL_BACK}) {
            D3D11_RASTERIZER_DESC desc{};
            desc.FillMode = D3D11_FILL_SOLID;
            desc.CullMode = cull;
            desc.FrontCounterClockwise = TRUE;
            desc.DepthBias = 0;
            desc.DepthBiasClamp = 0.0f;
            desc.SlopeScaledDepthBias = 0.0f;
            desc.DepthClipEnable = FALSE;
            desc.ScissorEnable = scissor;
            desc.MultisampleEnable = FALSE;
            desc.AntialiasedLineEnable = FALSE;
            ID3D11RasterizerState* state = nullptr;
            device->CreateRasterizerState(&desc, &state);
            _rasterizerStates.Append(state);
        }
    }

    _depthStencilStates.Append(nullptr);
    for (const BOOL depthTest : {FALSE, TRUE}) {
        D3D11_DEPTH_STENCIL_DESC desc{};
        desc.DepthEnable = depthTest;
        desc.DepthWriteMask = D3D11_DEPTH_WRITE_MASK_ALL;
        desc.DepthFunc = D3D11_COMPARISON_LESS;
        desc.StencilEnable = FALSE;
        desc.StencilReadMask = 0;
        desc.StencilWriteMask = 0;
        ID3D11DepthStencilState* state = nullptr;
        device->CreateDepthStencilState(&desc, &state);
        _depthStencilStates.Append(state);
    }

    _samplerStates.Append(nullptr);
    const D3D11_SAMPLER_DESC samplers[] = {
        samplerDesc(D3D11_FILTER_MIN_MAG_MIP_LINEAR, 0),
        samplerDesc(D3D11_FILTER_MIN_MAG_MIP_POINT, 0),
        samplerDesc(D3D11_FILTER_ANISOTROPIC, 2),
    };
    for (const D3D11_SAMPLER_DESC& desc : samplers) {
        ID3D11SamplerState* state = nullptr;
        device->CreateSamplerState(&desc, &state);
        _samplerStates.Append(state);
    }
}

bool MorvexRenderState_D3D11::HasScissorStates() const
{
    return _rasterizerStates.Count() > Cull_BackScissor && _rasterizerStates[Cull_NoneScissor] &&
           _rasterizerStates[Cull_BackScissor];
}

ID3D11SamplerState* MorvexRenderState_D3D11::GetSamplerState(std::int32_t index) const
{
    return inList(_samplerStates, index) ? _samplerStates[index] : nullptr;
}

void MorvexRenderState_D3D11::StartFrame(ID3D11DeviceContext* context)
{
    ResetState();
    if (!context || _blendStates.Count() == 0)
        return;

    // The reads hand out references, which entry 0 keeps until EndFrame.
    float factor[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    UINT mask = 0xFFFFFFFFu;
    releaseOrigin(_blendStates);
    context->OMGetBlendState(&_blendStates[Blend_Origin], factor, &mask);
    SetBlend(context, Blend_Origin, factor, mask, true);

    releaseOrigin(_rasterizerStates);
    context->RSGetState(&_rasterizerStates[Cull_Origin]);
    SetCullMode(context, Cull_Origin, true);

    UINT stencilReference = 0;
    releaseOrigin(_depthStencilStates);
    context->OMGetDepthStencilState(&_depthStencilStates[Depth_Origin], &stencilReference);
    SetZEnable(context, Depth_Origin, stencilReference, true);

    releaseOrigin(_samplerStates);
    context->PSGetSamplers(0, 1, &_samplerStates[Sampler_Origin]);
    SetSampler(context, Sampler_Origin, 1.0f, nullptr);

    UINT viewportCount = 1;
    D3D11_VIEWPORT viewport{};
    context->RSGetViewports(&viewportCount, &viewport);
    SetViewport(context, viewport.TopLeftX, viewport.TopLeftY, viewport.Width, viewport.Height, viewport.MinDepth,
                viewport.MaxDepth, true);

    Save();
}

void MorvexRenderState_D3D11::Save()
{
    _saved.Append(_current);
}

void MorvexRenderState_D3D11::Restore(ID3D11DeviceContext* context)
{
    const int count = _saved.Count();
    if (count == 0)
        return;

    // Each kind comes back from the newest saved record that had it applied.
    bool blendDone = false, cullDone = false, viewportDone = false, depthDone = false, samplerDone = false;
    for (int i = count - 1; i >= 0; --i) {
        const Stored stored = _saved[i];
        if (!blendDone && stored.blendSet) {
            SetBlend(context, stored.blendIndex, stored.blendFactor, stored.blendMask, true);
            blendDone = true;
        }
        if (!cullDone && stored.cullSet) {
            SetCullMode(context, stored.cullIndex, true);
            cullDone = true;
        }
        if (!viewportDone && stored.viewportSet) {
            SetViewport(context, stored.viewportX, stored.viewportY, stored.viewportWidth, stored.viewportHeight,
                        stored.viewportMinZ, stored.viewportMaxZ, true);
            viewportDone = true;
        }
        if (!depthDone && stored.depthSet) {
            SetZEnable(context, stored.depthIndex, stored.stencilReference, true);
            depthDone = true;
        }
        if (!samplerDone && stored.samplerSet) {
            SetSampler(context, stored.samplerIndex, 1.0f, nullptr);
            samplerDone = true;
        }
    }

    _current = _saved[count - 1];
    // The stack keeps its room, so the next frame saves without allocating.
    _saved.ResizeTo(count - 1);
}

void MorvexRenderState_D3D11::EndFrame(ID3D11DeviceContext* context)
{
    for (int i = _saved.Count(); i > 0; --i)
        Restore(context);
    releaseOrigin(_samplerStates);
    releaseOrigin(_depthStencilStates);
    releaseOrigin(_rasterizerStates);
    releaseOrigin(_blendStates);
}

void MorvexRenderState_D3D11::ResetState()
{
    ForgetCurrentState();
    _saved.ResizeTo(0);
}

void MorvexRenderState_D3D11::ForgetCurrentState()
{
    _current.blendSet = false;
    _current.viewportSet = false;
    _current.depthSet = false;
    _current.cullSet = false;
    _current.samplerSet = false;
}

void MorvexRenderState_D3D11::SetBlend(ID3D11DeviceContext* context, std::int32_t index, const float factor[4],
                                       std::uint32_t mask, bool force)
{
    if (!context || !inList(_blendStates, index))
        return;
    const bool same = _current.blendSet && !force && _current.blendIndex == index &&
                      _current.blendFactor[0] == factor[0] && _current.blendFactor[1] == factor[1] &&
                      _current.blendFactor[2] == factor[2] && _current.blendFactor[3] == factor[3] &&
                      _current.blendMask == mask;
    if (!same)
        context->OMSetBlendState(_blendStates[index], factor, mask);
    _current.blendIndex = index;
    std::memcpy(_current.blendFactor, factor, sizeof _current.blendFactor);
    _current.blendMask = mask;
    _current.blendSet = true;
}

void MorvexRenderState_D3D11::SetCullMode(ID3D11DeviceContext* context, std::int32_t index, bool force)
{
    if (!context || !inList(_rasterizerStates, index))
        return;
    if (!(_current.cullSet && !force && _current.cullIndex == index))
        context->RSSetState(_rasterizerStates[index]);
    _current.cullIndex = index;
    _current.cullSet = true;
}

void MorvexRenderState_D3D11::SetViewport(ID3D11DeviceContext* context, float left, float top, float width,
                                          float height, float minZ, float maxZ, bool force)
{
    if (!context)
        return;
    const bool same = _current.viewportSet && !force && _current.viewportX == left && _current.viewportY == top &&
                      _current.viewportWidth == width && _current.viewportHeight == height &&
                      _current.viewportMinZ == minZ && _current.viewportMaxZ == maxZ;
    if (!same) {
        const D3D11_VIEWPORT viewport{left, top, width, height, minZ, maxZ};
        context->RSSetViewports(1, &viewport);
    }
    _current.viewportX = left;
    _current.viewportY = top;
    _current.viewportWidth = width;
    _current.viewportHeight = height;
    _current.viewportMinZ = minZ;
    _current.viewportMaxZ = maxZ;
    _current.viewportSet = true;
}

void MorvexRenderState_D3D11::SetZEnable(ID3D11DeviceContext* context, std::int32_t index,
                                         std::uint32_t stencilReference, bool force)
{
    if (!context || !inList(_depthStencilStates, index))
        return;
    // The reference is cached but not compared, as only the state object decides.
    if (!(_current.depthSet && !force && _current.depthIndex == index))
        context->OMSetDepthStencilState(_depthStencilStates[index], stencilReference);
    _current.depthIndex = index;
    _current.stencilReference = stencilReference;
    _current.depthSet = true;
}

void MorvexRenderState_D3D11::SetSampler(ID3D11DeviceContext* context, std::int32_t index, float anisotropy,
                                         ID3D11Device* device, bool force)
{
    if (!context || !inList(_samplerStates, index))
        return;

    if (anisotropy > 0.0f && index == Sampler_Anisotropic && device && _samplerStates[index]) {
        D3D11_SAMPLER_DESC desc{};
        _samplerStates[index]->GetDesc(&desc);
        const UINT wanted = static_cast<UINT>(anisotropy);
        if (desc.MaxAnisotropy != wanted) {
            desc.MaxAnisotropy = wanted;
            ID3D11SamplerState* replacement = nullptr;
            device->CreateSamplerState(&desc, &replacement);
            _samplerStates[index]->Release();
            _samplerStates[index] = replacement;
        }
    }

    const bool same =
        _current.samplerSet && !force && _current.samplerIndex == index && _current.anisotropy == anisotropy;
    if (!same) {
        // The mask and backdrop samplers read texel for texel.
        ID3D11SamplerState* const samplers[3] = {_samplerStates[index], _samplerStates[Sampler_Point],
                                                 _samplerStates[Sampler_Point]};
        context->PSSetSamplers(0, 3, samplers);
    }
    _current.samplerIndex = index;
    _current.anisotropy = anisotropy;
    _current.samplerSet = true;
}

} // namespace Vexalo::Morvex::Framework::Rendering
