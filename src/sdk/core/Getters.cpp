// The per-object getters of the core interface. They do no work: each returns an array
// of the revived moc or of the model instance.

#include "sdk/core/CoreInternal.h"
#include "sdk/core/ModelStages.h"
#include "sdk/core/MorvexCore.h"

namespace Core = Vexalo::Morvex::Core;
namespace Moc3 = Vexalo::Morvex::Core::Moc3;
using Core::mocArray;
using Core::section;

namespace {

const Core::ModelInstance* validModel(mvxModelHandle model, const char* function)
{
    if (!model) {
        Core::logArgumentError(function, "\"model\" is invalid.");
        return nullptr;
    }
    return &Core::instanceOf(static_cast<const void*>(model));
}

// Offscreens exist from moc version 6; below it their getters answer empty, silently.
bool hasOffscreens(const Core::ModelInstance& m) { return m.version >= 6; }

} // namespace

extern "C" int32_t mvxGetParameterCount(mvxModelHandle model)
{
    const Core::ModelInstance* instance = validModel(model, "mvxGetParameterCount");
    if (!instance)
        return -1;
    const Core::ModelInstance& m = *instance;
    return m.parameterCount;
}

extern "C" const char** mvxGetParameterIds(mvxModelHandle model)
{
    const Core::ModelInstance* instance = validModel(model, "mvxGetParameterIds");
    if (!instance)
        return nullptr;
    const Core::ModelInstance& m = *instance;
    return section<const char*>(m.moc, Moc3::parameterIdPointers);
}

extern "C" const int32_t* mvxGetParameterTypes(mvxModelHandle model)
{
    const Core::ModelInstance* instance = validModel(model, "mvxGetParameterTypes");
    if (!instance)
        return nullptr;
    const Core::ModelInstance& m = *instance;
    return m.parameterTypes;
}

extern "C" const float* mvxGetParameterMinimumValues(mvxModelHandle model)
{
    const Core::ModelInstance* instance = validModel(model, "mvxGetParameterMinimumValues");
    if (!instance)
        return nullptr;
    const Core::ModelInstance& m = *instance;
    return mocArray<float>(m, Moc3::parameterMinimumValues);
}

extern "C" const float* mvxGetParameterMaximumValues(mvxModelHandle model)
{
    const Core::ModelInstance* instance = validModel(model, "mvxGetParameterMaximumValues");
    if (!instance)
        return nullptr;
    const Core::ModelInstance& m = *instance;
    return mocArray<float>(m, Moc3::parameterMaximumValues);
}

extern "C" const float* mvxGetParameterDefaultValues(mvxModelHandle model)
{
    const Core::ModelInstance* instance = validModel(model, "mvxGetParameterDefaultValues");
    if (!instance)
        return nullptr;
    const Core::ModelInstance& m = *instance;
    return mocArray<float>(m, Moc3::parameterDefaultValues);
}

extern "C" float* mvxGetParameterValues(mvxModelHandle model)
{
    const Core::ModelInstance* instance = validModel(model, "mvxGetParameterValues");
    if (!instance)
        return nullptr;
    const Core::ModelInstance& m = *instance;
    return m.parameterValues;
}

extern "C" const int32_t* mvxGetParameterRepeats(mvxModelHandle model)
{
    const Core::ModelInstance* instance = validModel(model, "mvxGetParameterRepeats");
    if (!instance)
        return nullptr;
    const Core::ModelInstance& m = *instance;
    return mocArray<std::int32_t>(m, Moc3::parameterRepeatFlags);
}

extern "C" const int32_t* mvxGetParameterKeyCounts(mvxModelHandle model)
{
    const Core::ModelInstance* instance = validModel(model, "mvxGetParameterKeyCounts");
    if (!instance)
        return nullptr;
    const Core::ModelInstance& m = *instance;
    return m.parameterKeyCounts;
}

extern "C" const float** mvxGetParameterKeyValues(mvxModelHandle model)
{
    const Core::ModelInstance* instance = validModel(model, "mvxGetParameterKeyValues");
    if (!instance)
        return nullptr;
    const Core::ModelInstance& m = *instance;
    return const_cast<const float**>(m.parameterKeyValues);
}

extern "C" int32_t mvxGetPartCount(mvxModelHandle model)
{
    const Core::ModelInstance* instance = validModel(model, "mvxGetPartCount");
    if (!instance)
        return -1;
    const Core::ModelInstance& m = *instance;
    return m.partCount;
}

extern "C" const char** mvxGetPartIds(mvxModelHandle model)
{
    const Core::ModelInstance* instance = validModel(model, "mvxGetPartIds");
    if (!instance)
        return nullptr;
    const Core::ModelInstance& m = *instance;
    return section<const char*>(m.moc, Moc3::partIdPointers);
}

extern "C" float* mvxGetPartOpacities(mvxModelHandle model)
{
    const Core::ModelInstance* instance = validModel(model, "mvxGetPartOpacities");
    if (!instance)
        return nullptr;
    const Core::ModelInstance& m = *instance;
    return m.partOpacities;
}

extern "C" const int32_t* mvxGetPartParentPartIndices(mvxModelHandle model)
{
    const Core::ModelInstance* instance = validModel(model, "mvxGetPartParentPartIndices");
    if (!instance)
        return nullptr;
    const Core::ModelInstance& m = *instance;
    return mocArray<std::int32_t>(m, Moc3::partParentPartIndices);
}

extern "C" const int32_t* mvxGetPartOffscreenIndices(mvxModelHandle model)
{
    const Core::ModelInstance* instance = validModel(model, "mvxGetPartOffscreenIndices");
    if (!instance)
        return nullptr;
    const Core::ModelInstance& m = *instance;
    return m.partOffscreenIndices;
}

extern "C" int32_t mvxGetDrawableCount(mvxModelHandle model)
{
    const Core::ModelInstance* instance = validModel(model, "mvxGetDrawableCount");
    if (!instance)
        return -1;
    const Core::ModelInstance& m = *instance;
    return m.drawableCount;
}

extern "C" const char** mvxGetDrawableIds(mvxModelHandle model)
{
    const Core::ModelInstance* instance = validModel(model, "mvxGetDrawableIds");
    if (!instance)
        return nullptr;
    const Core::ModelInstance& m = *instance;
    return section<const char*>(m.moc, Moc3::artMeshIdPointers);
}

extern "C" const uint8_t* mvxGetDrawableConstantFlags(mvxModelHandle model)
{
    const Core::ModelInstance* instance = validModel(model, "mvxGetDrawableConstantFlags");
    if (!instance)
        return nullptr;
    const Core::ModelInstance& m = *instance;
    return mocArray<std::uint8_t>(m, Moc3::artMeshConstantFlags);
}

extern "C" const uint8_t* mvxGetDrawableDynamicFlags(mvxModelHandle model)
{
    const Core::ModelInstance* instance = validModel(model, "mvxGetDrawableDynamicFlags");
    if (!instance)
        return nullptr;
    const Core::ModelInstance& m = *instance;
    return m.dynamicFlags;
}

extern "C" const int32_t* mvxGetDrawableBlendModes(mvxModelHandle model)
{
    const Core::ModelInstance* instance = validModel(model, "mvxGetDrawableBlendModes");
    if (!instance)
        return nullptr;
    const Core::ModelInstance& m = *instance;
    return m.blendModes;
}

extern "C" const int32_t* mvxGetDrawableTextureIndices(mvxModelHandle model)
{
    const Core::ModelInstance* instance = validModel(model, "mvxGetDrawableTextureIndices");
    if (!instance)
        return nullptr;
    const Core::ModelInstance& m = *instance;
    return mocArray<std::int32_t>(m, Moc3::artMeshTextureIndices);
}

extern "C" const int32_t* mvxGetDrawableDrawOrders(mvxModelHandle model)
{
    const Core::ModelInstance* instance = validModel(model, "mvxGetDrawableDrawOrders");
    if (!instance)
        return nullptr;
    const Core::ModelInstance& m = *instance;
    return m.drawOrders;
}

extern "C" const int32_t* mvxGetRenderOrders(mvxModelHandle model)
{
    const Core::ModelInstance* instance = validModel(model, "mvxGetRenderOrders");
    if (!instance)
        return nullptr;
    const Core::ModelInstance& m = *instance;
    return m.renderOrders;
}

extern "C" const float* mvxGetDrawableOpacities(mvxModelHandle model)
{
    const Core::ModelInstance* instance = validModel(model, "mvxGetDrawableOpacities");
    if (!instance)
        return nullptr;
    const Core::ModelInstance& m = *instance;
    return m.opacities;
}

extern "C" const int32_t* mvxGetDrawableMaskCounts(mvxModelHandle model)
{
    const Core::ModelInstance* instance = validModel(model, "mvxGetDrawableMaskCounts");
    if (!instance)
        return nullptr;
    const Core::ModelInstance& m = *instance;
    return mocArray<std::int32_t>(m, Moc3::artMeshMaskCounts);
}

extern "C" const int32_t** mvxGetDrawableMasks(mvxModelHandle model)
{
    const Core::ModelInstance* instance = validModel(model, "mvxGetDrawableMasks");
    if (!instance)
        return nullptr;
    const Core::ModelInstance& m = *instance;
    return section<const std::int32_t*>(m.moc, Moc3::artMeshMaskPointers);
}

extern "C" const int32_t* mvxGetDrawableVertexCounts(mvxModelHandle model)
{
    const Core::ModelInstance* instance = validModel(model, "mvxGetDrawableVertexCounts");
    if (!instance)
        return nullptr;
    const Core::ModelInstance& m = *instance;
    return mocArray<std::int32_t>(m, Moc3::artMeshVertexCounts);
}

extern "C" const mvxVector2** mvxGetDrawableVertexPositions(mvxModelHandle model)
{
    const Core::ModelInstance* instance = validModel(model, "mvxGetDrawableVertexPositions");
    if (!instance)
        return nullptr;
    const Core::ModelInstance& m = *instance;
    return const_cast<const mvxVector2**>(reinterpret_cast<mvxVector2* const*>(m.vertexPositions));
}

extern "C" const mvxVector2** mvxGetDrawableVertexUvs(mvxModelHandle model)
{
    const Core::ModelInstance* instance = validModel(model, "mvxGetDrawableVertexUvs");
    if (!instance)
        return nullptr;
    const Core::ModelInstance& m = *instance;
    return section<const mvxVector2*>(m.moc, Moc3::artMeshUvPointers);
}

extern "C" const int32_t* mvxGetDrawableIndexCounts(mvxModelHandle model)
{
    const Core::ModelInstance* instance = validModel(model, "mvxGetDrawableIndexCounts");
    if (!instance)
        return nullptr;
    const Core::ModelInstance& m = *instance;
    return mocArray<std::int32_t>(m, Moc3::artMeshTriangleIndexCounts);
}

extern "C" const uint16_t** mvxGetDrawableIndices(mvxModelHandle model)
{
    const Core::ModelInstance* instance = validModel(model, "mvxGetDrawableIndices");
    if (!instance)
        return nullptr;
    const Core::ModelInstance& m = *instance;
    return section<const std::uint16_t*>(m.moc, Moc3::artMeshTriangleIndexPointers);
}

extern "C" const mvxVector4* mvxGetDrawableMultiplyColors(mvxModelHandle model)
{
    const Core::ModelInstance* instance = validModel(model, "mvxGetDrawableMultiplyColors");
    if (!instance)
        return nullptr;
    const Core::ModelInstance& m = *instance;
    return reinterpret_cast<const mvxVector4*>(m.multiplyColors);
}

extern "C" const mvxVector4* mvxGetDrawableScreenColors(mvxModelHandle model)
{
    const Core::ModelInstance* instance = validModel(model, "mvxGetDrawableScreenColors");
    if (!instance)
        return nullptr;
    const Core::ModelInstance& m = *instance;
    return reinterpret_cast<const mvxVector4*>(m.screenColors);
}

extern "C" const int32_t* mvxGetDrawableParentPartIndices(mvxModelHandle model)
{
    const Core::ModelInstance* instance = validModel(model, "mvxGetDrawableParentPartIndices");
    if (!instance)
        return nullptr;
    const Core::ModelInstance& m = *instance;
    return mocArray<std::int32_t>(m, Moc3::artMeshParentPartIndices);
}

extern "C" int32_t mvxGetOffscreenCount(mvxModelHandle model)
{
    const Core::ModelInstance* instance = validModel(model, "mvxGetOffscreenCount");
    if (!instance)
        return -1;
    const Core::ModelInstance& m = *instance;
    if (!hasOffscreens(m))
        return 0;
    return m.offscreenCount;
}

extern "C" const int32_t* mvxGetOffscreenBlendModes(mvxModelHandle model)
{
    const Core::ModelInstance* instance = validModel(model, "mvxGetOffscreenBlendModes");
    if (!instance)
        return nullptr;
    const Core::ModelInstance& m = *instance;
    if (!hasOffscreens(m))
        return nullptr;
    return mocArray<std::int32_t>(m, Moc3::offscreenBlendModes);
}

extern "C" const float* mvxGetOffscreenOpacities(mvxModelHandle model)
{
    const Core::ModelInstance* instance = validModel(model, "mvxGetOffscreenOpacities");
    if (!instance)
        return nullptr;
    const Core::ModelInstance& m = *instance;
    if (!hasOffscreens(m))
        return nullptr;
    return m.offscreenOpacities;
}

extern "C" const int32_t* mvxGetOffscreenOwnerIndices(mvxModelHandle model)
{
    const Core::ModelInstance* instance = validModel(model, "mvxGetOffscreenOwnerIndices");
    if (!instance)
        return nullptr;
    const Core::ModelInstance& m = *instance;
    if (!hasOffscreens(m))
        return nullptr;
    return mocArray<std::int32_t>(m, Moc3::offscreenOwnerPartIndices);
}

extern "C" const mvxVector4* mvxGetOffscreenMultiplyColors(mvxModelHandle model)
{
    const Core::ModelInstance* instance = validModel(model, "mvxGetOffscreenMultiplyColors");
    if (!instance)
        return nullptr;
    const Core::ModelInstance& m = *instance;
    if (!hasOffscreens(m))
        return nullptr;
    return reinterpret_cast<const mvxVector4*>(m.offscreenMultiplyColors);
}

extern "C" const mvxVector4* mvxGetOffscreenScreenColors(mvxModelHandle model)
{
    const Core::ModelInstance* instance = validModel(model, "mvxGetOffscreenScreenColors");
    if (!instance)
        return nullptr;
    const Core::ModelInstance& m = *instance;
    if (!hasOffscreens(m))
        return nullptr;
    return reinterpret_cast<const mvxVector4*>(m.offscreenScreenColors);
}

extern "C" const int32_t* mvxGetOffscreenMaskCounts(mvxModelHandle model)
{
    const Core::ModelInstance* instance = validModel(model, "mvxGetOffscreenMaskCounts");
    if (!instance)
        return nullptr;
    const Core::ModelInstance& m = *instance;
    if (!hasOffscreens(m))
        return nullptr;
    return mocArray<std::int32_t>(m, Moc3::offscreenMaskCounts);
}

extern "C" const int32_t** mvxGetOffscreenMasks(mvxModelHandle model)
{
    const Core::ModelInstance* instance = validModel(model, "mvxGetOffscreenMasks");
    if (!instance)
        return nullptr;
    const Core::ModelInstance& m = *instance;
    if (!hasOffscreens(m))
        return nullptr;
    return section<const std::int32_t*>(m.moc, Moc3::offscreenMaskPointers);
}

extern "C" const uint8_t* mvxGetOffscreenConstantFlags(mvxModelHandle model)
{
    const Core::ModelInstance* instance = validModel(model, "mvxGetOffscreenConstantFlags");
    if (!instance)
        return nullptr;
    const Core::ModelInstance& m = *instance;
    if (!hasOffscreens(m))
        return nullptr;
    return mocArray<std::uint8_t>(m, Moc3::offscreenConstantFlags);
}
