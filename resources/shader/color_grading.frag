#version 440
// Lift, gamma and gain per channel, then a contrast curve about the pivot in a log encoding of
// linear light, and back to sRGB.
layout(location = 0) in vec2 qt_TexCoord0;
layout(location = 0) out vec4 fragColor;
layout(std140, binding = 0) uniform buf {
    mat4 qt_Matrix;
    float qt_Opacity;
    vec3 lift;
    vec3 gamma;
    vec3 gain;
    float contrast;
    float pivot;
    int lumaPreservationEnabled;
};
layout(binding = 1) uniform sampler2D source;

float liftGammaGain(float x, float lift, float gamma, float gain)
{
    float l = min(2.0 * lift, 0.999);
    float g = pow(10.0, -0.7 * gamma);
    float white = 1.0 / gain;
    float black = 1.0 - 1.0 / (1.0 - l);
    float d = white - black;
    float y = d > 0.0045 ? (x - black) / d : (x - white) / 0.0045;
    return sign(y) * pow(abs(y), g);
}

float toLinear(float x)
{
    return x <= 0.04045 ? x / 12.92 : pow((x + 0.055) / 1.055, 2.4);
}

float toSrgb(float v)
{
    return v <= 0.0031308 ? 12.92 * v : 1.055 * pow(v, 1.0 / 2.4) - 0.055;
}

float contrastCurve(float v)
{
    v = max(v, -1.0 / 16.0 + 0.0001);
    float w = log(1.0 + 16.0 * v) * 0.35295618;
    float c = abs(contrast - 1.0) <= 0.0001 ? 1.0 : (contrast >= 1.0 ? pow(4.0, contrast - 1.0) : pow(0.25, 1.0 - contrast));
    float p = pivot;
    float y = w - p;
    float A = y >= 0.0 ? 1.0 - p : p;
    float n = y / max(A, 0.0001);
    float k = max(0.01, abs(5.0 * (c - 1.0)));
    float s = 0.5 + 0.5 * tanh(n * k / 2.0);
    float s0 = 0.5 + 0.5 * tanh(-k / 2.0);
    float s1 = 0.5 + 0.5 * tanh(k / 2.0);
    float m = (s - s0) / (s1 - s0);
    if (c <= 1.0)
        m = mix(m, 0.5, 1.0 - c);
    float shaped = A <= 0.0001 ? w : (2.0 * m - 1.0) * A + p;
    shaped = clamp(shaped, 0.0, 1.0);
    return (exp(shaped * 2.8332133) - 1.0) / 16.0;
}

void main()
{
    vec4 c = texture(source, qt_TexCoord0);
    vec3 x = c.rgb;
    vec3 y = vec3(liftGammaGain(x.r, lift.r, gamma.r, gain.r), liftGammaGain(x.g, lift.g, gamma.g, gain.g),
                  liftGammaGain(x.b, lift.b, gamma.b, gain.b));
    const vec3 L709 = vec3(0.2126, 0.7152, 0.0722);
    if (lumaPreservationEnabled != 0)
        y += dot(L709, x) - dot(L709, y);
    vec3 rgb = vec3(toSrgb(contrastCurve(toLinear(y.r))), toSrgb(contrastCurve(toLinear(y.g))),
                    toSrgb(contrastCurve(toLinear(y.b))));
    rgb = clamp(rgb, 0.0, 1.0);
    fragColor = vec4(rgb * c.a, c.a);
}
