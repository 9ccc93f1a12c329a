#version 440
// Red and green pulled apart along an angle, by a distance in device pixels; blue and the
// alpha stay in place.
layout(location = 0) in vec2 qt_TexCoord0;
layout(location = 0) out vec4 fragColor;
layout(std140, binding = 0) uniform buf {
    mat4 qt_Matrix;
    float qt_Opacity;
    vec2 resolution;
    float aberrateDist;
    float aberrateAngle;
};
layout(binding = 1) uniform sampler2D source;

void main()
{
    vec2 e = vec2(cos(aberrateAngle), sin(aberrateAngle)) / max(resolution, vec2(1.0)) * aberrateDist;
    float red = texture(source, qt_TexCoord0 - e).r;
    float green = texture(source, qt_TexCoord0 + e).g;
    vec4 c = texture(source, qt_TexCoord0);
    fragColor = vec4(red, green, c.b, c.a) * qt_Opacity;
}
