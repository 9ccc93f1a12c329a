#version 440
// One of the hexagonal bokeh's three directional passes: the mean of 13 taps along the
// direction, pulled towards their maximum where the picture is bright, so highlights flare.
layout(location = 0) in vec2 qt_TexCoord0;
layout(location = 0) out vec4 fragColor;
layout(std140, binding = 0) uniform buf {
    mat4 qt_Matrix;
    float qt_Opacity;
    vec2 pixelSize;
    float size;
    float brightness;
    vec2 angle;
};
layout(binding = 1) uniform sampler2D source;

void main()
{
    vec2 s = angle / max(pixelSize, vec2(1.0)) * clamp(1.0 - size, 0.0, 1.0);
    vec4 c = texture(source, qt_TexCoord0);
    vec4 sum = c;
    vec4 top = c;
    for (int k = 1; k <= 6; ++k) {
        vec4 a = texture(source, qt_TexCoord0 + float(k) * s);
        vec4 b = texture(source, qt_TexCoord0 - float(k) * s);
        sum += a + b;
        top = max(top, max(a, b));
    }
    vec4 m = sum / 13.0;
    fragColor = vec4(mix(m.rgb, top.rgb, clamp(m.rgb * clamp(brightness, 0.0, 10.0), 0.0, 1.0)), m.a);
}
