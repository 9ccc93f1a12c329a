#version 440
// A lens distortion about a chosen centre (barrel for positive strength, pincushion for
// negative), then zoomed about that centre by resolutionScale, read with one filtered sample.
// An edge-adaptive many-tap resampler kept magnified edges a little crisper, but on the software
// renderer it cost three times the whole frame; the bilinear read softens only what is zoomed.
layout(location = 0) in vec2 qt_TexCoord0;
layout(location = 0) out vec4 fragColor;
layout(std140, binding = 0) uniform buf {
    mat4 qt_Matrix;
    float qt_Opacity;
    vec2 resolution;
    int centerPointVisible;
    int screenProportion;
    float distortion;
    float distortionCenterX;
    float distortionCenterY;
    float resolutionScale;
};
layout(binding = 1) uniform sampler2D source;

void main()
{
    vec2 size = max(resolution, vec2(1.0));
    float a = size.x / size.y;
    bool aspect = screenProportion != 0;
    vec2 uv = qt_TexCoord0;
    float cx = distortionCenterX;
    float cy = distortionCenterY;
    vec2 p = aspect ? vec2(uv.x, uv.y / a) : uv;
    vec2 c = aspect ? vec2(cx, cy / a) : vec2(cx, cy);
    vec2 m = vec2(abs(cx - 0.5) + 0.5, abs(cy - 0.5) + 0.5);
    if (aspect)
        m.y /= a;
    vec2 d = p - c;
    float r = length(d);
    float strength = clamp(distortion, -1.0, 1.0);
    float s = strength >= 0.0 ? strength * 0.45 : strength * 0.12;
    float k = 3.14159265359 / length(m) * s;
    vec2 q = p;
    if (r > 0.0) {
        if (k > 0.0) {
            float bound = length(m);
            q = c + d / r * tan(r * k) * bound / tan(bound * k);
        } else if (k < 0.0) {
            float bound = a >= 1.0 ? m.y : m.x;
            q = c + d / r * atan(10.0 * r * -k) * bound / atan(10.0 * -k * bound);
        }
    }
    if (aspect)
        q.y *= a;
    vec2 centre = vec2(cx, cy) * size;
    vec2 position = centre + (q * size - centre) / clamp(resolutionScale, 1.0, 4.0);
    vec4 result = texture(source, position / size);
    if (centerPointVisible != 0) {
        vec2 dc = vec2((uv.x - cx) * a, uv.y - cy);
        float mark = 1.0 - smoothstep(0.004, 0.006, length(dc));
        result = mix(result, vec4(1.0, 0.0, 0.0, 1.0), mark);
    }
    fragColor = result;
}
