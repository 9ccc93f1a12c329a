#pragma once
#include "d3d11/D3D11.h"
#include "sdk/rendering/MorvexOffscreenManager_D3D11.h"
#include "sdk/rendering/MorvexRenderState_D3D11.h"
#include "sdk/rendering/MorvexShader_D3D11.h"

namespace Vexalo::Morvex::Framework::Rendering {

// What all renderers on one device share: the shader-set table, the render state and the
// pool of offscreen surfaces.
class MorvexDeviceInfo_D3D11
{
public:
    MorvexDeviceInfo_D3D11() = default;
    MorvexDeviceInfo_D3D11(const MorvexDeviceInfo_D3D11&) = delete;
    MorvexDeviceInfo_D3D11& operator=(const MorvexDeviceInfo_D3D11&) = delete;
    ~MorvexDeviceInfo_D3D11()
    {
        MorvexFramework::DeleteObject(_renderState);
        _renderState = nullptr;
    }

    MorvexShader_D3D11 _shader;
    MorvexRenderState_D3D11* _renderState = nullptr;
    MorvexOffscreenManager_D3D11 _offscreenManager;
};

} // namespace Vexalo::Morvex::Framework::Rendering
