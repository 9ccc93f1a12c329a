#version 440
// A turning mirror ball at `light` throwing spots onto a floor, a back wall and a plane at the
// model's depth, seen from `view`. Each mirror of the ball is a cell of rows over its polar
// angle; each cell throws one spot of the chosen shape in its own or the chosen colour.
// The picture (layerPicture()) is blended onto the layer's input (`source`) in the same pass,
// by the blend mode of the pack (mirror_ball_<shape>[r]_<blend mode>.frag.qsb). Built once for
// each spot shape (SPOT_SHAPE, 6 for a shape chosen by each cell) with and without the rainbow
// rim (RAINBOW_RIM): the software renderer runs every branch of a shader whatever it chooses, so
// a shape or a rim the picture does not show would cost its pixels too; for the same reason what
// is the same for every pixel (the ball's turn, the lights' colours) comes in uniforms.
#ifndef SPOT_SHAPE
#define SPOT_SHAPE 6
#endif
#ifndef RAINBOW_RIM
#define RAINBOW_RIM 1
#endif
layout(location = 0) in vec2 qt_TexCoord0;
layout(location = 0) out vec4 fragColor;
layout(std140, binding = 0) uniform buf {
    mat4 qt_Matrix;
    float qt_Opacity;
    vec2 resolution;
    float time;
    int isModelMode;
    int floorReflectionEnabled;
    int modelReflectionEnabled;
    int rotationX;
    int rotationY;
    int rotationZ;
    vec3 view;
    vec3 light;
    float modelZ;
    float lightIntensity;
    // The cosine and sine of the ball's turn, which is the same for every pixel.
    vec2 turnAngle;
    float raysAmount;
    float mirrorScale;
    float speed;
    int monoColorEnabled;
    // The light's colours, changing with the time where they change by themselves: the same for
    // every pixel.
    vec3 lightColour;
    vec3 secondaryLightColour;
    int secondaryColorEnabled;
    int secondaryAutoChangeColor;
    float rainbowRimStrength;
    float blendOpacity;
};
layout(binding = 1) uniform sampler2D modelTexture;
layout(binding = 2) uniform sampler2D source;

const float PI = 3.14159265358979;

float safeDiv(float a, float b)
{
    return a / ((b < 0.0 ? -1.0 : 1.0) * max(abs(b), 0.001));
}

float hash(float p)
{
    p = fract(p * 0.1031);
    p *= p + 33.33;
    p *= p + p;
    return fract(p);
}

vec3 hsv2rgb(float h, float s, float v)
{
    vec3 k = clamp(abs(mod(6.0 * h + vec3(0.0, 4.0, 2.0), 6.0) - 3.0) - 1.0, 0.0, 1.0);
    return v * mix(vec3(1.0), k, s);
}

float luma(vec3 c)
{
    return dot(c, vec3(0.299, 0.587, 0.114));
}

float fall(vec2 l, float s)
{
    return smoothstep(s, 0.0, length(l));
}

// A pointed star of `points` points: `r` its radius, `inner` the angle of its inner corners.
float starDistance(vec2 l, float r, float A, float inner, float bound)
{
    float b = mod(atan(l.x, l.y), 2.0 * A) - A;
    vec2 q = vec2(cos(b), abs(sin(b))) * length(l) - r * vec2(cos(A), sin(A));
    vec2 e = vec2(cos(inner), sin(inner));
    q += e * clamp(-dot(q, e), 0.0, bound);
    return length(q) * sign(q.x);
}

float flower(vec2 l, float s)
{
    float a = atan(l.y, l.x);
    float r = s * (0.58 + 0.42 * (0.5 + 0.5 * cos(6.0 * a)));
    return smoothstep(1.2 * r, 0.0, length(l));
}

float star(vec2 l, float s)
{
    float e = max(0.058 * s, 0.0012);
    float A = PI / 5.0;
    float r = 0.72 * s;
    float d = starDistance(l, r, A, PI / 3.0, r * sin(A) / sin(PI / 3.0));
    return smoothstep(e, -e, d) * fall(l, s);
}

float sparkle(vec2 l, float s)
{
    float e = max(0.058 * s, 0.0012);
    float A = PI / 4.0;
    float r = 0.62 * s;
    float d = starDistance(l, r, A, PI / 2.8, r * tan(A)) - 0.02;
    return smoothstep(e, -e, d) * fall(l, s);
}

float triangle(vec2 l, float s)
{
    float es = max(0.17 * s, 0.0015);
    float k = 1.95 * s / 4.0;
    vec2 q = l / k;
    const float r3 = 1.7320508;
    q.x = abs(q.x) - 1.0;
    q.y += 1.0 / r3;
    if (q.x + r3 * q.y >= 0.0)
        q = vec2(q.x - r3 * q.y, -r3 * q.x - q.y) / 2.0;
    q.x -= clamp(q.x, -2.0, 0.0);
    float d = -length(q) * sign(q.y) * k;
    return smoothstep(es, -es, d) * fall(l, s);
}

float quadrilateral(vec2 l, float s)
{
    float eq = max(0.036 * s, 0.001);
    float k = 1.95 * s / 4.0;
    float R = 2.35 * s / 4.0;
    float d1 = ((abs(l.x) + abs(l.y)) - R) / sqrt(2.0) * k;
    float d2 = (length(l) - 0.71 * R) * k;
    float d = mix(d1, max(d1, d2), 0.24);
    float fade = mix(fall(l, s), smoothstep(s, 0.0, (abs(l.x) + abs(l.y)) / sqrt(2.0)), 0.88);
    return smoothstep(eq, -eq, d) * fade * (1.0 + 0.26 * (1.0 - smoothstep(0.0, 0.7 * eq, abs(d))));
}

float spot(int shape, vec2 l, float s)
{
#if SPOT_SHAPE == 1
    return flower(l, s);
#elif SPOT_SHAPE == 2
    return star(l, s);
#elif SPOT_SHAPE == 3
    return sparkle(l, s);
#elif SPOT_SHAPE == 4
    return triangle(l, s);
#elif SPOT_SHAPE == 5
    return quadrilateral(l, s);
#elif SPOT_SHAPE == 6
    if (shape == 1)
        return flower(l, s);
    if (shape == 2)
        return star(l, s);
    if (shape == 3)
        return sparkle(l, s);
    if (shape == 4)
        return triangle(l, s);
    if (shape == 5)
        return quadrilateral(l, s);
    return fall(l, s);
#else
    return fall(l, s);
#endif
}

vec2 turn(vec2 p)
{
    return vec2(p.x * turnAngle.x - p.y * turnAngle.y, p.x * turnAngle.y + p.y * turnAngle.x);
}

vec3 ballLight(vec3 X)
{
    vec3 v = X - light;
    float delta = max(length(v), 0.001);
    v /= delta;
    if (rotationY != 0)
        v.xz = turn(v.xz);
    if (rotationX != 0)
        v.yz = turn(v.yz);
    if (rotationZ != 0)
        v.xy = turn(v.xy);
    float theta = acos(clamp(v.y, -1.0, 1.0));
    float phi = atan(v.z, v.x);
    float n = max(raysAmount, 1.0);
    float row = floor(theta * n / PI);
    float k = max(1.0, floor(2.0 * n * sin((row + 0.5) * PI / n)));
    float column = floor((phi + PI) * k / (2.0 * PI));
    float h = hash(row * 12.9898 + column * 78.233);
    vec2 l = vec2(fract((phi + PI) * k / (2.0 * PI)) - 0.5, fract(theta * n / PI) - 0.5);
    float s = mirrorScale;
    int shape = SPOT_SHAPE == 6 ? int(floor(6.0 * h)) : SPOT_SHAPE;
    float mask = spot(shape, l, s);

    vec3 colour = monoColorEnabled != 0 ? lightColour : hsv2rgb(0.5 + 0.5 * sin(2.0 * PI * h), 0.9, 1.0);
    if (secondaryColorEnabled != 0) {
        float r = clamp(length(l) / max(s, 0.001), 0.0, 1.0);
        float t = secondaryAutoChangeColor != 0 ? smoothstep(0.0, 0.65, r) : smoothstep(0.04, 0.96, r);
        colour = mix(colour, secondaryLightColour, t);
    }
#if RAINBOW_RIM
    if (rainbowRimStrength > 0.0001) {
        float rho = clamp(length(l) / max(s, 0.001), 0.0, 1.5);
        float ring = smoothstep(0.14, 0.62, rho) * (1.0 - smoothstep(0.72, 1.08, rho));
        ring = ring * ring * (3.0 - 2.0 * ring);
        float u = atan(l.y, l.x) / (2.0 * PI) + 0.11 * h + time * (0.035 + 0.025 * speed);
        vec3 rim = 0.4 * hsv2rgb(fract(u), 0.5, 1.0) + 0.22 * hsv2rgb(fract(u + 0.04), 0.45, 1.0) +
                   0.22 * hsv2rgb(fract(u - 0.04), 0.45, 1.0) + 0.08 * hsv2rgb(fract(u + 0.09), 0.34, 1.0) +
                   0.08 * hsv2rgb(fract(u - 0.09), 0.34, 1.0);
        float spread = max(colour.r, max(colour.g, colour.b)) - min(colour.r, min(colour.g, colour.b));
        float soft = smoothstep(0.72, 1.0, luma(colour)) * (1.0 - smoothstep(0.08, 0.28, spread));
        vec3 rimSoft = mix(rim, vec3(luma(rim)), 0.45 * soft);
        vec3 tint = rimSoft * colour + rimSoft * mix(0.16, 0.10, soft);
        colour = mix(colour, mix(colour, tint, ring), clamp(rainbowRimStrength, 0.0, 1.0));
    }
#endif
    return colour * mask / (1.0 + 0.1 * delta * delta) * lightIntensity;
}

bool facesBall(vec3 X, vec3 normal)
{
    vec3 toBall = light - X;
    return dot(normal, toBall / max(length(toBall), 0.001)) >= 0.0;
}

vec4 layerPicture()
{
    vec2 uv = vec2(qt_TexCoord0.x, 1.0 - qt_TexCoord0.y);
    vec4 model = texture(modelTexture, qt_TexCoord0);
    float W = model.a * (modelReflectionEnabled != 0 ? 1.0 : 0.0);

    vec2 p = (uv - 0.5) * 2.0;
    p.x *= resolution.y > 0.0 ? resolution.x / resolution.y : 1.0;
    vec3 O = view;
    vec3 d = normalize(vec3(p, 1.5));

    bool floorValid = floorReflectionEnabled != 0 && isModelMode == 0 && d.y <= -0.001;
    float tf = (-1.0 - O.y) / min(d.y, -0.001);
    bool floorHit = floorValid && tf >= 0.0;
    float tw = safeDiv(1.0 - O.z, d.z);
    bool wallHit = d.z >= 0.001 && tw >= 0.0;
    bool wallWins = wallHit && (!floorHit || tw <= tf);
    float mask = floorHit || wallHit ? 1.0 : 0.0;
    vec3 E = O + d * (wallWins ? tw : tf);
    vec3 En = wallWins ? vec3(0.0, 0.0, -1.0) : vec3(0.0, 1.0, 0.0);
    vec3 environment = mask > 0.0 && facesBall(E, En) ? ballLight(E) * mask : vec3(0.0);

    float tm = safeDiv(modelZ - O.z, d.z);
    bool modelValid = abs(d.z) >= 0.001 && tm >= 0.0;
    vec3 M = O + d * tm;
    vec3 modelLight = modelValid && facesBall(M, vec3(0.0, 0.0, -1.0)) ? ballLight(M) * mask : vec3(0.0);
    if (modelReflectionEnabled != 0) {
        modelLight *= mix(0.42, 1.0, 1.0 - smoothstep(0.22, 0.68, luma(model.rgb)));
        modelLight *= 1.0 / (1.0 + 0.6 * max(luma(modelLight), 0.0001));
        modelLight *= 0.82;
    }
    return vec4(mix(environment, modelLight, W), 1.0);
}
