#pragma once
#include <cstdint>

#include "d3d11/D3D11.h"
#include "sdk/rendering/MorvexClippingContext_D3D11.h"
#include "sdk/rendering/MorvexClippingManager.h"
#include "sdk/rendering/MorvexRenderTarget_D3D11.h"

namespace Vexalo::Morvex::Framework::Rendering {

class MorvexRenderer_D3D11;
class MorvexRenderState_D3D11;

class MorvexClippingManager_D3D11 : public MorvexClippingManager<MorvexClippingContext_D3D11, MorvexRenderTarget_D3D11>
{
public:
    ~MorvexClippingManager_D3D11() override {}

    // Normal mode, once per frame: lays the sets in use out over the mask textures and works
    // out the matrices that draw their masks and find them again; then, once the renderer has
    // what the draws read, draws the masks into the mask textures of the buffer set.
    void LayOutMasksForFrame(const MorvexModel& model, const MorvexRenderer_D3D11& renderer, std::int32_t kind);
    void DrawMasksForFrame(ID3D11DeviceContext* context, MorvexRenderState_D3D11* renderState,
                           const MorvexModel& model, MorvexRenderer_D3D11* renderer, std::int32_t bufferSet,
                           std::int32_t kind);

private:
    std::int32_t _inUseThisFrame = 0;
};

} // namespace Vexalo::Morvex::Framework::Rendering
