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
    // What depends only on the values above, worked out once by the layer: the lens's power k
    // and its scale b / tan(b k) (barrel) or b / atan(10 (-k) b) (pincushion).
    float lensPower;
    float lensScale;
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
    vec2 d = p - c;
    float r = length(d);
    float k = lensPower;
    vec2 q = p;
    if (r > 0.0 && k != 0.0) {
        float bent = k > 0.0 ? tan(r * k) : atan(10.0 * r * -k);
        q = c + d * (bent * lensScale / r);
    }
    if (aspect)
        q.y *= a;
    vec2 centre = vec2(cx, cy);
    vec4 result = texture(source, centre + (q - centre) / clamp(resolutionScale, 1.0, 4.0));
    if (centerPointVisible != 0) {
        vec2 dc = vec2((uv.x - cx) * a, uv.y - cy);
        float mark = 1.0 - smoothstep(0.004, 0.006, length(dc));
        result = mix(result, vec4(1.0, 0.0, 0.0, 1.0), mark);
    }
    fragColor = result;
}
