#include "sdk/framework/Model/MorvexModel.h"

#include <cmath>

#include "sdk/framework/Id/MorvexIdRegistry.h"
#include "sdk/framework/Math/MorvexMathHelpers.h"
#include "sdk/framework/MorvexFramework.h"

namespace Vexalo::Morvex::Framework {

namespace {
const MorvexAllocationTag kTag;

constexpr std::uint8_t kConstantFlagDoubleSided = 0x04;
constexpr std::uint8_t kConstantFlagInvertedMask = 0x08;

constexpr std::uint8_t kDynamicFlagVisible = 0x01;
constexpr std::uint8_t kDynamicFlagVisibilityChanged = 0x02;
constexpr std::uint8_t kDynamicFlagOpacityChanged = 0x04;
constexpr std::uint8_t kDynamicFlagDrawOrderChanged = 0x08;
constexpr std::uint8_t kDynamicFlagRenderOrderChanged = 0x10;
constexpr std::uint8_t kDynamicFlagVertexPositionsChanged = 0x20;
constexpr std::uint8_t kDynamicFlagBlendColorChanged = 0x40;

std::int32_t countOrZero(std::int32_t count)
{
    return count > 0 ? count : 0;
}

// A core count and whether an index lies below it, for counts the core may report as -1.
bool below(std::int32_t index, std::int32_t count)
{
    return index >= 0 && index < count;
}

MorvexModel::MorvexTextureColor toColor(const mvxVector4* colors, std::int32_t index)
{
    if (!colors)
        return {};
    const mvxVector4& c = colors[index];
    return {c.X, c.Y, c.Z, c.W};
}

MorvexModel::MorvexBlendMode toBlendMode(const std::int32_t* packed, std::int32_t index)
{
    MorvexModel::MorvexBlendMode mode;
    if (packed)
        mode.SetBlendMode(packed[index]);
    return mode;
}

// The interned ids of a core id list, in core order; false when one could not be made.
bool internIds(const char** texts, std::int32_t count, mvxVector<const MorvexId*>& ids)
{
    MorvexIdRegistry* registry = MorvexFramework::GetIdRegistry();
    if (!registry || (count > 0 && !texts))
        return false;
    ids.Reserve(count);
    for (std::int32_t i = 0; i < count; ++i) {
        const MorvexId* id = registry->Intern(texts[i]);
        if (!id)
            return false;
        ids.Append(id);
    }
    return ids.Count() == count;
}

// The index of an id among the model's own, or else its virtual index, which the first
// request hands out (count + the number of virtual ids before it) with a value of 0.
std::int32_t resolveIndex(const MorvexId* id, const mvxVector<const MorvexId*>& ids, std::int32_t count,
                          mvxMap<const MorvexId*, std::int32_t>& missingIds, mvxMap<std::int32_t, float>& missingValues)
{
    for (std::int32_t i = 0; i < count && i < ids.Count(); ++i) {
        if (ids[i] == id)
            return i;
    }
    const int known = missingIds.IndexOf(id);
    if (known >= 0)
        return missingIds.At(known).Second;
    const std::int32_t index = count + missingIds.Count();
    missingIds.ValueFor(id) = index;
    missingValues.AddKey(index);
    return index;
}

// The side value of a virtual index; null for any other index.
const float* sideValue(const mvxMap<std::int32_t, float>& values, std::int32_t index)
{
    const int at = values.IndexOf(index);
    return at >= 0 ? &values.At(at).Second : nullptr;
}

float* sideValue(mvxMap<std::int32_t, float>& values, std::int32_t index)
{
    const int at = values.IndexOf(index);
    return at >= 0 ? &values.At(at).Second : nullptr;
}
} // namespace

MorvexModel::MorvexModel(mvxModelHandle model) : _model(model), _colorOverrides(this, &_partInfos) {}

MorvexModel::~MorvexModel()
{
    MorvexFramework::FreeAlignedTagged(_model, kTag);
}

bool MorvexModel::Initialize()
{
    _parameterCount = countOrZero(mvxGetParameterCount(_model));
    _partCount = countOrZero(mvxGetPartCount(_model));
    _drawableCount = countOrZero(mvxGetDrawableCount(_model));
    _offscreenCount = countOrZero(mvxGetOffscreenCount(_model));

    _parameterValues = mvxGetParameterValues(_model);
    _partOpacities = mvxGetPartOpacities(_model);
    _parameterMaximumValues = mvxGetParameterMaximumValues(_model);
    _parameterMinimumValues = mvxGetParameterMinimumValues(_model);

    bool complete = internIds(mvxGetParameterIds(_model), _parameterCount, _parameterIds);
    _parameterRepeats.ResizeTo(_parameterCount);
    complete = internIds(mvxGetPartIds(_model), _partCount, _partIds) && complete;
    complete = internIds(mvxGetDrawableIds(_model), _drawableCount, _drawableIds) && complete;
    _drawableCullings.ResizeTo(_drawableCount);
    _offscreenCullings.ResizeTo(_offscreenCount);
    complete = _colorOverrides.Initialize(_partCount, _drawableCount, _offscreenCount) && complete;

    DetectBlendModes();
    BuildPartInfos();

    return complete && _parameterRepeats.Count() == _parameterCount && _drawableCullings.Count() == _drawableCount &&
           _offscreenCullings.Count() == _offscreenCount && _partInfos.Count() == _partCount;
}

void MorvexModel::DetectBlendModes()
{
    if (_offscreenCount > 0) {
        _usesBlendModes = true;
        return;
    }
    const std::int32_t* modes = mvxGetDrawableBlendModes(_model);
    if (!modes)
        return;
    for (std::int32_t i = 0; i < _drawableCount; ++i) {
        const MorvexBlendMode mode = toBlendMode(modes, i);
        const std::int32_t color = mode.GetColorBlendType();
        // The two compatible kinds have fixed-function states of their own; every other
        // mix needs the model drawn through its own target.
        const bool advancedAlpha = color == Rendering::MorvexColorBlendType_Normal &&
                                   mode.GetAlphaBlendType() != Rendering::MorvexAlphaBlendType_Over;
        const bool advancedColor = color != Rendering::MorvexColorBlendType_Normal &&
                                   color != Rendering::MorvexColorBlendType_AddCompatible &&
                                   color != Rendering::MorvexColorBlendType_MultiplyCompatible;
        if (advancedAlpha || advancedColor) {
            _usesBlendModes = true;
            return;
        }
    }
}

void MorvexModel::BuildPartInfos()
{
    _partInfos.ReleaseAll();
    _partInfos.ResizeTo(_partCount);
    const std::int32_t count = _partInfos.Count();
    const std::int32_t* partParents = mvxGetPartParentPartIndices(_model);
    const std::int32_t* drawableParents = mvxGetDrawableParentPartIndices(_model);
    const std::int32_t* offscreens = mvxGetPartOffscreenIndices(_model);

    for (std::int32_t i = 0; partParents && i < count; ++i) {
        if (below(partParents[i], count))
            _partInfos[partParents[i]].childObjects.Append({MorvexModelObjectInfo::Kind_Part, i});
    }
    for (std::int32_t d = 0; drawableParents && d < _drawableCount; ++d) {
        if (below(drawableParents[d], count))
            _partInfos[drawableParents[d]].childObjects.Append({MorvexModelObjectInfo::Kind_Drawable, d});
    }

    // Descendants are collected depth first with a stack of our own rather than by
    // recursion, so a deep part tree cannot exhaust the call stack; a part met again while
    // it is still open (a cycle, which the consistency check refuses) is skipped.
    enum : std::uint8_t { kUnvisited = 0, kOpen = 1, kDone = 2 };
    mvxVector<std::uint8_t> state;
    mvxVector<std::int32_t> cursor;
    mvxVector<std::int32_t> stack;
    state.ResizeTo(count, kUnvisited);
    cursor.ResizeTo(count, 0);
    stack.Reserve(count);
    if (state.Count() != count || cursor.Count() != count || stack.Capacity() < count)
        return;

    auto mergeChild = [&](std::int32_t parent, std::int32_t child) {
        MorvexModelPartInfo& to = _partInfos[parent];
        const MorvexModelPartInfo& from = _partInfos[child];
        for (unsigned int drawable : from.descendantDrawables)
            to.descendantDrawables.Append(drawable);
        for (unsigned int offscreen : from.descendantOffscreens)
            to.descendantOffscreens.Append(offscreen);
        if (offscreens && below(offscreens[child], _offscreenCount))
            to.descendantOffscreens.Append(static_cast<unsigned int>(offscreens[child]));
    };

    for (std::int32_t root = 0; root < count; ++root) {
        if (state[root] != kUnvisited)
            continue;
        state[root] = kOpen;
        stack.Append(root);
        while (stack.Count() > 0) {
            const std::int32_t part = stack[stack.Count() - 1];
            const mvxVector<MorvexModelObjectInfo>& children = _partInfos[part].childObjects;
            if (cursor[part] < children.Count()) {
                const MorvexModelObjectInfo child = children[cursor[part]++];
                if (child.kind == MorvexModelObjectInfo::Kind_Drawable) {
                    _partInfos[part].descendantDrawables.Append(static_cast<unsigned int>(child.index));
                } else if (state[child.index] == kDone) {
                    mergeChild(part, child.index);
                } else if (state[child.index] == kUnvisited) {
                    state[child.index] = kOpen;
                    stack.Append(child.index);
                }
                continue;
            }
            state[part] = kDone;
            stack.ResizeTo(stack.Count() - 1);
            if (stack.Count() > 0)
                mergeChild(stack[stack.Count() - 1], part);
        }
    }
}

void MorvexModel::Update()
{
    mvxUpdateModel(_model);
    mvxResetDrawableDynamicFlags(_model);
}

void MorvexModel::SaveParameters()
{
    if (!_parameterValues)
        return;
    for (std::int32_t i = 0; i < _parameterCount; ++i) {
        if (i < _savedParameters.Count())
            _savedParameters[i] = _parameterValues[i];
        else
            _savedParameters.Append(_parameterValues[i]);
    }
}

void MorvexModel::LoadParameters()
{
    if (!_parameterValues)
        return;
    const std::int32_t count = _savedParameters.Count() < _parameterCount ? _savedParameters.Count() : _parameterCount;
    for (std::int32_t i = 0; i < count; ++i)
        _parameterValues[i] = _savedParameters[i];
}

bool MorvexModel::ReadCanvas(mvxVector2* size, float* pixelsPerUnit) const
{
    if (!_model)
        return false;
    mvxVector2 origin{};
    mvxReadCanvasInfo(_model, size, &origin, pixelsPerUnit);
    return true;
}

float MorvexModel::GetCanvasWidth() const
{
    mvxVector2 size{};
    float pixelsPerUnit = 0.0f;
    return ReadCanvas(&size, &pixelsPerUnit) ? size.X / pixelsPerUnit : 0.0f;
}

float MorvexModel::GetCanvasHeight() const
{
    mvxVector2 size{};
    float pixelsPerUnit = 0.0f;
    return ReadCanvas(&size, &pixelsPerUnit) ? size.Y / pixelsPerUnit : 0.0f;
}

float MorvexModel::GetCanvasWidthPixel() const
{
    mvxVector2 size{};
    float pixelsPerUnit = 0.0f;
    return ReadCanvas(&size, &pixelsPerUnit) ? size.X : 0.0f;
}

float MorvexModel::GetCanvasHeightPixel() const
{
    mvxVector2 size{};
    float pixelsPerUnit = 0.0f;
    return ReadCanvas(&size, &pixelsPerUnit) ? size.Y : 0.0f;
}

float MorvexModel::GetPixelsPerUnit() const
{
    mvxVector2 size{};
    float pixelsPerUnit = 0.0f;
    return ReadCanvas(&size, &pixelsPerUnit) ? pixelsPerUnit : 0.0f;
}

bool MorvexModel::HasDrawableMasks() const
{
    const std::int32_t* counts = mvxGetDrawableMaskCounts(_model);
    for (std::int32_t i = 0; counts && i < _drawableCount; ++i) {
        if (counts[i] > 0)
            return true;
    }
    return false;
}

bool MorvexModel::HasOffscreenMasks() const
{
    const std::int32_t* counts = mvxGetOffscreenMaskCounts(_model);
    for (std::int32_t i = 0; counts && i < _offscreenCount; ++i) {
        if (counts[i] > 0)
            return true;
    }
    return false;
}

// Parameters

bool MorvexModel::IsCoreParameter(std::int32_t index) const
{
    return below(index, _parameterCount) && _parameterValues;
}

std::int32_t MorvexModel::GetParameterCount() const
{
    return mvxGetParameterCount(_model);
}

const MorvexId* MorvexModel::GetParameterId(std::int32_t index) const
{
    return below(index, _parameterIds.Count()) ? _parameterIds[index] : nullptr;
}

std::int32_t MorvexModel::GetParameterIndex(const MorvexId* id)
{
    return resolveIndex(id, _parameterIds, _parameterCount, _notExistParameterIds, _notExistParameterValues);
}

std::int32_t MorvexModel::GetParameterType(std::int32_t index) const
{
    const std::int32_t* types = mvxGetParameterTypes(_model);
    return IsCoreParameter(index) && types ? types[index] : 0;
}

float MorvexModel::GetParameterMaximumValue(std::int32_t index) const
{
    return IsCoreParameter(index) && _parameterMaximumValues ? _parameterMaximumValues[index] : 0.0f;
}

float MorvexModel::GetParameterMinimumValue(std::int32_t index) const
{
    return IsCoreParameter(index) && _parameterMinimumValues ? _parameterMinimumValues[index] : 0.0f;
}

float MorvexModel::GetParameterDefaultValue(std::int32_t index) const
{
    const float* defaults = mvxGetParameterDefaultValues(_model);
    return IsCoreParameter(index) && defaults ? defaults[index] : 0.0f;
}

float MorvexModel::GetParameterValue(std::int32_t index) const
{
    if (const float* side = sideValue(_notExistParameterValues, index))
        return *side;
    return IsCoreParameter(index) ? _parameterValues[index] : 0.0f;
}

float MorvexModel::GetParameterValue(const MorvexId* id)
{
    return GetParameterValue(GetParameterIndex(id));
}

void MorvexModel::SetParameterValue(std::int32_t index, float value, float weight)
{
    if (float* side = sideValue(_notExistParameterValues, index)) {
        // A NaN weight is not 1 either, and blends (to NaN) like any other.
        if (weight != 1.0f)
            value = (1.0f - weight) * *side + value * weight;
        *side = value;
        return;
    }
    if (!IsCoreParameter(index))
        return;
    value = IsParameterRepeating(index) ? WrapParameterValue(index, value) : ClampParameterValue(index, value);
    if (weight != 1.0f)
        value = (1.0f - weight) * _parameterValues[index] + value * weight;
    _parameterValues[index] = value;
}

void MorvexModel::SetParameterValue(const MorvexId* id, float value, float weight)
{
    SetParameterValue(GetParameterIndex(id), value, weight);
}

void MorvexModel::AddParameterValue(std::int32_t index, float value, float weight)
{
    SetParameterValue(index, GetParameterValue(index) + value * weight, 1.0f);
}

void MorvexModel::AddParameterValue(const MorvexId* id, float value, float weight)
{
    AddParameterValue(GetParameterIndex(id), value, weight);
}

void MorvexModel::MultiplyParameterValue(std::int32_t index, float value, float weight)
{
    SetParameterValue(index, GetParameterValue(index) * (1.0f + (value - 1.0f) * weight), 1.0f);
}

void MorvexModel::MultiplyParameterValue(const MorvexId* id, float value, float weight)
{
    MultiplyParameterValue(GetParameterIndex(id), value, weight);
}

bool MorvexModel::IsParameterRepeating(std::int32_t index) const
{
    if (!IsCoreParameter(index) || !below(index, _parameterRepeats.Count()))
        return false;
    const ParameterRepeatData& record = _parameterRepeats[index];
    if (_modelRepeatOverride || record.overridden)
        return record.repeats;
    return IsParameterRepeatingInMoc(index);
}

bool MorvexModel::IsParameterRepeatingInMoc(std::int32_t index) const
{
    const std::int32_t* repeats = mvxGetParameterRepeats(_model);
    return IsCoreParameter(index) && repeats && repeats[index] != 0;
}

float MorvexModel::ClampParameterValue(std::int32_t index, float value) const
{
    if (!IsCoreParameter(index) || !_parameterMinimumValues || !_parameterMaximumValues)
        return value;
    const float minimum = _parameterMinimumValues[index];
    const float maximum = _parameterMaximumValues[index];
    if (value < minimum)
        return minimum;
    if (value > maximum)
        return maximum;
    return value;
}

float MorvexModel::WrapParameterValue(std::int32_t index, float value) const
{
    if (!IsCoreParameter(index) || !_parameterMinimumValues || !_parameterMaximumValues)
        return value;
    const float minimum = _parameterMinimumValues[index];
    const float maximum = _parameterMaximumValues[index];
    const float range = maximum - minimum;
    if (value > maximum) {
        const float r = MorvexMathHelpers::ModF(value - maximum, range);
        value = std::isnan(r) ? maximum : minimum + r;
    }
    if (value < minimum) {
        const float r = MorvexMathHelpers::ModF(minimum - value, range);
        value = std::isnan(r) ? minimum : maximum - r;
    }
    return value;
}

bool MorvexModel::GetParameterRepeatOverride(std::int32_t index) const
{
    return below(index, _parameterRepeats.Count()) && _parameterRepeats[index].overridden;
}

void MorvexModel::SetParameterRepeatOverride(std::int32_t index, bool value)
{
    if (below(index, _parameterRepeats.Count()))
        _parameterRepeats[index].overridden = value;
}

bool MorvexModel::GetParameterRepeatOverrideValue(std::int32_t index) const
{
    return below(index, _parameterRepeats.Count()) && _parameterRepeats[index].repeats;
}

void MorvexModel::SetParameterRepeatOverrideValue(std::int32_t index, bool value)
{
    if (below(index, _parameterRepeats.Count()))
        _parameterRepeats[index].repeats = value;
}

// Parts

bool MorvexModel::IsCorePart(std::int32_t index) const
{
    return below(index, _partCount) && _partOpacities;
}

std::int32_t MorvexModel::GetPartCount() const
{
    return mvxGetPartCount(_model);
}

const MorvexId* MorvexModel::GetPartId(std::int32_t index) const
{
    return below(index, _partIds.Count()) ? _partIds[index] : nullptr;
}

std::int32_t MorvexModel::GetPartIndex(const MorvexId* id)
{
    return resolveIndex(id, _partIds, _partCount, _notExistPartIds, _notExistPartOpacities);
}

float MorvexModel::GetPartOpacity(std::int32_t index) const
{
    if (const float* side = sideValue(_notExistPartOpacities, index))
        return *side;
    return IsCorePart(index) ? _partOpacities[index] : 0.0f;
}

float MorvexModel::GetPartOpacity(const MorvexId* id)
{
    const std::int32_t index = GetPartIndex(id);
    return index < 0 ? 0.0f : GetPartOpacity(index);
}

void MorvexModel::SetPartOpacity(std::int32_t index, float value)
{
    if (float* side = sideValue(_notExistPartOpacities, index)) {
        *side = value;
        return;
    }
    if (IsCorePart(index))
        _partOpacities[index] = value;
}

void MorvexModel::SetPartOpacity(const MorvexId* id, float value)
{
    const std::int32_t index = GetPartIndex(id);
    if (index >= 0)
        SetPartOpacity(index, value);
}

std::int32_t MorvexModel::GetPartParentPartIndex(std::int32_t index) const
{
    const std::int32_t* parents = mvxGetPartParentPartIndices(_model);
    return below(index, _partCount) && parents ? parents[index] : -1;
}

const std::int32_t* MorvexModel::GetPartParentPartIndices() const
{
    return mvxGetPartParentPartIndices(_model);
}

const std::int32_t* MorvexModel::GetPartOffscreenIndices() const
{
    return mvxGetPartOffscreenIndices(_model);
}

// Drawables

std::int32_t MorvexModel::GetDrawableCount() const
{
    return mvxGetDrawableCount(_model);
}

const MorvexId* MorvexModel::GetDrawableId(std::int32_t index) const
{
    return below(index, _drawableIds.Count()) ? _drawableIds[index] : nullptr;
}

std::int32_t MorvexModel::GetDrawableIndex(const MorvexId* id) const
{
    for (std::int32_t i = 0; i < _drawableIds.Count(); ++i) {
        if (_drawableIds[i] == id)
            return i;
    }
    return -1;
}

std::int32_t MorvexModel::GetDrawableTextureIndex(std::int32_t index) const
{
    return mvxGetDrawableTextureIndices(_model)[index];
}

std::int32_t MorvexModel::GetDrawableVertexCount(std::int32_t index) const
{
    return mvxGetDrawableVertexCounts(_model)[index];
}

std::int32_t MorvexModel::GetDrawableIndexCount(std::int32_t index) const
{
    return mvxGetDrawableIndexCounts(_model)[index];
}

float MorvexModel::GetDrawableOpacity(std::int32_t index) const
{
    return mvxGetDrawableOpacities(_model)[index];
}

std::int32_t MorvexModel::GetDrawableParentPartIndex(std::int32_t index) const
{
    return mvxGetDrawableParentPartIndices(_model)[index];
}

const std::uint16_t* MorvexModel::GetDrawableIndices(std::int32_t index) const
{
    return mvxGetDrawableIndices(_model)[index];
}

const float* MorvexModel::GetDrawableVertexFloats(std::int32_t index) const
{
    return reinterpret_cast<const float*>(mvxGetDrawableVertexPositions(_model)[index]);
}

const MorvexVec2* MorvexModel::GetDrawableVertexPositions(std::int32_t index) const
{
    return reinterpret_cast<const MorvexVec2*>(mvxGetDrawableVertexPositions(_model)[index]);
}

const MorvexVec2* MorvexModel::GetDrawableVertexUvs(std::int32_t index) const
{
    return reinterpret_cast<const MorvexVec2*>(mvxGetDrawableVertexUvs(_model)[index]);
}

MorvexModel::MorvexBlendMode MorvexModel::GetDrawableBlendMode(std::int32_t index) const
{
    return toBlendMode(mvxGetDrawableBlendModes(_model), index);
}

const std::int32_t* MorvexModel::GetDrawableMaskCounts() const
{
    return mvxGetDrawableMaskCounts(_model);
}

const std::int32_t** MorvexModel::GetDrawableMasks() const
{
    return mvxGetDrawableMasks(_model);
}

const std::int32_t* MorvexModel::GetRenderOrders() const
{
    return mvxGetRenderOrders(_model);
}

MorvexModel::MorvexTextureColor MorvexModel::GetCoreDrawableMultiplyColor(std::int32_t index) const
{
    return toColor(mvxGetDrawableMultiplyColors(_model), index);
}

MorvexModel::MorvexTextureColor MorvexModel::GetCoreDrawableScreenColor(std::int32_t index) const
{
    return toColor(mvxGetDrawableScreenColors(_model), index);
}

bool MorvexModel::IsDrawableMaskInverted(std::int32_t index) const
{
    return (mvxGetDrawableConstantFlags(_model)[index] & kConstantFlagInvertedMask) != 0;
}

bool MorvexModel::IsDrawableDynamicFlagSet(std::int32_t index, std::uint8_t mask) const
{
    return (mvxGetDrawableDynamicFlags(_model)[index] & mask) == mask;
}

bool MorvexModel::IsDrawableVisible(std::int32_t index) const
{
    return IsDrawableDynamicFlagSet(index, kDynamicFlagVisible);
}

bool MorvexModel::DidDrawableVisibilityChange(std::int32_t index) const
{
    return IsDrawableDynamicFlagSet(index, kDynamicFlagVisibilityChanged);
}

bool MorvexModel::DidDrawableOpacityChange(std::int32_t index) const
{
    return IsDrawableDynamicFlagSet(index, kDynamicFlagOpacityChanged);
}

bool MorvexModel::DidDrawableDrawOrderChange(std::int32_t index) const
{
    return IsDrawableDynamicFlagSet(index, kDynamicFlagDrawOrderChanged);
}

bool MorvexModel::DidDrawableRenderOrderChange(std::int32_t index) const
{
    return IsDrawableDynamicFlagSet(index, kDynamicFlagRenderOrderChanged);
}

bool MorvexModel::DidDrawableVertexPositionsChange(std::int32_t index) const
{
    return IsDrawableDynamicFlagSet(index, kDynamicFlagVertexPositionsChanged);
}

bool MorvexModel::DidDrawableBlendColorChange(std::int32_t index) const
{
    return IsDrawableDynamicFlagSet(index, kDynamicFlagBlendColorChanged);
}

// Offscreens

std::int32_t MorvexModel::GetOffscreenCount() const
{
    return mvxGetOffscreenCount(_model);
}

MorvexModel::MorvexBlendMode MorvexModel::GetOffscreenBlendMode(std::int32_t index) const
{
    return toBlendMode(mvxGetOffscreenBlendModes(_model), index);
}

float MorvexModel::GetOffscreenOpacity(std::int32_t index) const
{
    const float* opacities = mvxGetOffscreenOpacities(_model);
    return below(index, _offscreenCount) && opacities ? opacities[index] : 1.0f;
}

const std::int32_t* MorvexModel::GetOffscreenMaskCounts() const
{
    return mvxGetOffscreenMaskCounts(_model);
}

const std::int32_t** MorvexModel::GetOffscreenMasks() const
{
    return mvxGetOffscreenMasks(_model);
}

const std::int32_t* MorvexModel::GetOffscreenOwnerIndices() const
{
    return mvxGetOffscreenOwnerIndices(_model);
}

MorvexModel::MorvexTextureColor MorvexModel::GetCoreOffscreenMultiplyColor(std::int32_t index) const
{
    return toColor(mvxGetOffscreenMultiplyColors(_model), index);
}

MorvexModel::MorvexTextureColor MorvexModel::GetCoreOffscreenScreenColor(std::int32_t index) const
{
    return toColor(mvxGetOffscreenScreenColors(_model), index);
}

const MorvexId* MorvexModel::GetOffscreenOwnerPartId(std::int32_t index) const
{
    const std::int32_t* owners = mvxGetOffscreenOwnerIndices(_model);
    const char** partIds = mvxGetPartIds(_model);
    MorvexIdRegistry* registry = MorvexFramework::GetIdRegistry();
    if (!owners || !partIds || !registry || !below(owners[index], _partCount))
        return nullptr;
    return registry->Intern(partIds[owners[index]]);
}

bool MorvexModel::IsOffscreenMaskInverted(std::int32_t index) const
{
    return (mvxGetOffscreenConstantFlags(_model)[index] & kConstantFlagInvertedMask) != 0;
}

// Culling

std::int32_t MorvexModel::GetDrawableCulling(std::int32_t index) const
{
    const CullingData& record = _drawableCullings[index];
    if (_modelCullingOverride || record.overridden)
        return record.culling;
    return (mvxGetDrawableConstantFlags(_model)[index] & kConstantFlagDoubleSided) ? 0 : 1;
}

void MorvexModel::SetDrawableCulling(std::int32_t index, std::int32_t culling)
{
    _drawableCullings[index].culling = culling;
}

bool MorvexModel::GetDrawableCullingOverride(std::int32_t index) const
{
    return _drawableCullings[index].overridden;
}

void MorvexModel::SetDrawableCullingOverride(std::int32_t index, bool value)
{
    _drawableCullings[index].overridden = value;
}

std::int32_t MorvexModel::GetOffscreenCulling(std::int32_t index) const
{
    const CullingData& record = _offscreenCullings[index];
    if (_modelCullingOverride || record.overridden)
        return record.culling;
    return (mvxGetOffscreenConstantFlags(_model)[index] & kConstantFlagDoubleSided) ? 0 : 1;
}

void MorvexModel::SetOffscreenCulling(std::int32_t index, std::int32_t culling)
{
    _offscreenCullings[index].culling = culling;
}

bool MorvexModel::GetOffscreenCullingOverride(std::int32_t index) const
{
    return _offscreenCullings[index].overridden;
}

void MorvexModel::SetOffscreenCullingOverride(std::int32_t index, bool value)
{
    _offscreenCullings[index].overridden = value;
}

} // namespace Vexalo::Morvex::Framework
