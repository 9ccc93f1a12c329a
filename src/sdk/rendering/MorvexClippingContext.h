#pragma once
#include <cstdint>

#include "sdk/framework/Math/MorvexMatrix44.h"
#include "sdk/framework/MorvexFramework.h"
#include "sdk/framework/Type/mvxVector.h"
#include "sdk/rendering/mvxRectF.h"

namespace Vexalo::Morvex::Framework::Rendering {

// One distinct set of mask drawables and the objects it clips: where its masks sit in the
// mask textures this frame, and the two matrices that draw them there and find them again.
class MorvexClippingContext
{
public:
    // The mask list stays the model's; it is not copied.
    MorvexClippingContext(const std::int32_t* maskIndices, std::int32_t maskCount)
        : _maskIndices(maskIndices), _maskCount(maskCount)
    {
        static const MorvexAllocationTag tag;
        _maskRegion = MorvexFramework::CreateObject<mvxRectF>(tag, 0.0f, 0.0f, 0.0f, 0.0f);
        _clippedBounds = MorvexFramework::CreateObject<mvxRectF>(tag, 0.0f, 0.0f, 0.0f, 0.0f);
        _clippedDrawables = MorvexFramework::CreateObject<mvxVector<std::int32_t>>(tag);
        _clippedOffscreens = MorvexFramework::CreateObject<mvxVector<std::int32_t>>(tag);
    }
    MorvexClippingContext(const MorvexClippingContext&) = delete;
    MorvexClippingContext& operator=(const MorvexClippingContext&) = delete;

    virtual ~MorvexClippingContext()
    {
        MorvexFramework::DeleteObject(_maskRegion);
        MorvexFramework::DeleteObject(_clippedBounds);
        MorvexFramework::DeleteObject(_clippedDrawables);
        MorvexFramework::DeleteObject(_clippedOffscreens);
    }

    // Without memory for its parts a set cannot be used; the manager drops it.
    bool IsComplete() const { return _maskRegion && _clippedBounds && _clippedDrawables && _clippedOffscreens; }

    bool _inUse = false;
    const std::int32_t* _maskIndices = nullptr;
    std::int32_t _maskCount = 0;
    std::int32_t _channel = 0;
    mvxRectF* _maskRegion = nullptr;
    mvxRectF* _clippedBounds = nullptr;
    MorvexMatrix44 _maskMatrix;
    MorvexMatrix44 _drawMatrix;
    mvxVector<std::int32_t>* _clippedDrawables = nullptr;
    mvxVector<std::int32_t>* _clippedOffscreens = nullptr;
    std::int32_t _textureIndex = 0;
};

} // namespace Vexalo::Morvex::Framework::Rendering
