#version 440
// Brightness and contrast of the unpremultiplied colour. As the colour correction's last layer it
// also draws the correction's colorize (a colour blended by one of the nine modes at the tint's
// opacity) and its saturation before them, in this one pass, each step held to what an 8-bit
// layer between them would hold; a step at its neutral value is left out.
// Built once for each choice of steps (TINT_MODE: the blend mode, or -1 for no colorize; SATURATE,
// BRIGHTEN: 0 or 1), so that a step and a mode not chosen cost nothing: the software rasteriser
// runs both sides of a branch on a uniform for every pixel.
layout(location = 0) in vec2 qt_TexCoord0;
layout(location = 0) out vec4 fragColor;
layout(std140, binding = 0) uniform buf {
    mat4 qt_Matrix;
    float qt_Opacity;
    float brightness;
    float contrast;
    float saturationScale;
    vec4 tint;
};
layout(binding = 1) uniform sampler2D source;

// The blend modes in the order of the blend-mode selector, as the blend shaders draw them.
vec3 blendColors(vec3 b, vec3 r)
{
    const int mode = TINT_MODE;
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

void main()
{
    vec4 c = texture(source, qt_TexCoord0);
#if TINT_MODE >= 0
    c = stored(vec4(mix(c.rgb, blendColors(c.rgb, tint.rgb) * c.a, tint.a), c.a));
#endif
#if SATURATE
    {
        // The HSV saturation scaled at the same hue and value, in closed form: each channel moves
        // from the value (the largest channel) by the scale, as the round trip through HSV does.
        float value = max(c.r, max(c.g, c.b));
        c = stored(vec4(value + (c.rgb - value) * saturationScale, c.a));
    }
#endif
#if BRIGHTEN
    {
        vec3 rgb = c.rgb / max(1.0 / 256.0, c.a);
        float k = 1.0 + contrast;
        float gain = contrast >= 0.0 ? 1.0 + k * k * k * k : 1.0;
        rgb = (rgb - 0.5) * (gain * contrast + 1.0) + 0.5;
        rgb = mix(rgb, vec3(brightness >= 0.0 ? 1.0 : 0.0), abs(brightness));
        c = vec4(rgb * c.a, c.a);
    }
#endif
    fragColor = c * qt_Opacity;
}
