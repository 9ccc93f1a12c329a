#include "d3d11/D3D11Headless.h"

#include <cstring>

namespace d3d11headless {

HeadlessDevice createHeadlessDevice(D3D11_GL_API api)
{
    HeadlessDevice made;
    made.result = D3D11CreateDeviceOnSurfacelessEGL(api, &made.device, &made.context);
    return made;
}

namespace {

D3D11_TEXTURE2D_DESC textureDesc(UINT width, UINT height, DXGI_FORMAT format, UINT bindFlags)
{
    return {width, height, 1, 1, format, {1, 0}, D3D11_USAGE_DEFAULT, bindFlags, 0, 0};
}

}  // namespace

RenderTarget createRenderTarget(ID3D11Device* device, UINT width, UINT height, DXGI_FORMAT format)
{
    RenderTarget target;
    const D3D11_TEXTURE2D_DESC desc =
        textureDesc(width, height, format, D3D11_BIND_RENDER_TARGET | D3D11_BIND_SHADER_RESOURCE);
    if (FAILED(device->CreateTexture2D(&desc, nullptr, &target.texture)) ||
        FAILED(device->CreateRenderTargetView(target.texture.get(), nullptr, &target.view)) ||
        FAILED(device->CreateShaderResourceView(target.texture.get(), nullptr, &target.resource))) {
        return {};
    }
    return target;
}

Com<ID3D11ShaderResourceView> createTexture(ID3D11Device* device, UINT width, UINT height, DXGI_FORMAT format,
                                            const void* pixels)
{
    const UINT bytesPerPixel = format == DXGI_FORMAT_R32G32B32A32_FLOAT ? 16 : 4;
    const D3D11_TEXTURE2D_DESC desc = textureDesc(width, height, format, D3D11_BIND_SHADER_RESOURCE);
    const D3D11_SUBRESOURCE_DATA data{pixels, width * bytesPerPixel, 0};
    Com<ID3D11Texture2D> texture;
    Com<ID3D11ShaderResourceView> view;
    if (SUCCEEDED(device->CreateTexture2D(&desc, &data, &texture))) {
        device->CreateShaderResourceView(texture.get(), nullptr, &view);
    }
    return view;
}

Com<ID3D11Buffer> createBuffer(ID3D11Device* device, UINT bindFlags, UINT byteWidth, const void* data,
                               D3D11_USAGE usage)
{
    D3D11_BUFFER_DESC desc{};
    desc.ByteWidth = byteWidth;
    desc.Usage = usage;
    desc.BindFlags = bindFlags;
    desc.CPUAccessFlags = usage == D3D11_USAGE_DYNAMIC ? UINT{D3D11_CPU_ACCESS_WRITE} : 0u;
    const D3D11_SUBRESOURCE_DATA initial{data, 0, 0};
    Com<ID3D11Buffer> buffer;
    device->CreateBuffer(&desc, data != nullptr ? &initial : nullptr, &buffer);
    return buffer;
}

namespace {

std::vector<std::uint8_t> readBytes(ID3D11Device* device, ID3D11DeviceContext* context, ID3D11Texture2D* texture,
                                    UINT& bytesPerPixel)
{
    D3D11_TEXTURE2D_DESC desc{};
    texture->GetDesc(&desc);
    bytesPerPixel = desc.Format == DXGI_FORMAT_R32G32B32A32_FLOAT ? 16 : 4;
    desc.MipLevels = 1;
    desc.Usage = D3D11_USAGE_STAGING;
    desc.BindFlags = 0;
    desc.CPUAccessFlags = D3D11_CPU_ACCESS_READ;
    desc.MiscFlags = 0;
    Com<ID3D11Texture2D> staging;
    if (FAILED(device->CreateTexture2D(&desc, nullptr, &staging))) {
        return {};
    }
    context->CopyResource(staging.get(), texture);
    D3D11_MAPPED_SUBRESOURCE mapped{};
    if (FAILED(context->Map(staging.get(), 0, D3D11_MAP_READ, 0, &mapped))) {
        return {};
    }
    const size_t row = static_cast<size_t>(desc.Width) * bytesPerPixel;
    std::vector<std::uint8_t> pixels(row * desc.Height);
    for (UINT y = 0; y < desc.Height; ++y) {
        std::memcpy(pixels.data() + row * y, static_cast<const std::uint8_t*>(mapped.pData) + mapped.RowPitch * y, row);
    }
    context->Unmap(staging.get(), 0);
    return pixels;
}

}  // namespace

std::vector<std::uint8_t> readPixels(ID3D11Device* device, ID3D11DeviceContext* context, ID3D11Texture2D* texture)
{
    UINT bytesPerPixel = 0;
    return readBytes(device, context, texture, bytesPerPixel);
}

std::vector<float> readFloatPixels(ID3D11Device* device, ID3D11DeviceContext* context, ID3D11Texture2D* texture)
{
    UINT bytesPerPixel = 0;
    const auto bytes = readBytes(device, context, texture, bytesPerPixel);
    std::vector<float> floats;
    if (bytesPerPixel == 16) {
        floats.resize(bytes.size() / 4);
        std::memcpy(floats.data(), bytes.data(), bytes.size());
    } else {
        for (const auto byte : bytes) {
            floats.push_back(static_cast<float>(byte) / 255.0f);
        }
    }
    return floats;
}

}  // namespace d3d11headless
