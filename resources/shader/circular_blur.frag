#version 440
// One ring of the disc bokeh: the centre and 16 taps on a circle of rings x 3 / sqrt(2) grid
// steps, mean pulled towards the maximum where bright.
layout(location = 0) in vec2 qt_TexCoord0;
layout(location = 0) out vec4 fragColor;
layout(std140, binding = 0) uniform buf {
    mat4 qt_Matrix;
    float qt_Opacity;
    vec2 pixelSize;
    float size;
    float rings;
    float samples;
    float brightness;
};
layout(binding = 1) uniform sampler2D source;

void main()
{
    float r = clamp(rings, 0.0, 3.0) * 3.0 / sqrt(2.0) * clamp(1.0 - size, 0.0, 1.0);
    vec2 grid = max(pixelSize, vec2(1.0));
    vec4 c = texture(source, qt_TexCoord0);
    vec4 sum = c;
    vec4 top = c;
    for (int i = 0; i < 8; ++i) {
        float a = 6.28318530718 * float(i) / 16.0;
        vec2 d = vec2(cos(a), sin(a)) * r / grid;
        vec4 p = texture(source, qt_TexCoord0 + d);
        vec4 q = texture(source, qt_TexCoord0 - d);
        sum += p + q;
        top = max(top, max(p, q));
    }
    vec4 m = sum / 17.0;
    fragColor = vec4(mix(m.rgb, top.rgb, clamp(m.rgb * clamp(brightness, 0.0, 10.0), 0.0, 1.0)), m.a);
}
