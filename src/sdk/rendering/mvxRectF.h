#pragma once

namespace Vexalo::Morvex::Framework::Rendering {

// A rectangle of floats: corner X, Y and extent Width, Height.
class mvxRectF
{
public:
    // The fields are left unset, as for a plain record.
    mvxRectF() {}
    mvxRectF(float x, float y, float w, float h) : X(x), Y(y), Width(w), Height(h) {}
    virtual ~mvxRectF() {}

    void SetRect(const mvxRectF* other)
    {
        X = other->X;
        Y = other->Y;
        Width = other->Width;
        Height = other->Height;
    }

    // Grows the rectangle by w on the left and right and by h at the top and bottom.
    void Expand(float w, float h)
    {
        X -= w;
        Y -= h;
        Width += 2.0f * w;
        Height += 2.0f * h;
    }

    float X;
    float Y;
    float Width;
    float Height;
};

} // namespace Vexalo::Morvex::Framework::Rendering
