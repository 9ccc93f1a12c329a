#include "sdk/rendering/MorvexRenderTarget_D3D11.h"

#include "sdk/framework/MorvexFramework.h"

namespace Vexalo::Morvex::Framework::Rendering {

namespace {

template <typename T>
void release(T*& object)
{
    if (object) {
        object->Release();
        object = nullptr;
    }
}

} // namespace

bool MorvexRenderTarget_D3D11::CreateRenderTarget(ID3D11Device* device, std::uint32_t width, std::uint32_t height)
{
    DestroyRenderTarget();

    const char* failure = nullptr;
    D3D11_TEXTURE2D_DESC colorDesc{};
    colorDesc.Width = width;
    colorDesc.Height = height;
    colorDesc.MipLevels = 1;
    colorDesc.ArraySize = 1;
    colorDesc.Format = DXGI_FORMAT_R8G8B8A8_UNORM;
    colorDesc.SampleDesc = {1, 0};
    colorDesc.Usage = D3D11_USAGE_DEFAULT;
    colorDesc.BindFlags = D3D11_BIND_RENDER_TARGET | D3D11_BIND_SHADER_RESOURCE;
    colorDesc.CPUAccessFlags = 0;
    colorDesc.MiscFlags = 0;

    D3D11_RENDER_TARGET_VIEW_DESC renderDesc{};
    renderDesc.Format = DXGI_FORMAT_R8G8B8A8_UNORM;
    renderDesc.ViewDimension = D3D11_RTV_DIMENSION_TEXTURE2D;
    renderDesc.Texture2D.MipSlice = 0;

    D3D11_SHADER_RESOURCE_VIEW_DESC resourceDesc{};
    resourceDesc.Format = DXGI_FORMAT_R8G8B8A8_UNORM;
    resourceDesc.ViewDimension = D3D11_SRV_DIMENSION_TEXTURE2D;
    resourceDesc.Texture2D.MostDetailedMip = 0;
    resourceDesc.Texture2D.MipLevels = 1;

    if (!device || FAILED(device->CreateTexture2D(&colorDesc, nullptr, &_texture)))
        failure = "[MVX][E]Error : create offscreen texture\n";
    else if (FAILED(device->CreateRenderTargetView(_texture, &renderDesc, &_renderTargetView)))
        failure = "[MVX][E]Error : create offscreen rendertarget view\n";
    else if (FAILED(device->CreateShaderResourceView(_texture, &resourceDesc, &_textureView)))
        failure = "[MVX][E]Error : create offscreen resource view\n";
    // The renderer never tests depth on its surfaces, so they get no depth buffer.

    if (failure) {
        MorvexFramework::PrintLog(MorvexLogLevel_Error, "%s", failure);
        DestroyRenderTarget();
        return false;
    }
    _bufferWidth = width;
    _bufferHeight = height;
    return true;
}

void MorvexRenderTarget_D3D11::DestroyRenderTarget()
{
    release(_backupDepth);
    release(_backupRender);
    release(_textureView);
    release(_renderTargetView);
    release(_texture);
}

void MorvexRenderTarget_D3D11::BeginDraw(ID3D11DeviceContext* context)
{
    if (!context || !IsValid())
        return;
    // The previous pair is kept with the references the read adds, until EndDraw.
    _backupRender = nullptr;
    _backupDepth = nullptr;
    context->OMGetRenderTargets(1, &_backupRender, &_backupDepth);
    // A texture must never be bound as input and output at once.
    ID3D11ShaderResourceView* const none[2] = {nullptr, nullptr};
    context->PSSetShaderResources(0, 2, none);
    context->OMSetRenderTargets(1, &_renderTargetView, nullptr);
}

void MorvexRenderTarget_D3D11::EndDraw(ID3D11DeviceContext* context)
{
    if (!context || !IsValid())
        return;
    context->OMSetRenderTargets(1, &_backupRender, _backupDepth);
    release(_backupDepth);
    release(_backupRender);
}

void MorvexRenderTarget_D3D11::Clear(ID3D11DeviceContext* context, float r, float g, float b, float a)
{
    // A pooled surface whose creation failed is still lent out; clearing it is a no-op.
    if (!context || !IsValid())
        return;
    const float color[4] = {r, g, b, a};
    context->ClearRenderTargetView(_renderTargetView, color);
}

void MorvexRenderTarget_D3D11::CopyBuffer(ID3D11DeviceContext* context, const MorvexRenderTarget_D3D11& source,
                                          MorvexRenderTarget_D3D11& destination)
{
    if (!context || !source._texture || !destination._texture)
        return;
    context->CopyResource(destination._texture, source._texture);
}

void MorvexRenderTarget_D3D11::CopyRegion(ID3D11DeviceContext* context, const MorvexRenderTarget_D3D11& source,
                                          MorvexRenderTarget_D3D11& destination, const D3D11_BOX& box)
{
    if (!context || !source._texture || !destination._texture)
        return;
    CopyRegion(context, source, destination, box, box.left, box.top);
}

void MorvexRenderTarget_D3D11::CopyRegion(ID3D11DeviceContext* context, const MorvexRenderTarget_D3D11& source,
                                          MorvexRenderTarget_D3D11& destination, const D3D11_BOX& box, UINT x, UINT y)
{
    if (!context || !source._texture || !destination._texture)
        return;
    context->CopySubresourceRegion(destination._texture, 0, x, y, 0, source._texture, 0, &box);
}

} // namespace Vexalo::Morvex::Framework::Rendering
