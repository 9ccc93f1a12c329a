#include "d3d11/DeferredContext.h"

#include <algorithm>
#include <cstring>
#include <type_traits>

namespace d3d11gl {

namespace {

enum class Call : std::uint8_t {
    Upload,
    UpdateSubresource,
    CopyResource,
    CopySubresourceRegion,
    IASetInputLayout,
    IASetVertexBuffers,
    IASetIndexBuffer,
    IASetPrimitiveTopology,
    VSSetShader,
    PSSetShader,
    SetConstantBuffers,
    PSSetShaderResources,
    PSSetSamplers,
    RSSetState,
    RSSetViewports,
    RSSetScissorRects,
    OMSetBlendState,
    OMSetDepthStencilState,
    OMSetRenderTargets,
    ClearRenderTargetView,
    ClearDepthStencilView,
    Draw,
    DrawIndexed,
    ClearState,
    Flush,
};

enum class ShaderStage : std::uint8_t { Vertex, Pixel };

// The fixed part of each call as it is written into a list; the objects and runs of values a
// call names follow it.
struct UploadRecord
{
    const std::byte* data;
    UINT size;
};
struct UpdateRecord
{
    UINT subresource;
    bool hasBox;
    D3D11_BOX box;
    const std::byte* data;
    UINT rowPitch;
    UINT depthPitch;
};
struct CopyRegionRecord
{
    UINT destinationSubresource;
    UINT x, y, z;
    UINT sourceSubresource;
    bool hasBox;
    D3D11_BOX box;
};
struct SlotsRecord
{
    UINT start;
    UINT count;
};
struct ConstantsRecord
{
    ShaderStage stage;
    bool ranged;
    UINT start;
    UINT count;
};
struct IndexBufferRecord
{
    DXGI_FORMAT format;
    UINT offset;
};
struct BlendRecord
{
    bool hasFactor;
    FLOAT factor[4];
    UINT sampleMask;
};
struct DepthClearRecord
{
    UINT flags;
    FLOAT depth;
    UINT8 stencil;
};
struct DrawRecord
{
    UINT count;
    UINT start;
    INT base;
};

// Reads a list back in the order it was written.
class Reader
{
public:
    Reader(const std::byte* data, std::size_t size)
        : at_(data),
          end_(data + size)
    {}
    bool done() const { return at_ >= end_; }
    template <class T>
    T get()
    {
        static_assert(std::is_trivially_copyable_v<T>);
        T value;
        std::memcpy(&value, at_, sizeof(T));
        at_ += sizeof(T);
        return value;
    }
    template <class I>
    I* object()
    {
        return static_cast<I*>(get<IUnknown*>());
    }
    // A run of count values into `out`, which holds at most N.
    template <class T, UINT N>
    void run(T (&out)[N], UINT count)
    {
        for (UINT i = 0; i < count; ++i) {
            const T value = get<T>();
            if (i < N) {
                out[i] = value;
            }
        }
    }
    template <class I, UINT N>
    void objects(I* (&out)[N], UINT count)
    {
        for (UINT i = 0; i < count; ++i) {
            I* item = object<I>();
            if (i < N) {
                out[i] = item;
            }
        }
    }

private:
    const std::byte* at_;
    const std::byte* end_;
};

// The bytes UpdateSubresource reads from its source for that destination and box: whole rows
// but the last, which needs only its pixels. 0 when the layer would refuse the update.
std::size_t updateSize(const Device& device, ID3D11Resource* resource, UINT subresource, const D3D11_BOX* box,
                       UINT rowPitch)
{
    D3D11_RESOURCE_DIMENSION dimension = D3D11_RESOURCE_DIMENSION_UNKNOWN;
    resource->GetType(&dimension);
    if (dimension == D3D11_RESOURCE_DIMENSION_BUFFER) {
        const Buffer* buffer = device.own<Buffer>(static_cast<ID3D11Buffer*>(resource));
        if (buffer == nullptr) {
            return 0;
        }
        if (box == nullptr) {
            return buffer->desc.ByteWidth;
        }
        return box->left < box->right && box->right <= buffer->desc.ByteWidth ? box->right - box->left : 0;
    }
    if (dimension != D3D11_RESOURCE_DIMENSION_TEXTURE2D) {
        return 0;
    }
    const Texture2D* texture = device.own<Texture2D>(static_cast<ID3D11Texture2D*>(resource));
    if (texture == nullptr || texture->format == nullptr || subresource >= texture->desc.MipLevels) {
        return 0;
    }
    UINT width = texture->width(subresource);
    UINT height = texture->height(subresource);
    if (box != nullptr) {
        if (box->left >= box->right || box->top >= box->bottom || box->right > width || box->bottom > height) {
            return 0;
        }
        width = box->right - box->left;
        height = box->bottom - box->top;
    }
    const std::size_t row = std::size_t{width} * texture->format->bytesPerPixel;
    const std::size_t pitch = rowPitch != 0 ? rowPitch : row;
    return pitch < row ? 0 : pitch * (height - 1) + row;
}

constexpr UINT kConstantSlots = D3D11_COMMONSHADER_CONSTANT_BUFFER_API_SLOT_COUNT;
constexpr UINT kResourceSlots = D3D11_COMMONSHADER_INPUT_RESOURCE_SLOT_COUNT;
constexpr UINT kSamplerSlots = D3D11_COMMONSHADER_SAMPLER_SLOT_COUNT;
constexpr UINT kVertexSlots = D3D11_IA_VERTEX_INPUT_RESOURCE_SLOT_COUNT;
constexpr UINT kViewports = D3D11_VIEWPORT_AND_SCISSORRECT_OBJECT_COUNT_PER_PIPELINE;
constexpr UINT kTargets = D3D11_SIMULTANEOUS_RENDER_TARGET_COUNT;

} // namespace

template <class T>
void CommandList::put(const T& value)
{
    static_assert(std::is_trivially_copyable_v<T>);
    const std::size_t at = calls_.size();
    calls_.resize(at + sizeof(T));
    std::memcpy(calls_.data() + at, &value, sizeof(T));
}

void CommandList::putObject(IUnknown* object)
{
    if (object != nullptr) {
        object->AddRef();
        held_.push_back(object);
    }
    put(object);
}

std::byte* CommandList::reserve(std::size_t size)
{
    constexpr std::size_t kAlignment = 16;
    size = (size + kAlignment - 1) / kAlignment * kAlignment;
    for (; currentBlock_ < blocks_.size(); ++currentBlock_) {
        Block& block = blocks_[currentBlock_];
        if (block.size - block.used >= size) {
            std::byte* room = block.bytes.get() + block.used;
            block.used += size;
            return room;
        }
    }
    constexpr std::size_t kBlock = std::size_t{1} << 18;
    Block block;
    block.size = std::max(kBlock, size);
    block.bytes = std::make_unique<std::byte[]>(block.size);
    block.used = size;
    blocks_.push_back(std::move(block));
    currentBlock_ = blocks_.size() - 1;
    return blocks_.back().bytes.get();
}

void CommandList::clear()
{
    calls_.clear();
    for (IUnknown* object : held_) {
        object->Release();
    }
    held_.clear();
    for (Block& block : blocks_) {
        block.used = 0;
    }
    currentBlock_ = 0;
}

void CommandList::replay(ID3D11DeviceContext1& context) const
{
    Reader in(calls_.data(), calls_.size());
    while (!in.done()) {
        switch (in.get<Call>()) {
        case Call::Upload: {
            auto* resource = in.object<ID3D11Resource>();
            const auto record = in.get<UploadRecord>();
            D3D11_MAPPED_SUBRESOURCE mapped{};
            if (SUCCEEDED(context.Map(resource, 0, D3D11_MAP_WRITE_DISCARD, 0, &mapped))) {
                std::memcpy(mapped.pData, record.data, std::min(record.size, mapped.RowPitch));
                context.Unmap(resource, 0);
            }
            break;
        }
        case Call::UpdateSubresource: {
            auto* resource = in.object<ID3D11Resource>();
            const auto r = in.get<UpdateRecord>();
            context.UpdateSubresource(resource, r.subresource, r.hasBox ? &r.box : nullptr, r.data, r.rowPitch,
                                      r.depthPitch);
            break;
        }
        case Call::CopyResource: {
            auto* destination = in.object<ID3D11Resource>();
            auto* source = in.object<ID3D11Resource>();
            context.CopyResource(destination, source);
            break;
        }
        case Call::CopySubresourceRegion: {
            auto* destination = in.object<ID3D11Resource>();
            auto* source = in.object<ID3D11Resource>();
            const auto r = in.get<CopyRegionRecord>();
            context.CopySubresourceRegion(destination, r.destinationSubresource, r.x, r.y, r.z, source,
                                          r.sourceSubresource, r.hasBox ? &r.box : nullptr);
            break;
        }
        case Call::IASetInputLayout:
            context.IASetInputLayout(in.object<ID3D11InputLayout>());
            break;
        case Call::IASetVertexBuffers: {
            const auto slots = in.get<SlotsRecord>();
            ID3D11Buffer* buffers[kVertexSlots] = {};
            UINT strides[kVertexSlots] = {};
            UINT offsets[kVertexSlots] = {};
            in.objects(buffers, slots.count);
            in.run(strides, slots.count);
            in.run(offsets, slots.count);
            context.IASetVertexBuffers(slots.start, slots.count, buffers, strides, offsets);
            break;
        }
        case Call::IASetIndexBuffer: {
            auto* buffer = in.object<ID3D11Buffer>();
            const auto r = in.get<IndexBufferRecord>();
            context.IASetIndexBuffer(buffer, r.format, r.offset);
            break;
        }
        case Call::IASetPrimitiveTopology:
            context.IASetPrimitiveTopology(in.get<D3D11_PRIMITIVE_TOPOLOGY>());
            break;
        case Call::VSSetShader:
            context.VSSetShader(in.object<ID3D11VertexShader>(), nullptr, 0);
            break;
        case Call::PSSetShader:
            context.PSSetShader(in.object<ID3D11PixelShader>(), nullptr, 0);
            break;
        case Call::SetConstantBuffers: {
            const auto r = in.get<ConstantsRecord>();
            ID3D11Buffer* buffers[kConstantSlots] = {};
            UINT first[kConstantSlots] = {};
            UINT number[kConstantSlots] = {};
            in.objects(buffers, r.count);
            if (r.ranged) {
                in.run(first, r.count);
                in.run(number, r.count);
            }
            if (r.stage == ShaderStage::Vertex) {
                r.ranged ? context.VSSetConstantBuffers1(r.start, r.count, buffers, first, number)
                         : context.VSSetConstantBuffers(r.start, r.count, buffers);
            } else {
                r.ranged ? context.PSSetConstantBuffers1(r.start, r.count, buffers, first, number)
                         : context.PSSetConstantBuffers(r.start, r.count, buffers);
            }
            break;
        }
        case Call::PSSetShaderResources: {
            const auto slots = in.get<SlotsRecord>();
            ID3D11ShaderResourceView* views[kResourceSlots] = {};
            in.objects(views, slots.count);
            context.PSSetShaderResources(slots.start, slots.count, views);
            break;
        }
        case Call::PSSetSamplers: {
            const auto slots = in.get<SlotsRecord>();
            ID3D11SamplerState* samplers[kSamplerSlots] = {};
            in.objects(samplers, slots.count);
            context.PSSetSamplers(slots.start, slots.count, samplers);
            break;
        }
        case Call::RSSetState:
            context.RSSetState(in.object<ID3D11RasterizerState>());
            break;
        case Call::RSSetViewports: {
            const UINT count = in.get<UINT>();
            D3D11_VIEWPORT viewports[kViewports] = {};
            in.run(viewports, count);
            context.RSSetViewports(count, viewports);
            break;
        }
        case Call::RSSetScissorRects: {
            const UINT count = in.get<UINT>();
            D3D11_RECT rects[kViewports] = {};
            in.run(rects, count);
            context.RSSetScissorRects(count, rects);
            break;
        }
        case Call::OMSetBlendState: {
            auto* state = in.object<ID3D11BlendState>();
            const auto r = in.get<BlendRecord>();
            context.OMSetBlendState(state, r.hasFactor ? r.factor : nullptr, r.sampleMask);
            break;
        }
        case Call::OMSetDepthStencilState: {
            auto* state = in.object<ID3D11DepthStencilState>();
            context.OMSetDepthStencilState(state, in.get<UINT>());
            break;
        }
        case Call::OMSetRenderTargets: {
            const UINT count = in.get<UINT>();
            ID3D11RenderTargetView* views[kTargets] = {};
            in.objects(views, count);
            auto* depth = in.object<ID3D11DepthStencilView>();
            context.OMSetRenderTargets(count, views, depth);
            break;
        }
        case Call::ClearRenderTargetView: {
            auto* view = in.object<ID3D11RenderTargetView>();
            FLOAT colour[4] = {};
            in.run(colour, 4);
            context.ClearRenderTargetView(view, colour);
            break;
        }
        case Call::ClearDepthStencilView: {
            auto* view = in.object<ID3D11DepthStencilView>();
            const auto r = in.get<DepthClearRecord>();
            context.ClearDepthStencilView(view, r.flags, r.depth, r.stencil);
            break;
        }
        case Call::Draw: {
            const auto r = in.get<DrawRecord>();
            context.Draw(r.count, r.start);
            break;
        }
        case Call::DrawIndexed: {
            const auto r = in.get<DrawRecord>();
            context.DrawIndexed(r.count, r.start, r.base);
            break;
        }
        case Call::ClearState:
            context.ClearState();
            break;
        case Call::Flush:
            context.Flush();
            break;
        }
    }
}

DeferredContext::DeferredContext(Device& device)
    : device_(device),
      bound_(device)
{
    device_.AddRef();
}

DeferredContext::~DeferredContext()
{
    // The lists go first: what they hold may be the device's last references.
    current_ = nullptr;
    lists_.clear();
    bound_.forgetBoundState();
    device_.Release();
}

HRESULT DeferredContext::QueryInterface(REFIID riid, void** ppvObject)
{
    if (ppvObject == nullptr) {
        return E_POINTER;
    }
    *ppvObject = nullptr;
    if (riid == IID_ID3D11DeviceContext1 || riid == IID_ID3D11DeviceContext) {
        *ppvObject = static_cast<ID3D11DeviceContext1*>(this);
    } else if (riid == IID_IUnknown) {
        *ppvObject = static_cast<IUnknown*>(this);
    } else {
        return E_NOINTERFACE;
    }
    AddRef();
    return S_OK;
}

void DeferredContext::GetDevice(ID3D11Device** ppDevice)
{
    if (ppDevice != nullptr) {
        device_.AddRef();
        *ppDevice = &device_;
    }
}

CommandList& DeferredContext::recording()
{
    if (current_ != nullptr) {
        return *current_;
    }
    // A list only the context holds is free: its last frame was carried out and let go of.
    for (Ref<CommandList>& list : lists_) {
        if (list->referenceCount() == 1) {
            list->clear();
            current_ = list.get();
            return *current_;
        }
    }
    lists_.emplace_back(new CommandList(device_.glShared()));
    current_ = lists_.back().get();
    return *current_;
}

HRESULT DeferredContext::Map(ID3D11Resource* pResource, UINT Subresource, D3D11_MAP MapType, UINT /*MapFlags*/,
                             D3D11_MAPPED_SUBRESOURCE* pMappedResource)
{
    if (pMappedResource != nullptr) {
        *pMappedResource = {};
    }
    if (pResource == nullptr || pMappedResource == nullptr || Subresource != 0 || MapType != D3D11_MAP_WRITE_DISCARD) {
        return E_INVALIDARG;
    }
    // Only dynamic buffers are rewritten by a list; a texture or a staging resource is mapped on
    // the immediate context.
    D3D11_RESOURCE_DIMENSION dimension = D3D11_RESOURCE_DIMENSION_UNKNOWN;
    pResource->GetType(&dimension);
    const Buffer* buffer = dimension == D3D11_RESOURCE_DIMENSION_BUFFER
                               ? device_.own<Buffer>(static_cast<ID3D11Buffer*>(pResource))
                               : nullptr;
    if (buffer == nullptr || buffer->desc.Usage != D3D11_USAGE_DYNAMIC) {
        return E_INVALIDARG;
    }
    for (const Mapping& mapping : mappings_) {
        if (mapping.resource == pResource) {
            return E_INVALIDARG;
        }
    }
    const UINT size = buffer->desc.ByteWidth;
    std::byte* room = recording().reserve(size);
    mappings_.push_back({pResource, room, size});
    pMappedResource->pData = room;
    pMappedResource->RowPitch = size;
    pMappedResource->DepthPitch = size;
    return S_OK;
}

void DeferredContext::Unmap(ID3D11Resource* pResource, UINT Subresource)
{
    if (Subresource != 0) {
        return;
    }
    const auto mapping = std::find_if(mappings_.begin(), mappings_.end(),
                                      [pResource](const Mapping& m) { return m.resource == pResource; });
    if (mapping == mappings_.end()) {
        return;
    }
    CommandList& list = recording();
    list.put(Call::Upload);
    list.putObject(pResource);
    list.put(UploadRecord{mapping->data, mapping->size});
    mappings_.erase(mapping);
}

void DeferredContext::UpdateSubresource(ID3D11Resource* pDstResource, UINT DstSubresource, const D3D11_BOX* pDstBox,
                                        const void* pSrcData, UINT SrcRowPitch, UINT SrcDepthPitch)
{
    if (pDstResource == nullptr || pSrcData == nullptr) {
        return;
    }
    const std::size_t size = updateSize(device_, pDstResource, DstSubresource, pDstBox, SrcRowPitch);
    if (size == 0) {
        return;
    }
    CommandList& list = recording();
    std::byte* copy = list.reserve(size);
    std::memcpy(copy, pSrcData, size);
    list.put(Call::UpdateSubresource);
    list.putObject(pDstResource);
    list.put(UpdateRecord{DstSubresource, pDstBox != nullptr, pDstBox != nullptr ? *pDstBox : D3D11_BOX{}, copy,
                          SrcRowPitch, SrcDepthPitch});
}

void DeferredContext::CopyResource(ID3D11Resource* pDstResource, ID3D11Resource* pSrcResource)
{
    CommandList& list = recording();
    list.put(Call::CopyResource);
    list.putObject(pDstResource);
    list.putObject(pSrcResource);
}

void DeferredContext::CopySubresourceRegion(ID3D11Resource* pDstResource, UINT DstSubresource, UINT DstX, UINT DstY,
                                            UINT DstZ, ID3D11Resource* pSrcResource, UINT SrcSubresource,
                                            const D3D11_BOX* pSrcBox)
{
    CommandList& list = recording();
    list.put(Call::CopySubresourceRegion);
    list.putObject(pDstResource);
    list.putObject(pSrcResource);
    list.put(CopyRegionRecord{DstSubresource, DstX, DstY, DstZ, SrcSubresource, pSrcBox != nullptr,
                              pSrcBox != nullptr ? *pSrcBox : D3D11_BOX{}});
}

void DeferredContext::IASetInputLayout(ID3D11InputLayout* pInputLayout)
{
    bound_.IASetInputLayout(pInputLayout);
    CommandList& list = recording();
    list.put(Call::IASetInputLayout);
    list.putObject(pInputLayout);
}

void DeferredContext::IAGetInputLayout(ID3D11InputLayout** ppInputLayout)
{
    bound_.IAGetInputLayout(ppInputLayout);
}

void DeferredContext::IASetVertexBuffers(UINT StartSlot, UINT NumBuffers, ID3D11Buffer* const* ppVertexBuffers,
                                         const UINT* pStrides, const UINT* pOffsets)
{
    if (StartSlot >= kVertexSlots || NumBuffers > kVertexSlots - StartSlot) {
        return;
    }
    bound_.IASetVertexBuffers(StartSlot, NumBuffers, ppVertexBuffers, pStrides, pOffsets);
    CommandList& list = recording();
    list.put(Call::IASetVertexBuffers);
    list.put(SlotsRecord{StartSlot, NumBuffers});
    for (UINT i = 0; i < NumBuffers; ++i) {
        list.putObject(ppVertexBuffers != nullptr ? ppVertexBuffers[i] : nullptr);
    }
    for (UINT i = 0; i < NumBuffers; ++i) {
        list.put(pStrides != nullptr ? pStrides[i] : 0u);
    }
    for (UINT i = 0; i < NumBuffers; ++i) {
        list.put(pOffsets != nullptr ? pOffsets[i] : 0u);
    }
}

void DeferredContext::IAGetVertexBuffers(UINT StartSlot, UINT NumBuffers, ID3D11Buffer** ppVertexBuffers,
                                         UINT* pStrides, UINT* pOffsets)
{
    bound_.IAGetVertexBuffers(StartSlot, NumBuffers, ppVertexBuffers, pStrides, pOffsets);
}

void DeferredContext::IASetIndexBuffer(ID3D11Buffer* pIndexBuffer, DXGI_FORMAT Format, UINT Offset)
{
    bound_.IASetIndexBuffer(pIndexBuffer, Format, Offset);
    CommandList& list = recording();
    list.put(Call::IASetIndexBuffer);
    list.putObject(pIndexBuffer);
    list.put(IndexBufferRecord{Format, Offset});
}

void DeferredContext::IAGetIndexBuffer(ID3D11Buffer** pIndexBuffer, DXGI_FORMAT* Format, UINT* Offset)
{
    bound_.IAGetIndexBuffer(pIndexBuffer, Format, Offset);
}

void DeferredContext::IASetPrimitiveTopology(D3D11_PRIMITIVE_TOPOLOGY Topology)
{
    bound_.IASetPrimitiveTopology(Topology);
    CommandList& list = recording();
    list.put(Call::IASetPrimitiveTopology);
    list.put(Topology);
}

void DeferredContext::IAGetPrimitiveTopology(D3D11_PRIMITIVE_TOPOLOGY* pTopology)
{
    bound_.IAGetPrimitiveTopology(pTopology);
}

void DeferredContext::VSSetShader(ID3D11VertexShader* pVertexShader, ID3D11ClassInstance* const* ppClassInstances,
                                  UINT NumClassInstances)
{
    bound_.VSSetShader(pVertexShader, ppClassInstances, NumClassInstances);
    CommandList& list = recording();
    list.put(Call::VSSetShader);
    list.putObject(pVertexShader);
}

void DeferredContext::VSGetShader(ID3D11VertexShader** ppVertexShader, ID3D11ClassInstance** ppClassInstances,
                                  UINT* pNumClassInstances)
{
    bound_.VSGetShader(ppVertexShader, ppClassInstances, pNumClassInstances);
}

void DeferredContext::PSSetShader(ID3D11PixelShader* pPixelShader, ID3D11ClassInstance* const* ppClassInstances,
                                  UINT NumClassInstances)
{
    bound_.PSSetShader(pPixelShader, ppClassInstances, NumClassInstances);
    CommandList& list = recording();
    list.put(Call::PSSetShader);
    list.putObject(pPixelShader);
}

void DeferredContext::PSGetShader(ID3D11PixelShader** ppPixelShader, ID3D11ClassInstance** ppClassInstances,
                                  UINT* pNumClassInstances)
{
    bound_.PSGetShader(ppPixelShader, ppClassInstances, pNumClassInstances);
}

namespace {

void recordConstantBuffers(CommandList& list, bool vertex, UINT start, UINT count, ID3D11Buffer* const* buffers,
                           const UINT* first, const UINT* number)
{
    const bool ranged = first != nullptr && number != nullptr;
    list.put(Call::SetConstantBuffers);
    list.put(ConstantsRecord{vertex ? ShaderStage::Vertex : ShaderStage::Pixel, ranged, start, count});
    for (UINT i = 0; i < count; ++i) {
        list.putObject(buffers != nullptr ? buffers[i] : nullptr);
    }
    if (ranged) {
        for (UINT i = 0; i < count; ++i) {
            list.put(first[i]);
        }
        for (UINT i = 0; i < count; ++i) {
            list.put(number[i]);
        }
    }
}

bool slotsFit(UINT start, UINT count, UINT slots)
{
    return start < slots && count <= slots - start;
}

} // namespace

void DeferredContext::VSSetConstantBuffers(UINT StartSlot, UINT NumBuffers, ID3D11Buffer* const* ppConstantBuffers)
{
    if (!slotsFit(StartSlot, NumBuffers, kConstantSlots)) {
        return;
    }
    bound_.VSSetConstantBuffers(StartSlot, NumBuffers, ppConstantBuffers);
    recordConstantBuffers(recording(), true, StartSlot, NumBuffers, ppConstantBuffers, nullptr, nullptr);
}

void DeferredContext::VSGetConstantBuffers(UINT StartSlot, UINT NumBuffers, ID3D11Buffer** ppConstantBuffers)
{
    bound_.VSGetConstantBuffers(StartSlot, NumBuffers, ppConstantBuffers);
}

void DeferredContext::PSSetConstantBuffers(UINT StartSlot, UINT NumBuffers, ID3D11Buffer* const* ppConstantBuffers)
{
    if (!slotsFit(StartSlot, NumBuffers, kConstantSlots)) {
        return;
    }
    bound_.PSSetConstantBuffers(StartSlot, NumBuffers, ppConstantBuffers);
    recordConstantBuffers(recording(), false, StartSlot, NumBuffers, ppConstantBuffers, nullptr, nullptr);
}

void DeferredContext::PSGetConstantBuffers(UINT StartSlot, UINT NumBuffers, ID3D11Buffer** ppConstantBuffers)
{
    bound_.PSGetConstantBuffers(StartSlot, NumBuffers, ppConstantBuffers);
}

void DeferredContext::VSSetConstantBuffers1(UINT StartSlot, UINT NumBuffers, ID3D11Buffer* const* ppConstantBuffers,
                                            const UINT* pFirstConstant, const UINT* pNumConstants)
{
    if (!slotsFit(StartSlot, NumBuffers, kConstantSlots)) {
        return;
    }
    bound_.VSSetConstantBuffers1(StartSlot, NumBuffers, ppConstantBuffers, pFirstConstant, pNumConstants);
    recordConstantBuffers(recording(), true, StartSlot, NumBuffers, ppConstantBuffers, pFirstConstant, pNumConstants);
}

void DeferredContext::PSSetConstantBuffers1(UINT StartSlot, UINT NumBuffers, ID3D11Buffer* const* ppConstantBuffers,
                                            const UINT* pFirstConstant, const UINT* pNumConstants)
{
    if (!slotsFit(StartSlot, NumBuffers, kConstantSlots)) {
        return;
    }
    bound_.PSSetConstantBuffers1(StartSlot, NumBuffers, ppConstantBuffers, pFirstConstant, pNumConstants);
    recordConstantBuffers(recording(), false, StartSlot, NumBuffers, ppConstantBuffers, pFirstConstant, pNumConstants);
}

void DeferredContext::VSGetConstantBuffers1(UINT StartSlot, UINT NumBuffers, ID3D11Buffer** ppConstantBuffers,
                                            UINT* pFirstConstant, UINT* pNumConstants)
{
    bound_.VSGetConstantBuffers1(StartSlot, NumBuffers, ppConstantBuffers, pFirstConstant, pNumConstants);
}

void DeferredContext::PSGetConstantBuffers1(UINT StartSlot, UINT NumBuffers, ID3D11Buffer** ppConstantBuffers,
                                            UINT* pFirstConstant, UINT* pNumConstants)
{
    bound_.PSGetConstantBuffers1(StartSlot, NumBuffers, ppConstantBuffers, pFirstConstant, pNumConstants);
}

void DeferredContext::PSSetShaderResources(UINT StartSlot, UINT NumViews,
                                           ID3D11ShaderResourceView* const* ppShaderResourceViews)
{
    if (!slotsFit(StartSlot, NumViews, kResourceSlots)) {
        return;
    }
    bound_.PSSetShaderResources(StartSlot, NumViews, ppShaderResourceViews);
    CommandList& list = recording();
    list.put(Call::PSSetShaderResources);
    list.put(SlotsRecord{StartSlot, NumViews});
    for (UINT i = 0; i < NumViews; ++i) {
        list.putObject(ppShaderResourceViews != nullptr ? ppShaderResourceViews[i] : nullptr);
    }
}

void DeferredContext::PSGetShaderResources(UINT StartSlot, UINT NumViews,
                                           ID3D11ShaderResourceView** ppShaderResourceViews)
{
    bound_.PSGetShaderResources(StartSlot, NumViews, ppShaderResourceViews);
}

void DeferredContext::PSSetSamplers(UINT StartSlot, UINT NumSamplers, ID3D11SamplerState* const* ppSamplers)
{
    if (!slotsFit(StartSlot, NumSamplers, kSamplerSlots)) {
        return;
    }
    bound_.PSSetSamplers(StartSlot, NumSamplers, ppSamplers);
    CommandList& list = recording();
    list.put(Call::PSSetSamplers);
    list.put(SlotsRecord{StartSlot, NumSamplers});
    for (UINT i = 0; i < NumSamplers; ++i) {
        list.putObject(ppSamplers != nullptr ? ppSamplers[i] : nullptr);
    }
}

void DeferredContext::PSGetSamplers(UINT StartSlot, UINT NumSamplers, ID3D11SamplerState** ppSamplers)
{
    bound_.PSGetSamplers(StartSlot, NumSamplers, ppSamplers);
}

void DeferredContext::RSSetState(ID3D11RasterizerState* pRasterizerState)
{
    bound_.RSSetState(pRasterizerState);
    CommandList& list = recording();
    list.put(Call::RSSetState);
    list.putObject(pRasterizerState);
}

void DeferredContext::RSGetState(ID3D11RasterizerState** ppRasterizerState)
{
    bound_.RSGetState(ppRasterizerState);
}

void DeferredContext::RSSetViewports(UINT NumViewports, const D3D11_VIEWPORT* pViewports)
{
    if (NumViewports > kViewports || (NumViewports > 0 && pViewports == nullptr)) {
        return;
    }
    bound_.RSSetViewports(NumViewports, pViewports);
    CommandList& list = recording();
    list.put(Call::RSSetViewports);
    list.put(NumViewports);
    for (UINT i = 0; i < NumViewports; ++i) {
        list.put(pViewports[i]);
    }
}

void DeferredContext::RSGetViewports(UINT* pNumViewports, D3D11_VIEWPORT* pViewports)
{
    bound_.RSGetViewports(pNumViewports, pViewports);
}

void DeferredContext::RSSetScissorRects(UINT NumRects, const D3D11_RECT* pRects)
{
    if (NumRects > kViewports || (NumRects > 0 && pRects == nullptr)) {
        return;
    }
    bound_.RSSetScissorRects(NumRects, pRects);
    CommandList& list = recording();
    list.put(Call::RSSetScissorRects);
    list.put(NumRects);
    for (UINT i = 0; i < NumRects; ++i) {
        list.put(pRects[i]);
    }
}

void DeferredContext::RSGetScissorRects(UINT* pNumRects, D3D11_RECT* pRects)
{
    bound_.RSGetScissorRects(pNumRects, pRects);
}

void DeferredContext::OMSetBlendState(ID3D11BlendState* pBlendState, const FLOAT BlendFactor[4], UINT SampleMask)
{
    bound_.OMSetBlendState(pBlendState, BlendFactor, SampleMask);
    CommandList& list = recording();
    list.put(Call::OMSetBlendState);
    list.putObject(pBlendState);
    BlendRecord record{BlendFactor != nullptr, {1, 1, 1, 1}, SampleMask};
    if (BlendFactor != nullptr) {
        std::copy(BlendFactor, BlendFactor + 4, record.factor);
    }
    list.put(record);
}

void DeferredContext::OMGetBlendState(ID3D11BlendState** ppBlendState, FLOAT BlendFactor[4], UINT* pSampleMask)
{
    bound_.OMGetBlendState(ppBlendState, BlendFactor, pSampleMask);
}

void DeferredContext::OMSetDepthStencilState(ID3D11DepthStencilState* pDepthStencilState, UINT StencilRef)
{
    bound_.OMSetDepthStencilState(pDepthStencilState, StencilRef);
    CommandList& list = recording();
    list.put(Call::OMSetDepthStencilState);
    list.putObject(pDepthStencilState);
    list.put(StencilRef);
}

void DeferredContext::OMGetDepthStencilState(ID3D11DepthStencilState** ppDepthStencilState, UINT* pStencilRef)
{
    bound_.OMGetDepthStencilState(ppDepthStencilState, pStencilRef);
}

void DeferredContext::OMSetRenderTargets(UINT NumViews, ID3D11RenderTargetView* const* ppRenderTargetViews,
                                         ID3D11DepthStencilView* pDepthStencilView)
{
    if (NumViews > kTargets) {
        return;
    }
    bound_.OMSetRenderTargets(NumViews, ppRenderTargetViews, pDepthStencilView);
    CommandList& list = recording();
    list.put(Call::OMSetRenderTargets);
    list.put(NumViews);
    for (UINT i = 0; i < NumViews; ++i) {
        list.putObject(ppRenderTargetViews != nullptr ? ppRenderTargetViews[i] : nullptr);
    }
    list.putObject(pDepthStencilView);
}

void DeferredContext::OMGetRenderTargets(UINT NumViews, ID3D11RenderTargetView** ppRenderTargetViews,
                                         ID3D11DepthStencilView** ppDepthStencilView)
{
    bound_.OMGetRenderTargets(NumViews, ppRenderTargetViews, ppDepthStencilView);
}

void DeferredContext::ClearRenderTargetView(ID3D11RenderTargetView* pRenderTargetView, const FLOAT ColorRGBA[4])
{
    if (pRenderTargetView == nullptr || ColorRGBA == nullptr) {
        return;
    }
    CommandList& list = recording();
    list.put(Call::ClearRenderTargetView);
    list.putObject(pRenderTargetView);
    for (int i = 0; i < 4; ++i) {
        list.put(ColorRGBA[i]);
    }
}

void DeferredContext::ClearDepthStencilView(ID3D11DepthStencilView* pDepthStencilView, UINT ClearFlags, FLOAT Depth,
                                            UINT8 Stencil)
{
    CommandList& list = recording();
    list.put(Call::ClearDepthStencilView);
    list.putObject(pDepthStencilView);
    list.put(DepthClearRecord{ClearFlags, Depth, Stencil});
}

void DeferredContext::Draw(UINT VertexCount, UINT StartVertexLocation)
{
    CommandList& list = recording();
    list.put(Call::Draw);
    list.put(DrawRecord{VertexCount, StartVertexLocation, 0});
}

void DeferredContext::DrawIndexed(UINT IndexCount, UINT StartIndexLocation, INT BaseVertexLocation)
{
    CommandList& list = recording();
    list.put(Call::DrawIndexed);
    list.put(DrawRecord{IndexCount, StartIndexLocation, BaseVertexLocation});
}

void DeferredContext::ClearState()
{
    bound_.forgetBoundState();
    recording().put(Call::ClearState);
}

void DeferredContext::Flush()
{
    recording().put(Call::Flush);
}

HRESULT DeferredContext::FinishCommandList(BOOL RestoreDeferredContextState, ID3D11CommandList** ppCommandList)
{
    if (ppCommandList != nullptr) {
        *ppCommandList = nullptr;
    }
    if (RestoreDeferredContextState) {
        return E_NOTIMPL;
    }
    if (ppCommandList == nullptr) {
        return E_INVALIDARG;
    }
    CommandList& list = recording();
    // What stays mapped is given up, as the immediate context would never see its Unmap.
    mappings_.clear();
    bound_.forgetBoundState();
    list.AddRef();
    *ppCommandList = &list;
    current_ = nullptr;
    return S_OK;
}

} // namespace d3d11gl
