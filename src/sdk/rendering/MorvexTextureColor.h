#pragma once

namespace Vexalo::Morvex::Framework::Rendering {

// The RGBA colour of the renderer and of a model's colour overrides. It lives in its own
// header so the framework model can hold colours without the renderer; the renderer base
// names it as its nested MorvexRenderer::MorvexTextureColor.
struct MorvexTextureColor
{
    MorvexTextureColor() = default;
    MorvexTextureColor(float r, float g, float b, float a) : R(r), G(g), B(b), A(a) {}
    MorvexTextureColor(const MorvexTextureColor& other) = default;
    MorvexTextureColor& operator=(const MorvexTextureColor& other) = default;
    virtual ~MorvexTextureColor() {}

    float R = 1.0f;
    float G = 1.0f;
    float B = 1.0f;
    float A = 1.0f;
};

} // namespace Vexalo::Morvex::Framework::Rendering
