#version 440
// Each channel cut into tone steps after a gamma curve, and the curve undone.
layout(location = 0) in vec2 qt_TexCoord0;
layout(location = 0) out vec4 fragColor;
layout(std140, binding = 0) uniform buf {
    mat4 qt_Matrix;
    float qt_Opacity;
    int tone;
    float gamma;
};
layout(binding = 1) uniform sampler2D source;

void main()
{
    vec4 c = texture(source, qt_TexCoord0);
    float n = float(tone);
    vec3 x = pow(floor(pow(c.rgb, vec3(gamma)) * n) / n, vec3(1.0 / gamma));
    fragColor = vec4(x, c.a) * qt_Opacity;
}
