#version 440
// The picture displaced by a travelling sine wave and, when size is above 0, by fractal
// gradient noise.
layout(location = 0) in vec2 qt_TexCoord0;
layout(location = 0) out vec4 fragColor;
layout(std140, binding = 0) uniform buf {
    mat4 qt_Matrix;
    float qt_Opacity;
    float amplitude;
    float frequency;
    float complexity;
    float size;
    float time;
    float time2;
};
layout(binding = 1) uniform sampler2D source;

vec2 gradient(vec2 s)
{
    vec2 h = vec2(dot(s, vec2(127.1, 311.7)), dot(s, vec2(269.5, 183.3)));
    return -1.0 + 2.0 * fract(sin(h) * 43758.5453);
}

float noise(vec2 x)
{
    vec2 i = floor(x);
    vec2 f = fract(x);
    vec2 u = f * f * (3.0 - 2.0 * f);
    float a = dot(gradient(i), f);
    float b = dot(gradient(i + vec2(1.0, 0.0)), f - vec2(1.0, 0.0));
    float c = dot(gradient(i + vec2(0.0, 1.0)), f - vec2(0.0, 1.0));
    float d = dot(gradient(i + vec2(1.0, 1.0)), f - vec2(1.0, 1.0));
    return mix(mix(a, b, u.x), mix(c, d, u.x), u.y);
}

float fbm(vec2 x)
{
    float sum = 0.0;
    float a = 0.5;
    for (int i = 0; i < 6; ++i) {
        sum += a * noise(x);
        x *= 2.0;
        a *= 0.5;
    }
    return sum;
}

void main()
{
    vec2 uv = qt_TexCoord0;
    vec2 w = sin(time + uv * frequency) * amplitude;
    float n = size > 0.0 ? fbm(time2 + (uv - 0.5) * complexity) * size : 0.0;
    fragColor = texture(source, uv + vec2(n) + vec2(w.y, -w.x)) * qt_Opacity;
}
