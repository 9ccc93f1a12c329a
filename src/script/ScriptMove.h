#pragma once
#include <QJSValue>

namespace Vexalo::Orvena::Framework {

// The transition a script asks of a model or an image: where to ("X" and "Y", "PositionX" and
// "PositionY" winning over them), at what scale and angle in degrees, over how many seconds
// ("Delay"), absolutely or from where it stands, and with which easing ("InterpolationType",
// a name of the toolkit's easing curves; any other text is linear).
struct ScriptMove
{
    float x = 0.0f;
    float y = 0.0f;
    float scale = 1.0f;
    float rotation = 0.0f;
    float delay = 1.0f;
    bool absolute = false;
    int interpolation = 0;

    static ScriptMove read(const QJSValue& json);
};

} // namespace Vexalo::Orvena::Framework
