#pragma once
#include "d3d11/D3D11.h"
#include "sdk/rendering/IMorvexOffscreenRenderTarget.h"
#include "sdk/rendering/MorvexOffscreenManager_D3D11.h"
#include "sdk/rendering/MorvexRenderTarget_D3D11.h"

namespace Vexalo::Morvex::Framework::Rendering {

class MorvexOffscreenRenderTarget_D3D11
    : public IMorvexOffscreenRenderTarget<ID3D11Device, MorvexRenderTarget_D3D11, MorvexOffscreenManager_D3D11>
{
};

} // namespace Vexalo::Morvex::Framework::Rendering
