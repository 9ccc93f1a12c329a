#include "sdk/rendering/MorvexClippingManager_D3D11.h"

#include "sdk/rendering/MorvexRenderState_D3D11.h"
#include "sdk/rendering/MorvexRenderer_D3D11.h"

namespace Vexalo::Morvex::Framework::Rendering {

void MorvexClippingManager_D3D11::LayOutMasksForFrame(const MorvexModel& model, const MorvexRenderer_D3D11& renderer,
                                                      std::int32_t kind)
{
    _inUseThisFrame = _contexts.Count() == 0 ? 0 : ComputeAllBounds(model, kind);
    if (_inUseThisFrame == 0)
        return;
    LayoutMasks(_inUseThisFrame);
    for (int i = 0; i < _contexts.Count(); ++i) {
        MorvexClippingContext_D3D11* clip = _contexts[i];
        if (!clip->_inUse)
            continue;
        _workBounds.SetRect(clip->_clippedBounds);
        _workBounds.Expand(clip->_clippedBounds->Width * 0.05f, clip->_clippedBounds->Height * 0.05f);
        const mvxRectF& region = *clip->_maskRegion;
        const float scaleX = region.Width / _workBounds.Width;
        const float scaleY = region.Height / _workBounds.Height;
        BuildMaskMatrices(true, region, scaleX, scaleY);
        clip->_maskMatrix = _builtMaskMatrix;
        clip->_drawMatrix = _builtDrawMatrix;
        if (kind == kOffscreens)
            clip->_drawMatrix.PreMultiply(renderer.GetMvp().ComputeInverse());
    }
}

void MorvexClippingManager_D3D11::DrawMasksForFrame(ID3D11DeviceContext* context,
                                                    MorvexRenderState_D3D11* renderState, const MorvexModel& model,
                                                    MorvexRenderer_D3D11* renderer, std::int32_t bufferSet,
                                                    std::int32_t kind)
{
    if (_inUseThisFrame == 0 || !renderer)
        return;

    if (renderState)
        renderState->SetViewport(context, 0.0f, 0.0f, _maskTextureWidth, _maskTextureHeight, 0.0f, 1.0f);

    const bool offscreens = kind == kOffscreens;
    auto surface = [&](std::int32_t index) {
        return offscreens ? renderer->GetOffscreenMaskRenderTarget(bufferSet, index)
                          : renderer->GetMaskRenderTarget(bufferSet, index);
    };

    _currentMaskTarget = surface(0);
    if (_currentMaskTarget)
        _currentMaskTarget->BeginDraw(context);

    ResetClearedTextures();

    for (int i = 0; i < _contexts.Count(); ++i) {
        MorvexClippingContext_D3D11* clip = _contexts[i];
        // A set that clips nothing visible has no region of its own this frame; drawing its
        // masks would paint over the region of a set that is in use.
        if (!clip->_inUse)
            continue;

        MorvexRenderTarget_D3D11* target = surface(clip->_textureIndex);
        if (target != _currentMaskTarget) {
            if (_currentMaskTarget)
                _currentMaskTarget->EndDraw(context);
            _currentMaskTarget = target;
            if (_currentMaskTarget)
                _currentMaskTarget->BeginDraw(context);
        }

        for (std::int32_t m = 0; m < clip->_maskCount; ++m) {
            const std::int32_t mask = clip->_maskIndices[m];
            if (mask < 0 || mask >= model.GetDrawableCount() || !model.DidDrawableVertexPositionsChange(mask))
                continue;
            renderer->SetCulling(model.GetDrawableCulling(mask) != 0);
            const std::int32_t texture = clip->_textureIndex;
            if (_currentMaskTarget && texture < _clearedTextures.Count() && !_clearedTextures[texture]) {
                _currentMaskTarget->Clear(context, 1.0f, 1.0f, 1.0f, 1.0f);
                _clearedTextures[texture] = true;
            }
            renderer->SetMaskContext(clip);
            renderer->DrawMesh(mask);
        }
    }

    if (_currentMaskTarget)
        _currentMaskTarget->EndDraw(context);
    renderer->SetMaskContext(nullptr);
}

} // namespace Vexalo::Morvex::Framework::Rendering
