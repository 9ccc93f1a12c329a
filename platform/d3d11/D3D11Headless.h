#pragma once
// Small helpers for programs that draw with the layer headlessly (tools, tests, benchmarks):
// an owning pointer, a device on a surfaceless context, render targets, textures, buffers
// and read-back.

#include "d3d11/D3D11.h"

#include <cstdint>
#include <utility>
#include <vector>

namespace d3d11headless {

// Owns one reference; &ptr hands out the slot for a creation or Get call.
template <class T>
class Com {
public:
    Com() = default;
    Com(const Com&) = delete;
    Com& operator=(const Com&) = delete;
    Com(Com&& other) noexcept : p_(std::exchange(other.p_, nullptr)) {}
    Com& operator=(Com&& other) noexcept
    {
        std::swap(p_, other.p_);
        return *this;
    }
    ~Com() { reset(); }
    void reset()
    {
        if (p_ != nullptr) {
            std::exchange(p_, nullptr)->Release();
        }
    }
    T** operator&()
    {
        reset();
        return &p_;
    }
    T* get() const { return p_; }
    T* operator->() const { return p_; }
    explicit operator bool() const { return p_ != nullptr; }

private:
    T* p_ = nullptr;
};

struct HeadlessDevice {
    HRESULT result = E_FAIL;
    Com<ID3D11Device> device;
    Com<ID3D11DeviceContext> context;
};
HeadlessDevice createHeadlessDevice(D3D11_GL_API api = D3D11_GL_API_OPENGL_CORE);

struct RenderTarget {
    Com<ID3D11Texture2D> texture;
    Com<ID3D11RenderTargetView> view;
    Com<ID3D11ShaderResourceView> resource;
};
// A render target that can also be sampled; empty pointers when creation fails.
RenderTarget createRenderTarget(ID3D11Device* device, UINT width, UINT height,
                                DXGI_FORMAT format = DXGI_FORMAT_R8G8B8A8_UNORM);

// A sampled texture filled with rows of pixels (row 0 at the top, tightly packed).
Com<ID3D11ShaderResourceView> createTexture(ID3D11Device* device, UINT width, UINT height, DXGI_FORMAT format,
                                            const void* pixels);

Com<ID3D11Buffer> createBuffer(ID3D11Device* device, UINT bindFlags, UINT byteWidth, const void* data,
                               D3D11_USAGE usage = D3D11_USAGE_DEFAULT);

// The texture's level 0 as tightly packed rows, row 0 first; empty when it cannot be read.
std::vector<std::uint8_t> readPixels(ID3D11Device* device, ID3D11DeviceContext* context, ID3D11Texture2D* texture);
std::vector<float> readFloatPixels(ID3D11Device* device, ID3D11DeviceContext* context, ID3D11Texture2D* texture);

}  // namespace d3d11headless
