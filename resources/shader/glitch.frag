#version 440
// Digital glitches: bursts right after each random interval that shake the picture, cut
// displaced blocks out of it and bend its rows, with a constant colour split.
layout(location = 0) in vec2 qt_TexCoord0;
layout(location = 0) out vec4 fragColor;
layout(std140, binding = 0) uniform buf {
    mat4 qt_Matrix;
    float qt_Opacity;
    vec2 resolution;
    vec2 offset;
    float aberrateDist;
    float time;
    float interval;
    float wavePower;
};
layout(binding = 1) uniform sampler2D source;

float rnd(float c)
{
    return fract(sin(dot(vec2(c), vec2(12.9898, 78.233))) * 43758.5453);
}

vec3 mod289(vec3 x) { return x - floor(x * (1.0 / 289.0)) * 289.0; }
vec4 mod289(vec4 x) { return x - floor(x * (1.0 / 289.0)) * 289.0; }
vec4 permute(vec4 x) { return mod289(((x * 34.0) + 1.0) * x); }
vec4 taylorInvSqrt(vec4 r) { return 1.79284291400159 - 0.85373472095314 * r; }

// 3D simplex noise, about -1..1.
float simplex(vec3 v)
{
    const vec2 C = vec2(1.0 / 6.0, 1.0 / 3.0);
    const vec4 D = vec4(0.0, 0.5, 1.0, 2.0);
    vec3 i = floor(v + dot(v, C.yyy));
    vec3 x0 = v - i + dot(i, C.xxx);
    vec3 g = step(x0.yzx, x0.xyz);
    vec3 l = 1.0 - g;
    vec3 i1 = min(g.xyz, l.zxy);
    vec3 i2 = max(g.xyz, l.zxy);
    vec3 x1 = x0 - i1 + C.xxx;
    vec3 x2 = x0 - i2 + C.yyy;
    vec3 x3 = x0 - D.yyy;
    i = mod289(i);
    vec4 p = permute(permute(permute(i.z + vec4(0.0, i1.z, i2.z, 1.0)) + i.y + vec4(0.0, i1.y, i2.y, 1.0)) + i.x
                     + vec4(0.0, i1.x, i2.x, 1.0));
    float n_ = 0.142857142857;
    vec3 ns = n_ * D.wyz - D.xzx;
    vec4 j = p - 49.0 * floor(p * ns.z * ns.z);
    vec4 x_ = floor(j * ns.z);
    vec4 y_ = floor(j - 7.0 * x_);
    vec4 x = x_ * ns.x + ns.yyyy;
    vec4 y = y_ * ns.x + ns.yyyy;
    vec4 h = 1.0 - abs(x) - abs(y);
    vec4 b0 = vec4(x.xy, y.xy);
    vec4 b1 = vec4(x.zw, y.zw);
    vec4 s0 = floor(b0) * 2.0 + 1.0;
    vec4 s1 = floor(b1) * 2.0 + 1.0;
    vec4 sh = -step(h, vec4(0.0));
    vec4 a0 = b0.xzyw + s0.xzyw * sh.xxyy;
    vec4 a1 = b1.xzyw + s1.xzyw * sh.zzww;
    vec3 p0 = vec3(a0.xy, h.x);
    vec3 p1 = vec3(a0.zw, h.y);
    vec3 p2 = vec3(a1.xy, h.z);
    vec3 p3 = vec3(a1.zw, h.w);
    vec4 norm = taylorInvSqrt(vec4(dot(p0, p0), dot(p1, p1), dot(p2, p2), dot(p3, p3)));
    p0 *= norm.x;
    p1 *= norm.y;
    p2 *= norm.z;
    p3 *= norm.w;
    vec4 m = max(0.6 - vec4(dot(x0, x0), dot(x1, x1), dot(x2, x2), dot(x3, x3)), 0.0);
    m = m * m;
    return 42.0 * dot(m * m, vec4(dot(p0, x0), dot(p1, x1), dot(p2, x2), dot(p3, x3)));
}

float blockMask(vec2 uv, float seed, vec2 R, float th)
{
    float a = (simplex(vec3(0.0, uv.x * R.x, seed)) + 1.0) / 2.0;
    float b = 1.7 * (simplex(vec3(0.0, uv.y * R.y, seed)) + 1.0) / 2.0;
    return a <= th && b <= th ? 1.0 : 0.0;
}

void main()
{
    vec2 uv = qt_TexCoord0;
    vec2 size = max(resolution, vec2(1.0));
    float I = max(interval, 0.01);
    float s = smoothstep(I / 2.0, I, I - mod(time, I)) * clamp(wavePower, 0.0, 1.0);
    vec2 shake = vec2(2.0 * rnd(time) - 1.0, 2.0 * rnd(2.0 * time) - 1.0) * 8.0 * s / size;
    float th = s / 2.0 + 0.3 * sin(rnd(time)) + 0.04 * sin(rnd(10.0 * time));
    float M1 = blockMask(uv, time, vec2(1.0, 10.0), th);
    float M2 = blockMask(uv, 1.56 * time, vec2(1.0, 2.0), th);
    vec2 D = vec2(rnd(time), rnd(time + 1.234)) * 100.0 / size;
    vec4 B1 = texture(source, uv + D) * M1;
    vec4 B2 = texture(source, uv - D) * M2;
    float y = uv.y * size.y;
    float W = simplex(vec3(0.0, 0.1 * y, 400.0 * time)) * (2.0 + 32.0 * s) * simplex(vec3(0.0, 0.2 * y, 200.0 * time))
            * (1.0 + 4.0 * s) / size.x;
    float split = (clamp(aberrateDist, 0.0, 8.0) + 20.0 * s * sin(500.0 * time + 40.0 * uv.y)) / size.x;
    float red = texture(source, vec2(uv.x + W + split, uv.y) + shake).r;
    vec4 green = texture(source, vec2(uv.x + W, uv.y) + shake);
    float blue = texture(source, vec2(uv.x + W - split, uv.y) + shake).b;
    float alpha = red + green.g + blue <= 0.00001 ? 0.0 : green.a;
    fragColor = vec4(red, green.g, blue, alpha) * (1.0 - M1) * (1.0 - M2) + B1 + B2;
}
