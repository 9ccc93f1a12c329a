// Copies between colour textures stay right whatever other targets were made and cleared
// in between.

#include "d3d11/testing/D3D11TestSupport.h"

#include <gtest/gtest.h>

namespace {

using d3d11test::Com;

TEST(D3D11Copy, SecondCopyAfterClearingAnotherDepthTargetStillCopies)
{
    auto gpu = d3d11test::createHeadlessDevice();
    ASSERT_TRUE(SUCCEEDED(gpu.result));
    ID3D11Device* device = gpu.device.get();
    ID3D11DeviceContext* context = gpu.context.get();
    auto source = d3d11test::createRenderTarget(device, 4, 4);
    auto copy = d3d11test::createRenderTarget(device, 4, 4);

    const float red[4] = {1, 0, 0, 1};
    const float green[4] = {0, 1, 0, 1};
    context->ClearRenderTargetView(source.view.get(), red);
    context->CopyResource(copy.texture.get(), source.texture.get());

    // A depth target cleared for the first time between the two copies.
    D3D11_TEXTURE2D_DESC desc{};
    desc.Width = 8;
    desc.Height = 8;
    desc.MipLevels = 1;
    desc.ArraySize = 1;
    desc.Format = DXGI_FORMAT_D24_UNORM_S8_UINT;
    desc.SampleDesc = {1, 0};
    desc.Usage = D3D11_USAGE_DEFAULT;
    desc.BindFlags = D3D11_BIND_DEPTH_STENCIL;
    Com<ID3D11Texture2D> depth;
    Com<ID3D11DepthStencilView> depthView;
    ASSERT_TRUE(SUCCEEDED(device->CreateTexture2D(&desc, nullptr, &depth)));
    ASSERT_TRUE(SUCCEEDED(device->CreateDepthStencilView(depth.get(), nullptr, &depthView)));
    context->ClearDepthStencilView(depthView.get(), D3D11_CLEAR_DEPTH, 1.0f, 0);

    context->ClearRenderTargetView(source.view.get(), green);
    context->CopyResource(copy.texture.get(), source.texture.get());
    const auto pixels = d3d11test::readPixels(device, context, copy.texture.get());
    ASSERT_EQ(pixels.size(), 64u);
    EXPECT_EQ(pixels[0], 0);
    EXPECT_EQ(pixels[1], 255);
    EXPECT_EQ(pixels[3], 255);
}

} // namespace
