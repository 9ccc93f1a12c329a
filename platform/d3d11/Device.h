#pragma once
// The device and its immediate context. They share one reference count: the context lives
// exactly as long as the device.

#include "d3d11/D3D11CallCounts.h"
#include "d3d11/Objects.h"

#include <array>

namespace d3d11gl {

class Device;

class DeviceContext final : public ID3D11DeviceContext1 {
public:
    explicit DeviceContext(Device& device) : device_(device) {}
    HRESULT QueryInterface(REFIID riid, void** ppvObject) override;
    ULONG AddRef() override;
    ULONG Release() override;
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
    void IASetVertexBuffers(UINT StartSlot, UINT NumBuffers, ID3D11Buffer* const* ppVertexBuffers,
                            const UINT* pStrides, const UINT* pOffsets) override;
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
    void VSSetConstantBuffers1(UINT StartSlot, UINT NumBuffers, ID3D11Buffer* const* ppConstantBuffers,
                               const UINT* pFirstConstant, const UINT* pNumConstants) override;
    void PSSetConstantBuffers1(UINT StartSlot, UINT NumBuffers, ID3D11Buffer* const* ppConstantBuffers,
                               const UINT* pFirstConstant, const UINT* pNumConstants) override;
    void VSGetConstantBuffers1(UINT StartSlot, UINT NumBuffers, ID3D11Buffer** ppConstantBuffers,
                               UINT* pFirstConstant, UINT* pNumConstants) override;
    void PSGetConstantBuffers1(UINT StartSlot, UINT NumBuffers, ID3D11Buffer** ppConstantBuffers,
                               UINT* pFirstConstant, UINT* pNumConstants) override;
    void PSGetConstantBuffers(UINT StartSlot, UINT NumBuffers, ID3D11Buffer** ppConstantBuffers) override;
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
    D3D11_DEVICE_CONTEXT_TYPE GetType() override { return D3D11_DEVICE_CONTEXT_IMMEDIATE; }
    HRESULT FinishCommandList(BOOL, ID3D11CommandList** ppCommandList) override;
    void ExecuteCommandList(ID3D11CommandList* pCommandList, BOOL RestoreContextState) override;

    // Unbinds everything without a GL call, for a context that only keeps state.
    void forgetBoundState() { state_ = State{}; }
    UINT callCount(D3D11_CONTEXT_CALL call) const { return calls_[call]; }
    void resetCallCounts() { calls_.fill(0); }
    void applyPendingClears();

private:
    struct ConstantRange {
        UINT first = 0;
        UINT count = 0;
    };
    struct State {
        Ref<InputLayout> inputLayout;
        std::array<Ref<Buffer>, D3D11_IA_VERTEX_INPUT_RESOURCE_SLOT_COUNT> vertexBuffers;
        std::array<UINT, D3D11_IA_VERTEX_INPUT_RESOURCE_SLOT_COUNT> strides{};
        std::array<UINT, D3D11_IA_VERTEX_INPUT_RESOURCE_SLOT_COUNT> offsets{};
        Ref<Buffer> indexBuffer;
        DXGI_FORMAT indexFormat = DXGI_FORMAT_UNKNOWN;
        UINT indexOffset = 0;
        D3D11_PRIMITIVE_TOPOLOGY topology = D3D11_PRIMITIVE_TOPOLOGY_UNDEFINED;
        Ref<VertexShader> vertexShader;
        Ref<PixelShader> pixelShader;
        std::array<Ref<Buffer>, D3D11_COMMONSHADER_CONSTANT_BUFFER_API_SLOT_COUNT> vsConstantBuffers;
        std::array<Ref<Buffer>, D3D11_COMMONSHADER_CONSTANT_BUFFER_API_SLOT_COUNT> psConstantBuffers;
        // The range of each slot in constants of 16 bytes; a count of 0 is the whole buffer.
        std::array<ConstantRange, D3D11_COMMONSHADER_CONSTANT_BUFFER_API_SLOT_COUNT> vsConstantRanges{};
        std::array<ConstantRange, D3D11_COMMONSHADER_CONSTANT_BUFFER_API_SLOT_COUNT> psConstantRanges{};
        std::array<Ref<ShaderResourceView>, D3D11_COMMONSHADER_INPUT_RESOURCE_SLOT_COUNT> psResources;
        std::array<Ref<SamplerState>, D3D11_COMMONSHADER_SAMPLER_SLOT_COUNT> psSamplers;
        Ref<RasterizerState> rasterizer;
        std::array<D3D11_VIEWPORT, D3D11_VIEWPORT_AND_SCISSORRECT_OBJECT_COUNT_PER_PIPELINE> viewports{};
        UINT viewportCount = 0;
        std::array<D3D11_RECT, D3D11_VIEWPORT_AND_SCISSORRECT_OBJECT_COUNT_PER_PIPELINE> scissorRects{};
        UINT scissorCount = 0;
        Ref<BlendState> blend;
        std::array<FLOAT, 4> blendFactor{1, 1, 1, 1};
        UINT sampleMask = D3D11_DEFAULT_SAMPLE_MASK;
        Ref<DepthStencilState> depthStencil;
        UINT stencilRef = 0;
        std::array<Ref<RenderTargetView>, D3D11_SIMULTANEOUS_RENDER_TARGET_COUNT> renderTargets;
        Ref<DepthStencilView> depthStencilView;
    };

    static constexpr UINT kConstantSlots = D3D11_COMMONSHADER_CONSTANT_BUFFER_API_SLOT_COUNT;
    static void setConstantBuffers(const Device& device, std::array<Ref<Buffer>, kConstantSlots>& slots,
                                   std::array<ConstantRange, kConstantSlots>& ranges, UINT start, UINT count,
                                   ID3D11Buffer* const* buffers, const UINT* first, const UINT* number);
    static void getConstantBuffers(const std::array<Ref<Buffer>, kConstantSlots>& slots,
                                   const std::array<ConstantRange, kConstantSlots>& ranges, UINT start, UINT count,
                                   ID3D11Buffer** buffers, UINT* first, UINT* number);

    // Binds the output framebuffer; false when nothing can be drawn into.
    bool bindOutput(bool& flipY, UINT& targetHeight, GLuint& colorTexture);
    bool prepareDraw(Program*& program, INT baseVertex);
    void applyFixedFunction(bool flipY, UINT targetHeight);
    void count(D3D11_CONTEXT_CALL call) { ++calls_[call]; }

    Device& device_;
    State state_;
    std::array<UINT, D3D11_CALL_COUNT> calls_{};
    GLuint enabledAttributes_ = 0;
};

class Device final : public ID3D11Device {
public:
    explicit Device(std::shared_ptr<GLShared> gl) : gl_(std::move(gl)), context_(*this) {}
    HRESULT QueryInterface(REFIID riid, void** ppvObject) override;
    ULONG AddRef() override { return ++refs_; }
    ULONG Release() override;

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

    GLShared& gl() { return *gl_; }
    const std::shared_ptr<GLShared>& glShared() const { return gl_; }
    // The layer object behind an interface pointer, or null when it belongs to another device.
    template <class T, class I>
    T* own(I* object) const
    {
        auto* mine = static_cast<T*>(object);
        if (mine == nullptr) {
            return nullptr;
        }
        const GLShared* owner = ownerOf(mine);
        return owner == nullptr || owner == gl_.get() ? mine : nullptr;
    }

private:
    ~Device() override = default;
    template <class T>
    static const GLShared* ownerOf(T* object)
    {
        if constexpr (requires { object->gl; }) {
            return object->gl.get();
        } else if constexpr (requires { object->texture; }) {
            return object->texture ? object->texture->gl.get() : nullptr;
        } else {
            // Pure descriptions hold no GL object, so any device may use them.
            return nullptr;
        }
    }

    std::shared_ptr<GLShared> gl_;
    DeviceContext context_;
    ULONG refs_ = 1;
};

}  // namespace d3d11gl
