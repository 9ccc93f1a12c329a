#pragma once
#include "sdk/rendering/MorvexClippingContext.h"

namespace Vexalo::Morvex::Framework::Rendering {

class MorvexClippingManager_D3D11;

class MorvexClippingContext_D3D11 : public MorvexClippingContext
{
public:
    using Manager = MorvexClippingManager_D3D11;

    MorvexClippingContext_D3D11(MorvexClippingManager_D3D11* manager, const std::int32_t* maskIndices,
                                std::int32_t maskCount)
        : MorvexClippingContext(maskIndices, maskCount), _manager(manager)
    {
    }
    ~MorvexClippingContext_D3D11() override {}

    MorvexClippingManager_D3D11* GetClippingManager() const { return _manager; }

    MorvexClippingManager_D3D11* _manager;
    // Where the constants of its mask draws sit in the renderer's per-frame constant buffer.
    std::int32_t _constantSlot = -1;
};

} // namespace Vexalo::Morvex::Framework::Rendering
