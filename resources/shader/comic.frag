#version 440
// Comic toning: black below the shadow threshold, white above the highlight threshold, a
// screen tone (dots, grain, cross-hatching or an ordered gradient) between, and ink lines
// where the colour changes or the figure ends.
layout(location = 0) in vec2 qt_TexCoord0;
layout(location = 0) out vec4 fragColor;
layout(std140, binding = 0) uniform buf {
    mat4 qt_Matrix;
    float qt_Opacity;
    vec2 resolution;
    float shadowThreshold;
    float highlightThreshold;
    int toneType;
    float toneSize;
    float edgeWidth;
    int showOriginal;
};
layout(binding = 1) uniform sampler2D source;

float safeDivisor(float b)
{
    return (b < 0.0 ? -1.0 : 1.0) * max(abs(b), 0.001);
}

vec3 straight(vec4 c)
{
    return c.a < 1.0 / 255.0 ? vec3(0.0) : c.rgb / safeDivisor(c.a);
}

mat2 rotation(float degrees)
{
    float d = radians(degrees);
    return mat2(cos(d), -sin(d), sin(d), cos(d));
}

float hash(vec2 x)
{
    x = fract(x * vec2(123.34, 456.21));
    x += dot(x, x + 45.32);
    return fract(x.x * x.y);
}

float dots(vec2 P, float t, float s)
{
    float q = max(s, 1.0);
    vec2 scaled = P / q;
    float f = max(length(dFdx(scaled)), length(dFdy(scaled)));
    float q2 = q * max(1.0, f / 0.26);
    vec2 local = fract(rotation(45.0) * P / q2) - 0.5;
    float radius = 0.71 * t;
    float w = max(fwidth(length(local)) / 2.0, min(f, 0.26) * 0.35);
    return 1.0 - smoothstep(radius - w, radius + w, length(local));
}

float grain(vec2 P, float t, float s)
{
    vec2 grid = P / max(s, 1.0);
    vec2 cell = floor(grid);
    vec2 jitter = vec2(hash(cell), hash(cell + 0.5)) - 0.5;
    float d = length(fract(grid) - (0.5 + 0.28 * jitter));
    float w = fwidth(d) / 2.0;
    return (1.0 - smoothstep(0.36 - w, 0.36 + w, d)) * (t >= hash(cell + 0.123) ? 1.0 : 0.0);
}

float hatching(vec2 P, float t, float s)
{
    float a = max(s, 0.8);
    float b = max(s, 1.2);
    vec2 p1 = rotation(15.0) * P / a;
    vec2 p2 = rotation(-75.0) * P / a;
    vec2 p3 = rotation(45.0) * P / b;
    float l1 = smoothstep(0.1, 0.0, abs(fract(p1.x) - 0.5) - 0.3 * t);
    float l2 = t >= 0.5 ? smoothstep(0.1, 0.0, abs(fract(p2.x) - 0.5) - 0.2 * t) : 0.0;
    float l3 = t >= 0.8 ? smoothstep(0.1, 0.0, abs(fract(p3.y) - 0.5) - 0.05) : 0.0;
    return clamp(l1 + l2 + l3, 0.0, 1.0);
}

const float B[16] = float[16](0.0, 8.0, 2.0, 10.0, 12.0, 4.0, 14.0, 6.0, 3.0, 11.0, 1.0, 9.0, 15.0, 7.0, 13.0, 5.0);

float ordered(vec2 P, float t, float s)
{
    vec2 p = floor(P / max(s / 2.0, 0.5));
    int x = int(mod(p.x, 4.0));
    int y = int(mod(p.y, 4.0));
    return t >= (B[x * 4 + y] + 0.5) / 16.0 ? 1.0 : 0.0;
}

float edgeAt(vec2 uv, vec3 c, vec2 o)
{
    float d = distance(c, straight(texture(source, uv + vec2(o.x, 0.0))));
    d = max(d, distance(c, straight(texture(source, uv - vec2(o.x, 0.0)))));
    d = max(d, distance(c, straight(texture(source, uv + vec2(0.0, o.y)))));
    d = max(d, distance(c, straight(texture(source, uv - vec2(0.0, o.y)))));
    return d;
}

void main()
{
    vec2 uv = qt_TexCoord0;
    vec4 src = texture(source, uv);
    vec3 c = straight(src);
    float g = pow(clamp(dot(vec3(0.299, 0.587, 0.114), c), 0.0, 1.0), 1.15);
    vec2 P = uv * resolution;
    float low = clamp(min(shadowThreshold, highlightThreshold - 0.001), 0.0, 1.0);
    float high = clamp(max(highlightThreshold, low + 0.001), 0.0, 1.0);
    float t = clamp((high - g) / safeDivisor(high - low), 0.0, 1.0);
    float s = clamp(toneSize, 3.0, 24.0);
    // Every tone is evaluated so the screen-space derivatives stay defined everywhere.
    float tones[4] = float[4](dots(P, t, s), grain(P, t, s), hatching(P, t, s), ordered(P, t, s));
    float T = tones[clamp(toneType, 0, 3)];
    float mono = g < low ? 0.0 : g >= high ? 1.0 : 1.0 - T;

    vec2 texel = 1.0 / max(resolution, vec2(1.0));
    float w = clamp(edgeWidth, 0.4, 2.0);
    float e = smoothstep(0.1, 0.3, edgeAt(uv, c, texel * min(w, 1.0)));
    if (w > 1.0)
        e = max(e, smoothstep(0.1, 0.3, edgeAt(uv, c, 2.0 * texel)) * min(w - 1.0, 1.0));
    float silhouette = 1.0 - texture(source, uv + texel).a;
    float ink = clamp(e + 0.35 * silhouette, 0.0, 1.0);
    mono = min(mono, 1.0 - ink);

    float a = src.a;
    float m = a >= 1.0 / 255.0 ? 1.0 : 0.0;
    vec3 colour = showOriginal != 0 ? c * mono : vec3(mono);
    fragColor = vec4(colour * m * a, a) * qt_Opacity;
}
