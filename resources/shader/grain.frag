#version 440
// Film grain: a hashed value per grain cell darkens or brightens the colour, less so away from
// the mid-greys by luminanceFactor.
layout(location = 0) in vec2 qt_TexCoord0;
layout(location = 0) out vec4 fragColor;
layout(std140, binding = 0) uniform buf {
    mat4 qt_Matrix;
    float qt_Opacity;
    vec2 resolution;
    float amount;
    float grainSize;
    float luminanceFactor;
    int animateEnabled;
    float time;
};
layout(binding = 1) uniform sampler2D source;

void main()
{
    vec4 c = texture(source, qt_TexCoord0);
    float y = dot(vec3(0.299, 0.587, 0.114), c.rgb);
    vec2 g = max(resolution, vec2(1.0)) / max(grainSize, 0.01);
    vec2 p = floor(qt_TexCoord0 * g) / g;
    if (animateEnabled != 0)
        p += time;
    float n = fract(sin(dot(p, vec2(12.9898, 78.233))) * 43758.5453);
    n = clamp(n - 2.0 * abs(y - 0.5) * luminanceFactor, 0.0, 1.0);
    if (n > 0.9)
        c.rgb -= c.rgb * (n * amount / 1.5) / 3.0;
    else if (n > 0.5 && n < 0.9)
        c.rgb += c.rgb * (2.0 * n * amount) / 3.0;
    fragColor = c * qt_Opacity;
}
