#pragma once
// Deferred contexts and their command lists. A deferred context keeps the state its caller
// binds (so the Get calls answer as on the immediate context) and writes every call into its
// list instead of calling GL; the immediate context replays a finished list call by call. What
// a list names it holds a reference to, and what the caller writes into a mapped buffer or
// hands to UpdateSubresource is copied into the list, so the caller may release or reuse
// anything before the list is carried out.
//
// Lists are made once and reused: the context keeps the lists it made, and one its caller has
// released records the next frame, so recording a frame allocates nothing once warmed up.

#include "d3d11/Device.h"

#include <cstddef>
#include <memory>
#include <vector>

namespace d3d11gl {

class CommandList final : public RefCounted<ID3D11CommandList>
{
public:
    explicit CommandList(std::shared_ptr<GLShared> g)
        : gl(std::move(g))
    {}
    ~CommandList() override { clear(); }
    UINT GetContextFlags() override { return 0; }

    // Carries the calls out on the immediate context, in the order they were recorded.
    void replay(ID3D11DeviceContext1& context) const;
    // Forgets the calls and drops the references, keeping the storage for the next recording.
    void clear();

    // Recording.
    template <class T>
    void put(const T& value);
    void putObject(IUnknown* object);
    // Room for bytes that stays where it is until the list is cleared.
    std::byte* reserve(std::size_t size);
    bool empty() const { return calls_.empty(); }

    const std::shared_ptr<GLShared> gl;

private:
    std::vector<std::byte> calls_;
    std::vector<IUnknown*> held_;
    struct Block
    {
        std::unique_ptr<std::byte[]> bytes;
        std::size_t size = 0;
        std::size_t used = 0;
    };
    std::vector<Block> blocks_;
    std::size_t currentBlock_ = 0;
};

class DeferredContext final : public RefCounted<ID3D11DeviceContext1>
{
public:
    explicit DeferredContext(Device& device);
    ~DeferredContext() override;
    HRESULT QueryInterface(REFIID riid, void** ppvObject) override;
    void GetDevice(ID3D11Device** ppDevice) override;

    HRESULT Map(ID3D11Resource* pResource, UINT Subresource, D3D11_MAP MapType, UINT MapFlags,
                D3D11_MAPPED_SUBRESOURCE* pMappedResource) override;
    void Unmap(ID3D11Resource* pResource, UINT Subresource) override;
    void UpdateSubresource(ID3D11Resource* pDstResource, UINT DstSubresource, const D3D11_BOX* pDstBox,
                           const void* pSrcData, UINT SrcRowPitch, UINT SrcDepthPitch) override;
    void CopyResource(ID3D11Resource* pDstResource, ID3D11Resource* pSrcResource) override;
    void CopySubresourceRegion(ID3D11Resource* pDstResource, UINT DstSubresource, UINT DstX, UINT DstY, UINT DstZ,
                               ID3D11Resource* pSrcResource, UINT SrcSubresource, const D3D11_BOX* pSrcBox) override;

    void IASetInputLayout(ID3D11InputLayout* pInputLayout) override;
    void IAGetInputLayout(ID3D11InputLayout** ppInputLayout) override;
    void IASetVertexBuffers(UINT StartSlot, UINT NumBuffers, ID3D11Buffer* const* ppVertexBuffers, const UINT* pStrides,
                            const UINT* pOffsets) override;
    void IAGetVertexBuffers(UINT StartSlot, UINT NumBuffers, ID3D11Buffer** ppVertexBuffers, UINT* pStrides,
                            UINT* pOffsets) override;
    void IASetIndexBuffer(ID3D11Buffer* pIndexBuffer, DXGI_FORMAT Format, UINT Offset) override;
    void IAGetIndexBuffer(ID3D11Buffer** pIndexBuffer, DXGI_FORMAT* Format, UINT* Offset) override;
    void IASetPrimitiveTopology(D3D11_PRIMITIVE_TOPOLOGY Topology) override;
    void IAGetPrimitiveTopology(D3D11_PRIMITIVE_TOPOLOGY* pTopology) override;

    void VSSetShader(ID3D11VertexShader* pVertexShader, ID3D11ClassInstance* const* ppClassInstances,
                     UINT NumClassInstances) override;
    void VSGetShader(ID3D11VertexShader** ppVertexShader, ID3D11ClassInstance** ppClassInstances,
                     UINT* pNumClassInstances) override;
    void VSSetConstantBuffers(UINT StartSlot, UINT NumBuffers, ID3D11Buffer* const* ppConstantBuffers) override;
    void VSGetConstantBuffers(UINT StartSlot, UINT NumBuffers, ID3D11Buffer** ppConstantBuffers) override;
    void PSSetShader(ID3D11PixelShader* pPixelShader, ID3D11ClassInstance* const* ppClassInstances,
                     UINT NumClassInstances) override;
    void PSGetShader(ID3D11PixelShader** ppPixelShader, ID3D11ClassInstance** ppClassInstances,
                     UINT* pNumClassInstances) override;
    void PSSetConstantBuffers(UINT StartSlot, UINT NumBuffers, ID3D11Buffer* const* ppConstantBuffers) override;
    void PSGetConstantBuffers(UINT StartSlot, UINT NumBuffers, ID3D11Buffer** ppConstantBuffers) override;
    void VSSetConstantBuffers1(UINT StartSlot, UINT NumBuffers, ID3D11Buffer* const* ppConstantBuffers,
                               const UINT* pFirstConstant, const UINT* pNumConstants) override;
    void PSSetConstantBuffers1(UINT StartSlot, UINT NumBuffers, ID3D11Buffer* const* ppConstantBuffers,
                               const UINT* pFirstConstant, const UINT* pNumConstants) override;
    void VSGetConstantBuffers1(UINT StartSlot, UINT NumBuffers, ID3D11Buffer** ppConstantBuffers, UINT* pFirstConstant,
                               UINT* pNumConstants) override;
    void PSGetConstantBuffers1(UINT StartSlot, UINT NumBuffers, ID3D11Buffer** ppConstantBuffers, UINT* pFirstConstant,
                               UINT* pNumConstants) override;
    void PSSetShaderResources(UINT StartSlot, UINT NumViews,
                              ID3D11ShaderResourceView* const* ppShaderResourceViews) override;
    void PSGetShaderResources(UINT StartSlot, UINT NumViews, ID3D11ShaderResourceView** ppShaderResourceViews) override;
    void PSSetSamplers(UINT StartSlot, UINT NumSamplers, ID3D11SamplerState* const* ppSamplers) override;
    void PSGetSamplers(UINT StartSlot, UINT NumSamplers, ID3D11SamplerState** ppSamplers) override;

    void RSSetState(ID3D11RasterizerState* pRasterizerState) override;
    void RSGetState(ID3D11RasterizerState** ppRasterizerState) override;
    void RSSetViewports(UINT NumViewports, const D3D11_VIEWPORT* pViewports) override;
    void RSGetViewports(UINT* pNumViewports, D3D11_VIEWPORT* pViewports) override;
    void RSSetScissorRects(UINT NumRects, const D3D11_RECT* pRects) override;
    void RSGetScissorRects(UINT* pNumRects, D3D11_RECT* pRects) override;

    void OMSetBlendState(ID3D11BlendState* pBlendState, const FLOAT BlendFactor[4], UINT SampleMask) override;
    void OMGetBlendState(ID3D11BlendState** ppBlendState, FLOAT BlendFactor[4], UINT* pSampleMask) override;
    void OMSetDepthStencilState(ID3D11DepthStencilState* pDepthStencilState, UINT StencilRef) override;
    void OMGetDepthStencilState(ID3D11DepthStencilState** ppDepthStencilState, UINT* pStencilRef) override;
    void OMSetRenderTargets(UINT NumViews, ID3D11RenderTargetView* const* ppRenderTargetViews,
                            ID3D11DepthStencilView* pDepthStencilView) override;
    void OMGetRenderTargets(UINT NumViews, ID3D11RenderTargetView** ppRenderTargetViews,
                            ID3D11DepthStencilView** ppDepthStencilView) override;

    void ClearRenderTargetView(ID3D11RenderTargetView* pRenderTargetView, const FLOAT ColorRGBA[4]) override;
    void ClearDepthStencilView(ID3D11DepthStencilView* pDepthStencilView, UINT ClearFlags, FLOAT Depth,
                               UINT8 Stencil) override;
    void Draw(UINT VertexCount, UINT StartVertexLocation) override;
    void DrawIndexed(UINT IndexCount, UINT StartIndexLocation, INT BaseVertexLocation) override;
    void ClearState() override;
    void Flush() override;

    D3D11_DEVICE_CONTEXT_TYPE GetType() override { return D3D11_DEVICE_CONTEXT_DEFERRED; }
    HRESULT FinishCommandList(BOOL RestoreDeferredContextState, ID3D11CommandList** ppCommandList) override;
    void ExecuteCommandList(ID3D11CommandList*, BOOL) override {}

private:
    // The mapped buffer and the room handed out for it, until Unmap.
    struct Mapping
    {
        ID3D11Resource* resource = nullptr;
        std::byte* data = nullptr;
        UINT size = 0;
    };

    // The list being recorded: one of the context's lists that nobody else holds.
    CommandList& recording();

    Device& device_;
    // Answers the Get calls; sees only the calls that bind state.
    DeviceContext bound_;
    std::vector<Ref<CommandList>> lists_;
    CommandList* current_ = nullptr;
    std::vector<Mapping> mappings_;
};

} // namespace d3d11gl
