#version 440
// A lens distortion about a chosen centre (barrel for positive strength, pincushion for
// negative), then zoomed about that centre by resolutionScale and resampled edge-adaptively:
// twelve taps around the position, a kernel stretched along the local edge found from the
// luma of the four nearest quads, the colour held to the four nearest taps.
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

vec2 size;

vec4 tap(vec2 texelIndex)
{
    return texture(source, (texelIndex + 0.5) / size);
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
    vec2 centre = vec2(cx, cy) * size;
    vec2 position = centre + (q * size - centre) / clamp(resolutionScale, 1.0, 4.0);
    vec4 result = resample(position);
    if (centerPointVisible != 0) {
        vec2 dc = vec2((uv.x - cx) * a, uv.y - cy);
        float mark = 1.0 - smoothstep(0.004, 0.006, length(dc));
        result = mix(result, vec4(1.0, 0.0, 0.0, 1.0), mark);
    }
    fragColor = result;
}
