#version 440
// The shadow of the blurred picture: its dark, opaque parts cast the shadow colour. On the
// model (the mask's alpha) the shadow is taken from a shifted place of the picture, with its
// own strength, as if the model stood in front of the surface the shadow falls on.
layout(location = 0) in vec2 qt_TexCoord0;
layout(location = 0) out vec4 fragColor;
layout(std140, binding = 0) uniform buf {
    mat4 qt_Matrix;
    float qt_Opacity;
    vec3 shadowColor;
    float shadowOpacity;
    float shadowThreshold;
    float shadowOffsetX;
    float shadowOffsetY;
    float shadowOffsetOpacity;
    float shadowOffsetMultiplier;
    vec2 sourceSize;
    int maskEnabled;
};
layout(binding = 1) uniform sampler2D source;
layout(binding = 2) uniform sampler2D mask;

float shadowOf(vec4 c)
{
    float luma = dot(c.rgb, vec3(0.299, 0.587, 0.114));
    return c.a * pow(max(1.0 - luma, 0.0), shadowThreshold);
}

vec2 mirrored(vec2 p)
{
    vec2 m = mod(abs(p), 2.0);
    return mix(m, 2.0 - m, step(1.0, m));
}

void main()
{
    vec2 uv = qt_TexCoord0;
    float o = shadowOf(texture(source, uv));
    float s = 0.0;
    if (shadowOpacity != 0.0) {
        vec2 shifted = mirrored(uv - shadowOffsetMultiplier * vec2(shadowOffsetX, shadowOffsetY));
        s = clamp(shadowOf(texture(source, shifted)) * shadowOffsetOpacity, 0.0, 1.0);
    }
    float m = maskEnabled != 0 ? texture(mask, uv).a : 0.0;
    fragColor = vec4(shadowColor, clamp(mix(o, s, m), 0.0, 1.0)) * qt_Opacity;
}
