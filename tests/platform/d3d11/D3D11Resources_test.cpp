// Data moving in and out of resources: staging copies both ways, dynamic textures, boxed
// updates, and the depth-stencil packing Direct3D uses.

#include "d3d11/testing/D3D11TestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

using d3d11test::Com;

namespace {

class D3D11Resources : public testing::Test {
protected:
    void SetUp() override
    {
        gpu_ = d3d11test::createHeadlessDevice();
        ASSERT_TRUE(SUCCEEDED(gpu_.result)) << "no headless EGL device, result " << std::hex << gpu_.result;
        device = gpu_.device.get();
        context = gpu_.context.get();
    }

    Com<ID3D11Texture2D> texture(UINT w, UINT h, DXGI_FORMAT format, D3D11_USAGE usage, UINT bind, UINT cpu)
    {
        const D3D11_TEXTURE2D_DESC desc{w, h, 1, 1, format, {1, 0}, usage, bind, cpu, 0};
        Com<ID3D11Texture2D> made;
        EXPECT_EQ(device->CreateTexture2D(&desc, nullptr, &made), S_OK);
        return made;
    }

    d3d11test::HeadlessDevice gpu_;
    ID3D11Device* device = nullptr;
    ID3D11DeviceContext* context = nullptr;
};

std::vector<std::uint8_t> pattern(size_t bytes)
{
    std::vector<std::uint8_t> out(bytes);
    for (size_t i = 0; i < bytes; ++i)
        out[i] = static_cast<std::uint8_t>(i * 7 + 3);
    return out;
}

TEST_F(D3D11Resources, StagingUploadReachesTheGpuTextureRowForRow)
{
    Com<ID3D11Texture2D> staging =
        texture(3, 2, DXGI_FORMAT_R8G8B8A8_UNORM, D3D11_USAGE_STAGING, 0, D3D11_CPU_ACCESS_WRITE);
    Com<ID3D11Texture2D> gpu = texture(3, 2, DXGI_FORMAT_R8G8B8A8_UNORM, D3D11_USAGE_DEFAULT,
                                       D3D11_BIND_SHADER_RESOURCE | D3D11_BIND_RENDER_TARGET, 0);
    const auto bytes = pattern(3 * 2 * 4);
    D3D11_MAPPED_SUBRESOURCE mapped{};
    ASSERT_EQ(context->Map(staging.get(), 0, D3D11_MAP_WRITE, 0, &mapped), S_OK);
    for (int row = 0; row < 2; ++row)
        std::memcpy(static_cast<std::uint8_t*>(mapped.pData) + row * mapped.RowPitch, bytes.data() + row * 12, 12);
    context->Unmap(staging.get(), 0);
    context->CopyResource(gpu.get(), staging.get());
    EXPECT_EQ(d3d11test::readPixels(device, context, gpu.get()), bytes);
}

TEST_F(D3D11Resources, DynamicTextureIsRewrittenOnUnmap)
{
    Com<ID3D11Texture2D> dynamic = texture(2, 2, DXGI_FORMAT_R8G8B8A8_UNORM, D3D11_USAGE_DYNAMIC,
                                           D3D11_BIND_SHADER_RESOURCE, D3D11_CPU_ACCESS_WRITE);
    const auto bytes = pattern(16);
    D3D11_MAPPED_SUBRESOURCE mapped{};
    ASSERT_EQ(context->Map(dynamic.get(), 0, D3D11_MAP_WRITE_DISCARD, 0, &mapped), S_OK);
    EXPECT_EQ(mapped.RowPitch, 8u);
    std::memcpy(mapped.pData, bytes.data(), bytes.size());
    context->Unmap(dynamic.get(), 0);
    EXPECT_EQ(d3d11test::readPixels(device, context, dynamic.get()), bytes);
}

TEST_F(D3D11Resources, UpdateSubresourceWritesOnlyTheBox)
{
    Com<ID3D11Texture2D> gpu = texture(4, 3, DXGI_FORMAT_R8G8B8A8_UNORM, D3D11_USAGE_DEFAULT,
                                       D3D11_BIND_SHADER_RESOURCE, 0);
    const std::uint32_t patch[4] = {0x11223344, 0x55667788, 0x99aabbcc, 0xddeeff00};
    const D3D11_BOX box{1, 1, 0, 3, 3, 1};  // 2 x 2 pixels from (1, 1), rows 8 bytes apart
    context->UpdateSubresource(gpu.get(), 0, &box, patch, 8, 0);
    const auto bytes = d3d11test::readPixels(device, context, gpu.get());
    std::vector<std::uint32_t> pixels(12);
    std::memcpy(pixels.data(), bytes.data(), bytes.size());
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 4; ++x) {
            const bool inside = x >= 1 && x < 3 && y >= 1 && y < 3;
            const std::uint32_t want = inside ? patch[(y - 1) * 2 + (x - 1)] : 0u;
            EXPECT_EQ(pixels[y * 4 + x], want) << x << ',' << y;
        }
    }
    // A box reaching outside the texture is ignored.
    const D3D11_BOX outside{3, 0, 0, 5, 1, 1};
    context->UpdateSubresource(gpu.get(), 0, &outside, patch, 8, 0);
    EXPECT_EQ(d3d11test::readPixels(device, context, gpu.get()), bytes);
}

TEST_F(D3D11Resources, DepthStencilReadsBackInDirect3DPacking)
{
    Com<ID3D11Texture2D> depth = texture(2, 1, DXGI_FORMAT_D24_UNORM_S8_UINT, D3D11_USAGE_DEFAULT,
                                         D3D11_BIND_DEPTH_STENCIL, 0);
    Com<ID3D11DepthStencilView> view;
    ASSERT_EQ(device->CreateDepthStencilView(depth.get(), nullptr, &view), S_OK);
    context->ClearDepthStencilView(view.get(), D3D11_CLEAR_DEPTH | D3D11_CLEAR_STENCIL, 0.5f, 0x5a);
    Com<ID3D11Texture2D> staging =
        texture(2, 1, DXGI_FORMAT_D24_UNORM_S8_UINT, D3D11_USAGE_STAGING, 0, D3D11_CPU_ACCESS_READ);
    context->CopyResource(staging.get(), depth.get());
    D3D11_MAPPED_SUBRESOURCE mapped{};
    ASSERT_EQ(context->Map(staging.get(), 0, D3D11_MAP_READ, 0, &mapped), S_OK);
    std::uint32_t value = 0;
    std::memcpy(&value, mapped.pData, 4);
    context->Unmap(staging.get(), 0);
    EXPECT_EQ(value >> 24, 0x5au);                        // stencil in the high byte
    EXPECT_NEAR(double(value & 0xffffff), 0.5 * 0xffffff, 1.0);  // depth in the low 24 bits
}

TEST_F(D3D11Resources, CopyResourceIgnoresMismatchedResources)
{
    Com<ID3D11Texture2D> a = texture(2, 2, DXGI_FORMAT_R8G8B8A8_UNORM, D3D11_USAGE_DEFAULT,
                                     D3D11_BIND_SHADER_RESOURCE | D3D11_BIND_RENDER_TARGET, 0);
    Com<ID3D11Texture2D> b = texture(4, 2, DXGI_FORMAT_R8G8B8A8_UNORM, D3D11_USAGE_DEFAULT,
                                     D3D11_BIND_SHADER_RESOURCE | D3D11_BIND_RENDER_TARGET, 0);
    Com<ID3D11RenderTargetView> view;
    ASSERT_EQ(device->CreateRenderTargetView(b.get(), nullptr, &view), S_OK);
    const float red[4] = {1, 0, 0, 1};
    context->ClearRenderTargetView(view.get(), red);
    context->CopyResource(b.get(), a.get());  // sizes differ: nothing happens
    const auto bytes = d3d11test::readPixels(device, context, b.get());
    ASSERT_EQ(bytes.size(), 32u);
    EXPECT_EQ(bytes[0], 255);
    context->CopyResource(b.get(), nullptr);
    context->CopyResource(nullptr, b.get());
    context->CopyResource(b.get(), b.get());
    EXPECT_EQ(d3d11test::readPixels(device, context, b.get()), bytes);
}

}  // namespace
