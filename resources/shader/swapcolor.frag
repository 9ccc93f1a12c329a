#version 440
// Colours near the subject colour in hue, saturation and value are moved by the difference
// between the goal colour and the subject colour.
layout(location = 0) in vec2 qt_TexCoord0;
layout(location = 0) out vec4 fragColor;
layout(std140, binding = 0) uniform buf {
    mat4 qt_Matrix;
    float qt_Opacity;
    vec4 subjectColor;
    vec4 goalColor;
    float hueRange;
    float saturationRange;
    float valueRange;
};
layout(binding = 1) uniform sampler2D source;

vec3 rgb2hsv(vec3 c)
{
    vec4 K = vec4(0.0, -1.0 / 3.0, 2.0 / 3.0, -1.0);
    vec4 p = c.g < c.b ? vec4(c.bg, K.wz) : vec4(c.gb, K.xy);
    vec4 q = c.r < p.x ? vec4(p.xyw, c.r) : vec4(c.r, p.yzx);
    float d = q.x - min(q.w, q.y);
    float e = 1.0e-10;
    return vec3(abs(q.z + (q.w - q.y) / (6.0 * d + e)), d / (q.x + e), q.x);
}

vec3 hsv2rgb(vec3 c)
{
    return c.z * mix(vec3(1.0), clamp(abs(fract(c.x + vec3(0.0, 2.0 / 3.0, 1.0 / 3.0)) * 6.0 - 3.0) - 1.0, 0.0, 1.0), c.y);
}

float near(float range, float distance)
{
    return smoothstep(range, 0.95 * range, distance);
}

void main()
{
    vec4 source4 = texture(source, qt_TexCoord0);
    vec3 c = source4.rgb;
    float a = source4.a;
    vec3 hc = rgb2hsv(c);
    vec3 hs = rgb2hsv(subjectColor.rgb);
    vec3 w = hsv2rgb(rgb2hsv(goalColor.rgb) + hc - hs);
    vec3 d = abs(hc - hs);
    float r = near(hueRange, d.x) * near(saturationRange, d.y) * near(valueRange, d.z);
    fragColor = vec4(mix(c, w * a, r), a);
}
