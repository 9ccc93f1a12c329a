#version 440
// The vignette's three passes, by process: 1 colour fringes growing towards the rim, 2 a
// horizontal blur growing towards the rim, 3 the same blur vertically and the vignette colour.
// t is 0 inside the inner radius and 1 at the outer one.
layout(location = 0) in vec2 qt_TexCoord0;
layout(location = 0) out vec4 fragColor;
layout(std140, binding = 0) uniform buf {
    mat4 qt_Matrix;
    float qt_Opacity;
    int powerBlur;
    int process;
    float vignetteInnerRadius;
    float vignetteOuterRadius;
    float aberrate;
    vec2 resolution;
    vec4 vignetteColor;
};
layout(binding = 1) uniform sampler2D source;

vec4 blurred(vec2 uv, vec2 axis, float t)
{
    int p = clamp(powerBlur, 0, 64);
    if (p == 0)
        return texture(source, uv);
    float sigma = max(1.0, float(p) * t / sqrt(2.0));
    vec2 e = axis / max(resolution, vec2(1.0));
    vec4 sum = vec4(0.0);
    float weights = 0.0;
    for (int i = -p; i < p; ++i) {
        float d = float(i) * t;
        float w = exp(-(d * d) / (2.0 * sigma * sigma));
        sum += texture(source, uv + d * e) * w;
        weights += w;
    }
    return sum / weights;
}

void main()
{
    vec2 uv = qt_TexCoord0;
    // An inner radius at the outer one leaves everything inside untouched (smoothstep needs
    // its edges apart).
    float t = smoothstep(min(vignetteInnerRadius, vignetteOuterRadius - 0.0001), vignetteOuterRadius, distance(uv, vec2(0.5)));
    vec4 result;
    if (process == 1) {
        float f = 1.0 + clamp(aberrate, -1.0, 1.0) * t;
        float red = texture(source, (uv - 0.5) * f + 0.5).r;
        float green = texture(source, (uv - 0.5) / f + 0.5).g;
        vec4 c = texture(source, uv);
        result = vec4(red, green, c.b, c.a);
    } else if (process == 2) {
        result = blurred(uv, vec2(1.0, 0.0), t);
    } else {
        vec4 c = blurred(uv, vec2(0.0, 1.0), t);
        float alpha = texture(source, uv).a;
        result = vec4(mix(c.rgb, vignetteColor.rgb * c.a, t * vignetteColor.a), alpha);
    }
    fragColor = result * qt_Opacity;
}
