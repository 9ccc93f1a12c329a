#version 440
// A coloured band around the opaque area: the covered share of a disc of delta device pixels
// around each pixel, hard or (by blurRate) softened, drawn under the picture.
layout(location = 0) in vec2 qt_TexCoord0;
layout(location = 0) out vec4 fragColor;
layout(std140, binding = 0) uniform buf {
    mat4 qt_Matrix;
    float qt_Opacity;
    vec2 resolution;
    float areaOpacity;
    float blurRate;
    int delta;
    vec3 areaColor;
};
layout(binding = 1) uniform sampler2D source;

void main()
{
    vec2 uv = qt_TexCoord0;
    int d = clamp(delta, 1, 5);
    vec2 e = 1.0 / max(resolution, vec2(1.0));
    vec4 src = texture(source, uv);
    float a = src.a;
    vec3 c = a > 0.0 ? clamp(src.rgb / a, 0.0, 1.0) : vec3(0.0);
    float S = 0.0;
    for (int j = -5; j <= 5; ++j) {
        for (int i = -5; i <= 5; ++i) {
            if (abs(i) > d || abs(j) > d || float(i * i + j * j) > float(d * d))
                continue;
            S += (texture(source, uv + vec2(float(i), float(j)) * e).a - 1.0 / 255.0) * 1.003937;
        }
    }
    S /= mix(1.0, float(d * d) * 3.14159265359, clamp(blurRate, 0.0, 1.0));
    vec4 band = vec4(areaColor, 1.0) * min(S, 1.0) * areaOpacity;
    fragColor = vec4(mix(band.rgb, c, a), max(band.a, a)) * qt_Opacity;
}
