#version 440
// Line drawing: the gradient of four diagonal taps, summed over the channels, as ink of the
// line colour, alone or over the picture.
layout(location = 0) in vec2 qt_TexCoord0;
layout(location = 0) out vec4 fragColor;
layout(std140, binding = 0) uniform buf {
    mat4 qt_Matrix;
    float qt_Opacity;
    vec2 resolution;
    float delta;
    vec3 lineColor;
    float lineOpacity;
    int showOriginal;
};
layout(binding = 1) uniform sampler2D source;

void main()
{
    vec2 uv = qt_TexCoord0;
    vec2 e = delta / max(resolution, vec2(1.0));
    vec4 tl = texture(source, uv - e);
    vec4 tr = texture(source, uv + vec2(e.x, -e.y));
    vec4 bl = texture(source, uv + vec2(-e.x, e.y));
    vec4 br = texture(source, uv + e);
    vec4 gx = tl + bl - tr - br;
    vec4 gy = tl + tr - bl - br;
    vec4 g = sqrt(gx * gx + gy * gy);
    float line = clamp(g.r + g.g + g.b + g.a, 0.0, 1.0);
    vec4 ink = vec4(lineColor, lineOpacity) * line * qt_Opacity;
    if (showOriginal == 0) {
        fragColor = ink;
        return;
    }
    vec4 base = texture(source, uv);
    fragColor = vec4(mix(base.rgb, ink.rgb * base.a, ink.a), base.a);
}
