#pragma once
#include <cstdint>

#include "d3d11/D3D11.h"

namespace Vexalo::Morvex::Framework::Rendering {

// A surface the renderer draws into: a colour texture with its render-target and
// shader-resource views, a depth-stencil texture with its view, and the target that was
// bound before BeginDraw, which EndDraw binds again. A plain record: containers hold it by
// value and its owner destroys it explicitly.
class MorvexRenderTarget_D3D11
{
public:
    MorvexRenderTarget_D3D11() = default;

    // Re-creates every object from nothing at the size; false (logged) at the first
    // failure, with the surface left empty and its old size kept.
    bool CreateRenderTarget(ID3D11Device* device, std::uint32_t width, std::uint32_t height);
    void DestroyRenderTarget();

    void BeginDraw(ID3D11DeviceContext* context);
    void EndDraw(ID3D11DeviceContext* context);
    void Clear(ID3D11DeviceContext* context, float r, float g, float b, float a);

    ID3D11ShaderResourceView* GetTextureView() const { return _textureView; }
    ID3D11Texture2D* GetTexture() const { return _texture; }
    std::uint32_t GetBufferWidth() const { return _bufferWidth; }
    std::uint32_t GetBufferHeight() const { return _bufferHeight; }
    bool IsValid() const { return _textureView && _renderTargetView; }

    // Copies the whole colour texture; both surfaces have the same size.
    static void CopyBuffer(ID3D11DeviceContext* context, const MorvexRenderTarget_D3D11& source,
                           MorvexRenderTarget_D3D11& destination);
    // The pixels of the box, to the same place.
    static void CopyRegion(ID3D11DeviceContext* context, const MorvexRenderTarget_D3D11& source,
                           MorvexRenderTarget_D3D11& destination, const D3D11_BOX& box);
    // The pixels of the box, with its top left at (x, y) of the destination.
    static void CopyRegion(ID3D11DeviceContext* context, const MorvexRenderTarget_D3D11& source,
                           MorvexRenderTarget_D3D11& destination, const D3D11_BOX& box, UINT x, UINT y);

private:
    ID3D11Texture2D* _texture = nullptr;
    ID3D11ShaderResourceView* _textureView = nullptr;
    ID3D11RenderTargetView* _renderTargetView = nullptr;
    ID3D11RenderTargetView* _backupRender = nullptr;
    ID3D11DepthStencilView* _backupDepth = nullptr;
    std::uint32_t _bufferWidth = 0;
    std::uint32_t _bufferHeight = 0;
};

} // namespace Vexalo::Morvex::Framework::Rendering
