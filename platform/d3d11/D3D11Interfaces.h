#pragma once
// The Direct3D 11 object interfaces of the subset the renderer uses. Every object is
// reference counted: creation hands out one reference, AddRef adds one, Release drops one
// and destroys the object at zero. Every Get call that hands out an object adds a
// reference that the caller releases.

#include "d3d11/D3D11Types.h"

inline constexpr IID IID_IUnknown{0x7a2d0001u, 0x0001u, 0x0001u, {0x76, 0x69, 0x7a, 0x61, 0x00, 0x00, 0x00, 0x01}};
inline constexpr IID IID_ID3D11DeviceContext{0x7a2d0001u, 0x0001u, 0x0001u,
                                             {0x76, 0x69, 0x7a, 0x61, 0x00, 0x00, 0x01, 0x01}};
inline constexpr IID IID_ID3D11DeviceContext1{0x7a2d0001u, 0x0001u, 0x0001u,
                                              {0x76, 0x69, 0x7a, 0x61, 0x00, 0x00, 0x01, 0x02}};

class IUnknown {
public:
    // Hands out the object as the interface asked for, with a reference added; E_NOINTERFACE
    // (and null) when it has no such interface.
    virtual HRESULT QueryInterface(REFIID riid, void** ppvObject) = 0;
    virtual ULONG AddRef() = 0;
    virtual ULONG Release() = 0;

protected:
    virtual ~IUnknown() = default;
};

class ID3D11DeviceChild : public IUnknown {};

class ID3D11Resource : public ID3D11DeviceChild {
public:
    virtual void GetType(D3D11_RESOURCE_DIMENSION* pResourceDimension) = 0;
};

class ID3D11Buffer : public ID3D11Resource {
public:
    virtual void GetDesc(D3D11_BUFFER_DESC* pDesc) = 0;
};

class ID3D11Texture2D : public ID3D11Resource {
public:
    virtual void GetDesc(D3D11_TEXTURE2D_DESC* pDesc) = 0;
};

class ID3D11View : public ID3D11DeviceChild {
public:
    // Adds a reference to the viewed resource.
    virtual void GetResource(ID3D11Resource** ppResource) = 0;
};

class ID3D11RenderTargetView : public ID3D11View {
public:
    virtual void GetDesc(D3D11_RENDER_TARGET_VIEW_DESC* pDesc) = 0;
};

class ID3D11ShaderResourceView : public ID3D11View {
public:
    virtual void GetDesc(D3D11_SHADER_RESOURCE_VIEW_DESC* pDesc) = 0;
};

class ID3D11DepthStencilView : public ID3D11View {
public:
    virtual void GetDesc(D3D11_DEPTH_STENCIL_VIEW_DESC* pDesc) = 0;
};

class ID3D11VertexShader : public ID3D11DeviceChild {};
class ID3D11PixelShader : public ID3D11DeviceChild {};
class ID3D11InputLayout : public ID3D11DeviceChild {};

// Named only so that the creation and binding calls keep their Direct3D shape; this layer
// has no class linkage, so these are always passed as null.
class ID3D11ClassLinkage : public ID3D11DeviceChild {};
class ID3D11ClassInstance : public ID3D11DeviceChild {};

class ID3D11BlendState : public ID3D11DeviceChild {
public:
    virtual void GetDesc(D3D11_BLEND_DESC* pDesc) = 0;
};

class ID3D11RasterizerState : public ID3D11DeviceChild {
public:
    virtual void GetDesc(D3D11_RASTERIZER_DESC* pDesc) = 0;
};

class ID3D11DepthStencilState : public ID3D11DeviceChild {
public:
    virtual void GetDesc(D3D11_DEPTH_STENCIL_DESC* pDesc) = 0;
};

class ID3D11SamplerState : public ID3D11DeviceChild {
public:
    virtual void GetDesc(D3D11_SAMPLER_DESC* pDesc) = 0;
};

// What a deferred context recorded, for the immediate context to carry out.
class ID3D11CommandList : public ID3D11DeviceChild
{
public:
    virtual UINT GetContextFlags() = 0;
};

class ID3D11DeviceContext;

class ID3D11Device : public IUnknown {
public:
    virtual HRESULT CreateBuffer(const D3D11_BUFFER_DESC* pDesc, const D3D11_SUBRESOURCE_DATA* pInitialData,
                                 ID3D11Buffer** ppBuffer) = 0;
    virtual HRESULT CreateTexture2D(const D3D11_TEXTURE2D_DESC* pDesc, const D3D11_SUBRESOURCE_DATA* pInitialData,
                                    ID3D11Texture2D** ppTexture2D) = 0;
    virtual HRESULT CreateShaderResourceView(ID3D11Resource* pResource, const D3D11_SHADER_RESOURCE_VIEW_DESC* pDesc,
                                             ID3D11ShaderResourceView** ppSRView) = 0;
    virtual HRESULT CreateRenderTargetView(ID3D11Resource* pResource, const D3D11_RENDER_TARGET_VIEW_DESC* pDesc,
                                           ID3D11RenderTargetView** ppRTView) = 0;
    virtual HRESULT CreateDepthStencilView(ID3D11Resource* pResource, const D3D11_DEPTH_STENCIL_VIEW_DESC* pDesc,
                                           ID3D11DepthStencilView** ppDepthStencilView) = 0;
    virtual HRESULT CreateInputLayout(const D3D11_INPUT_ELEMENT_DESC* pInputElementDescs, UINT NumElements,
                                      const void* pShaderBytecodeWithInputSignature, SIZE_T BytecodeLength,
                                      ID3D11InputLayout** ppInputLayout) = 0;
    virtual HRESULT CreateVertexShader(const void* pShaderBytecode, SIZE_T BytecodeLength,
                                       ID3D11ClassLinkage* pClassLinkage, ID3D11VertexShader** ppVertexShader) = 0;
    virtual HRESULT CreatePixelShader(const void* pShaderBytecode, SIZE_T BytecodeLength,
                                      ID3D11ClassLinkage* pClassLinkage, ID3D11PixelShader** ppPixelShader) = 0;
    virtual HRESULT CreateBlendState(const D3D11_BLEND_DESC* pBlendStateDesc, ID3D11BlendState** ppBlendState) = 0;
    virtual HRESULT CreateDepthStencilState(const D3D11_DEPTH_STENCIL_DESC* pDepthStencilDesc,
                                            ID3D11DepthStencilState** ppDepthStencilState) = 0;
    virtual HRESULT CreateRasterizerState(const D3D11_RASTERIZER_DESC* pRasterizerDesc,
                                          ID3D11RasterizerState** ppRasterizerState) = 0;
    virtual HRESULT CreateSamplerState(const D3D11_SAMPLER_DESC* pSamplerDesc,
                                       ID3D11SamplerState** ppSamplerState) = 0;
    // Adds a reference to the immediate context.
    virtual void GetImmediateContext(ID3D11DeviceContext** ppImmediateContext) = 0;
    // A context that records what it is asked to do instead of doing it (flags must be 0).
    virtual HRESULT CreateDeferredContext(UINT ContextFlags, ID3D11DeviceContext** ppDeferredContext) = 0;
};

class ID3D11DeviceContext : public ID3D11DeviceChild {
public:
    // Adds a reference to the device.
    virtual void GetDevice(ID3D11Device** ppDevice) = 0;

    virtual HRESULT Map(ID3D11Resource* pResource, UINT Subresource, D3D11_MAP MapType, UINT MapFlags,
                        D3D11_MAPPED_SUBRESOURCE* pMappedResource) = 0;
    virtual void Unmap(ID3D11Resource* pResource, UINT Subresource) = 0;
    virtual void UpdateSubresource(ID3D11Resource* pDstResource, UINT DstSubresource, const D3D11_BOX* pDstBox,
                                   const void* pSrcData, UINT SrcRowPitch, UINT SrcDepthPitch) = 0;
    virtual void CopyResource(ID3D11Resource* pDstResource, ID3D11Resource* pSrcResource) = 0;
    // Colour textures on the GPU only, level 0 (subresource 0), depth 1.
    virtual void CopySubresourceRegion(ID3D11Resource* pDstResource, UINT DstSubresource, UINT DstX, UINT DstY,
                                       UINT DstZ, ID3D11Resource* pSrcResource, UINT SrcSubresource,
                                       const D3D11_BOX* pSrcBox) = 0;

    virtual void IASetInputLayout(ID3D11InputLayout* pInputLayout) = 0;
    virtual void IAGetInputLayout(ID3D11InputLayout** ppInputLayout) = 0;
    virtual void IASetVertexBuffers(UINT StartSlot, UINT NumBuffers, ID3D11Buffer* const* ppVertexBuffers,
                                    const UINT* pStrides, const UINT* pOffsets) = 0;
    virtual void IAGetVertexBuffers(UINT StartSlot, UINT NumBuffers, ID3D11Buffer** ppVertexBuffers, UINT* pStrides,
                                    UINT* pOffsets) = 0;
    virtual void IASetIndexBuffer(ID3D11Buffer* pIndexBuffer, DXGI_FORMAT Format, UINT Offset) = 0;
    virtual void IAGetIndexBuffer(ID3D11Buffer** pIndexBuffer, DXGI_FORMAT* Format, UINT* Offset) = 0;
    virtual void IASetPrimitiveTopology(D3D11_PRIMITIVE_TOPOLOGY Topology) = 0;
    virtual void IAGetPrimitiveTopology(D3D11_PRIMITIVE_TOPOLOGY* pTopology) = 0;

    virtual void VSSetShader(ID3D11VertexShader* pVertexShader, ID3D11ClassInstance* const* ppClassInstances,
                             UINT NumClassInstances) = 0;
    virtual void VSGetShader(ID3D11VertexShader** ppVertexShader, ID3D11ClassInstance** ppClassInstances,
                             UINT* pNumClassInstances) = 0;
    virtual void VSSetConstantBuffers(UINT StartSlot, UINT NumBuffers, ID3D11Buffer* const* ppConstantBuffers) = 0;
    virtual void VSGetConstantBuffers(UINT StartSlot, UINT NumBuffers, ID3D11Buffer** ppConstantBuffers) = 0;

    virtual void PSSetShader(ID3D11PixelShader* pPixelShader, ID3D11ClassInstance* const* ppClassInstances,
                             UINT NumClassInstances) = 0;
    virtual void PSGetShader(ID3D11PixelShader** ppPixelShader, ID3D11ClassInstance** ppClassInstances,
                             UINT* pNumClassInstances) = 0;
    virtual void PSSetConstantBuffers(UINT StartSlot, UINT NumBuffers, ID3D11Buffer* const* ppConstantBuffers) = 0;
    virtual void PSGetConstantBuffers(UINT StartSlot, UINT NumBuffers, ID3D11Buffer** ppConstantBuffers) = 0;
    virtual void PSSetShaderResources(UINT StartSlot, UINT NumViews,
                                      ID3D11ShaderResourceView* const* ppShaderResourceViews) = 0;
    virtual void PSGetShaderResources(UINT StartSlot, UINT NumViews,
                                      ID3D11ShaderResourceView** ppShaderResourceViews) = 0;
    virtual void PSSetSamplers(UINT StartSlot, UINT NumSamplers, ID3D11SamplerState* const* ppSamplers) = 0;
    virtual void PSGetSamplers(UINT StartSlot, UINT NumSamplers, ID3D11SamplerState** ppSamplers) = 0;

    virtual void RSSetState(ID3D11RasterizerState* pRasterizerState) = 0;
    virtual void RSGetState(ID3D11RasterizerState** ppRasterizerState) = 0;
    virtual void RSSetViewports(UINT NumViewports, const D3D11_VIEWPORT* pViewports) = 0;
    // With pViewports null, *pNumViewports receives the number bound; otherwise the first
    // *pNumViewports entries are filled (unbound ones zeroed).
    virtual void RSGetViewports(UINT* pNumViewports, D3D11_VIEWPORT* pViewports) = 0;
    // Only the first rectangle is used, by a rasterizer state that enables the scissor test.
    virtual void RSSetScissorRects(UINT NumRects, const D3D11_RECT* pRects) = 0;
    // As RSGetViewports.
    virtual void RSGetScissorRects(UINT* pNumRects, D3D11_RECT* pRects) = 0;

    // A null factor means (1, 1, 1, 1).
    virtual void OMSetBlendState(ID3D11BlendState* pBlendState, const FLOAT BlendFactor[4], UINT SampleMask) = 0;
    virtual void OMGetBlendState(ID3D11BlendState** ppBlendState, FLOAT BlendFactor[4], UINT* pSampleMask) = 0;
    virtual void OMSetDepthStencilState(ID3D11DepthStencilState* pDepthStencilState, UINT StencilRef) = 0;
    virtual void OMGetDepthStencilState(ID3D11DepthStencilState** ppDepthStencilState, UINT* pStencilRef) = 0;
    virtual void OMSetRenderTargets(UINT NumViews, ID3D11RenderTargetView* const* ppRenderTargetViews,
                                    ID3D11DepthStencilView* pDepthStencilView) = 0;
    virtual void OMGetRenderTargets(UINT NumViews, ID3D11RenderTargetView** ppRenderTargetViews,
                                    ID3D11DepthStencilView** ppDepthStencilView) = 0;

    virtual void ClearRenderTargetView(ID3D11RenderTargetView* pRenderTargetView, const FLOAT ColorRGBA[4]) = 0;
    virtual void ClearDepthStencilView(ID3D11DepthStencilView* pDepthStencilView, UINT ClearFlags, FLOAT Depth,
                                       UINT8 Stencil) = 0;

    virtual void Draw(UINT VertexCount, UINT StartVertexLocation) = 0;
    virtual void DrawIndexed(UINT IndexCount, UINT StartIndexLocation, INT BaseVertexLocation) = 0;

    // Unbinds everything and returns every state to its default.
    virtual void ClearState() = 0;
    virtual void Flush() = 0;

    virtual D3D11_DEVICE_CONTEXT_TYPE GetType() = 0;
    // Deferred contexts only (DXGI_ERROR_INVALID_CALL on the immediate one): hands out what was
    // recorded since the context was made or last finished, and starts again from the default
    // state. Keeping the state for the next list (TRUE) is not supported (E_NOTIMPL).
    virtual HRESULT FinishCommandList(BOOL RestoreDeferredContextState, ID3D11CommandList** ppCommandList) = 0;
    // Immediate context only (a deferred one ignores it): carries out a list from the default
    // state, then puts back the state bound before (TRUE) or leaves the default state (FALSE).
    // A list may be carried out more than once.
    virtual void ExecuteCommandList(ID3D11CommandList* pCommandList, BOOL RestoreContextState) = 0;
};

// The context with constant buffers bound by range, so that many draws read their constants
// from one buffer. A range starts at a multiple of 16 constants (of 16 bytes) and holds 16 to
// 4096 constants in multiples of 16; other ranges are refused. A range that the end of the
// buffer cuts shorter than what the shader reads reads as zeros, as a short buffer does.
class ID3D11DeviceContext1 : public ID3D11DeviceContext {
public:
    virtual void VSSetConstantBuffers1(UINT StartSlot, UINT NumBuffers, ID3D11Buffer* const* ppConstantBuffers,
                                       const UINT* pFirstConstant, const UINT* pNumConstants) = 0;
    virtual void PSSetConstantBuffers1(UINT StartSlot, UINT NumBuffers, ID3D11Buffer* const* ppConstantBuffers,
                                       const UINT* pFirstConstant, const UINT* pNumConstants) = 0;
    virtual void VSGetConstantBuffers1(UINT StartSlot, UINT NumBuffers, ID3D11Buffer** ppConstantBuffers,
                                       UINT* pFirstConstant, UINT* pNumConstants) = 0;
    virtual void PSGetConstantBuffers1(UINT StartSlot, UINT NumBuffers, ID3D11Buffer** ppConstantBuffers,
                                       UINT* pFirstConstant, UINT* pNumConstants) = 0;
};
