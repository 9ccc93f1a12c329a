#pragma once
#include <cstdint>
#include <set>
#include <string_view>
#include <vector>

#include "sdk/core/MorvexCore.h"

namespace Vexalo::Morvex::Framework {
class MorvexModel;
}

namespace Vexalo::Orvena::Framework {

// The core model instance's arrays, fetched once: the core rewrites their contents on every
// update, so the pointers stay valid for the instance's life and every read through them
// sees the last update. Offscreen arrays are null (and the count 0) before moc version 6;
// the blend-mode arrays may be null.
struct ModelCoreData
{
    explicit ModelCoreData(mvxModelHandle model);

    mvxVector2 canvasSize{};
    mvxVector2 canvasOrigin{};
    float pixelsPerUnit = 0.0f;
    // The canvas fitted to a view 2 units high, which every placement reads: worked out once.
    float canvasFitScale = 1.0f;

    const char** parameterIds = nullptr;
    std::int64_t parameterCount = 0;
    float* parameterValues = nullptr;
    const float* parameterDefaultValues = nullptr;
    const float* parameterMinimumValues = nullptr;
    const float* parameterMaximumValues = nullptr;
    const std::int32_t* parameterTypes = nullptr;
    const std::int32_t* parameterKeyCounts = nullptr;
    const float** parameterKeyValues = nullptr;

    const char** partIds = nullptr;
    std::int64_t partCount = 0;
    float* partOpacities = nullptr;
    const std::int32_t* partParentPartIndices = nullptr;
    const std::int32_t* partOffscreenIndices = nullptr;

    const char** drawableIds = nullptr;
    std::int64_t drawableCount = 0;
    const std::int32_t* drawableVertexCounts = nullptr;
    const std::int32_t* drawableIndexCounts = nullptr;
    // Every drawable's, then one per offscreen.
    const std::int32_t* renderOrders = nullptr;
    const std::int32_t* drawableDrawOrders = nullptr;
    const mvxVector2** drawableVertexPositions = nullptr;
    const mvxVector2** drawableVertexUvs = nullptr;
    const std::uint16_t** drawableIndices = nullptr;
    const std::int32_t* drawableTextureIndices = nullptr;
    const float* drawableOpacities = nullptr;
    const std::uint8_t* drawableConstantFlags = nullptr;
    const std::uint8_t* drawableDynamicFlags = nullptr;
    const std::int32_t* drawableMaskCounts = nullptr;
    const std::int32_t** drawableMasks = nullptr;
    const std::int32_t* drawableParentPartIndices = nullptr;
    const mvxVector4* drawableMultiplyColors = nullptr;
    const mvxVector4* drawableScreenColors = nullptr;
    const std::int32_t* drawableBlendModes = nullptr;

    std::int64_t offscreenCount = 0;
    const std::int32_t* offscreenRenderOrders = nullptr;
    const std::int32_t* offscreenBlendModes = nullptr;
    const float* offscreenOpacities = nullptr;
    const std::int32_t* offscreenOwnerIndices = nullptr;
    const mvxVector4* offscreenMultiplyColors = nullptr;
    const mvxVector4* offscreenScreenColors = nullptr;
    const std::int32_t* offscreenMaskCounts = nullptr;
    const std::int32_t** offscreenMasks = nullptr;
    const std::uint8_t* offscreenConstantFlags = nullptr;
};

// The parameters whose keys move one drawable, their ids in byte order. The texts are views
// into the core's id arrays.
struct DrawableParameters
{
    std::string_view drawableId;
    std::set<std::string_view> parameterIds;
};
using DrawableParameterMap = std::vector<DrawableParameters>;

// Probes every key of every parameter with a core update and notes which drawables change
// (vertices, opacity or draw order). It leaves every parameter at its default clamped to
// its range and the core arrays showing the last probe.
DrawableParameterMap computeDrawableParameters(Vexalo::Morvex::Framework::MorvexModel& model);

} // namespace Vexalo::Orvena::Framework
