#include "sdk/framework/Model/MorvexModelMultiplyAndScreenColor.h"

#include "sdk/framework/Model/MorvexModel.h"
#include "sdk/framework/MorvexFramework.h"

namespace Vexalo::Morvex::Framework {

namespace {
using Color = MorvexModelMultiplyAndScreenColor::MorvexTextureColor;
using ColorData = MorvexModelMultiplyAndScreenColor::ColorData;

const Color kNeutralMultiply(1.0f, 1.0f, 1.0f, 1.0f);
const Color kNeutralScreen(0.0f, 0.0f, 0.0f, 1.0f);

// True when index lies below count and below the list's size; otherwise the warning with
// the operation's name.
bool inRange(const char* operation, std::int32_t index, std::int32_t count, const mvxVector<ColorData>& list)
{
    if (index >= 0 && index < count && index < list.Count())
        return true;
    MorvexFramework::PrintLog(MorvexLogLevel_Warning,
                              "[MVX][W]%s() : index is out of range. index = %d, valid range = [0, %d].\n", operation,
                              index, count - 1);
    return false;
}

bool fill(mvxVector<ColorData>& list, std::int32_t count, const Color& color)
{
    list.Reserve(count);
    ColorData entry;
    entry.color = color;
    for (std::int32_t i = 0; i < count; ++i)
        list.Append(entry);
    return list.Count() == count;
}
} // namespace

MorvexModelMultiplyAndScreenColor::MorvexModelMultiplyAndScreenColor(MorvexModel* model,
                                                                     mvxVector<MorvexModelPartInfo>* partInfos)
    : _model(model), _partInfos(partInfos)
{
}

bool MorvexModelMultiplyAndScreenColor::Initialize(std::int32_t partCount, std::int32_t drawableCount,
                                                   std::int32_t offscreenCount)
{
    bool complete = fill(_partMultiplyColors, partCount, kNeutralMultiply);
    complete = fill(_partScreenColors, partCount, kNeutralScreen) && complete;
    complete = fill(_drawableMultiplyColors, drawableCount, kNeutralMultiply) && complete;
    complete = fill(_drawableScreenColors, drawableCount, kNeutralScreen) && complete;
    complete = fill(_offscreenMultiplyColors, offscreenCount, kNeutralMultiply) && complete;
    complete = fill(_offscreenScreenColors, offscreenCount, kNeutralScreen) && complete;
    if (partCount > 0)
        _walkStack.Reserve(partCount);
    return complete && _walkStack.Capacity() >= partCount;
}

std::int32_t MorvexModelMultiplyAndScreenColor::PartCount() const
{
    return _model->GetPartCount();
}

std::int32_t MorvexModelMultiplyAndScreenColor::DrawableCount() const
{
    return _model->GetDrawableCount();
}

std::int32_t MorvexModelMultiplyAndScreenColor::OffscreenCount() const
{
    return _model->GetOffscreenCount();
}

// Effective colours

Color MorvexModelMultiplyAndScreenColor::GetDrawableMultiplyColor(std::int32_t index) const
{
    if (!inRange("GetDrawableMultiplyColor", index, DrawableCount(), _drawableMultiplyColors))
        return kNeutralMultiply;
    const ColorData& entry = _drawableMultiplyColors[index];
    return _modelMultiplyColorOverride || entry.overridden ? entry.color : _model->GetCoreDrawableMultiplyColor(index);
}

Color MorvexModelMultiplyAndScreenColor::GetDrawableScreenColor(std::int32_t index) const
{
    if (!inRange("GetDrawableScreenColor", index, DrawableCount(), _drawableScreenColors))
        return kNeutralScreen;
    const ColorData& entry = _drawableScreenColors[index];
    return _modelScreenColorOverride || entry.overridden ? entry.color : _model->GetCoreDrawableScreenColor(index);
}

Color MorvexModelMultiplyAndScreenColor::GetOffscreenMultiplyColor(std::int32_t index) const
{
    if (!inRange("GetOffscreenMultiplyColor", index, OffscreenCount(), _offscreenMultiplyColors))
        return kNeutralMultiply;
    const ColorData& entry = _offscreenMultiplyColors[index];
    return _modelMultiplyColorOverride || entry.overridden ? entry.color : _model->GetCoreOffscreenMultiplyColor(index);
}

Color MorvexModelMultiplyAndScreenColor::GetOffscreenScreenColor(std::int32_t index) const
{
    if (!inRange("GetOffscreenScreenColor", index, OffscreenCount(), _offscreenScreenColors))
        return kNeutralScreen;
    const ColorData& entry = _offscreenScreenColors[index];
    return _modelScreenColorOverride || entry.overridden ? entry.color : _model->GetCoreOffscreenScreenColor(index);
}

Color MorvexModelMultiplyAndScreenColor::GetPartMultiplyColor(std::int32_t index) const
{
    if (!inRange("GetPartMultiplyColor", index, PartCount(), _partMultiplyColors))
        return kNeutralMultiply;
    return _partMultiplyColors[index].color;
}

Color MorvexModelMultiplyAndScreenColor::GetPartScreenColor(std::int32_t index) const
{
    if (!inRange("GetPartScreenColor", index, PartCount(), _partScreenColors))
        return kNeutralScreen;
    return _partScreenColors[index].color;
}

// Switches of single entries

bool MorvexModelMultiplyAndScreenColor::GetDrawableMultiplyColorEnabled(std::int32_t index) const
{
    return inRange("GetDrawableMultiplyColorEnabled", index, DrawableCount(), _drawableMultiplyColors) &&
           _drawableMultiplyColors[index].overridden;
}

bool MorvexModelMultiplyAndScreenColor::GetDrawableScreenColorEnabled(std::int32_t index) const
{
    return inRange("GetDrawableScreenColorEnabled", index, DrawableCount(), _drawableScreenColors) &&
           _drawableScreenColors[index].overridden;
}

bool MorvexModelMultiplyAndScreenColor::GetOffscreenMultiplyColorEnabled(std::int32_t index) const
{
    return inRange("GetOffscreenMultiplyColorEnabled", index, OffscreenCount(), _offscreenMultiplyColors) &&
           _offscreenMultiplyColors[index].overridden;
}

bool MorvexModelMultiplyAndScreenColor::GetOffscreenScreenColorEnabled(std::int32_t index) const
{
    return inRange("GetOffscreenScreenColorEnabled", index, OffscreenCount(), _offscreenScreenColors) &&
           _offscreenScreenColors[index].overridden;
}

bool MorvexModelMultiplyAndScreenColor::GetPartMultiplyColorEnabled(std::int32_t index) const
{
    return inRange("GetPartMultiplyColorEnabled", index, PartCount(), _partMultiplyColors) &&
           _partMultiplyColors[index].overridden;
}

bool MorvexModelMultiplyAndScreenColor::GetPartScreenColorEnabled(std::int32_t index) const
{
    return inRange("GetPartScreenColorEnabled", index, PartCount(), _partScreenColors) &&
           _partScreenColors[index].overridden;
}

void MorvexModelMultiplyAndScreenColor::SetDrawableMultiplyColorEnabled(std::int32_t index, bool value)
{
    if (inRange("SetDrawableMultiplyColorEnabled", index, DrawableCount(), _drawableMultiplyColors))
        _drawableMultiplyColors[index].overridden = value;
}

void MorvexModelMultiplyAndScreenColor::SetDrawableScreenColorEnabled(std::int32_t index, bool value)
{
    if (inRange("SetDrawableScreenColorEnabled", index, DrawableCount(), _drawableScreenColors))
        _drawableScreenColors[index].overridden = value;
}

void MorvexModelMultiplyAndScreenColor::SetOffscreenMultiplyColorEnabled(std::int32_t index, bool value)
{
    if (inRange("SetOffscreenMultiplyColorEnabled", index, OffscreenCount(), _offscreenMultiplyColors))
        _offscreenMultiplyColors[index].overridden = value;
}

void MorvexModelMultiplyAndScreenColor::SetOffscreenScreenColorEnabled(std::int32_t index, bool value)
{
    if (inRange("SetOffscreenScreenColorEnabled", index, OffscreenCount(), _offscreenScreenColors))
        _offscreenScreenColors[index].overridden = value;
}

// Colours of single entries

void MorvexModelMultiplyAndScreenColor::SetDrawableMultiplyColor(std::int32_t index, float r, float g, float b, float a)
{
    if (inRange("SetDrawableMultiplyColor", index, DrawableCount(), _drawableMultiplyColors))
        _drawableMultiplyColors[index].color = Color(r, g, b, a);
}

void MorvexModelMultiplyAndScreenColor::SetDrawableMultiplyColor(std::int32_t index, const Color& color)
{
    SetDrawableMultiplyColor(index, color.R, color.G, color.B, color.A);
}

void MorvexModelMultiplyAndScreenColor::SetDrawableScreenColor(std::int32_t index, float r, float g, float b, float a)
{
    if (inRange("SetDrawableScreenColor", index, DrawableCount(), _drawableScreenColors))
        _drawableScreenColors[index].color = Color(r, g, b, a);
}

void MorvexModelMultiplyAndScreenColor::SetDrawableScreenColor(std::int32_t index, const Color& color)
{
    SetDrawableScreenColor(index, color.R, color.G, color.B, color.A);
}

void MorvexModelMultiplyAndScreenColor::SetOffscreenMultiplyColor(std::int32_t index, float r, float g, float b, float a)
{
    if (inRange("SetOffscreenMultiplyColor", index, OffscreenCount(), _offscreenMultiplyColors))
        _offscreenMultiplyColors[index].color = Color(r, g, b, a);
}

void MorvexModelMultiplyAndScreenColor::SetOffscreenMultiplyColor(std::int32_t index, const Color& color)
{
    SetOffscreenMultiplyColor(index, color.R, color.G, color.B, color.A);
}

void MorvexModelMultiplyAndScreenColor::SetOffscreenScreenColor(std::int32_t index, float r, float g, float b, float a)
{
    if (inRange("SetOffscreenScreenColor", index, OffscreenCount(), _offscreenScreenColors))
        _offscreenScreenColors[index].color = Color(r, g, b, a);
}

void MorvexModelMultiplyAndScreenColor::SetOffscreenScreenColor(std::int32_t index, const Color& color)
{
    SetOffscreenScreenColor(index, color.R, color.G, color.B, color.A);
}

// Part colours and switches, pushed down the part tree

void MorvexModelMultiplyAndScreenColor::SetPartMultiplyColor(std::int32_t index, float r, float g, float b, float a)
{
    if (inRange("SetPartMultiplyColor", index, PartCount(), _partMultiplyColors))
        StorePartColor(MultiplyLists(), index, Color(r, g, b, a));
}

void MorvexModelMultiplyAndScreenColor::SetPartMultiplyColor(std::int32_t index, const Color& color)
{
    SetPartMultiplyColor(index, color.R, color.G, color.B, color.A);
}

void MorvexModelMultiplyAndScreenColor::SetPartScreenColor(std::int32_t index, float r, float g, float b, float a)
{
    if (inRange("SetPartScreenColor", index, PartCount(), _partScreenColors))
        StorePartColor(ScreenLists(), index, Color(r, g, b, a));
}

void MorvexModelMultiplyAndScreenColor::SetPartScreenColor(std::int32_t index, const Color& color)
{
    SetPartScreenColor(index, color.R, color.G, color.B, color.A);
}

void MorvexModelMultiplyAndScreenColor::SetPartMultiplyColorEnabled(std::int32_t index, bool value)
{
    if (inRange("SetPartMultiplyColorEnabled", index, PartCount(), _partMultiplyColors))
        StorePartSwitch(MultiplyLists(), index, value);
}

void MorvexModelMultiplyAndScreenColor::SetPartScreenColorEnabled(std::int32_t index, bool value)
{
    if (inRange("SetPartScreenColorEnabled", index, PartCount(), _partScreenColors))
        StorePartSwitch(ScreenLists(), index, value);
}

std::int32_t MorvexModelMultiplyAndScreenColor::OwnedOffscreen(std::int32_t part) const
{
    const std::int32_t* offscreens = _model->GetPartOffscreenIndices();
    if (!offscreens)
        return -1;
    const std::int32_t offscreen = offscreens[part];
    return offscreen >= 0 && offscreen < _offscreenMultiplyColors.Count() && offscreen < _offscreenScreenColors.Count()
               ? offscreen
               : -1;
}

bool MorvexModelMultiplyAndScreenColor::BeginWalk(std::int32_t part)
{
    _walkStack.ResizeTo(0);
    _walkPushed = 0;
    if (part >= _partInfos->Count())
        return false;
    PushToWalk(part);
    return true;
}

void MorvexModelMultiplyAndScreenColor::PushToWalk(std::int32_t part)
{
    // A part has one parent, so a walk of a proper tree meets each part once; the cap only
    // ends walks of a tree with a cycle. The stack was reserved to the part count, so this
    // never allocates.
    if (_walkPushed >= _walkStack.Capacity() || part >= _partInfos->Count())
        return;
    ++_walkPushed;
    _walkStack.Append(part);
}

std::int32_t MorvexModelMultiplyAndScreenColor::NextInWalk()
{
    const int count = _walkStack.Count();
    if (count == 0)
        return -1;
    const std::int32_t part = _walkStack[count - 1];
    _walkStack.ResizeTo(count - 1);
    return part;
}

// Every part reached gets the colour; the push goes below a part only while that part is
// switched on, and into its offscreen instead of its children when it owns one.
void MorvexModelMultiplyAndScreenColor::StorePartColor(ColorLists lists, std::int32_t part, const Color& color)
{
    if (!BeginWalk(part))
        return;
    for (std::int32_t p = NextInWalk(); p >= 0; p = NextInWalk()) {
        lists.parts[p].color = color;
        if (!lists.parts[p].overridden)
            continue;
        const std::int32_t offscreen = OwnedOffscreen(p);
        if (offscreen >= 0) {
            lists.offscreens[offscreen].color = color;
            continue;
        }
        for (const MorvexModelObjectInfo& child : (*_partInfos)[p].childObjects) {
            if (child.kind == MorvexModelObjectInfo::Kind_Part)
                PushToWalk(child.index);
            else if (child.index < lists.drawables.Count())
                lists.drawables[child.index].color = color;
        }
    }
}

// The switch reaches the whole subtree down to the first offscreen on each path; switching
// on also hands the part's colour down, switching off leaves the colours alone.
void MorvexModelMultiplyAndScreenColor::StorePartSwitch(ColorLists lists, std::int32_t part, bool value)
{
    if (!BeginWalk(part))
        return;
    for (std::int32_t p = NextInWalk(); p >= 0; p = NextInWalk()) {
        ColorData& entry = lists.parts[p];
        entry.overridden = value;
        const std::int32_t offscreen = OwnedOffscreen(p);
        if (offscreen >= 0) {
            lists.offscreens[offscreen].overridden = value;
            if (value)
                lists.offscreens[offscreen].color = entry.color;
            continue;
        }
        for (const MorvexModelObjectInfo& child : (*_partInfos)[p].childObjects) {
            if (child.kind == MorvexModelObjectInfo::Kind_Part) {
                if (value)
                    lists.parts[child.index].color = entry.color;
                PushToWalk(child.index);
            } else if (child.index < lists.drawables.Count()) {
                lists.drawables[child.index].overridden = value;
                if (value)
                    lists.drawables[child.index].color = entry.color;
            }
        }
    }
}

} // namespace Vexalo::Morvex::Framework
