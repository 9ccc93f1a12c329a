#version 440
// The model's picture through the model stack's correction, laid over the kept picture of the
// background stack, and the result through the whole picture's correction (neutral where that
// stack keeps its own), in one pass. Each correction is the arithmetic of the correction's own
// pass (correction/brightness.frag), and each picture is held to what the 8-bit layer it stands
// for would hold, so the result is what the stacks draw through their layers.
// Built once for each pair of colorize blend modes (MODEL_TINT, OVERALL_TINT: the mode, or -1
// for none); saturation and brightness always run, at their neutral values when they are off,
// where they give their input back.
layout(location = 0) in vec2 qt_TexCoord0;
layout(location = 0) out vec4 fragColor;
layout(std140, binding = 0) uniform buf {
    mat4 qt_Matrix;
    float qt_Opacity;
    float modelBrightness;
    float modelContrast;
    float modelSaturation;
    vec4 modelTint;
    float overallBrightness;
    float overallContrast;
    float overallSaturation;
    vec4 overallTint;
};
layout(binding = 1) uniform sampler2D source;
layout(binding = 2) uniform sampler2D model;

// The blend modes in the order of the blend-mode selector, as the blend shaders draw them; the
// mode is a constant at every call, so each call keeps only its own.
vec3 blendColors(vec3 b, vec3 r, int mode)
{
    if (mode == 1)
        return b * r;
    if (mode == 2)
        return clamp(1.0 - (1.0 - b) / max(vec3(0.00390625), r), 0.0, 1.0);
    if (mode == 3)
        return b + r - 1.0;
    if (mode == 4)
        return 1.0 - (1.0 - b) * (1.0 - r);
    if (mode == 5)
        return b + r;
    if (mode == 6)
        return mix(2.0 * b * r, 2.0 * (1.0 - (1.0 - b) * (1.0 - r)) - 1.0, step(0.5, b));
    if (mode == 7)
        return mix(2.0 * b * r + b * b * (1.0 - 2.0 * r), 2.0 * b * (1.0 - r) + sqrt(b) * (2.0 * r - 1.0), step(0.5, r));
    if (mode == 8)
        return r * dot(b, vec3(0.299, 0.587, 0.114));
    return r;
}

// What an 8-bit layer keeps of a colour.
vec4 stored(vec4 c)
{
    return floor(clamp(c, 0.0, 1.0) * 255.0 + 0.5) / 255.0;
}

vec4 saturated(vec4 c, float scale)
{
    float value = max(c.r, max(c.g, c.b));
    return stored(vec4(value + (c.rgb - value) * scale, c.a));
}

vec4 brightened(vec4 c, float brightness, float contrast)
{
    vec3 rgb = c.rgb / max(1.0 / 256.0, c.a);
    float k = 1.0 + contrast;
    float gain = contrast >= 0.0 ? 1.0 + k * k * k * k : 1.0;
    rgb = (rgb - 0.5) * (gain * contrast + 1.0) + 0.5;
    rgb = mix(rgb, vec3(brightness >= 0.0 ? 1.0 : 0.0), abs(brightness));
    return vec4(rgb * c.a, c.a);
}

void main()
{
    vec4 m = texture(model, qt_TexCoord0);
#if MODEL_TINT >= 0
    m = stored(vec4(mix(m.rgb, blendColors(m.rgb, modelTint.rgb, MODEL_TINT) * m.a, modelTint.a), m.a));
#endif
    m = stored(brightened(saturated(m, modelSaturation), modelBrightness, modelContrast));
    vec4 c = stored(m + (1.0 - m.a) * texture(source, qt_TexCoord0));
#if OVERALL_TINT >= 0
    c = stored(vec4(mix(c.rgb, blendColors(c.rgb, overallTint.rgb, OVERALL_TINT) * c.a, overallTint.a), c.a));
#endif
    fragColor = brightened(saturated(c, overallSaturation), overallBrightness, overallContrast) * qt_Opacity;
}
