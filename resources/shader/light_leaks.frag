#version 440
// Light leaking onto film: a stretched, rotated band of value noise coloured from one hue to the
// next and screened onto the picture.
layout(location = 0) in vec2 qt_TexCoord0;
layout(location = 0) out vec4 fragColor;
layout(std140, binding = 0) uniform buf {
    mat4 qt_Matrix;
    float qt_Opacity;
    float leaksOffsetX;
    float leaksOffsetY;
    float leaksAngle;
    vec2 seed;
    float leaksHueColor;
    float leaksHueColorOffset;
    float leaksHarshness;
    float leaksThreshold;
    float leaksIntensity;
};
layout(binding = 1) uniform sampler2D source;

float hash(vec2 q)
{
    q = fract(q * vec2(0.1031, 0.103) + vec2(0.7, 0.5));
    q += dot(q, q.yx + 19.19);
    return fract(q.x * q.y * 0.999999);
}

float valueNoise(vec2 p)
{
    vec2 i = floor(p);
    vec2 f = fract(p);
    vec2 u = f * f * (3.0 - 2.0 * f);
    float v = mix(mix(hash(i), hash(i + vec2(1.0, 0.0)), u.x), mix(hash(i + vec2(0.0, 1.0)), hash(i + vec2(1.0, 1.0)), u.x),
                  u.y);
    return v * v;
}

vec3 hsv(float h)
{
    vec3 k = clamp(abs(fract(h + vec3(0.0, 2.0 / 3.0, 1.0 / 3.0)) * 6.0 - 3.0) - 1.0, 0.0, 1.0);
    return k;
}

void main()
{
    vec2 uv = qt_TexCoord0;
    float ca = cos(leaksAngle);
    float sa = sin(leaksAngle);
    vec2 d = uv - 0.5;
    vec2 p = vec2(ca * d.x - sa * d.y, sa * d.x + ca * d.y) * vec2(6.0, 0.6) + vec2(leaksOffsetX, leaksOffsetY) + 0.5 +
             seed;
    float v = valueNoise(p);
    float n = clamp(pow(abs(2.0 * v - 1.0), 2.0), 0.0, 1.0);
    float s = smoothstep(leaksThreshold, 1.0, n);
    float h = leaksHarshness;
    vec3 leak;
    if (s < h) {
        leak = hsv(leaksHueColor) * clamp(s / h, 0.0, 1.0);
    } else {
        float g = clamp((s - h) / (1.0 - h - 0.02), 0.0, 1.0);
        leak = hsv(leaksHueColor + leaksHueColorOffset * g);
        if (s >= 0.98)
            leak = mix(hsv(leaksHueColor + leaksHueColorOffset), vec3(1.0), clamp((s - 0.98) / 0.02, 0.0, 1.0));
    }
    vec4 c = texture(source, uv);
    vec3 rgb = mix(c.rgb, 1.0 - (1.0 - c.rgb) * (1.0 - leak), leaksIntensity);
    fragColor = vec4(rgb * c.a, c.a);
}
