#include "d3d11/Device.h"

#include "d3d11/DeferredContext.h"

#include <algorithm>
#include <cstring>
#include <strings.h>

namespace d3d11gl {

namespace {

constexpr D3D11_RASTERIZER_DESC kDefaultRasterizer{D3D11_FILL_SOLID, D3D11_CULL_BACK, FALSE, 0, 0.0f, 0.0f,
                                                   TRUE, FALSE, FALSE, FALSE};

D3D11_BLEND_DESC defaultBlend()
{
    D3D11_BLEND_DESC desc{};
    for (auto& rt : desc.RenderTarget) {
        rt = {FALSE, D3D11_BLEND_ONE, D3D11_BLEND_ZERO, D3D11_BLEND_OP_ADD, D3D11_BLEND_ONE, D3D11_BLEND_ZERO,
              D3D11_BLEND_OP_ADD, D3D11_COLOR_WRITE_ENABLE_ALL};
    }
    return desc;
}

constexpr D3D11_DEPTH_STENCILOP_DESC kDefaultStencilFace{D3D11_STENCIL_OP_KEEP, D3D11_STENCIL_OP_KEEP,
                                                         D3D11_STENCIL_OP_KEEP, D3D11_COMPARISON_ALWAYS};
constexpr D3D11_DEPTH_STENCIL_DESC kDefaultDepthStencil{TRUE, D3D11_DEPTH_WRITE_MASK_ALL, D3D11_COMPARISON_LESS,
                                                        FALSE, 0xff, 0xff, kDefaultStencilFace, kDefaultStencilFace};

GLenum blendFactor(D3D11_BLEND blend)
{
    switch (blend) {
    case D3D11_BLEND_ZERO:
        return GL_ZERO;
    case D3D11_BLEND_ONE:
        return GL_ONE;
    case D3D11_BLEND_SRC_COLOR:
        return GL_SRC_COLOR;
    case D3D11_BLEND_INV_SRC_COLOR:
        return GL_ONE_MINUS_SRC_COLOR;
    case D3D11_BLEND_SRC_ALPHA:
        return GL_SRC_ALPHA;
    case D3D11_BLEND_INV_SRC_ALPHA:
        return GL_ONE_MINUS_SRC_ALPHA;
    case D3D11_BLEND_DEST_ALPHA:
        return GL_DST_ALPHA;
    case D3D11_BLEND_INV_DEST_ALPHA:
        return GL_ONE_MINUS_DST_ALPHA;
    case D3D11_BLEND_DEST_COLOR:
        return GL_DST_COLOR;
    case D3D11_BLEND_INV_DEST_COLOR:
        return GL_ONE_MINUS_DST_COLOR;
    case D3D11_BLEND_SRC_ALPHA_SAT:
        return GL_SRC_ALPHA_SATURATE;
    case D3D11_BLEND_BLEND_FACTOR:
        return GL_CONSTANT_COLOR;
    case D3D11_BLEND_INV_BLEND_FACTOR:
        return GL_ONE_MINUS_CONSTANT_COLOR;
    default:
        return GL_ONE;
    }
}

GLenum blendEquation(D3D11_BLEND_OP op)
{
    switch (op) {
    case D3D11_BLEND_OP_SUBTRACT:
        return GL_FUNC_SUBTRACT;
    case D3D11_BLEND_OP_REV_SUBTRACT:
        return GL_FUNC_REVERSE_SUBTRACT;
    case D3D11_BLEND_OP_MIN:
        return GL_MIN;
    case D3D11_BLEND_OP_MAX:
        return GL_MAX;
    default:
        return GL_FUNC_ADD;
    }
}

GLenum stencilOp(D3D11_STENCIL_OP op)
{
    switch (op) {
    case D3D11_STENCIL_OP_ZERO:
        return GL_ZERO;
    case D3D11_STENCIL_OP_REPLACE:
        return GL_REPLACE;
    case D3D11_STENCIL_OP_INCR_SAT:
        return GL_INCR;
    case D3D11_STENCIL_OP_DECR_SAT:
        return GL_DECR;
    case D3D11_STENCIL_OP_INVERT:
        return GL_INVERT;
    case D3D11_STENCIL_OP_INCR:
        return GL_INCR_WRAP;
    case D3D11_STENCIL_OP_DECR:
        return GL_DECR_WRAP;
    default:
        return GL_KEEP;
    }
}

GLenum primitiveMode(D3D11_PRIMITIVE_TOPOLOGY topology, bool& ok)
{
    ok = true;
    switch (topology) {
    case D3D11_PRIMITIVE_TOPOLOGY_POINTLIST:
        return GL_POINTS;
    case D3D11_PRIMITIVE_TOPOLOGY_LINELIST:
        return GL_LINES;
    case D3D11_PRIMITIVE_TOPOLOGY_LINESTRIP:
        return GL_LINE_STRIP;
    case D3D11_PRIMITIVE_TOPOLOGY_TRIANGLELIST:
        return GL_TRIANGLES;
    case D3D11_PRIMITIVE_TOPOLOGY_TRIANGLESTRIP:
        return GL_TRIANGLE_STRIP;
    default:
        ok = false;
        return GL_TRIANGLES;
    }
}

// Direct3D keeps D24S8 depth in the low 24 bits and stencil in the high 8; GL packs them
// the other way round.
void swapDepthStencilPacking(unsigned char* data, size_t pixels, bool toGL)
{
    for (size_t i = 0; i < pixels; ++i) {
        std::uint32_t value = 0;
        std::memcpy(&value, data + 4 * i, 4);
        value = toGL ? (value << 8) | (value >> 24) : (value >> 8) | (value << 24);
        std::memcpy(data + 4 * i, &value, 4);
    }
}

// The layer object behind a resource pointer, with its kind.
struct ResourceRef {
    Buffer* buffer = nullptr;
    Texture2D* texture = nullptr;
};

ResourceRef resourceOf(const Device& device, ID3D11Resource* resource)
{
    ResourceRef out;
    if (resource == nullptr) {
        return out;
    }
    D3D11_RESOURCE_DIMENSION dimension = D3D11_RESOURCE_DIMENSION_UNKNOWN;
    resource->GetType(&dimension);
    if (dimension == D3D11_RESOURCE_DIMENSION_BUFFER) {
        out.buffer = device.own<Buffer>(static_cast<ID3D11Buffer*>(resource));
    } else if (dimension == D3D11_RESOURCE_DIMENSION_TEXTURE2D) {
        out.texture = device.own<Texture2D>(static_cast<ID3D11Texture2D*>(resource));
    }
    return out;
}

// A copy reads its source and writes its destination: clears put off on either land first.
void applyCopyClears(const ResourceRef& dst, const ResourceRef& src)
{
    if (dst.texture != nullptr) {
        dst.texture->applyPendingClear();
    }
    if (src.texture != nullptr) {
        src.texture->applyPendingClear();
    }
}

template <class T, class I, size_t N>
void setSlots(const Device& device, std::array<Ref<T>, N>& slots, UINT start, UINT count, I* const* objects)
{
    if (start >= N || count > N - start) {
        return;  // Direct3D drops a call that reaches past the last slot
    }
    for (UINT i = 0; i < count; ++i) {
        slots[start + i].set(objects != nullptr ? device.template own<T>(objects[i]) : nullptr);
    }
}

template <class T, class I, size_t N>
void getSlots(const std::array<Ref<T>, N>& slots, UINT start, UINT count, I** out)
{
    if (out == nullptr) {
        return;
    }
    for (UINT i = 0; i < count; ++i) {
        if (start + i < N) {
            slots[start + i].copyTo(&out[i]);
        } else {
            out[i] = nullptr;
        }
    }
}

}  // namespace

HRESULT DeviceContext::QueryInterface(REFIID riid, void** ppvObject)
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

ULONG DeviceContext::AddRef()
{
    return device_.AddRef();
}

ULONG DeviceContext::Release()
{
    return device_.Release();
}

void DeviceContext::GetDevice(ID3D11Device** ppDevice)
{
    if (ppDevice != nullptr) {
        device_.AddRef();
        *ppDevice = &device_;
    }
}

HRESULT DeviceContext::Map(ID3D11Resource* pResource, UINT Subresource, D3D11_MAP MapType, UINT /*MapFlags*/,
                           D3D11_MAPPED_SUBRESOURCE* pMappedResource)
{
    count(D3D11_CALL_MAP);
    if (pMappedResource != nullptr) {
        *pMappedResource = {};
    }
    const ResourceRef resource = resourceOf(device_, pResource);
    if (pMappedResource == nullptr || Subresource != 0 || (resource.buffer == nullptr && resource.texture == nullptr)) {
        return E_INVALIDARG;
    }
    if (resource.texture != nullptr) {
        resource.texture->applyPendingClear();
    }
    const D3D11_USAGE usage = resource.buffer != nullptr ? resource.buffer->desc.Usage : resource.texture->desc.Usage;
    const UINT cpu = resource.buffer != nullptr ? resource.buffer->desc.CPUAccessFlags
                                                : resource.texture->desc.CPUAccessFlags;
    const bool mapped = resource.buffer != nullptr ? resource.buffer->mapped : resource.texture->mapped;
    bool allowed = false;
    if (usage == D3D11_USAGE_DYNAMIC) {
        const bool geometry = resource.buffer != nullptr &&
                              (resource.buffer->desc.BindFlags &
                               (D3D11_BIND_VERTEX_BUFFER | D3D11_BIND_INDEX_BUFFER)) != 0;
        allowed = MapType == D3D11_MAP_WRITE_DISCARD || (MapType == D3D11_MAP_WRITE_NO_OVERWRITE && geometry);
    } else if (usage == D3D11_USAGE_STAGING) {
        const bool read = (cpu & D3D11_CPU_ACCESS_READ) != 0;
        const bool write = (cpu & D3D11_CPU_ACCESS_WRITE) != 0;
        allowed = (MapType == D3D11_MAP_READ && read) || (MapType == D3D11_MAP_WRITE && write) ||
                  (MapType == D3D11_MAP_READ_WRITE && read && write);
    }
    if (!allowed || mapped) {
        return E_INVALIDARG;
    }
    if (resource.buffer != nullptr) {
        resource.buffer->mapped = true;
        pMappedResource->pData = resource.buffer->memory.data();
        pMappedResource->RowPitch = resource.buffer->desc.ByteWidth;
        pMappedResource->DepthPitch = resource.buffer->desc.ByteWidth;
    } else {
        resource.texture->mapped = true;
        pMappedResource->pData = resource.texture->memory.data();
        pMappedResource->RowPitch = resource.texture->rowPitch();
        pMappedResource->DepthPitch = resource.texture->rowPitch() * resource.texture->desc.Height;
    }
    return S_OK;
}

void DeviceContext::Unmap(ID3D11Resource* pResource, UINT Subresource)
{
    const ResourceRef resource = resourceOf(device_, pResource);
    if (Subresource != 0) {
        return;
    }
    device_.gl().makeCurrent();
    if (Buffer* buffer = resource.buffer; buffer != nullptr && buffer->mapped) {
        buffer->mapped = false;
        if (buffer->desc.Usage == D3D11_USAGE_DYNAMIC) {
            GLStateCache& cache = device_.gl().cache;
            cache.bindCopyWriteBuffer(buffer->name);
            // A fresh store per upload, so a draw still reading the old contents is not waited for.
            glBufferData(GL_COPY_WRITE_BUFFER, buffer->desc.ByteWidth, buffer->memory.data(), GL_STREAM_DRAW);
            cache.releaseCopyWriteBuffer();
        }
    }
    if (Texture2D* texture = resource.texture; texture != nullptr && texture->mapped) {
        texture->mapped = false;
        if (texture->desc.Usage == D3D11_USAGE_DYNAMIC) {
            texture->upload(0, 0, 0, texture->desc.Width, texture->desc.Height, texture->memory.data(),
                            texture->rowPitch());
        }
    }
}

void DeviceContext::UpdateSubresource(ID3D11Resource* pDstResource, UINT DstSubresource, const D3D11_BOX* pDstBox,
                                      const void* pSrcData, UINT SrcRowPitch, UINT /*SrcDepthPitch*/)
{
    count(D3D11_CALL_UPDATE_SUBRESOURCE);
    const ResourceRef resource = resourceOf(device_, pDstResource);
    if (pSrcData == nullptr) {
        return;
    }
    device_.gl().makeCurrent();
    if (Buffer* buffer = resource.buffer; buffer != nullptr) {
        if (buffer->desc.Usage != D3D11_USAGE_DEFAULT || DstSubresource != 0) {
            return;
        }
        UINT left = 0;
        UINT right = buffer->desc.ByteWidth;
        if (pDstBox != nullptr) {
            // Constant buffers are only ever replaced whole.
            if ((buffer->desc.BindFlags & D3D11_BIND_CONSTANT_BUFFER) != 0 || pDstBox->left >= pDstBox->right ||
                pDstBox->right > buffer->desc.ByteWidth) {
                return;
            }
            left = pDstBox->left;
            right = pDstBox->right;
        }
        GLStateCache& cache = device_.gl().cache;
        cache.bindCopyWriteBuffer(buffer->name);
        glBufferSubData(GL_COPY_WRITE_BUFFER, left, right - left, pSrcData);
        cache.releaseCopyWriteBuffer();
        return;
    }
    if (Texture2D* texture = resource.texture; texture != nullptr) {
        if (texture->desc.Usage != D3D11_USAGE_DEFAULT || texture->format->depth ||
            DstSubresource >= texture->desc.MipLevels) {
            return;
        }
        texture->applyPendingClear();
        const UINT level = DstSubresource;
        D3D11_BOX box{0, 0, 0, texture->width(level), texture->height(level), 1};
        if (pDstBox != nullptr) {
            box = *pDstBox;
            if (box.left >= box.right || box.top >= box.bottom || box.right > texture->width(level) ||
                box.bottom > texture->height(level)) {
                return;
            }
        }
        const UINT w = box.right - box.left;
        const UINT pitch = SrcRowPitch != 0 ? SrcRowPitch : w * texture->format->bytesPerPixel;
        if (pitch < w * texture->format->bytesPerPixel) {
            return;
        }
        texture->upload(level, box.left, box.top, w, box.bottom - box.top, pSrcData, pitch);
    }
}

void DeviceContext::CopyResource(ID3D11Resource* pDstResource, ID3D11Resource* pSrcResource)
{
    count(D3D11_CALL_COPY_RESOURCE);
    const ResourceRef dst = resourceOf(device_, pDstResource);
    const ResourceRef src = resourceOf(device_, pSrcResource);
    // The destination's put-off clear waits: a copy between GL textures replaces all of it,
    // and one that is refused leaves it as it was.
    if (src.texture != nullptr) {
        src.texture->applyPendingClear();
    }
    GLShared& gl = device_.gl();
    gl.makeCurrent();
    // Copies bind framebuffers and switch the scissor test outside the draw state.
    gl.cache.forget();
    if (dst.buffer != nullptr && src.buffer != nullptr) {
        Buffer& d = *dst.buffer;
        Buffer& s = *src.buffer;
        if (&d == &s || d.desc.ByteWidth != s.desc.ByteWidth || d.desc.Usage == D3D11_USAGE_IMMUTABLE) {
            return;
        }
        const GLsizeiptr size = d.desc.ByteWidth;
        if (d.name == 0 && s.name == 0) {
            std::memcpy(d.memory.data(), s.memory.data(), static_cast<size_t>(size));
        } else if (d.name == 0) {
            glBindBuffer(GL_COPY_READ_BUFFER, s.name);
            if (const void* data = glMapBufferRange(GL_COPY_READ_BUFFER, 0, size, GL_MAP_READ_BIT); data != nullptr) {
                std::memcpy(d.memory.data(), data, static_cast<size_t>(size));
                glUnmapBuffer(GL_COPY_READ_BUFFER);
            }
            glBindBuffer(GL_COPY_READ_BUFFER, 0);
        } else if (s.name == 0) {
            glBindBuffer(GL_COPY_WRITE_BUFFER, d.name);
            glBufferSubData(GL_COPY_WRITE_BUFFER, 0, size, s.memory.data());
            glBindBuffer(GL_COPY_WRITE_BUFFER, 0);
        } else {
            glBindBuffer(GL_COPY_READ_BUFFER, s.name);
            glBindBuffer(GL_COPY_WRITE_BUFFER, d.name);
            glCopyBufferSubData(GL_COPY_READ_BUFFER, GL_COPY_WRITE_BUFFER, 0, 0, size);
            glBindBuffer(GL_COPY_READ_BUFFER, 0);
            glBindBuffer(GL_COPY_WRITE_BUFFER, 0);
        }
        return;
    }
    if (dst.texture == nullptr || src.texture == nullptr) {
        return;
    }
    Texture2D& d = *dst.texture;
    Texture2D& s = *src.texture;
    if (&d == &s || d.desc.Width != s.desc.Width || d.desc.Height != s.desc.Height ||
        d.desc.MipLevels != s.desc.MipLevels || d.desc.Format != s.desc.Format ||
        d.desc.Usage == D3D11_USAGE_IMMUTABLE) {
        return;
    }
    const bool depth = d.format->depth;
    const size_t pixels = static_cast<size_t>(d.desc.Width) * d.desc.Height;
    if (d.name == 0 && s.name == 0) {
        d.memory = s.memory;
    } else if (s.name == 0) {
        d.applyPendingClear();
        std::vector<unsigned char> data = s.memory;
        if (depth) {
            swapDepthStencilPacking(data.data(), pixels, true);
        }
        d.upload(0, 0, 0, d.desc.Width, d.desc.Height, data.data(), d.rowPitch());
    } else if (d.name == 0) {
        if (depth && gl.gles) {
            return;  // ES cannot read depth back
        }
        const GLuint framebuffer = depth ? gl.framebufferFor(0, 0, s.name) : gl.framebufferFor(s.name, 0, 0);
        if (framebuffer == 0) {
            return;
        }
        glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer);
        glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glPixelStorei(GL_PACK_ROW_LENGTH, 0);
        glReadPixels(0, 0, static_cast<GLsizei>(s.desc.Width), static_cast<GLsizei>(s.desc.Height), s.format->format,
                     s.format->type, d.memory.data());
        if (depth) {
            swapDepthStencilPacking(d.memory.data(), pixels, false);
        }
    } else {
        d.dropPendingClear();
        glDisable(GL_SCISSOR_TEST);
        for (UINT level = 0; level < (depth ? 1u : d.desc.MipLevels); ++level) {
            const GLuint from = depth ? gl.framebufferFor(0, 0, s.name) : gl.framebufferFor(s.name, static_cast<GLint>(level), 0);
            const GLuint to = depth ? gl.framebufferFor(0, 0, d.name) : gl.framebufferFor(d.name, static_cast<GLint>(level), 0);
            if (from == 0 || to == 0) {
                return;
            }
            glBindFramebuffer(GL_READ_FRAMEBUFFER, from);
            glBindFramebuffer(GL_DRAW_FRAMEBUFFER, to);
            const auto w = static_cast<GLint>(d.width(level));
            const auto h = static_cast<GLint>(d.height(level));
            glBlitFramebuffer(0, 0, w, h, 0, 0, w, h,
                              depth ? GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT : GL_COLOR_BUFFER_BIT, GL_NEAREST);
        }
    }
}

void DeviceContext::CopySubresourceRegion(ID3D11Resource* pDstResource, UINT DstSubresource, UINT DstX, UINT DstY,
                                          UINT DstZ, ID3D11Resource* pSrcResource, UINT SrcSubresource,
                                          const D3D11_BOX* pSrcBox)
{
    count(D3D11_CALL_COPY_SUBRESOURCE_REGION);
    const ResourceRef dst = resourceOf(device_, pDstResource);
    const ResourceRef src = resourceOf(device_, pSrcResource);
    applyCopyClears(dst, src);
    if (dst.texture == nullptr || src.texture == nullptr || DstSubresource != 0 || SrcSubresource != 0 || DstZ != 0) {
        return;
    }
    Texture2D& d = *dst.texture;
    Texture2D& s = *src.texture;
    if (&d == &s || d.name == 0 || s.name == 0 || d.desc.Format != s.desc.Format || d.format->depth ||
        d.desc.Usage == D3D11_USAGE_IMMUTABLE) {
        return;
    }
    D3D11_BOX box{0, 0, 0, s.desc.Width, s.desc.Height, 1};
    if (pSrcBox != nullptr) {
        box = *pSrcBox;
    }
    // An empty box, or one that leaves either texture, copies nothing.
    if (box.left >= box.right || box.top >= box.bottom || box.front != 0 || box.back != 1 || box.right > s.desc.Width ||
        box.bottom > s.desc.Height || DstX > d.desc.Width || DstY > d.desc.Height ||
        box.right - box.left > d.desc.Width - DstX || box.bottom - box.top > d.desc.Height - DstY) {
        return;
    }
    GLShared& gl = device_.gl();
    gl.makeCurrent();
    const GLuint from = gl.framebufferFor(s.name, 0, 0);
    const GLuint to = gl.framebufferFor(d.name, 0, 0);
    if (from == 0 || to == 0) {
        return;
    }
    gl.cache.setCap(GLStateCache::ScissorTest, false);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, from);
    gl.cache.bindDrawFramebuffer(to);
    // Rows are stored top first, as the layer's y-down convention has them.
    const auto x0 = static_cast<GLint>(box.left);
    const auto y0 = static_cast<GLint>(box.top);
    const auto x1 = static_cast<GLint>(box.right);
    const auto y1 = static_cast<GLint>(box.bottom);
    const auto dx = static_cast<GLint>(DstX);
    const auto dy = static_cast<GLint>(DstY);
    glBlitFramebuffer(x0, y0, x1, y1, dx, dy, dx + (x1 - x0), dy + (y1 - y0), GL_COLOR_BUFFER_BIT, GL_NEAREST);
}

void DeviceContext::IASetInputLayout(ID3D11InputLayout* pInputLayout)
{
    count(D3D11_CALL_IA_SET_INPUT_LAYOUT);
    state_.inputLayout.set(device_.own<InputLayout>(pInputLayout));
}

void DeviceContext::IAGetInputLayout(ID3D11InputLayout** ppInputLayout)
{
    state_.inputLayout.copyTo(ppInputLayout);
}

void DeviceContext::IASetVertexBuffers(UINT StartSlot, UINT NumBuffers, ID3D11Buffer* const* ppVertexBuffers,
                                       const UINT* pStrides, const UINT* pOffsets)
{
    count(D3D11_CALL_IA_SET_VERTEX_BUFFERS);
    constexpr UINT slots = D3D11_IA_VERTEX_INPUT_RESOURCE_SLOT_COUNT;
    if (StartSlot >= slots || NumBuffers > slots - StartSlot) {
        return;
    }
    setSlots(device_, state_.vertexBuffers, StartSlot, NumBuffers, ppVertexBuffers);
    for (UINT i = 0; i < NumBuffers; ++i) {
        state_.strides[StartSlot + i] = pStrides != nullptr ? pStrides[i] : 0;
        state_.offsets[StartSlot + i] = pOffsets != nullptr ? pOffsets[i] : 0;
    }
}

void DeviceContext::IAGetVertexBuffers(UINT StartSlot, UINT NumBuffers, ID3D11Buffer** ppVertexBuffers, UINT* pStrides,
                                       UINT* pOffsets)
{
    getSlots(state_.vertexBuffers, StartSlot, NumBuffers, ppVertexBuffers);
    for (UINT i = 0; i < NumBuffers; ++i) {
        const bool inside = StartSlot + i < D3D11_IA_VERTEX_INPUT_RESOURCE_SLOT_COUNT;
        if (pStrides != nullptr) {
            pStrides[i] = inside ? state_.strides[StartSlot + i] : 0;
        }
        if (pOffsets != nullptr) {
            pOffsets[i] = inside ? state_.offsets[StartSlot + i] : 0;
        }
    }
}

void DeviceContext::IASetIndexBuffer(ID3D11Buffer* pIndexBuffer, DXGI_FORMAT Format, UINT Offset)
{
    count(D3D11_CALL_IA_SET_INDEX_BUFFER);
    state_.indexBuffer.set(device_.own<Buffer>(pIndexBuffer));
    state_.indexFormat = Format;
    state_.indexOffset = Offset;
}

void DeviceContext::IAGetIndexBuffer(ID3D11Buffer** pIndexBuffer, DXGI_FORMAT* Format, UINT* Offset)
{
    state_.indexBuffer.copyTo(pIndexBuffer);
    if (Format != nullptr) {
        *Format = state_.indexFormat;
    }
    if (Offset != nullptr) {
        *Offset = state_.indexOffset;
    }
}

void DeviceContext::IASetPrimitiveTopology(D3D11_PRIMITIVE_TOPOLOGY Topology)
{
    state_.topology = Topology;
}

void DeviceContext::IAGetPrimitiveTopology(D3D11_PRIMITIVE_TOPOLOGY* pTopology)
{
    if (pTopology != nullptr) {
        *pTopology = state_.topology;
    }
}

void DeviceContext::VSSetShader(ID3D11VertexShader* pVertexShader, ID3D11ClassInstance* const*, UINT)
{
    count(D3D11_CALL_VS_SET_SHADER);
    state_.vertexShader.set(device_.own<VertexShader>(pVertexShader));
}

void DeviceContext::VSGetShader(ID3D11VertexShader** ppVertexShader, ID3D11ClassInstance**, UINT* pNumClassInstances)
{
    state_.vertexShader.copyTo(ppVertexShader);
    if (pNumClassInstances != nullptr) {
        *pNumClassInstances = 0;
    }
}

void DeviceContext::setConstantBuffers(const Device& device, std::array<Ref<Buffer>, kConstantSlots>& slots,
                                       std::array<ConstantRange, kConstantSlots>& ranges, UINT start, UINT count,
                                       ID3D11Buffer* const* buffers, const UINT* first, const UINT* number)
{
    if (start >= kConstantSlots || count > kConstantSlots - start) {
        return;  // Direct3D drops a call that reaches past the last slot
    }
    // A range must start and end on a multiple of 16 constants; otherwise the call is dropped.
    if ((first == nullptr) != (number == nullptr)) {
        return;
    }
    for (UINT i = 0; first != nullptr && i < count; ++i) {
        if (first[i] % 16 != 0 || number[i] % 16 != 0 || number[i] < 16 ||
            number[i] > D3D11_REQ_CONSTANT_BUFFER_ELEMENT_COUNT) {
            return;
        }
    }
    for (UINT i = 0; i < count; ++i) {
        slots[start + i].set(buffers != nullptr ? device.own<Buffer>(buffers[i]) : nullptr);
        ranges[start + i] = first != nullptr ? ConstantRange{first[i], number[i]} : ConstantRange{};
    }
}

void DeviceContext::getConstantBuffers(const std::array<Ref<Buffer>, kConstantSlots>& slots,
                                       const std::array<ConstantRange, kConstantSlots>& ranges, UINT start,
                                       UINT count, ID3D11Buffer** buffers, UINT* first, UINT* number)
{
    for (UINT i = 0; i < count; ++i) {
        const bool inside = start + i < kConstantSlots;
        if (buffers != nullptr) {
            if (inside) {
                slots[start + i].copyTo(&buffers[i]);
            } else {
                buffers[i] = nullptr;
            }
        }
        // A whole buffer reads as its first 4096 constants.
        const ConstantRange range = inside ? ranges[start + i] : ConstantRange{};
        if (first != nullptr) {
            first[i] = range.first;
        }
        if (number != nullptr) {
            number[i] = range.count != 0 ? range.count : D3D11_REQ_CONSTANT_BUFFER_ELEMENT_COUNT;
        }
    }
}

void DeviceContext::VSSetConstantBuffers(UINT StartSlot, UINT NumBuffers, ID3D11Buffer* const* ppConstantBuffers)
{
    count(D3D11_CALL_SET_CONSTANT_BUFFERS);
    setConstantBuffers(device_, state_.vsConstantBuffers, state_.vsConstantRanges, StartSlot, NumBuffers,
                       ppConstantBuffers, nullptr, nullptr);
}

void DeviceContext::VSSetConstantBuffers1(UINT StartSlot, UINT NumBuffers, ID3D11Buffer* const* ppConstantBuffers,
                                          const UINT* pFirstConstant, const UINT* pNumConstants)
{
    count(D3D11_CALL_SET_CONSTANT_BUFFERS);
    setConstantBuffers(device_, state_.vsConstantBuffers, state_.vsConstantRanges, StartSlot, NumBuffers,
                       ppConstantBuffers, pFirstConstant, pNumConstants);
}

void DeviceContext::VSGetConstantBuffers1(UINT StartSlot, UINT NumBuffers, ID3D11Buffer** ppConstantBuffers,
                                          UINT* pFirstConstant, UINT* pNumConstants)
{
    getConstantBuffers(state_.vsConstantBuffers, state_.vsConstantRanges, StartSlot, NumBuffers, ppConstantBuffers,
                       pFirstConstant, pNumConstants);
}

void DeviceContext::VSGetConstantBuffers(UINT StartSlot, UINT NumBuffers, ID3D11Buffer** ppConstantBuffers)
{
    getSlots(state_.vsConstantBuffers, StartSlot, NumBuffers, ppConstantBuffers);
}

void DeviceContext::PSSetShader(ID3D11PixelShader* pPixelShader, ID3D11ClassInstance* const*, UINT)
{
    count(D3D11_CALL_PS_SET_SHADER);
    state_.pixelShader.set(device_.own<PixelShader>(pPixelShader));
}

void DeviceContext::PSGetShader(ID3D11PixelShader** ppPixelShader, ID3D11ClassInstance**, UINT* pNumClassInstances)
{
    state_.pixelShader.copyTo(ppPixelShader);
    if (pNumClassInstances != nullptr) {
        *pNumClassInstances = 0;
    }
}

void DeviceContext::PSSetConstantBuffers(UINT StartSlot, UINT NumBuffers, ID3D11Buffer* const* ppConstantBuffers)
{
    count(D3D11_CALL_SET_CONSTANT_BUFFERS);
    setConstantBuffers(device_, state_.psConstantBuffers, state_.psConstantRanges, StartSlot, NumBuffers,
                       ppConstantBuffers, nullptr, nullptr);
}

void DeviceContext::PSSetConstantBuffers1(UINT StartSlot, UINT NumBuffers, ID3D11Buffer* const* ppConstantBuffers,
                                          const UINT* pFirstConstant, const UINT* pNumConstants)
{
    count(D3D11_CALL_SET_CONSTANT_BUFFERS);
    setConstantBuffers(device_, state_.psConstantBuffers, state_.psConstantRanges, StartSlot, NumBuffers,
                       ppConstantBuffers, pFirstConstant, pNumConstants);
}

void DeviceContext::PSGetConstantBuffers1(UINT StartSlot, UINT NumBuffers, ID3D11Buffer** ppConstantBuffers,
                                          UINT* pFirstConstant, UINT* pNumConstants)
{
    getConstantBuffers(state_.psConstantBuffers, state_.psConstantRanges, StartSlot, NumBuffers, ppConstantBuffers,
                       pFirstConstant, pNumConstants);
}

void DeviceContext::PSGetConstantBuffers(UINT StartSlot, UINT NumBuffers, ID3D11Buffer** ppConstantBuffers)
{
    getSlots(state_.psConstantBuffers, StartSlot, NumBuffers, ppConstantBuffers);
}

void DeviceContext::PSSetShaderResources(UINT StartSlot, UINT NumViews,
                                         ID3D11ShaderResourceView* const* ppShaderResourceViews)
{
    count(D3D11_CALL_PS_SET_SHADER_RESOURCES);
    setSlots(device_, state_.psResources, StartSlot, NumViews, ppShaderResourceViews);
}

void DeviceContext::PSGetShaderResources(UINT StartSlot, UINT NumViews, ID3D11ShaderResourceView** ppShaderResourceViews)
{
    getSlots(state_.psResources, StartSlot, NumViews, ppShaderResourceViews);
}

void DeviceContext::PSSetSamplers(UINT StartSlot, UINT NumSamplers, ID3D11SamplerState* const* ppSamplers)
{
    count(D3D11_CALL_PS_SET_SAMPLERS);
    setSlots(device_, state_.psSamplers, StartSlot, NumSamplers, ppSamplers);
}

void DeviceContext::PSGetSamplers(UINT StartSlot, UINT NumSamplers, ID3D11SamplerState** ppSamplers)
{
    getSlots(state_.psSamplers, StartSlot, NumSamplers, ppSamplers);
}

void DeviceContext::RSSetState(ID3D11RasterizerState* pRasterizerState)
{
    count(D3D11_CALL_RS_SET_STATE);
    state_.rasterizer.set(device_.own<RasterizerState>(pRasterizerState));
}

void DeviceContext::RSGetState(ID3D11RasterizerState** ppRasterizerState)
{
    state_.rasterizer.copyTo(ppRasterizerState);
}

void DeviceContext::RSSetViewports(UINT NumViewports, const D3D11_VIEWPORT* pViewports)
{
    count(D3D11_CALL_RS_SET_VIEWPORTS);
    if (NumViewports > state_.viewports.size() || (NumViewports > 0 && pViewports == nullptr)) {
        return;
    }
    state_.viewports = {};
    for (UINT i = 0; i < NumViewports; ++i) {
        state_.viewports[i] = pViewports[i];
    }
    state_.viewportCount = NumViewports;
}

void DeviceContext::RSGetViewports(UINT* pNumViewports, D3D11_VIEWPORT* pViewports)
{
    if (pNumViewports == nullptr) {
        return;
    }
    if (pViewports == nullptr) {
        *pNumViewports = state_.viewportCount;
        return;
    }
    for (UINT i = 0; i < *pNumViewports; ++i) {
        pViewports[i] = i < state_.viewportCount ? state_.viewports[i] : D3D11_VIEWPORT{};
    }
}

void DeviceContext::RSSetScissorRects(UINT NumRects, const D3D11_RECT* pRects)
{
    if (NumRects > state_.scissorRects.size() || (NumRects > 0 && pRects == nullptr)) {
        return;
    }
    state_.scissorRects = {};
    for (UINT i = 0; i < NumRects; ++i) {
        state_.scissorRects[i] = pRects[i];
    }
    state_.scissorCount = NumRects;
}

void DeviceContext::RSGetScissorRects(UINT* pNumRects, D3D11_RECT* pRects)
{
    if (pNumRects == nullptr) {
        return;
    }
    if (pRects == nullptr) {
        *pNumRects = state_.scissorCount;
        return;
    }
    for (UINT i = 0; i < *pNumRects; ++i) {
        pRects[i] = i < state_.scissorCount ? state_.scissorRects[i] : D3D11_RECT{};
    }
}

void DeviceContext::OMSetBlendState(ID3D11BlendState* pBlendState, const FLOAT BlendFactor[4], UINT SampleMask)
{
    count(D3D11_CALL_OM_SET_BLEND_STATE);
    state_.blend.set(device_.own<BlendState>(pBlendState));
    for (int i = 0; i < 4; ++i) {
        state_.blendFactor[i] = BlendFactor != nullptr ? BlendFactor[i] : 1.0f;
    }
    state_.sampleMask = SampleMask;
}

void DeviceContext::OMGetBlendState(ID3D11BlendState** ppBlendState, FLOAT BlendFactor[4], UINT* pSampleMask)
{
    state_.blend.copyTo(ppBlendState);
    if (BlendFactor != nullptr) {
        for (int i = 0; i < 4; ++i) {
            BlendFactor[i] = state_.blendFactor[i];
        }
    }
    if (pSampleMask != nullptr) {
        *pSampleMask = state_.sampleMask;
    }
}

void DeviceContext::OMSetDepthStencilState(ID3D11DepthStencilState* pDepthStencilState, UINT StencilRef)
{
    count(D3D11_CALL_OM_SET_DEPTH_STENCIL_STATE);
    state_.depthStencil.set(device_.own<DepthStencilState>(pDepthStencilState));
    state_.stencilRef = StencilRef;
}

void DeviceContext::OMGetDepthStencilState(ID3D11DepthStencilState** ppDepthStencilState, UINT* pStencilRef)
{
    state_.depthStencil.copyTo(ppDepthStencilState);
    if (pStencilRef != nullptr) {
        *pStencilRef = state_.stencilRef;
    }
}

void DeviceContext::OMSetRenderTargets(UINT NumViews, ID3D11RenderTargetView* const* ppRenderTargetViews,
                                       ID3D11DepthStencilView* pDepthStencilView)
{
    count(D3D11_CALL_OM_SET_RENDER_TARGETS);
    if (NumViews > D3D11_SIMULTANEOUS_RENDER_TARGET_COUNT) {
        return;
    }
    for (UINT i = 0; i < D3D11_SIMULTANEOUS_RENDER_TARGET_COUNT; ++i) {
        state_.renderTargets[i].set(i < NumViews && ppRenderTargetViews != nullptr
                                        ? device_.own<RenderTargetView>(ppRenderTargetViews[i])
                                        : nullptr);
    }
    state_.depthStencilView.set(device_.own<DepthStencilView>(pDepthStencilView));
}

void DeviceContext::OMGetRenderTargets(UINT NumViews, ID3D11RenderTargetView** ppRenderTargetViews,
                                       ID3D11DepthStencilView** ppDepthStencilView)
{
    getSlots(state_.renderTargets, 0, NumViews, ppRenderTargetViews);
    state_.depthStencilView.copyTo(ppDepthStencilView);
}

void DeviceContext::ClearRenderTargetView(ID3D11RenderTargetView* pRenderTargetView, const FLOAT ColorRGBA[4])
{
    count(D3D11_CALL_CLEAR_RENDER_TARGET_VIEW);
    RenderTargetView* view = device_.own<RenderTargetView>(pRenderTargetView);
    if (view == nullptr || ColorRGBA == nullptr) {
        return;
    }
    if (view->texture) {
        view->texture->clearLater(static_cast<GLint>(view->desc.Texture2D.MipSlice), ColorRGBA);
        return;
    }
    GLShared& gl = device_.gl();
    gl.makeCurrent();
    const GLuint framebuffer = view->outsideFramebuffer;
    gl.cache.bindDrawFramebuffer(framebuffer);
    gl.cache.setCap(GLStateCache::ScissorTest, false);
    gl.cache.colorMask(true, true, true, true);
    glClearBufferfv(GL_COLOR, 0, ColorRGBA);
}

void DeviceContext::ClearDepthStencilView(ID3D11DepthStencilView* pDepthStencilView, UINT ClearFlags, FLOAT Depth,
                                          UINT8 Stencil)
{
    count(D3D11_CALL_CLEAR_DEPTH_STENCIL_VIEW);
    DepthStencilView* view = device_.own<DepthStencilView>(pDepthStencilView);
    if (view == nullptr) {
        return;
    }
    GLShared& gl = device_.gl();
    gl.makeCurrent();
    const GLuint framebuffer = gl.framebufferFor(0, 0, view->texture->name);
    if (framebuffer == 0) {
        return;
    }
    gl.cache.bindDrawFramebuffer(framebuffer);
    gl.cache.setCap(GLStateCache::ScissorTest, false);
    gl.cache.depthMask(true);
    glStencilMask(0xff);
    const GLint stencil = Stencil;
    const bool depth = (ClearFlags & D3D11_CLEAR_DEPTH) != 0;
    const bool withStencil = (ClearFlags & D3D11_CLEAR_STENCIL) != 0;
    if (depth && withStencil) {
        glClearBufferfi(GL_DEPTH_STENCIL, 0, Depth, stencil);
    } else if (depth) {
        glClearBufferfv(GL_DEPTH, 0, &Depth);
    } else if (withStencil) {
        glClearBufferiv(GL_STENCIL, 0, &stencil);
    }
}

bool DeviceContext::bindOutput(bool& flipY, UINT& targetHeight, GLuint& colorTexture)
{
    RenderTargetView* target = state_.renderTargets[0].get();
    DepthStencilView* depth = state_.depthStencilView.get();
    colorTexture = 0;
    if (target != nullptr && !target->texture) {
        device_.gl().cache.bindDrawFramebuffer(target->outsideFramebuffer);
        flipY = false;
        targetHeight = target->outsideHeight;
        return true;
    }
    const GLint level = target != nullptr ? static_cast<GLint>(target->desc.Texture2D.MipSlice) : 0;
    const GLuint color = target != nullptr ? target->texture->name : 0;
    const GLuint depthTexture = depth != nullptr ? depth->texture->name : 0;
    if (color == 0 && depthTexture == 0) {
        return false;
    }
    if (target != nullptr) {
        target->texture->applyPendingClear();
    }
    const GLuint framebuffer = device_.gl().framebufferFor(color, level, depthTexture);
    if (framebuffer == 0) {
        return false;
    }
    device_.gl().cache.bindDrawFramebuffer(framebuffer);
    flipY = true;
    targetHeight = target != nullptr ? target->texture->height(static_cast<UINT>(level)) : depth->texture->height(0);
    colorTexture = color;
    return true;
}

bool DeviceContext::prepareDraw(Program*& program, INT baseVertex)
{
    GLShared& gl = device_.gl();
    gl.makeCurrent();
    VertexShader* vs = state_.vertexShader.get();
    PixelShader* ps = state_.pixelShader.get();
    if (vs == nullptr || ps == nullptr) {
        return false;
    }
    bool flipY = true;
    UINT targetHeight = 0;
    GLuint outputTexture = 0;
    if (!bindOutput(flipY, targetHeight, outputTexture)) {
        return false;
    }
    program = gl.programFor(vs->shader.name, vs->shader.bindings, ps->shader.name, ps->shader.bindings);
    if (program == nullptr) {
        return false;
    }
    GLStateCache& cache = gl.cache;
    cache.useProgram(program->name);
    const float ySign = flipY ? -1.0f : 1.0f;
    if (program->ySignLocation >= 0 && program->ySign != ySign) {
        glUniform1f(program->ySignLocation, ySign);
        program->ySign = ySign;
    }

    cache.bindVertexArray(gl.vertexArray);
    GLuint wanted = 0;
    for (const auto& attribute : program->attributes) {
        const InputLayout::Element* element = nullptr;
        if (state_.inputLayout) {
            for (const auto& e : state_.inputLayout->elements) {
                if (e.index == attribute.index && strcasecmp(e.semantic.c_str(), attribute.semantic.c_str()) == 0) {
                    element = &e;
                }
            }
        }
        const auto location = static_cast<GLuint>(attribute.location);
        Buffer* buffer = element != nullptr ? state_.vertexBuffers[element->slot].get() : nullptr;
        const long long offset = element != nullptr ? static_cast<long long>(state_.offsets[element->slot]) +
                                                          element->offset +
                                                          static_cast<long long>(baseVertex) * state_.strides[element->slot]
                                                    : 0;
        if (buffer == nullptr || buffer->name == 0 || offset < 0) {
            // Direct3D reads zeros where no buffer feeds an input.
            cache.setConstantZeroAttribute(location);
            continue;
        }
        const auto stride = static_cast<GLsizei>(state_.strides[element->slot]);
        const auto pointer = static_cast<std::uintptr_t>(offset);
        switch (element->format) {
        case DXGI_FORMAT_R32_UINT:
            cache.setAttribute(location, buffer->name, GLStateCache::UintAttribute, 1, stride, pointer);
            break;
        case DXGI_FORMAT_R8G8B8A8_UNORM:
            cache.setAttribute(location, buffer->name, GLStateCache::Unorm8Attribute, 4, stride, pointer);
            break;
        default:
            cache.setAttribute(location, buffer->name, GLStateCache::FloatAttribute,
                               static_cast<GLint>(vertexFormatSize(element->format) / 4), stride, pointer);
            break;
        }
        wanted |= 1u << location;
    }
    for (GLuint location = 0; location < 32; ++location) {
        if ((enabledAttributes_ & ~wanted & (1u << location)) != 0) {
            cache.disableAttribute(location);
        }
    }
    enabledAttributes_ = wanted;

    for (const auto& block : program->blocks) {
        Buffer* buffer = block.psSlot >= 0 ? state_.psConstantBuffers[static_cast<size_t>(block.psSlot)].get() : nullptr;
        ConstantRange range = block.psSlot >= 0 ? state_.psConstantRanges[static_cast<size_t>(block.psSlot)]
                                                : ConstantRange{};
        if (buffer == nullptr && block.vsSlot >= 0) {
            buffer = state_.vsConstantBuffers[static_cast<size_t>(block.vsSlot)].get();
            range = state_.vsConstantRanges[static_cast<size_t>(block.vsSlot)];
        }
        // A missing or short buffer or range reads as zeros, as in Direct3D.
        const GLintptr offset = static_cast<GLintptr>(range.first) * 16;
        GLsizeiptr size = buffer != nullptr ? static_cast<GLsizeiptr>(buffer->desc.ByteWidth) - offset : 0;
        if (range.count != 0) {
            size = std::min<GLsizeiptr>(size, static_cast<GLsizeiptr>(range.count) * 16);
        }
        const bool usable = buffer != nullptr && buffer->name != 0 && size >= block.size;
        if (!usable) {
            cache.bindUniformBlock(block.binding, gl.nullUniformBuffer);
        } else if (range.count == 0) {
            cache.bindUniformBlock(block.binding, buffer->name);
        } else {
            cache.bindUniformRange(block.binding, buffer->name, offset, size);
        }
    }

    // A sampled texture's clear put off lands first; it binds its own framebuffer, so the
    // output's is bound again after.
    bool clearedSampled = false;
    for (const auto& texture : program->textures) {
        ShaderResourceView* view = state_.psResources[texture.textureSlot].get();
        if (view != nullptr && view->texture->clearPending) {
            view->texture->applyPendingClear();
            clearedSampled = true;
        }
    }
    if (clearedSampled && !bindOutput(flipY, targetHeight, outputTexture)) {
        return false;
    }
    for (const auto& texture : program->textures) {
        ShaderResourceView* view = state_.psResources[texture.textureSlot].get();
        GLuint name = view != nullptr ? view->texture->name : 0;
        // A texture that is also the output reads as unbound, as Direct3D unbinds it.
        if (name == 0 || name == outputTexture) {
            name = gl.nullTexture;
        }
        SamplerState* sampler = state_.psSamplers[texture.samplerSlot].get();
        cache.bindTexture(static_cast<GLuint>(texture.unit), name,
                          sampler != nullptr ? sampler->name : gl.defaultSampler);
    }
    cache.activeTexture(0);

    applyFixedFunction(flipY, targetHeight);
    return true;
}

void DeviceContext::applyFixedFunction(bool flipY, UINT targetHeight)
{
    GLShared& gl = device_.gl();
    GLStateCache& cache = gl.cache;
    const D3D11_RASTERIZER_DESC& rs = state_.rasterizer ? state_.rasterizer->desc : kDefaultRasterizer;
    if (rs.CullMode == D3D11_CULL_NONE) {
        cache.setCap(GLStateCache::CullFace, false);
    } else {
        cache.setCap(GLStateCache::CullFace, true);
        cache.cullFace(rs.CullMode == D3D11_CULL_FRONT ? GL_FRONT : GL_BACK);
    }
    // Flipping y to keep row 0 at the top mirrors the winding that GL sees.
    const bool counterClockwiseInGL = flipY ? !rs.FrontCounterClockwise : rs.FrontCounterClockwise;
    cache.frontFace(counterClockwiseInGL ? GL_CCW : GL_CW);
    if (gl.depthClamp) {
        cache.setCap(GLStateCache::DepthClamp, !rs.DepthClipEnable);
    }
    if (rs.DepthBias != 0 || rs.SlopeScaledDepthBias != 0.0f) {
        cache.setCap(GLStateCache::PolygonOffsetFill, true);
        cache.polygonOffset(rs.SlopeScaledDepthBias, static_cast<float>(rs.DepthBias));
    } else {
        cache.setCap(GLStateCache::PolygonOffsetFill, false);
    }
    if (!gl.gles) {
        cache.polygonMode(rs.FillMode == D3D11_FILL_WIREFRAME ? GL_LINE : GL_FILL);
        cache.setCap(GLStateCache::FramebufferSrgb, false);
    }
    cache.setCap(GLStateCache::ScissorTest, rs.ScissorEnable != FALSE);
    if (rs.ScissorEnable) {
        // Without a rectangle nothing passes, as in Direct3D.
        const D3D11_RECT rect = state_.scissorCount > 0 ? state_.scissorRects[0] : D3D11_RECT{};
        const GLsizei w = rect.right > rect.left ? static_cast<GLsizei>(rect.right - rect.left) : 0;
        const GLsizei h = rect.bottom > rect.top ? static_cast<GLsizei>(rect.bottom - rect.top) : 0;
        const GLint y = flipY ? static_cast<GLint>(rect.top)
                              : static_cast<GLint>(targetHeight) - static_cast<GLint>(rect.top) - h;
        cache.scissor(static_cast<GLint>(rect.left), y, w, h);
    }
    cache.setCap(GLStateCache::Dither, false);
    cache.setCap(GLStateCache::RasterizerDiscard, false);

    const D3D11_VIEWPORT viewport = state_.viewportCount > 0 ? state_.viewports[0] : D3D11_VIEWPORT{};
    const auto x = static_cast<GLint>(viewport.TopLeftX);
    const auto w = static_cast<GLsizei>(viewport.Width);
    const auto h = static_cast<GLsizei>(viewport.Height);
    const GLint y = flipY ? static_cast<GLint>(viewport.TopLeftY)
                          : static_cast<GLint>(targetHeight) - static_cast<GLint>(viewport.TopLeftY) - h;
    cache.viewport(x, y, w, h);
    cache.depthRange(viewport.MinDepth, viewport.MaxDepth, gl.gles);

    static const D3D11_BLEND_DESC kDefaultBlend = defaultBlend();
    const D3D11_BLEND_DESC& blend = state_.blend ? state_.blend->desc : kDefaultBlend;
    const D3D11_RENDER_TARGET_BLEND_DESC& rt = blend.RenderTarget[0];
    const UINT mask = rt.RenderTargetWriteMask;
    cache.colorMask((mask & D3D11_COLOR_WRITE_ENABLE_RED) != 0, (mask & D3D11_COLOR_WRITE_ENABLE_GREEN) != 0,
                    (mask & D3D11_COLOR_WRITE_ENABLE_BLUE) != 0, (mask & D3D11_COLOR_WRITE_ENABLE_ALPHA) != 0);
    if (rt.BlendEnable) {
        cache.setCap(GLStateCache::Blend, true);
        cache.blendFunc(blendFactor(rt.SrcBlend), blendFactor(rt.DestBlend), blendFactor(rt.SrcBlendAlpha),
                        blendFactor(rt.DestBlendAlpha));
        cache.blendEquation(blendEquation(rt.BlendOp), blendEquation(rt.BlendOpAlpha));
        cache.blendColor(state_.blendFactor[0], state_.blendFactor[1], state_.blendFactor[2], state_.blendFactor[3]);
    } else {
        cache.setCap(GLStateCache::Blend, false);
    }
    cache.setCap(GLStateCache::SampleAlphaToCoverage, blend.AlphaToCoverageEnable != FALSE);

    const D3D11_DEPTH_STENCIL_DESC& ds = state_.depthStencil ? state_.depthStencil->desc : kDefaultDepthStencil;
    const bool hasDepth = static_cast<bool>(state_.depthStencilView);
    if (ds.DepthEnable && hasDepth) {
        cache.setCap(GLStateCache::DepthTest, true);
        cache.depthFunc(comparisonFunction(ds.DepthFunc));
        cache.depthMask(ds.DepthWriteMask == D3D11_DEPTH_WRITE_MASK_ALL);
    } else {
        cache.setCap(GLStateCache::DepthTest, false);
    }
    if (ds.StencilEnable && hasDepth) {
        cache.setCap(GLStateCache::StencilTest, true);
        const auto ref = static_cast<GLint>(state_.stencilRef);
        glStencilFuncSeparate(GL_FRONT, comparisonFunction(ds.FrontFace.StencilFunc), ref, ds.StencilReadMask);
        glStencilFuncSeparate(GL_BACK, comparisonFunction(ds.BackFace.StencilFunc), ref, ds.StencilReadMask);
        glStencilOpSeparate(GL_FRONT, stencilOp(ds.FrontFace.StencilFailOp), stencilOp(ds.FrontFace.StencilDepthFailOp),
                            stencilOp(ds.FrontFace.StencilPassOp));
        glStencilOpSeparate(GL_BACK, stencilOp(ds.BackFace.StencilFailOp), stencilOp(ds.BackFace.StencilDepthFailOp),
                            stencilOp(ds.BackFace.StencilPassOp));
        glStencilMask(ds.StencilWriteMask);
    } else {
        cache.setCap(GLStateCache::StencilTest, false);
    }
}

void DeviceContext::Draw(UINT VertexCount, UINT StartVertexLocation)
{
    count(D3D11_CALL_DRAW);
    bool known = false;
    const GLenum mode = primitiveMode(state_.topology, known);
    Program* program = nullptr;
    if (!known || VertexCount == 0 || !prepareDraw(program, 0)) {
        return;
    }
    glDrawArrays(mode, static_cast<GLint>(StartVertexLocation), static_cast<GLsizei>(VertexCount));
}

void DeviceContext::DrawIndexed(UINT IndexCount, UINT StartIndexLocation, INT BaseVertexLocation)
{
    count(D3D11_CALL_DRAW_INDEXED);
    bool known = false;
    const GLenum mode = primitiveMode(state_.topology, known);
    Buffer* indices = state_.indexBuffer.get();
    const bool shortIndices = state_.indexFormat == DXGI_FORMAT_R16_UINT;
    if (!known || IndexCount == 0 || indices == nullptr || indices->name == 0 ||
        (!shortIndices && state_.indexFormat != DXGI_FORMAT_R32_UINT)) {
        return;
    }
    // ES 3.0 has no base-vertex draw; moving the attribute pointers does the same.
    const bool baseInPointers = device_.gl().gles;
    Program* program = nullptr;
    if (!prepareDraw(program, baseInPointers ? BaseVertexLocation : 0)) {
        return;
    }
    device_.gl().cache.bindElementBuffer(indices->name);
    const size_t offset = state_.indexOffset + static_cast<size_t>(StartIndexLocation) * (shortIndices ? 2 : 4);
    const auto* pointer = reinterpret_cast<const void*>(offset);
    const GLenum type = shortIndices ? GL_UNSIGNED_SHORT : GL_UNSIGNED_INT;
    if (!baseInPointers && BaseVertexLocation != 0) {
        glDrawElementsBaseVertex(mode, static_cast<GLsizei>(IndexCount), type, const_cast<void*>(pointer),
                                 BaseVertexLocation);
    } else {
        glDrawElements(mode, static_cast<GLsizei>(IndexCount), type, pointer);
    }
}

void DeviceContext::ClearState()
{
    device_.gl().makeCurrent();
    device_.gl().cache.forget();
    state_ = State{};
}

HRESULT DeviceContext::FinishCommandList(BOOL, ID3D11CommandList** ppCommandList)
{
    if (ppCommandList != nullptr) {
        *ppCommandList = nullptr;
    }
    return DXGI_ERROR_INVALID_CALL;
}

void DeviceContext::ExecuteCommandList(ID3D11CommandList* pCommandList, BOOL RestoreContextState)
{
    const CommandList* list = device_.own<CommandList>(pCommandList);
    if (list == nullptr) {
        return;
    }
    // Binding only stores state here (draws and clears apply it), so a list starts from the
    // default state and the caller's comes back by copying it.
    State before;
    if (RestoreContextState) {
        before = state_;
    }
    state_ = State{};
    list->replay(*this);
    state_ = std::move(before);
}

void DeviceContext::applyPendingClears()
{
    device_.gl().makeCurrent();
    device_.gl().applyPendingClears();
}

void DeviceContext::Flush()
{
    device_.gl().makeCurrent();
    device_.gl().applyPendingClears();
    glFlush();
}

}  // namespace d3d11gl
