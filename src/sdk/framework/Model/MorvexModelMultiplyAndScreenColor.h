#pragma once
#include <cstdint>

#include "sdk/framework/Model/MorvexModelPartInfo.h"
#include "sdk/framework/Type/mvxVector.h"
#include "sdk/rendering/MorvexTextureColor.h"

namespace Vexalo::Morvex::Framework {

class MorvexModel;

// The multiply and screen colours a caller puts in place of the core's, per drawable, per
// offscreen, per part (pushed down to what lies below it) or for the whole model. The
// renderer reads the effective colours; nothing here touches the core.
class MorvexModelMultiplyAndScreenColor
{
public:
    using MorvexTextureColor = Rendering::MorvexTextureColor;

    struct ColorData
    {
        bool overridden = false;
        MorvexTextureColor color = MorvexTextureColor(1.0f, 1.0f, 1.0f, 1.0f);
    };

    MorvexModelMultiplyAndScreenColor(MorvexModel* model, mvxVector<MorvexModelPartInfo>* partInfos);
    MorvexModelMultiplyAndScreenColor(const MorvexModelMultiplyAndScreenColor&) = delete;
    MorvexModelMultiplyAndScreenColor& operator=(const MorvexModelMultiplyAndScreenColor&) = delete;

    // Fills every list with neutral, not overridden entries; true when all of them fit.
    bool Initialize(std::int32_t partCount, std::int32_t drawableCount, std::int32_t offscreenCount);

    bool GetModelMultiplyColorOverride() const { return _modelMultiplyColorOverride; }
    void SetModelMultiplyColorOverride(bool value) { _modelMultiplyColorOverride = value; }
    bool GetModelScreenColorOverride() const { return _modelScreenColorOverride; }
    void SetModelScreenColorOverride(bool value) { _modelScreenColorOverride = value; }

    // Effective colours: the stored one when the model-wide switch or the entry's own
    // switch is on, the core's otherwise.
    MorvexTextureColor GetDrawableMultiplyColor(std::int32_t index) const;
    MorvexTextureColor GetDrawableScreenColor(std::int32_t index) const;
    MorvexTextureColor GetOffscreenMultiplyColor(std::int32_t index) const;
    MorvexTextureColor GetOffscreenScreenColor(std::int32_t index) const;
    // The stored part colour, whatever the switches.
    MorvexTextureColor GetPartMultiplyColor(std::int32_t index) const;
    MorvexTextureColor GetPartScreenColor(std::int32_t index) const;

    bool GetDrawableMultiplyColorEnabled(std::int32_t index) const;
    bool GetDrawableScreenColorEnabled(std::int32_t index) const;
    bool GetOffscreenMultiplyColorEnabled(std::int32_t index) const;
    bool GetOffscreenScreenColorEnabled(std::int32_t index) const;
    bool GetPartMultiplyColorEnabled(std::int32_t index) const;
    bool GetPartScreenColorEnabled(std::int32_t index) const;

    // Store the colour; the entry's switch is left as it is.
    void SetDrawableMultiplyColor(std::int32_t index, float r, float g, float b, float a);
    void SetDrawableMultiplyColor(std::int32_t index, const MorvexTextureColor& color);
    void SetDrawableScreenColor(std::int32_t index, float r, float g, float b, float a);
    void SetDrawableScreenColor(std::int32_t index, const MorvexTextureColor& color);
    void SetOffscreenMultiplyColor(std::int32_t index, float r, float g, float b, float a);
    void SetOffscreenMultiplyColor(std::int32_t index, const MorvexTextureColor& color);
    void SetOffscreenScreenColor(std::int32_t index, float r, float g, float b, float a);
    void SetOffscreenScreenColor(std::int32_t index, const MorvexTextureColor& color);

    void SetDrawableMultiplyColorEnabled(std::int32_t index, bool value);
    void SetDrawableScreenColorEnabled(std::int32_t index, bool value);
    void SetOffscreenMultiplyColorEnabled(std::int32_t index, bool value);
    void SetOffscreenScreenColorEnabled(std::int32_t index, bool value);

    // A part's colour goes down its subtree as long as the parts on the way are switched
    // on, and stops at the first offscreen on each path.
    void SetPartMultiplyColor(std::int32_t index, float r, float g, float b, float a);
    void SetPartMultiplyColor(std::int32_t index, const MorvexTextureColor& color);
    void SetPartScreenColor(std::int32_t index, float r, float g, float b, float a);
    void SetPartScreenColor(std::int32_t index, const MorvexTextureColor& color);

    // Switching a part on gives its whole subtree (down to the first offscreen on each path)
    // the part's colour; switching it off clears the same switches and keeps the colours.
    void SetPartMultiplyColorEnabled(std::int32_t index, bool value);
    void SetPartScreenColorEnabled(std::int32_t index, bool value);

private:
    // The part, drawable and offscreen lists of one colour kind.
    struct ColorLists
    {
        mvxVector<ColorData>& parts;
        mvxVector<ColorData>& drawables;
        mvxVector<ColorData>& offscreens;
    };

    ColorLists MultiplyLists() { return {_partMultiplyColors, _drawableMultiplyColors, _offscreenMultiplyColors}; }
    ColorLists ScreenLists() { return {_partScreenColors, _drawableScreenColors, _offscreenScreenColors}; }

    std::int32_t PartCount() const;
    std::int32_t DrawableCount() const;
    std::int32_t OffscreenCount() const;
    // The offscreen a part owns, or -1; never an index past the offscreen lists.
    std::int32_t OwnedOffscreen(std::int32_t part) const;

    void StorePartColor(ColorLists lists, std::int32_t part, const MorvexTextureColor& color);
    void StorePartSwitch(ColorLists lists, std::int32_t part, bool value);
    // Starts a walk of a part's subtree over _walkStack; false when the stack is not there.
    bool BeginWalk(std::int32_t part);
    // The next part of the walk, or -1 at its end.
    std::int32_t NextInWalk();
    void PushToWalk(std::int32_t part);

    MorvexModel* _model;
    mvxVector<MorvexModelPartInfo>* _partInfos;
    bool _modelMultiplyColorOverride = false;
    bool _modelScreenColorOverride = false;
    mvxVector<ColorData> _partScreenColors;
    mvxVector<ColorData> _partMultiplyColors;
    mvxVector<ColorData> _drawableScreenColors;
    mvxVector<ColorData> _drawableMultiplyColors;
    mvxVector<ColorData> _offscreenScreenColors;
    mvxVector<ColorData> _offscreenMultiplyColors;
    // Work list of the subtree walks, sized once so a colour change never allocates, and a
    // count of the parts pushed so a malformed part tree cannot make a walk go on forever.
    mvxVector<std::int32_t> _walkStack;
    std::int32_t _walkPushed = 0;
};

} // namespace Vexalo::Morvex::Framework
