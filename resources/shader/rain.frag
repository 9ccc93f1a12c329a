#version 440
// Rain streaks in four layers of columns of falling drops (near, middle, far and an extra
// layer), slanted by the wind, with an occasional flash of lightning. The colour is straight
// (not premultiplied). Alone, this draws the rain's picture, which the layer blurs and blends
// onto its input; with BLENDED (the packs rain_<blend mode>.frag.qsb) the same pass blends it
// onto the input (`source`). What is the same for every pixel (the layers' slants, the flash)
// comes in uniforms: the software renderer would compute it for each pixel.
layout(location = 0) in vec2 qt_TexCoord0;
layout(location = 0) out vec4 fragColor;
layout(std140, binding = 0) uniform buf {
    mat4 qt_Matrix;
    float qt_Opacity;
    vec2 resolution;
    float outerOpacity;
    float time;
    float dpiScale;
    vec4 rainColor;
    float rainDensity;
    float rainOffset;
    float rainWidth;
    float rainLength;
    int foregroundRainEnabled;
    float rainSpeed;
    int windEnabled;
    int lightningEnabled;
    // The cosines and sines of the four layers' slants (the foreground's first).
    vec4 slantCos;
    vec4 slantSin;
    // How bright the lightning flashes now, 0 between flashes.
    float lightningFlash;
#ifdef BLENDED
    float blendOpacity;
#endif
};
#ifdef BLENDED
layout(binding = 1) uniform sampler2D source;
#endif

float hash1(float p)
{
    p = fract(p * 0.1031);
    p *= p + 33.33;
    p *= p + p;
    return fract(p);
}

float hash2(vec2 p)
{
    vec3 q = fract(p.xyx * 0.1031);
    q += dot(q, q.yzx + 33.33);
    return fract((q.x + q.y) * q.z);
}

float luma(vec3 c)
{
    return dot(c, vec3(0.299, 0.587, 0.114));
}

float streaks(vec2 x, float t, float aspect, float trail, float speed, float bright, float columns, float len, float width,
              float c, float s, float minR, float maxR)
{
    vec2 n = x * (aspect > 1.0 ? vec2(aspect, 1.0) : vec2(1.0, 1.0 / aspect));
    n = vec2(c * n.x + s * n.y, -s * n.x + c * n.y);
    if (windEnabled != 0)
        n.x -= t * rainOffset * speed * 0.03;
    float W = min(columns * dpiScale, resolution.x / 2.0);
    float Lc = len * dpiScale;
    float k = floor(n.x * W);
    float o = hash1(k);
    float fall = mix(0.8, 1.2, hash1(543.21 * k)) * speed;
    float l = hash2(vec2(k, o));
    l *= l;
    float T = n.y * Lc * mix(minR, maxR, l) + t * fall + o;
    float j = floor(T);
    float g = hash1(23.45 * k + 67.89 * j);
    if (g >= rainDensity)
        return 0.0;
    float b = hash2(vec2(0.1 * k, 0.05 * j));
    b = mix(0.3, 1.5, b * b);
    float P = clamp(fract(T) / max(rainLength, 0.001), 0.0, 1.0);
    float drop = pow(1.0 - P, trail) * (1.0 - smoothstep(0.1, 0.12, P)) * smoothstep(0.0, 0.1, P);
    float X = clamp((fract(n.x * W) - 0.5) / max(width, 0.001) + 0.5, 0.0, 1.0);
    float q = 4.0 * X * (1.0 - X);
    drop *= q * q * q;
    return drop * bright * b;
}

vec4 layerPicture()
{
    vec2 uv = qt_TexCoord0;
    float t = time * rainSpeed;
    vec2 x = -uv;
    float Y = 1.1 - uv.y;
    float a = clamp(resolution.x / max(resolution.y, 1.0), 0.001, 1000.0);

    float sum = 0.0;
    if (foregroundRainEnabled != 0)
        sum += streaks(x * 0.5, t, a, 40.0, 1.5, 4.0, 25.0, 0.68, 0.5 + (rainWidth - 0.5) / 3.0, slantCos.x, slantSin.x, 0.4,
                       1.4);
    sum += streaks(x, t, a, 30.0, 1.1, 6.0, 210.0, 1.0, rainWidth, slantCos.y, slantSin.y, 0.4, 1.0) * Y;
    sum += streaks(x, t, a, 35.0, 0.9, 7.0, 320.0, 2.0, rainWidth, slantCos.z, slantSin.z, 0.4, 0.6) * 0.7 * Y * Y;
    sum += streaks(x * 0.6, t, a, 35.0, 1.5, 5.0, 320.0, 0.8, rainWidth, slantCos.w, slantSin.w, 0.4, 0.6) * Y;
    float r = clamp(sum, 0.0, 1.0);
    vec3 rgb = rainColor.rgb;
    float alpha = clamp(r * rainColor.a, 0.0, 1.0);

    if (lightningEnabled != 0) {
        float strength = lightningFlash * (1.0 - smoothstep(0.5, 0.9, luma(rgb * alpha))) * 0.3;
        float A = clamp(alpha + strength, 0.0, 1.0);
        if (A > 0.001)
            rgb = mix(vec3(1.0), rgb, alpha / A);
        alpha = A;
    }
    if (outerOpacity == 0.0)
        alpha *= alpha;
    return vec4(rgb, alpha);
}

#ifndef BLENDED
void main()
{
    fragColor = layerPicture();
}
#endif
