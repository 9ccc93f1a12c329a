#include "sdk/rendering/MorvexRenderer_D3D11.h"

#include <algorithm>
#include <cstring>
#include <mutex>

#include "sdk/framework/MorvexFramework.h"

namespace Vexalo::Morvex::Framework::Rendering {

namespace {

const MorvexAllocationTag kTag;

constexpr UINT kVertexStride = 16; // x, y, u, v
constexpr UINT kConstantBufferSize = 192;
// A draw's constants in the frame's buffer: ranges start on multiples of 16 constants.
constexpr UINT kConstantSlotSize = 256;

// The device records, each allocated on its own so that the address a renderer keeps stays
// valid while other devices come and go (the records are never moved).
struct DeviceRecord
{
    ID3D11Device* device = nullptr;
    MorvexDeviceInfo_D3D11* info = nullptr;
};

struct DeviceRecords
{
    ~DeviceRecords()
    {
        // At program exit the framework that owns the memory may be gone already; the
        // program releases the records at shut-down, this only catches what it left.
        if (MorvexFramework::HasStartedUp())
            MorvexRenderer_D3D11::ReleaseAllDeviceInfo();
    }
    mvxVector<DeviceRecord> records;
    // Each window draws on a render thread of its own, and each looks its device up (and a
    // new one is added) as it draws its first model or makes its programs ahead of it.
    std::recursive_mutex lock;
};

DeviceRecords& deviceRecords()
{
    static DeviceRecords store;
    return store;
}

template <typename T>
void release(T*& object)
{
    if (object) {
        object->Release();
        object = nullptr;
    }
}

ID3D11Buffer* makeBuffer(ID3D11Device* device, UINT size, D3D11_USAGE usage, UINT bind, UINT cpuAccess,
                         const void* data)
{
    D3D11_BUFFER_DESC desc{};
    desc.ByteWidth = size;
    desc.Usage = usage;
    desc.BindFlags = bind;
    desc.CPUAccessFlags = cpuAccess;
    desc.MiscFlags = 0;
    desc.StructureByteStride = 0;
    D3D11_SUBRESOURCE_DATA initial{};
    initial.pSysMem = data;
    ID3D11Buffer* buffer = nullptr;
    if (!device || FAILED(device->CreateBuffer(&desc, data ? &initial : nullptr, &buffer)))
        return nullptr;
    return buffer;
}

void destroySurfaces(mvxVector<mvxVector<MorvexRenderTarget_D3D11>>& sets)
{
    for (int s = 0; s < sets.Count(); ++s) {
        for (int i = 0; i < sets[s].Count(); ++i)
            sets[s][i].DestroyRenderTarget();
        sets[s].ReleaseAll();
    }
    sets.ReleaseAll();
}

} // namespace

thread_local std::int32_t MorvexRenderer_D3D11::ContextNum = 0;
thread_local ID3D11Device* MorvexRenderer_D3D11::Device = nullptr;

void MorvexRenderer_D3D11::SetContextNumAndDevice(std::int32_t count, ID3D11Device* device)
{
    if (count == 0 || !device)
        return;
    ContextNum = count;
    Device = device;
}

MorvexDeviceInfo_D3D11* MorvexRenderer_D3D11::GetDeviceInfo(ID3D11Device* device)
{
    const std::lock_guard guard(deviceRecords().lock);
    mvxVector<DeviceRecord>& records = deviceRecords().records;
    for (int i = 0; i < records.Count(); ++i) {
        if (records[i].device == device)
            return records[i].info;
    }

    MorvexDeviceInfo_D3D11* info = MorvexFramework::CreateObject<MorvexDeviceInfo_D3D11>(kTag);
    if (!info)
        return nullptr;
    const int before = records.Count();
    records.Append(DeviceRecord{device, info});
    if (records.Count() == before) {
        MorvexFramework::DeleteObject(info);
        return nullptr;
    }
    info->_renderState = MorvexFramework::CreateObject<MorvexRenderState_D3D11>(kTag, device);
    info->_shader.SetupShader(device);
    return info;
}

void MorvexRenderer_D3D11::ReleaseAllDeviceInfo()
{
    const std::lock_guard guard(deviceRecords().lock);
    mvxVector<DeviceRecord>& records = deviceRecords().records;
    for (int i = 0; i < records.Count(); ++i)
        MorvexFramework::DeleteObject(records[i].info);
    records.ReleaseAll();
}

void MorvexRenderer_D3D11::ReleaseDeviceInfo(ID3D11Device* device)
{
    const std::lock_guard guard(deviceRecords().lock);
    mvxVector<DeviceRecord>& records = deviceRecords().records;
    for (int i = 0; i < records.Count(); ++i) {
        if (records[i].device != device)
            continue;
        MorvexFramework::DeleteObject(records[i].info);
        for (int j = i + 1; j < records.Count(); ++j)
            records[j - 1] = records[j];
        records.ResizeTo(records.Count() - 1);
        if (records.Count() == 0)
            records.ReleaseAll();
        return;
    }
}

int MorvexRenderer_D3D11::GetDeviceInfoCount()
{
    const std::lock_guard guard(deviceRecords().lock);
    return deviceRecords().records.Count();
}

MorvexRenderer_D3D11::MorvexRenderer_D3D11(std::int32_t width, std::int32_t height) : MorvexRenderer(width, height)
{
    _textureViews.Reserve(32);
}

MorvexRenderer_D3D11::~MorvexRenderer_D3D11()
{
    for (int i = 0; i < _modelRenderTargets.Count(); ++i)
        _modelRenderTargets[i].DestroyRenderTarget();
    _modelRenderTargets.ReleaseAll();
    destroySurfaces(_maskRenderTargets);
    destroySurfaces(_offscreenMaskRenderTargets);
    ReleaseDrawableBuffers();
    ReleaseSharedBuffers();
    release(_context1);
    MorvexFramework::DeleteObject(_drawableMaskManager);
    _drawableMaskManager = nullptr;
    MorvexFramework::DeleteObject(_offscreenMaskManager);
    _offscreenMaskManager = nullptr;
    for (int i = 0; i < _filterLists.Count(); ++i)
        MorvexFramework::DeleteObject(_filterLists[i]);
    _filterLists.ReleaseAll();
}

void MorvexRenderer_D3D11::ClearDeviceContext()
{
    release(_context1);
    _context = nullptr;
}

bool MorvexRenderer_D3D11::UpdateDevice()
{
    if (ContextNum == 0) {
        MorvexFramework::PrintLog(MorvexLogLevel_Error, "[MVX][E]ContextNum has not been set.\n");
        return false;
    }
    if (!Device) {
        MorvexFramework::PrintLog(MorvexLogLevel_Error, "[MVX][E]Device has not been set.\n");
        return false;
    }
    const bool rebuild = _device && _bufferSetCount != 0 &&
                         (Device != _device || static_cast<std::uint32_t>(ContextNum) != _bufferSetCount);
    _device = Device;
    _deviceInfo = GetDeviceInfo(Device);
    if (rebuild)
        Initialize(_model, ContextNum);
    return true;
}

void MorvexRenderer_D3D11::Initialize(MorvexModel* model)
{
    Initialize(model, 1);
}

void MorvexRenderer_D3D11::Initialize(MorvexModel* model, std::int32_t maskBufferCount)
{
    if (!_device && !UpdateDevice())
        return;
    if (maskBufferCount < 1) {
        MorvexFramework::PrintLog(MorvexLogLevel_Warning,
                                  "[MVX][W]The number of render textures must be an integer greater than or equal "
                                  "to 1. Set the number of render textures to 1.\n");
        maskBufferCount = 1;
    }

    ReleaseBuilt();
    if (!model) {
        MorvexRenderer::Initialize(model, maskBufferCount);
        return;
    }

    // The model's colour surface and its backdrop copy. Their textures are made when a frame
    // knows how much of the target the model covers.
    if (model->UsesBlendModes()) {
        for (int i = 0; i < 2; ++i)
            _modelRenderTargets.Append(MorvexRenderTarget_D3D11());
    }

    if (model->HasDrawableMasks()) {
        _drawableMaskManager = MakeMaskManager(*model, maskBufferCount, MorvexClippingManager_D3D11::kDrawables, 256.0f, 256.0f);
        CreateMaskTargets(_drawableMaskManager, _maskRenderTargets, maskBufferCount,
                          MorvexClippingManager_D3D11::kDrawables);
    }
    if (model->HasOffscreenMasks()) {
        _offscreenMaskManager =
            MakeMaskManager(*model, maskBufferCount, MorvexClippingManager_D3D11::kOffscreens, 256.0f, 256.0f);
        CreateMaskTargets(_offscreenMaskManager, _offscreenMaskRenderTargets, maskBufferCount,
                          MorvexClippingManager_D3D11::kOffscreens);
    }
    const std::int32_t objects = model->GetDrawableCount() + model->GetOffscreenCount();
    _sortedObjectIndices.ResizeTo(objects, 0);
    _sortedObjectTypes.ResizeTo(objects, DrawableObjectType::Drawable);

    const std::int32_t offscreens = model->GetOffscreenCount();
    if (offscreens > 0) {
        _offscreenTargets.Reserve(offscreens);
        for (std::int32_t i = 0; i < offscreens; ++i) {
            MorvexOffscreenRenderTarget_D3D11 target;
            target.SetOffscreenIndex(i);
            _offscreenTargets.Append(target);
        }
        _offscreenBounds.ResizeTo(offscreens, D3D11_BOX{});
        _offscreenRegions.ResizeTo(offscreens, D3D11_BOX{});
        _offscreenSizes.ResizeTo(offscreens, SurfaceSize{});
        _offscreenInSurface.ResizeTo(offscreens, 0);
        _offscreenSplit.ResizeTo(offscreens, 0);
        _offscreenPassedOver.ResizeTo(offscreens, 0);
    }
    _passObjects.Reserve(objects);

    LinkOffscreenParents(*model);
    MorvexRenderer::Initialize(model, maskBufferCount);
    const std::int32_t* owners = model->GetOffscreenOwnerIndices();
    _drawableInOffscreen.ResizeTo(model->GetDrawableCount(), 0);
    for (std::int32_t d = 0; owners && d < _drawableInOffscreen.Count(); ++d) {
        for (std::int32_t o = 0; o < offscreens && _drawableInOffscreen[d] == 0; ++o) {
            if (PartLiesUnder(model->GetDrawableParentPartIndex(d), owners[o]))
                _drawableInOffscreen[d] = 1;
        }
    }

    CreateDrawableBuffers(static_cast<std::uint32_t>(maskBufferCount));
    _bufferSetCount = static_cast<std::uint32_t>(maskBufferCount);
    _bufferSetIndex = 0;
    EnsureConstantSlots();
    CreateSharedBuffers();
}

MorvexClippingManager_D3D11* MorvexRenderer_D3D11::MakeMaskManager(MorvexModel& model, std::int32_t count,
                                                                   std::int32_t kind, float width, float height)
{
    MorvexClippingManager_D3D11* manager = MorvexFramework::CreateObject<MorvexClippingManager_D3D11>(kTag);
    if (!manager)
        return nullptr;
    manager->SetMaskTextureSize(width, height);
    manager->Initialize(model, count, kind);
    return manager;
}

void MorvexRenderer_D3D11::CreateMaskTargets(MorvexClippingManager_D3D11*& manager,
                                             mvxVector<mvxVector<MorvexRenderTarget_D3D11>>& targets,
                                             std::int32_t count, std::int32_t kind)
{
    (void)kind;
    if (!manager)
        return;
    float width = 0.0f;
    float height = 0.0f;
    manager->GetMaskTextureSize(&width, &height);
    const auto w = static_cast<std::uint32_t>(static_cast<std::int32_t>(width));
    const auto h = static_cast<std::uint32_t>(static_cast<std::int32_t>(height));
    for (std::int32_t s = 0; s < count; ++s) {
        targets.Append(mvxVector<MorvexRenderTarget_D3D11>());
        if (targets.Count() != s + 1)
            return;
        for (std::int32_t i = 0; i < count; ++i) {
            targets[s].Append(MorvexRenderTarget_D3D11());
            if (targets[s].Count() == i + 1)
                targets[s][i].CreateRenderTarget(_device, w, h);
        }
    }
}

void MorvexRenderer_D3D11::LinkOffscreenParents(const MorvexModel& model)
{
    const std::int32_t count = _offscreenTargets.Count();
    const std::int32_t* owners = model.GetOffscreenOwnerIndices();
    const std::int32_t partCount = model.GetPartCount();
    if (!owners)
        return;
    for (std::int32_t i = 0; i < count; ++i) {
        _offscreenTargets[i].SetOldOffscreen(nullptr);
        const std::int32_t owner = owners[i];
        if (owner < 0 || owner >= partCount)
            continue;
        // The walk starts above the owner part, so an offscreen is never its own parent; the
        // step cap keeps a malformed part tree from looping.
        std::int32_t part = model.GetPartParentPartIndex(owner);
        bool found = false;
        for (std::int32_t steps = 0; !found && part >= 0 && part < partCount && steps < partCount; ++steps) {
            for (std::int32_t j = 0; j < count; ++j) {
                if (owners[j] == part) {
                    _offscreenTargets[i].SetOldOffscreen(&_offscreenTargets[j]);
                    found = true;
                    break;
                }
            }
            part = model.GetPartParentPartIndex(part);
        }
    }
}

void MorvexRenderer_D3D11::ReleaseBuilt()
{
    for (int i = 0; i < _modelRenderTargets.Count(); ++i)
        _modelRenderTargets[i].DestroyRenderTarget();
    _modelRenderTargets.ReleaseAll();
    _surfaceBounds = D3D11_BOX{};
    _surfaceWidth = 0;
    _surfaceHeight = 0;
    MorvexFramework::DeleteObject(_drawableMaskManager);
    _drawableMaskManager = nullptr;
    MorvexFramework::DeleteObject(_offscreenMaskManager);
    _offscreenMaskManager = nullptr;
    destroySurfaces(_maskRenderTargets);
    destroySurfaces(_offscreenMaskRenderTargets);
    _offscreenTargets.ReleaseAll();
    _offscreenBounds.ResizeTo(0);
    _offscreenRegions.ResizeTo(0);
    _offscreenSizes.ResizeTo(0);
    _offscreenInSurface.ResizeTo(0);
    _offscreenSplit.ResizeTo(0);
    _offscreenPassedOver.ResizeTo(0);
    _drawableInOffscreen.ResizeTo(0);
    _passObjects.ReleaseAll();
    _drawableBoxes.ResizeTo(0);
    _drawableBoxesKnown = false;
    _splitSurface = false;
    _directPass = false;
    _modelSurfaceBound = false;
    _surfaceRegion = D3D11_BOX{};
    _surfaceBoxCount = 0;
    _drawInPieces = false;
    _callerScissorsSaved = false;
    _currentOffscreen = nullptr;
    ReleaseDrawableBuffers();
    ReleaseSharedBuffers();
}

bool MorvexRenderer_D3D11::CreateDrawableBuffers(std::uint32_t bufferSetCount)
{
    _drawableCount = static_cast<std::uint32_t>(_model->GetDrawableCount());
    if (bufferSetCount == 0)
        return false;
    // Every drawable's vertices and indices lie one after another; a draw names where its own
    // start.
    _vertexStarts.ResizeTo(static_cast<int>(_drawableCount), 0u);
    _indexStarts.ResizeTo(static_cast<int>(_drawableCount), 0u);
    if (_vertexStarts.Count() != static_cast<int>(_drawableCount) ||
        _indexStarts.Count() != static_cast<int>(_drawableCount)) {
        _drawableCount = 0;
        return false;
    }
    std::uint64_t vertices = 0;
    std::uint64_t indices = 0;
    for (std::uint32_t j = 0; j < _drawableCount; ++j) {
        const auto drawable = static_cast<std::int32_t>(j);
        _vertexStarts[drawable] = static_cast<std::uint32_t>(vertices);
        _indexStarts[drawable] = static_cast<std::uint32_t>(indices);
        vertices += static_cast<std::uint64_t>(std::max(_model->GetDrawableVertexCount(drawable), 0));
        indices += static_cast<std::uint64_t>(std::max(_model->GetDrawableIndexCount(drawable), 0));
    }
    // A buffer is measured in 32 bits; a model past that draws nothing rather than wrapping.
    if (vertices * kVertexStride > 0xFFFFFFFFull || indices * 2 > 0xFFFFFFFFull) {
        MorvexFramework::PrintLog(MorvexLogLevel_Error, "[MVX][E]The model's vertices do not fit one buffer.\n");
        _drawableCount = 0;
        return false;
    }
    _vertexTotal = static_cast<std::uint32_t>(vertices);

    if (indices > 0) {
        auto* all = static_cast<std::uint16_t*>(MorvexFramework::AllocateMemory(static_cast<std::size_t>(indices) * 2));
        if (all) {
            for (std::uint32_t j = 0; j < _drawableCount; ++j) {
                const auto drawable = static_cast<std::int32_t>(j);
                const std::int32_t count = _model->GetDrawableIndexCount(drawable);
                const std::uint16_t* source = _model->GetDrawableIndices(drawable);
                if (count > 0 && source)
                    std::memcpy(all + _indexStarts[drawable], source, static_cast<std::size_t>(count) * 2);
                else if (count > 0)
                    std::memset(all + _indexStarts[drawable], 0, static_cast<std::size_t>(count) * 2);
            }
            _indexBuffer = makeBuffer(_device, static_cast<UINT>(indices * 2), D3D11_USAGE_DEFAULT,
                                      D3D11_BIND_INDEX_BUFFER, 0, all);
            MorvexFramework::FreeMemory(all);
        }
        if (!_indexBuffer)
            MorvexFramework::PrintLog(MorvexLogLevel_Error, "[MVX][E]Indexbuffer create failed : %u\n",
                                      static_cast<unsigned>(indices));
    }
    for (std::uint32_t s = 0; s < bufferSetCount; ++s) {
        ID3D11Buffer* buffer = nullptr;
        if (_vertexTotal > 0) {
            buffer = makeBuffer(_device, _vertexTotal * kVertexStride, D3D11_USAGE_DYNAMIC, D3D11_BIND_VERTEX_BUFFER,
                                D3D11_CPU_ACCESS_WRITE, nullptr);
            if (!buffer)
                MorvexFramework::PrintLog(MorvexLogLevel_Error, "[MVX][E]Vertexbuffer create failed : %u\n",
                                          _vertexTotal);
        }
        _frameVertexBuffers.Append(buffer);
        if (_frameVertexBuffers.Count() != static_cast<int>(s) + 1)
            release(buffer);
    }
    return true;
}

void MorvexRenderer_D3D11::EnsureConstantSlots()
{
    const mvxVector<MorvexClippingContext_D3D11*>* drawableSets =
        _drawableMaskManager ? &_drawableMaskManager->GetContexts() : nullptr;
    const mvxVector<MorvexClippingContext_D3D11*>* offscreenSets =
        _offscreenMaskManager ? &_offscreenMaskManager->GetContexts() : nullptr;
    std::int32_t slot = static_cast<std::int32_t>(_drawableCount);
    for (const auto* sets : {drawableSets, offscreenSets}) {
        for (int i = 0; sets && i < sets->Count(); ++i)
            (*sets)[i]->_constantSlot = slot++;
    }
    _offscreenSlotBase = slot;
    slot += _offscreenTargets.Count();
    _compositeSlot = slot++;
    if (slot == _slotCount && _frameConstantBuffers.Count() == static_cast<int>(_bufferSetCount))
        return;
    // The mask sets are made again when the mask textures change size, and may number
    // differently: the buffers follow.
    for (int i = 0; i < _frameConstantBuffers.Count(); ++i)
        release(_frameConstantBuffers[i]);
    _frameConstantBuffers.ResizeTo(0);
    _frameConstants.ResizeTo(0);
    _frameConstants.ResizeTo(slot * static_cast<int>(kConstantSlotSize / sizeof(float)), 0.0f);
    _slotCount = _frameConstants.Count() == slot * static_cast<int>(kConstantSlotSize / sizeof(float)) ? slot : 0;
    for (std::uint32_t s = 0; s < _bufferSetCount && _slotCount > 0; ++s) {
        ID3D11Buffer* buffer = makeBuffer(_device, static_cast<UINT>(_slotCount) * kConstantSlotSize,
                                          D3D11_USAGE_DYNAMIC, D3D11_BIND_CONSTANT_BUFFER, D3D11_CPU_ACCESS_WRITE,
                                          nullptr);
        if (!buffer)
            MorvexFramework::PrintLog(MorvexLogLevel_Error, "[MVX][E]ConstantBuffers create failed\n");
        _frameConstantBuffers.Append(buffer);
        if (_frameConstantBuffers.Count() != static_cast<int>(s) + 1)
            release(buffer);
    }
}

void MorvexRenderer_D3D11::CreateSharedBuffers()
{
    const float copyQuad[16] = {-1.0f, 1.0f, 0.0f, 0.0f, 1.0f, 1.0f, 1.0f, 0.0f,
                                -1.0f, -1.0f, 0.0f, 1.0f, 1.0f, -1.0f, 1.0f, 1.0f};
    const float offscreenQuad[16] = {-1.0f, 1.0f, 0.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f,
                                     -1.0f, -1.0f, 0.0f, 0.0f, 1.0f, -1.0f, 1.0f, 0.0f};
    const std::uint16_t quadIndices[6] = {0, 1, 2, 1, 3, 2};

    _copyVertexBuffer = makeBuffer(_device, sizeof copyQuad, D3D11_USAGE_DEFAULT, D3D11_BIND_VERTEX_BUFFER, 0, copyQuad);
    if (!_copyVertexBuffer)
        MorvexFramework::PrintLog(MorvexLogLevel_Error, "[MVX][E]_copyVertexBuffer create failed.\n");
    _offscreenVertexBuffer =
        makeBuffer(_device, sizeof offscreenQuad, D3D11_USAGE_DEFAULT, D3D11_BIND_VERTEX_BUFFER, 0, offscreenQuad);
    if (!_offscreenVertexBuffer)
        MorvexFramework::PrintLog(MorvexLogLevel_Error, "[MVX][E]_offscreenVertexBuffer create failed.\n");
    _copyIndexBuffer =
        makeBuffer(_device, sizeof quadIndices, D3D11_USAGE_DEFAULT, D3D11_BIND_INDEX_BUFFER, 0, quadIndices);
    if (!_copyIndexBuffer)
        MorvexFramework::PrintLog(MorvexLogLevel_Error, "[MVX][E]_copyIndexBuffer create failed.\n");
    _drawConstantBuffer =
        makeBuffer(_device, kConstantBufferSize, D3D11_USAGE_DEFAULT, D3D11_BIND_CONSTANT_BUFFER, 0, nullptr);
    if (!_drawConstantBuffer)
        MorvexFramework::PrintLog(MorvexLogLevel_Error, "[MVX][E]_drawConstantBuffer create failed\n");
    _backdropConstantBuffer =
        makeBuffer(_device, 16, D3D11_USAGE_DEFAULT, D3D11_BIND_CONSTANT_BUFFER, 0, nullptr);
    if (!_backdropConstantBuffer)
        MorvexFramework::PrintLog(MorvexLogLevel_Error, "[MVX][E]_backdropConstantBuffer create failed\n");
}

void MorvexRenderer_D3D11::ReleaseDrawableBuffers()
{
    for (int i = 0; i < _frameVertexBuffers.Count(); ++i)
        release(_frameVertexBuffers[i]);
    _frameVertexBuffers.ReleaseAll();
    for (int i = 0; i < _frameConstantBuffers.Count(); ++i)
        release(_frameConstantBuffers[i]);
    _frameConstantBuffers.ReleaseAll();
    release(_indexBuffer);
    _vertexStarts.ReleaseAll();
    _indexStarts.ReleaseAll();
    _frameConstants.ReleaseAll();
    _vertexTotal = 0;
    _slotCount = 0;
    _bufferSetCount = 0;
    _drawableCount = 0;
}

void MorvexRenderer_D3D11::ReleaseSharedBuffers()
{
    release(_backdropConstantBuffer);
    release(_drawConstantBuffer);
    release(_copyIndexBuffer);
    release(_copyVertexBuffer);
    release(_offscreenVertexBuffer);
}

ID3D11Buffer* MorvexRenderer_D3D11::GetVertexBuffer(std::int32_t bufferSet) const
{
    return bufferSet >= 0 && bufferSet < _frameVertexBuffers.Count() ? _frameVertexBuffers[bufferSet] : nullptr;
}

ID3D11Buffer* MorvexRenderer_D3D11::GetConstantBuffer(std::int32_t bufferSet) const
{
    return bufferSet >= 0 && bufferSet < _frameConstantBuffers.Count() ? _frameConstantBuffers[bufferSet] : nullptr;
}

void MorvexRenderer_D3D11::SetDeviceContext(ID3D11DeviceContext* context)
{
    if (context != _context) {
        release(_context1);
        // Without range binding each draw's constants go through a buffer of their own.
        if (context)
            context->QueryInterface(IID_ID3D11DeviceContext1, reinterpret_cast<void**>(&_context1));
    }
    _context = context;
    if (MorvexRenderState_D3D11* state = RenderState())
        state->ResetState();
    if (_deviceInfo)
        _deviceInfo->_shader.SetupInputLayout(context);
}

void MorvexRenderer_D3D11::SetTextureView(std::int32_t textureIndex, ID3D11ShaderResourceView* view)
{
    _textureViews.ValueFor(textureIndex) = view;
}

void MorvexRenderer_D3D11::SaveRenderState()
{
    if (MorvexRenderState_D3D11* state = RenderState())
        state->StartFrame(_context);
}

void MorvexRenderer_D3D11::RestoreRenderState()
{
    if (MorvexRenderState_D3D11* state = RenderState())
        state->EndFrame(_context);
}

void MorvexRenderer_D3D11::GetMaskTextureSize(float* width, float* height) const
{
    *width = 0.0f;
    *height = 0.0f;
    if (_drawableMaskManager)
        _drawableMaskManager->GetMaskTextureSize(width, height);
}

void MorvexRenderer_D3D11::GetOffscreenMaskTextureSize(float* width, float* height) const
{
    *width = 0.0f;
    *height = 0.0f;
    if (_offscreenMaskManager)
        _offscreenMaskManager->GetMaskTextureSize(width, height);
}

std::int32_t MorvexRenderer_D3D11::GetMaskTextureCount() const
{
    return _drawableMaskManager ? _drawableMaskManager->GetMaskTextureCount() : 0;
}

std::int32_t MorvexRenderer_D3D11::GetOffscreenMaskTextureCount() const
{
    return _offscreenMaskManager ? _offscreenMaskManager->GetMaskTextureCount() : 0;
}

MorvexRenderTarget_D3D11* MorvexRenderer_D3D11::GetMaskRenderTarget(std::int32_t bufferSet, std::int32_t index)
{
    if (bufferSet < 0 || bufferSet >= _maskRenderTargets.Count() || index < 0 ||
        index >= _maskRenderTargets[bufferSet].Count())
        return nullptr;
    return &_maskRenderTargets[bufferSet][index];
}

MorvexRenderTarget_D3D11* MorvexRenderer_D3D11::GetOffscreenMaskRenderTarget(std::int32_t bufferSet,
                                                                              std::int32_t index)
{
    if (bufferSet < 0 || bufferSet >= _offscreenMaskRenderTargets.Count() || index < 0 ||
        index >= _offscreenMaskRenderTargets[bufferSet].Count())
        return nullptr;
    return &_offscreenMaskRenderTargets[bufferSet][index];
}

void MorvexRenderer_D3D11::SetMaskTextureSize(float width, float height)
{
    if (!_drawableMaskManager || !_model)
        return;
    const std::int32_t count = _drawableMaskManager->GetMaskTextureCount();
    MorvexFramework::DeleteObject(_drawableMaskManager);
    _drawableMaskManager = MakeMaskManager(*_model, count, MorvexClippingManager_D3D11::kDrawables, width, height);
}

void MorvexRenderer_D3D11::SetOffscreenMaskTextureSize(float width, float height)
{
    if (!_offscreenMaskManager || !_model)
        return;
    const std::int32_t count = _offscreenMaskManager->GetMaskTextureCount();
    MorvexFramework::DeleteObject(_offscreenMaskManager);
    _offscreenMaskManager = MakeMaskManager(*_model, count, MorvexClippingManager_D3D11::kOffscreens, width, height);
}

} // namespace Vexalo::Morvex::Framework::Rendering
