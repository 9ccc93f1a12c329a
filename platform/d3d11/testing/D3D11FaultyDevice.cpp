#include "d3d11/testing/D3D11FaultyDevice.h"

namespace d3d11test {

FaultyDevice::FaultyDevice(ID3D11Device* real) : real_(real)
{
    real_->AddRef();
}

FaultyDevice::~FaultyDevice()
{
    real_->Release();
}

void FaultyDevice::failCall(D3D11Creation kind, int nth)
{
    const auto k = static_cast<size_t>(kind);
    failAt_[k] = nth > 0 ? calls_[k] + nth : 0;
}

void FaultyDevice::failEvery(D3D11Creation kind)
{
    failAt_[static_cast<size_t>(kind)] = -1;
}

template <class T>
bool FaultyDevice::fails(D3D11Creation kind, T** out)
{
    const auto k = static_cast<size_t>(kind);
    const int call = ++calls_[k];
    if (failAt_[k] == -1 || failAt_[k] == call) {
        if (out != nullptr) {
            *out = nullptr;
        }
        return true;
    }
    return false;
}

HRESULT FaultyDevice::CreateBuffer(const D3D11_BUFFER_DESC* pDesc, const D3D11_SUBRESOURCE_DATA* pInitialData,
                                   ID3D11Buffer** ppBuffer)
{
    return fails(D3D11Creation::Buffer, ppBuffer) ? E_OUTOFMEMORY : real_->CreateBuffer(pDesc, pInitialData, ppBuffer);
}

HRESULT FaultyDevice::CreateTexture2D(const D3D11_TEXTURE2D_DESC* pDesc, const D3D11_SUBRESOURCE_DATA* pInitialData,
                                      ID3D11Texture2D** ppTexture2D)
{
    return fails(D3D11Creation::Texture2D, ppTexture2D) ? E_OUTOFMEMORY
                                                       : real_->CreateTexture2D(pDesc, pInitialData, ppTexture2D);
}

HRESULT FaultyDevice::CreateShaderResourceView(ID3D11Resource* pResource, const D3D11_SHADER_RESOURCE_VIEW_DESC* pDesc,
                                               ID3D11ShaderResourceView** ppSRView)
{
    return fails(D3D11Creation::ShaderResourceView, ppSRView)
               ? E_OUTOFMEMORY
               : real_->CreateShaderResourceView(pResource, pDesc, ppSRView);
}

HRESULT FaultyDevice::CreateRenderTargetView(ID3D11Resource* pResource, const D3D11_RENDER_TARGET_VIEW_DESC* pDesc,
                                             ID3D11RenderTargetView** ppRTView)
{
    return fails(D3D11Creation::RenderTargetView, ppRTView) ? E_OUTOFMEMORY
                                                           : real_->CreateRenderTargetView(pResource, pDesc, ppRTView);
}

HRESULT FaultyDevice::CreateDepthStencilView(ID3D11Resource* pResource, const D3D11_DEPTH_STENCIL_VIEW_DESC* pDesc,
                                             ID3D11DepthStencilView** ppDepthStencilView)
{
    return fails(D3D11Creation::DepthStencilView, ppDepthStencilView)
               ? E_OUTOFMEMORY
               : real_->CreateDepthStencilView(pResource, pDesc, ppDepthStencilView);
}

HRESULT FaultyDevice::CreateInputLayout(const D3D11_INPUT_ELEMENT_DESC* pInputElementDescs, UINT NumElements,
                                        const void* pShaderBytecodeWithInputSignature, SIZE_T BytecodeLength,
                                        ID3D11InputLayout** ppInputLayout)
{
    return fails(D3D11Creation::InputLayout, ppInputLayout)
               ? E_OUTOFMEMORY
               : real_->CreateInputLayout(pInputElementDescs, NumElements, pShaderBytecodeWithInputSignature,
                                          BytecodeLength, ppInputLayout);
}

HRESULT FaultyDevice::CreateVertexShader(const void* pShaderBytecode, SIZE_T BytecodeLength,
                                         ID3D11ClassLinkage* pClassLinkage, ID3D11VertexShader** ppVertexShader)
{
    return fails(D3D11Creation::VertexShader, ppVertexShader)
               ? E_OUTOFMEMORY
               : real_->CreateVertexShader(pShaderBytecode, BytecodeLength, pClassLinkage, ppVertexShader);
}

HRESULT FaultyDevice::CreatePixelShader(const void* pShaderBytecode, SIZE_T BytecodeLength,
                                        ID3D11ClassLinkage* pClassLinkage, ID3D11PixelShader** ppPixelShader)
{
    return fails(D3D11Creation::PixelShader, ppPixelShader)
               ? E_OUTOFMEMORY
               : real_->CreatePixelShader(pShaderBytecode, BytecodeLength, pClassLinkage, ppPixelShader);
}

HRESULT FaultyDevice::CreateBlendState(const D3D11_BLEND_DESC* pBlendStateDesc, ID3D11BlendState** ppBlendState)
{
    return fails(D3D11Creation::BlendState, ppBlendState) ? E_OUTOFMEMORY
                                                         : real_->CreateBlendState(pBlendStateDesc, ppBlendState);
}

HRESULT FaultyDevice::CreateDepthStencilState(const D3D11_DEPTH_STENCIL_DESC* pDepthStencilDesc,
                                              ID3D11DepthStencilState** ppDepthStencilState)
{
    return fails(D3D11Creation::DepthStencilState, ppDepthStencilState)
               ? E_OUTOFMEMORY
               : real_->CreateDepthStencilState(pDepthStencilDesc, ppDepthStencilState);
}

HRESULT FaultyDevice::CreateRasterizerState(const D3D11_RASTERIZER_DESC* pRasterizerDesc,
                                            ID3D11RasterizerState** ppRasterizerState)
{
    return fails(D3D11Creation::RasterizerState, ppRasterizerState)
               ? E_OUTOFMEMORY
               : real_->CreateRasterizerState(pRasterizerDesc, ppRasterizerState);
}

HRESULT FaultyDevice::CreateSamplerState(const D3D11_SAMPLER_DESC* pSamplerDesc, ID3D11SamplerState** ppSamplerState)
{
    return fails(D3D11Creation::SamplerState, ppSamplerState) ? E_OUTOFMEMORY
                                                             : real_->CreateSamplerState(pSamplerDesc, ppSamplerState);
}

void FaultyDevice::GetImmediateContext(ID3D11DeviceContext** ppImmediateContext)
{
    real_->GetImmediateContext(ppImmediateContext);
}

HRESULT FaultyDevice::CreateDeferredContext(UINT ContextFlags, ID3D11DeviceContext** ppDeferredContext)
{
    return real_->CreateDeferredContext(ContextFlags, ppDeferredContext);
}

}  // namespace d3d11test
