#version 440
// A lens flare drawn from nothing: the main light, diffraction spikes, a veil, polygon ghosts
// along the line through the centre and coloured edge rings, each part behind its switch. The
// colour is straight (not premultiplied); the layer blends it onto the picture.
layout(location = 0) in vec2 qt_TexCoord0;
layout(location = 0) out vec4 fragColor;
layout(std140, binding = 0) uniform buf {
    mat4 qt_Matrix;
    float qt_Opacity;
    vec2 resolution;
    float lightPosX;
    float lightPosY;
    float whitenessAmount;
    float time;
    float lowLightRotationAngle;
    int rays;
    float lengthRay;
    int sensorFlareShape;
    float sensorFlareRadius;
    int sensorGhostingShape;
    float ghostingFlareRadius;
    float lightIntensity;
    int enableDiffractionSpike;
    int enableVeilingFlare;
    int enableSensorFlare;
    int enableGhostingFlare;
    vec4 flareColor;
};

const float PI = 3.14159265358979;

vec2 rotateAbout(vec2 p, vec2 c, float a)
{
    vec2 d = p - c;
    float s = sin(a);
    float co = cos(a);
    return c + vec2(co * d.x - s * d.y, s * d.x + co * d.y);
}

float hash1(float n)
{
    return fract(sin(n) * 43758.5453);
}

float noise1(float p)
{
    float i = floor(p);
    return mix(hash1(i), hash1(i + 1.0), fract(p));
}

float hash2(vec2 n)
{
    return fract(sin(dot(n, vec2(12.9898, 4.1414))) * 43758.5453);
}

float noise2(vec2 p)
{
    vec2 i = floor(p);
    vec2 f = fract(p);
    vec2 u = smoothstep(0.0, 1.0, f);
    return mix(mix(hash2(i), hash2(i + vec2(1.0, 0.0)), u.x), mix(hash2(i + vec2(0.0, 1.0)), hash2(i + vec2(1.0, 1.0)), u.x),
               u.y);
}

// The distance to a rounded regular polygon of n sides and size w, 1 on its rim.
float polygon(vec2 q, float w, int n)
{
    float a = atan(q.x, q.y);
    float s = 2.0 * PI / float(max(n, 1));
    float r = length(q) / w;
    float d = cos(floor(0.5 + a / s) * s - a) * r;
    d = mix(d, r, 0.3);
    return mix(r, d, min(d * d, 1.0));
}

float spikes(vec2 m, float r, float area)
{
    float n = float(max(rays, 1));
    float sector = 2.0 * PI / n;
    float e = 1.0 - n / area;
    float alpha = atan(m.x, m.y) + 3.0 * PI;
    alpha += (2.0 * noise1(2.0 * mod(alpha, PI)) - 1.0) * 0.4 * PI / (4.0 * n);
    float q = 1.0 - abs(0.5 - fract(alpha / sector));
    float reach = r * lengthRay;
    float fall = reach > 0.0 ? smoothstep(0.0, 1.0, 1.0 - length(m) / reach) : 0.0;
    return clamp(smoothstep(e, 1.0, q) * fall, 0.0, 1.0);
}

vec3 veil(vec2 x, vec2 L)
{
    vec2 D = x * length(x);
    vec2 X1 = mix(x, D, -0.5);
    vec2 X2 = mix(x, D, -0.4);
    const vec3 f1 = vec3(0.8, 0.85, 0.9), w1 = vec3(0.25, 0.23, 0.21);
    const vec3 f2 = vec3(0.4, 0.45, 0.5), w2 = vec3(6.0, 5.0, 3.0);
    const vec3 f3 = vec3(0.2, 0.4, 0.6);
    const vec3 f4 = vec3(0.3, 0.325, 0.35), w4 = vec3(6.0, 3.0, 5.0);
    vec3 c;
    for (int i = 0; i < 3; ++i) {
        vec2 a = D + L * f1[i];
        c[i] = 1.0 / (1.0 + 32.0 * dot(a, a)) * w1[i];
        c[i] += max(0.01 - pow(length(X1 + L * f2[i]), 2.4), 0.0) * w2[i];
        c[i] += max(0.01 - pow(length(X2 + L * f3[i]), 5.5), 0.0) * 2.0;
        c[i] += max(0.01 - pow(length(X1 - L * f4[i]), 1.6), 0.0) * w4[i];
    }
    return clamp(c * 1.3 - vec3(0.05 * length(D)), 0.0, 1.0);
}

const float ghostFactors[25] = float[25](0.7, 0.6, 0.57, 0.41, 0.5, 0.37, 0.3, 0.22, 0.18, 0.11, 0.09, 0.02, 0.0, -0.07,
                                         -0.3, -0.43, -0.2, -0.18, -0.12, -0.52, -0.6, -0.65, -0.75, -0.93, -1.0);

vec3 ghosts(vec2 x, vec2 L)
{
    vec3 sum = vec3(0.0);
    for (int i = 0; i < 25; ++i) {
        float fi = float(i);
        vec2 Q = L * ghostFactors[i];
        float rho = (0.01 + 0.08 * noise1(100.0 * fi) + 0.03 * noise1(-100.0 * fi) + 0.01 * noise1(50.0 + 100.0 * fi)) *
                    sensorFlareRadius * (1.0 + 5.0 * length(Q));
        if (rho <= 0.0)
            continue;
        float t = clamp(polygon(x - Q, rho, sensorFlareShape), 0.0, 1.0);
        vec3 tint = vec3(noise1(100.0 * fi), noise1(100.0 * fi + 50.0), noise1(100.0 * fi - 50.0));
        sum += flareColor.rgb * tint * smoothstep(0.0, rho, 1.0 - t) * (0.3 + 0.7 * t) / (1.0 + 50.0 * rho * rho);
    }
    return sum;
}

const vec2 rings[8] = vec2[8](vec2(0.16, 1.2), vec2(0.18, 0.65), vec2(0.14, 0.5), vec2(0.4, 0.1), vec2(0.26, 0.05),
                              vec2(0.46, -0.3), vec2(0.9, -0.5), vec2(0.16, -0.8));

vec3 edgeFlares(vec2 x, vec2 L)
{
    vec3 total = vec3(0.0);
    float I = lightIntensity;
    for (int i = 0; i < 8; ++i) {
        vec2 Q = L * rings[i].y;
        float rho = rings[i].x * ghostingFlareRadius;
        if (rho <= 0.0)
            continue;
        float t = polygon(x - Q, rho, sensorGhostingShape);
        float dM = length(L - x);
        float dQ = length(Q - x);
        float dQM = length(Q - L);
        float k = (2.0 - dM) / 2.0;
        vec3 k0 = mix(mix(vec3(0.0, 0.0, 1.0), vec3(0.0, 1.0, 0.0), k), vec3(1.0, 0.0, 0.0), k) * (t <= 1.0 ? 1.0 : 0.0) *
                  smoothstep(0.0, 1.0, dQ * (1.0 - rho));
        vec3 sum = vec3(0.0);
        sum = mix(sum, vec3(0.0, k0.g + I, k0.b + I), 1.0 - smoothstep(0.98, 1.0, t));
        sum = mix(sum, vec3(k0.r + I, k0.g + I, 0.0), 1.0 - smoothstep(0.96, 0.98, t));
        sum = mix(sum, k0 + vec3(k0.r + I, 0.0, 0.0), 1.0 - smoothstep(0.94, 0.96, t));
        sum = mix(sum, k0 * dQ + vec3(I * dQM), 1.0 - smoothstep(0.92, 0.94, t));
        total += clamp(sum * pow(t, 5.0), 0.0, 1.0);
    }
    return total;
}

void main()
{
    float k = resolution.x > 0.0 ? resolution.y / resolution.x : 1.0;
    vec2 x = 2.0 * qt_TexCoord0 - 1.0;
    x.y *= k;
    vec2 L = 2.0 * vec2(lightPosX, lightPosY) - 1.0;
    L.y *= k;

    vec3 F = vec3(0.0);
    if (enableDiffractionSpike != 0) {
        float n = float(max(rays, 1));
        float g = 1.0 + 2.0 * whitenessAmount;
        float s = 0.5 * spikes(x - L, 0.25 * g, 160.0);
        s += 0.2 * spikes(rotateAbout(x, L, PI / n) - L, 0.15 * g, 100.0);
        s += 0.1 * spikes(rotateAbout(x, L, PI / n + PI / (2.0 * n)) - L, 0.1 * g, 60.0);
        F += vec3(s);
    }

    vec2 m = x - L;
    float d = length(m);
    float c = smoothstep(0.005, 1.0, 1.0 / (20.0 * d + 1.2));
    float dd = pow(d, 0.01);
    c += c * (0.1 * sin(16.0 * noise2(vec2(16.0 * atan(m.x, m.y), 39.0 * dd))) + 0.1 * dd + 0.8);
    F += vec3(c);

    x = rotateAbout(x, L, 2.0 * PI * lowLightRotationAngle);
    L += L * time;
    if (enableVeilingFlare != 0)
        F += veil(x, L);
    if (enableSensorFlare != 0)
        F += ghosts(x, L);
    if (enableGhostingFlare != 0)
        F += edgeFlares(x, L);

    F = clamp(F, 0.0, 1.0);
    float M = max(F.r, max(F.g, F.b));
    vec4 colour = M > 0.0 ? flareColor * vec4(F / M, M) : vec4(0.0);
    float w = (colour.r + colour.g + colour.b) * colour.a;
    colour.rgb = mix(colour.rgb, vec3(w), w * whitenessAmount);
    colour.a = mix(colour.a, flareColor.a * w, w * whitenessAmount);
    fragColor = colour;
}
