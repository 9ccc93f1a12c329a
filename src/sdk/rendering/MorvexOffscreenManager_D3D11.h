#pragma once
#include "d3d11/D3D11.h"
#include "sdk/rendering/IMorvexOffscreenManager.h"
#include "sdk/rendering/MorvexRenderTarget_D3D11.h"

namespace Vexalo::Morvex::Framework::Rendering {

class MorvexOffscreenManager_D3D11 : public IMorvexOffscreenManager<ID3D11Device, MorvexRenderTarget_D3D11>
{
};

} // namespace Vexalo::Morvex::Framework::Rendering
