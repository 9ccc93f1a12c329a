#include "framework/model/ModelCoreData.h"

#include "sdk/framework/Model/MorvexModel.h"

namespace Vexalo::Orvena::Framework {

ModelCoreData::ModelCoreData(mvxModelHandle model)
{
    parameterIds = mvxGetParameterIds(model);
    parameterCount = mvxGetParameterCount(model);
    parameterValues = mvxGetParameterValues(model);
    parameterDefaultValues = mvxGetParameterDefaultValues(model);
    parameterMaximumValues = mvxGetParameterMaximumValues(model);
    parameterMinimumValues = mvxGetParameterMinimumValues(model);
    parameterTypes = mvxGetParameterTypes(model);
    parameterKeyCounts = mvxGetParameterKeyCounts(model);
    parameterKeyValues = mvxGetParameterKeyValues(model);

    partIds = mvxGetPartIds(model);
    partCount = mvxGetPartCount(model);
    partOpacities = mvxGetPartOpacities(model);
    partParentPartIndices = mvxGetPartParentPartIndices(model);
    partOffscreenIndices = mvxGetPartOffscreenIndices(model);

    renderOrders = mvxGetRenderOrders(model);

    drawableIds = mvxGetDrawableIds(model);
    drawableCount = mvxGetDrawableCount(model);
    drawableDrawOrders = mvxGetDrawableDrawOrders(model);
    drawableVertexCounts = mvxGetDrawableVertexCounts(model);
    drawableVertexPositions = mvxGetDrawableVertexPositions(model);
    drawableVertexUvs = mvxGetDrawableVertexUvs(model);
    drawableIndexCounts = mvxGetDrawableIndexCounts(model);
    drawableTextureIndices = mvxGetDrawableTextureIndices(model);
    drawableIndices = mvxGetDrawableIndices(model);
    drawableOpacities = mvxGetDrawableOpacities(model);
    drawableConstantFlags = mvxGetDrawableConstantFlags(model);
    drawableDynamicFlags = mvxGetDrawableDynamicFlags(model);
    drawableMaskCounts = mvxGetDrawableMaskCounts(model);
    drawableMasks = mvxGetDrawableMasks(model);
    drawableMultiplyColors = mvxGetDrawableMultiplyColors(model);
    drawableScreenColors = mvxGetDrawableScreenColors(model);
    drawableParentPartIndices = mvxGetDrawableParentPartIndices(model);
    drawableBlendModes = mvxGetDrawableBlendModes(model);

    offscreenCount = mvxGetOffscreenCount(model);
    if (offscreenCount < 0)
        offscreenCount = 0;
    offscreenRenderOrders = renderOrders ? renderOrders + drawableCount : nullptr;
    offscreenBlendModes = mvxGetOffscreenBlendModes(model);
    offscreenOpacities = mvxGetOffscreenOpacities(model);
    offscreenOwnerIndices = mvxGetOffscreenOwnerIndices(model);
    offscreenMultiplyColors = mvxGetOffscreenMultiplyColors(model);
    offscreenScreenColors = mvxGetOffscreenScreenColors(model);
    offscreenMaskCounts = mvxGetOffscreenMaskCounts(model);
    offscreenMasks = mvxGetOffscreenMasks(model);
    offscreenConstantFlags = mvxGetOffscreenConstantFlags(model);

    mvxReadCanvasInfo(model, &canvasSize, &canvasOrigin, &pixelsPerUnit);
    const float twice = 2.0f * pixelsPerUnit;
    canvasFitScale = static_cast<float>(static_cast<double>(twice) / static_cast<double>(canvasSize.Y));
}

namespace {

float clampedDefault(const ModelCoreData& core, std::int64_t i, float value)
{
    if (value > core.parameterMaximumValues[i])
        return core.parameterMaximumValues[i];
    if (value < core.parameterMinimumValues[i])
        return core.parameterMinimumValues[i];
    return value;
}

struct DrawableSnapshot
{
    std::vector<mvxVector2> positions;
    float opacity = 0.0f;
    float drawOrder = 0.0f;
};

// Any difference, a NaN on either side included.
bool differs(float a, float b)
{
    return !(a == b);
}

bool changed(const ModelCoreData& core, std::int64_t j, const DrawableSnapshot& snapshot)
{
    const std::int32_t count = core.drawableVertexCounts[j];
    if (count != static_cast<std::int32_t>(snapshot.positions.size()))
        return true;
    for (std::int32_t v = 0; v < count; ++v) {
        const mvxVector2& now = core.drawableVertexPositions[j][v];
        if (differs(now.X, snapshot.positions[v].X) || differs(now.Y, snapshot.positions[v].Y))
            return true;
    }
    return differs(core.drawableOpacities[j], snapshot.opacity) ||
           differs(static_cast<float>(core.drawableDrawOrders[j]), snapshot.drawOrder);
}

} // namespace

DrawableParameterMap computeDrawableParameters(Vexalo::Morvex::Framework::MorvexModel& model)
{
    const ModelCoreData core(model.GetModel());
    DrawableParameterMap result(static_cast<std::size_t>(core.drawableCount > 0 ? core.drawableCount : 0));
    if (!core.parameterValues || !core.drawableIds)
        return result;

    for (std::int64_t i = 0; i < core.parameterCount; ++i)
        core.parameterValues[i] = clampedDefault(core, i, core.parameterDefaultValues[i]);
    model.Update();

    std::vector<DrawableSnapshot> snapshots(result.size());
    for (std::int64_t j = 0; j < core.drawableCount; ++j) {
        const std::int32_t count = core.drawableVertexCounts[j];
        snapshots[j].positions.assign(core.drawableVertexPositions[j], core.drawableVertexPositions[j] + count);
        snapshots[j].opacity = core.drawableOpacities[j];
        snapshots[j].drawOrder = static_cast<float>(core.drawableDrawOrders[j]);
    }

    for (std::int64_t i = 0; i < core.parameterCount; ++i) {
        const float defaultValue = core.parameterDefaultValues[i];
        const std::vector<float> keys(core.parameterKeyValues[i], core.parameterKeyValues[i] + core.parameterKeyCounts[i]);
        for (float key : keys) {
            if (key == defaultValue)
                continue;
            core.parameterValues[i] = clampedDefault(core, i, key);
            model.Update();
            for (std::int64_t j = 0; j < core.drawableCount; ++j) {
                result[j].drawableId = core.drawableIds[j];
                if (changed(core, j, snapshots[j]))
                    result[j].parameterIds.insert(core.parameterIds[i]);
            }
        }
        core.parameterValues[i] = clampedDefault(core, i, defaultValue);
    }
    return result;
}

} // namespace Vexalo::Orvena::Framework
