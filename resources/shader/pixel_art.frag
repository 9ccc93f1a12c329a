#version 440
// Blocks of the picture, contrast raised, ordered-dithered and painted in the nearest colour of
// a palette of up to eight.
layout(location = 0) in vec2 qt_TexCoord0;
layout(location = 0) out vec4 fragColor;
layout(std140, binding = 0) uniform buf {
    mat4 qt_Matrix;
    float qt_Opacity;
    vec2 resolution;
    float downsamplingSize;
    float ditherStrength;
    int colorCount;
    vec4 cc0;
    vec4 cc1;
    vec4 cc2;
    vec4 cc3;
    vec4 cc4;
    vec4 cc5;
    vec4 cc6;
    vec4 cc7;
};
layout(binding = 1) uniform sampler2D source;

const float B[16] = float[16](0.0, 8.0, 2.0, 10.0, 12.0, 4.0, 14.0, 6.0, 3.0, 11.0, 1.0, 9.0, 15.0, 7.0, 13.0, 5.0);

vec2 safeDivisor(vec2 b)
{
    return sign(b) * max(abs(b), vec2(0.001));
}

void main()
{
    vec2 R = max(resolution, vec2(1.0));
    float D = max(downsamplingSize, 1.0);
    vec2 grid = R / D;
    vec2 centre = (floor(qt_TexCoord0 * grid) + 0.5) / safeDivisor(grid);
    vec4 c = texture(source, centre);
    float a = c.a;
    float mask = a >= 1.0 / 255.0 ? 1.0 : 0.0;
    vec3 rgb = c.rgb / max(a, 1.0 / 255.0);
    rgb = clamp((rgb - 0.1) * 1.2, 0.0, 1.0);

    vec2 block = floor(qt_TexCoord0 / safeDivisor(vec2(D) / R));
    int bx = int(mod(block.x, 4.0));
    int by = int(mod(block.y, 4.0));
    float threshold = (B[bx * 4 + by] + 0.5) / 16.0 - 0.5;
    rgb = clamp(rgb + threshold * ditherStrength, 0.0, 1.0);

    vec4 palette[8] = vec4[8](cc0, cc1, cc2, cc3, cc4, cc5, cc6, cc7);
    const vec3 w = vec3(0.299, 0.587, 0.114);
    vec3 d0 = rgb - palette[0].rgb;
    vec3 best = palette[0].rgb;
    float bestDistance = dot(w, d0 * d0);
    int count = clamp(colorCount, 0, 8);
    for (int i = 1; i < count; ++i) {
        vec3 d = rgb - palette[i].rgb;
        float distance = dot(w, d * d);
        if (distance <= bestDistance) {
            bestDistance = distance;
            best = palette[i].rgb;
        }
    }
    fragColor = vec4(best * a, a) * qt_Opacity * mask;
}
