#version 440
// The shadow picture swaying in the wind: an optional slow drift of the whole picture, a
// travelling bend that moves the thin (faint) parts more than the dense ones, both stronger in
// gusts; then zoomed about its centre and resampled edge-adaptively, every tap mirrored at the
// picture's edges so a moved or zoomed-out picture never shows a hard border.
layout(location = 0) in vec2 qt_TexCoord0;
layout(location = 0) out vec4 fragColor;
layout(std140, binding = 0) uniform buf {
    mat4 qt_Matrix;
    float qt_Opacity;
    vec2 resolution;
    vec2 sourceSize;
    float time;
    float windSpeed;
    float swayStrength;
    int translateEnabled;
    float scaleParameter;
    vec2 imageOffset;
};
layout(binding = 1) uniform sampler2D source;

vec2 size;
vec2 edge;

float hash(float i)
{
    return fract(sin(i) * 43758.5453);
}

// Value noise along one axis, smoothly interpolated.
float noise(float t)
{
    float i = floor(t);
    float f = fract(t);
    float u = f * f * (3.0 - 2.0 * f);
    return mix(hash(i), hash(i + 1.0), u);
}

// Mirrored repetition, kept two texels inside the edges.
vec2 mirrored(vec2 p)
{
    vec2 m = mod(abs(p), 2.0);
    m = mix(m, 2.0 - m, step(1.0, m));
    return clamp(m, edge, 1.0 - edge);
}

vec4 tap(vec2 texelIndex)
{
    return texture(source, mirrored((texelIndex + 0.5) / size));
}

float luma(vec4 c)
{
    return c.g + 0.5 * (c.r + c.b);
}

// One quad's share of the edge direction and length, weighed by its bilinear weight.
void edgeOf(inout vec2 dir, inout float len, float w, float lA, float lB, float lC, float lD, float lE)
{
    float dc = lD - lC;
    float cb = lC - lB;
    float lenX = max(abs(dc), abs(cb));
    lenX = lenX > 0.0 ? 1.0 / lenX : 0.0;
    float dirX = lD - lB;
    dir.x += dirX * w;
    lenX = clamp(abs(dirX) * lenX, 0.0, 1.0);
    len += lenX * lenX * w;

    float ec = lE - lC;
    float ca = lC - lA;
    float lenY = max(abs(ec), abs(ca));
    lenY = lenY > 0.0 ? 1.0 / lenY : 0.0;
    float dirY = lE - lA;
    dir.y += dirY * w;
    lenY = clamp(abs(dirY) * lenY, 0.0, 1.0);
    len += lenY * lenY * w;
}

// The kernel's weight at an offset, the offset turned into the edge's frame and stretched.
void accumulate(inout vec4 sum, inout float weights, vec2 off, vec2 dir, vec2 len2, float lob, float clp, vec4 c)
{
    vec2 v = vec2(off.x * dir.x + off.y * dir.y, off.x * -dir.y + off.y * dir.x) * len2;
    float d2 = min(dot(v, v), clp);
    float wB = 0.4 * d2 - 1.0;
    float wA = lob * d2 - 1.0;
    wB *= wB;
    wA *= wA;
    wB = 1.5625 * wB - 0.5625;
    float w = wB * wA;
    sum += c * w;
    weights += w;
}

vec4 resample(vec2 position)
{
    vec2 pp = position - 0.5;
    vec2 fp = floor(pp);
    pp -= fp;
    vec4 b = tap(fp + vec2(0.0, -1.0));
    vec4 c = tap(fp + vec2(1.0, -1.0));
    vec4 e = tap(fp + vec2(-1.0, 0.0));
    vec4 f = tap(fp + vec2(0.0, 0.0));
    vec4 g = tap(fp + vec2(1.0, 0.0));
    vec4 h = tap(fp + vec2(2.0, 0.0));
    vec4 i = tap(fp + vec2(-1.0, 1.0));
    vec4 j = tap(fp + vec2(0.0, 1.0));
    vec4 k = tap(fp + vec2(1.0, 1.0));
    vec4 l = tap(fp + vec2(2.0, 1.0));
    vec4 n = tap(fp + vec2(0.0, 2.0));
    vec4 o = tap(fp + vec2(1.0, 2.0));
    float bL = luma(b), cL = luma(c), eL = luma(e), fL = luma(f), gL = luma(g), hL = luma(h);
    float iL = luma(i), jL = luma(j), kL = luma(k), lL = luma(l), nL = luma(n), oL = luma(o);

    vec2 dir = vec2(0.0);
    float len = 0.0;
    edgeOf(dir, len, (1.0 - pp.x) * (1.0 - pp.y), bL, eL, fL, gL, jL);
    edgeOf(dir, len, pp.x * (1.0 - pp.y), cL, fL, gL, hL, kL);
    edgeOf(dir, len, (1.0 - pp.x) * pp.y, fL, iL, jL, kL, nL);
    edgeOf(dir, len, pp.x * pp.y, gL, jL, kL, lL, oL);

    float dirR = dot(dir, dir);
    bool even = dirR < 1.0 / 32768.0;
    dirR = even ? 1.0 : inversesqrt(dirR);
    dir.x = even ? 1.0 : dir.x;
    dir *= dirR;
    len = len * 0.5;
    len *= len;
    float stretch = dot(dir, dir) / max(abs(dir.x), abs(dir.y));
    vec2 len2 = vec2(1.0 + (stretch - 1.0) * len, 1.0 - 0.5 * len);
    float lob = 0.5 + ((1.0 / 4.0 - 0.04) - 0.5) * len;
    float clp = 1.0 / lob;

    vec4 sum = vec4(0.0);
    float weights = 0.0;
    accumulate(sum, weights, vec2(0.0, -1.0) - pp, dir, len2, lob, clp, b);
    accumulate(sum, weights, vec2(1.0, -1.0) - pp, dir, len2, lob, clp, c);
    accumulate(sum, weights, vec2(-1.0, 1.0) - pp, dir, len2, lob, clp, i);
    accumulate(sum, weights, vec2(0.0, 1.0) - pp, dir, len2, lob, clp, j);
    accumulate(sum, weights, vec2(0.0, 0.0) - pp, dir, len2, lob, clp, f);
    accumulate(sum, weights, vec2(-1.0, 0.0) - pp, dir, len2, lob, clp, e);
    accumulate(sum, weights, vec2(1.0, 1.0) - pp, dir, len2, lob, clp, k);
    accumulate(sum, weights, vec2(2.0, 1.0) - pp, dir, len2, lob, clp, l);
    accumulate(sum, weights, vec2(2.0, 0.0) - pp, dir, len2, lob, clp, h);
    accumulate(sum, weights, vec2(1.0, 0.0) - pp, dir, len2, lob, clp, g);
    accumulate(sum, weights, vec2(1.0, 2.0) - pp, dir, len2, lob, clp, o);
    accumulate(sum, weights, vec2(0.0, 2.0) - pp, dir, len2, lob, clp, n);
    if (weights == 0.0)
        return vec4(0.0);
    vec4 result = sum / weights;
    vec3 low = min(min(f.rgb, g.rgb), min(j.rgb, k.rgb));
    vec3 high = max(max(f.rgb, g.rgb), max(j.rgb, k.rgb));
    return vec4(clamp(result.rgb, low, high), result.a);
}

void main()
{
    size = max(resolution, vec2(1.0));
    edge = 2.0 / max(sourceSize, vec2(1.0));
    vec2 uv = qt_TexCoord0;
    float tau = time;
    float gust = mix(0.6, 1.4, 0.7 * noise(0.05 * tau) + 0.3 * noise(0.011 * tau + 17.0));
    if (translateEnabled != 0) {
        float phi = 6.28318530718 * noise(0.7 * tau);
        uv += vec2(cos(phi), sin(phi)) * 0.06 * smoothstep(0.0, 8.0, windSpeed) * gust * (0.4 + 0.6 * noise(1.3 * tau));
    }
    // Dense parts of the picture are stiffer than its thin edges.
    float t = tau * windSpeed;
    float stiffness = smoothstep(0.0, 1.0, texture(source, uv).a);
    float amplitude = swayStrength * mix(1.0, 0.5, stiffness);
    vec2 e = vec2(0.96592582629, 0.2588190451);
    float q = dot(uv, e);
    float bend = (sin(4.0 * q + 1.2 * t) + 0.5 * sin(9.0 * q + 1.9 * t + 1.3) + 0.25 * sin(17.0 * q + 3.1 * t + 3.7)) / 1.75;
    uv += e * amplitude * bend * gust;
    uv.y += 0.35 * amplitude * sin(0.6 * t + 2.3 * uv.x);

    vec2 centre = (0.5 + imageOffset) * size;
    vec2 position = centre + ((uv + imageOffset) * size - centre) / max(scaleParameter, 0.01);
    fragColor = resample(position) * qt_Opacity;
}
