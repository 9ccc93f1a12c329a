#pragma once
#include <cstdint>

#include "sdk/core/MorvexCore.h"
#include "sdk/framework/Id/MorvexId.h"
#include "sdk/framework/Math/MorvexVec2.h"
#include "sdk/framework/Model/MorvexModelMultiplyAndScreenColor.h"
#include "sdk/framework/Model/MorvexModelPartInfo.h"
#include "sdk/framework/Type/mvxMap.h"
#include "sdk/framework/Type/mvxVector.h"
#include "sdk/rendering/MorvexBlendMode.h"
#include "sdk/rendering/MorvexTextureColor.h"

namespace Vexalo::Morvex::Framework {

// One core model instance as the rest of the framework and the renderer see it: ids for
// parameters, parts and drawables, parameter access by id (also for ids the model lacks),
// weighted setting with clamping or wrap-around, saved parameter values, culling and colour
// overrides and the part tree they follow. The rest passes straight through to the core.
//
// Ids the model does not have get virtual indices at and above the core's count; their
// values live beside the core and a virtual index never reaches the core's arrays.
class MorvexModel
{
public:
    using MorvexTextureColor = Rendering::MorvexTextureColor;
    using MorvexBlendMode = Rendering::MorvexBlendMode;

    struct ParameterRepeatData
    {
        bool overridden = false;
        bool repeats = false;
    };

    struct CullingData
    {
        bool overridden = false;
        std::int32_t culling = 0; // non-zero: cull back faces
    };

    // Takes over the handle's memory, which the framework's aligned allocation provided.
    explicit MorvexModel(mvxModelHandle model);
    MorvexModel(const MorvexModel&) = delete;
    MorvexModel& operator=(const MorvexModel&) = delete;
    virtual ~MorvexModel();

    // Caches the core's arrays and ids and builds the records; true when every list got all
    // its entries (false only without memory). MorvexMoc::CreateModel runs it once.
    bool Initialize();
    // Runs the core update; the dynamic flags then describe this update until the next one.
    void Update();

    void SaveParameters();
    void LoadParameters();

    mvxModelHandle GetModel() const { return _model; }

    // Stored for the motions' opacity curves; neither the model nor the renderer applies it.
    float GetModelOpacity() const { return _modelOpacity; }
    void SetModelOpacity(float value) { _modelOpacity = value; }

    float GetCanvasWidth() const;
    float GetCanvasHeight() const;
    float GetCanvasWidthPixel() const;
    float GetCanvasHeightPixel() const;
    float GetPixelsPerUnit() const;

    MorvexModelMultiplyAndScreenColor& GetColorOverrides() { return _colorOverrides; }
    const MorvexModelMultiplyAndScreenColor& GetColorOverrides() const { return _colorOverrides; }
    bool UsesBlendModes() const { return _usesBlendModes; }
    bool HasDrawableMasks() const;
    bool HasOffscreenMasks() const;

    // Parameters. Every value operation accepts a virtual index; the other operations want
    // an index below the count and answer neutrally (0, false, null) for any other.
    std::int32_t GetParameterCount() const;
    const MorvexId* GetParameterId(std::int32_t index) const;
    std::int32_t GetParameterIndex(const MorvexId* id);
    std::int32_t GetParameterType(std::int32_t index) const;
    float GetParameterMaximumValue(std::int32_t index) const;
    float GetParameterMinimumValue(std::int32_t index) const;
    float GetParameterDefaultValue(std::int32_t index) const;
    float GetParameterValue(std::int32_t index) const;
    float GetParameterValue(const MorvexId* id);
    void SetParameterValue(std::int32_t index, float value, float weight = 1.0f);
    void SetParameterValue(const MorvexId* id, float value, float weight = 1.0f);
    void AddParameterValue(std::int32_t index, float value, float weight = 1.0f);
    void AddParameterValue(const MorvexId* id, float value, float weight = 1.0f);
    void MultiplyParameterValue(std::int32_t index, float value, float weight = 1.0f);
    void MultiplyParameterValue(const MorvexId* id, float value, float weight = 1.0f);
    bool IsParameterRepeating(std::int32_t index) const;
    bool IsParameterRepeatingInMoc(std::int32_t index) const;
    float ClampParameterValue(std::int32_t index, float value) const;
    float WrapParameterValue(std::int32_t index, float value) const;
    bool GetModelRepeatOverride() const { return _modelRepeatOverride; }
    void SetModelRepeatOverride(bool value) { _modelRepeatOverride = value; }
    bool GetParameterRepeatOverride(std::int32_t index) const;
    void SetParameterRepeatOverride(std::int32_t index, bool value);
    bool GetParameterRepeatOverrideValue(std::int32_t index) const;
    void SetParameterRepeatOverrideValue(std::int32_t index, bool value);

    // Parts; the opacity operations accept a virtual index.
    std::int32_t GetPartCount() const;
    const MorvexId* GetPartId(std::int32_t index) const;
    std::int32_t GetPartIndex(const MorvexId* id);
    float GetPartOpacity(std::int32_t index) const;
    float GetPartOpacity(const MorvexId* id);
    void SetPartOpacity(std::int32_t index, float value);
    void SetPartOpacity(const MorvexId* id, float value);
    std::int32_t GetPartParentPartIndex(std::int32_t index) const;
    const std::int32_t* GetPartParentPartIndices() const;
    const std::int32_t* GetPartOffscreenIndices() const;
    mvxVector<MorvexModelPartInfo> GetPartInfos() const { return _partInfos; }

    // Drawables: plain reads of the core's arrays, for indices below the count.
    std::int32_t GetDrawableCount() const;
    const MorvexId* GetDrawableId(std::int32_t index) const;
    std::int32_t GetDrawableIndex(const MorvexId* id) const;
    std::int32_t GetDrawableTextureIndex(std::int32_t index) const;
    std::int32_t GetDrawableVertexCount(std::int32_t index) const;
    std::int32_t GetDrawableIndexCount(std::int32_t index) const;
    float GetDrawableOpacity(std::int32_t index) const;
    std::int32_t GetDrawableParentPartIndex(std::int32_t index) const;
    const std::uint16_t* GetDrawableIndices(std::int32_t index) const;
    const float* GetDrawableVertexFloats(std::int32_t index) const;
    const MorvexVec2* GetDrawableVertexPositions(std::int32_t index) const;
    const MorvexVec2* GetDrawableVertexUvs(std::int32_t index) const;
    MorvexBlendMode GetDrawableBlendMode(std::int32_t index) const;
    const std::int32_t* GetDrawableMaskCounts() const;
    const std::int32_t** GetDrawableMasks() const;
    const std::int32_t* GetRenderOrders() const;
    MorvexTextureColor GetCoreDrawableMultiplyColor(std::int32_t index) const;
    MorvexTextureColor GetCoreDrawableScreenColor(std::int32_t index) const;
    bool IsDrawableMaskInverted(std::int32_t index) const;
    bool IsDrawableVisible(std::int32_t index) const;
    bool DidDrawableVisibilityChange(std::int32_t index) const;
    bool DidDrawableOpacityChange(std::int32_t index) const;
    bool DidDrawableDrawOrderChange(std::int32_t index) const;
    bool DidDrawableRenderOrderChange(std::int32_t index) const;
    bool DidDrawableVertexPositionsChange(std::int32_t index) const;
    bool DidDrawableBlendColorChange(std::int32_t index) const;

    // Offscreens (moc version 6; none before).
    std::int32_t GetOffscreenCount() const;
    MorvexBlendMode GetOffscreenBlendMode(std::int32_t index) const;
    float GetOffscreenOpacity(std::int32_t index) const;
    const std::int32_t* GetOffscreenMaskCounts() const;
    const std::int32_t** GetOffscreenMasks() const;
    const std::int32_t* GetOffscreenOwnerIndices() const;
    MorvexTextureColor GetCoreOffscreenMultiplyColor(std::int32_t index) const;
    MorvexTextureColor GetCoreOffscreenScreenColor(std::int32_t index) const;
    const MorvexId* GetOffscreenOwnerPartId(std::int32_t index) const;
    bool IsOffscreenMaskInverted(std::int32_t index) const;

    // Back-face culling: the moc's choice (double-sided objects are not culled) unless the
    // model-wide switch or the object's own record overrides it.
    std::int32_t GetDrawableCulling(std::int32_t index) const;
    void SetDrawableCulling(std::int32_t index, std::int32_t culling);
    bool GetDrawableCullingOverride(std::int32_t index) const;
    void SetDrawableCullingOverride(std::int32_t index, bool value);
    std::int32_t GetOffscreenCulling(std::int32_t index) const;
    void SetOffscreenCulling(std::int32_t index, std::int32_t culling);
    bool GetOffscreenCullingOverride(std::int32_t index) const;
    void SetOffscreenCullingOverride(std::int32_t index, bool value);
    bool GetModelCullingOverride() const { return _modelCullingOverride; }
    void SetModelCullingOverride(bool value) { _modelCullingOverride = value; }

private:
    bool IsCoreParameter(std::int32_t index) const;
    bool IsCorePart(std::int32_t index) const;
    bool IsDrawableDynamicFlagSet(std::int32_t index, std::uint8_t mask) const;
    bool ReadCanvas(mvxVector2* size, float* pixelsPerUnit) const;
    void DetectBlendModes();
    void BuildPartInfos();

    mvxMap<std::int32_t, float> _notExistPartOpacities;
    mvxMap<const MorvexId*, std::int32_t> _notExistPartIds;
    mvxMap<std::int32_t, float> _notExistParameterValues;
    mvxMap<const MorvexId*, std::int32_t> _notExistParameterIds;
    mvxVector<float> _savedParameters;
    mvxModelHandle _model;
    float* _parameterValues = nullptr;
    const float* _parameterMaximumValues = nullptr;
    const float* _parameterMinimumValues = nullptr;
    float* _partOpacities = nullptr;
    float _modelOpacity = 1.0f;
    mvxVector<const MorvexId*> _parameterIds;
    mvxVector<const MorvexId*> _partIds;
    mvxVector<const MorvexId*> _drawableIds;
    mvxVector<MorvexModelPartInfo> _partInfos;
    mvxVector<ParameterRepeatData> _parameterRepeats;
    mvxVector<CullingData> _drawableCullings;
    mvxVector<CullingData> _offscreenCullings;
    MorvexModelMultiplyAndScreenColor _colorOverrides;
    bool _modelRepeatOverride = true;
    bool _modelCullingOverride = false;
    bool _usesBlendModes = false;
    // Counts fixed by Initialize; 0 before.
    std::int32_t _parameterCount = 0;
    std::int32_t _partCount = 0;
    std::int32_t _drawableCount = 0;
    std::int32_t _offscreenCount = 0;
};

} // namespace Vexalo::Morvex::Framework
