#pragma once
// A device that passes every call to a real one but fails chosen creation calls, so the
// failure paths of callers can be tested. Objects it makes belong to the real device and
// are used with the real device's context.

#include "d3d11/D3D11.h"
#include "d3d11/RefCounted.h"

#include <array>

namespace d3d11test {

enum class D3D11Creation {
    Buffer,
    Texture2D,
    ShaderResourceView,
    RenderTargetView,
    DepthStencilView,
    InputLayout,
    VertexShader,
    PixelShader,
    BlendState,
    DepthStencilState,
    RasterizerState,
    SamplerState,
    Count
};

class FaultyDevice final : public d3d11gl::RefCounted<ID3D11Device> {
public:
    // Keeps a reference to the real device.
    explicit FaultyDevice(ID3D11Device* real);

    // The nth call of this kind from now on (1 = the next one) fails; 0 clears the fault.
    void failCall(D3D11Creation kind, int nth);
    // Every call of this kind fails until cleared with failCall(kind, 0).
    void failEvery(D3D11Creation kind);
    // Calls of this kind so far, failed or not.
    int calls(D3D11Creation kind) const { return calls_[static_cast<size_t>(kind)]; }

    HRESULT CreateBuffer(const D3D11_BUFFER_DESC* pDesc, const D3D11_SUBRESOURCE_DATA* pInitialData,
                         ID3D11Buffer** ppBuffer) override;
    HRESULT CreateTexture2D(const D3D11_TEXTURE2D_DESC* pDesc, const D3D11_SUBRESOURCE_DATA* pInitialData,
                            ID3D11Texture2D** ppTexture2D) override;
    HRESULT CreateShaderResourceView(ID3D11Resource* pResource, const D3D11_SHADER_RESOURCE_VIEW_DESC* pDesc,
                                     ID3D11ShaderResourceView** ppSRView) override;
    HRESULT CreateRenderTargetView(ID3D11Resource* pResource, const D3D11_RENDER_TARGET_VIEW_DESC* pDesc,
                                   ID3D11RenderTargetView** ppRTView) override;
    HRESULT CreateDepthStencilView(ID3D11Resource* pResource, const D3D11_DEPTH_STENCIL_VIEW_DESC* pDesc,
                                   ID3D11DepthStencilView** ppDepthStencilView) override;
    HRESULT CreateInputLayout(const D3D11_INPUT_ELEMENT_DESC* pInputElementDescs, UINT NumElements,
                              const void* pShaderBytecodeWithInputSignature, SIZE_T BytecodeLength,
                              ID3D11InputLayout** ppInputLayout) override;
    HRESULT CreateVertexShader(const void* pShaderBytecode, SIZE_T BytecodeLength, ID3D11ClassLinkage* pClassLinkage,
                               ID3D11VertexShader** ppVertexShader) override;
    HRESULT CreatePixelShader(const void* pShaderBytecode, SIZE_T BytecodeLength, ID3D11ClassLinkage* pClassLinkage,
                              ID3D11PixelShader** ppPixelShader) override;
    HRESULT CreateBlendState(const D3D11_BLEND_DESC* pBlendStateDesc, ID3D11BlendState** ppBlendState) override;
    HRESULT CreateDepthStencilState(const D3D11_DEPTH_STENCIL_DESC* pDepthStencilDesc,
                                    ID3D11DepthStencilState** ppDepthStencilState) override;
    HRESULT CreateRasterizerState(const D3D11_RASTERIZER_DESC* pRasterizerDesc,
                                  ID3D11RasterizerState** ppRasterizerState) override;
    HRESULT CreateSamplerState(const D3D11_SAMPLER_DESC* pSamplerDesc, ID3D11SamplerState** ppSamplerState) override;
    void GetImmediateContext(ID3D11DeviceContext** ppImmediateContext) override;
    HRESULT CreateDeferredContext(UINT ContextFlags, ID3D11DeviceContext** ppDeferredContext) override;

private:
    ~FaultyDevice() override;
    // Counts the call; true when it is to fail, with the out pointer cleared.
    template <class T>
    bool fails(D3D11Creation kind, T** out);

    ID3D11Device* real_;
    std::array<int, static_cast<size_t>(D3D11Creation::Count)> calls_{};
    std::array<int, static_cast<size_t>(D3D11Creation::Count)> failAt_{};  // call number; -1 every call
};

}  // namespace d3d11test
