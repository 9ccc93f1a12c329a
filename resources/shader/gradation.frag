#version 440
// A picture faded out along a direction: transparent before `begin`, full after `end`, with the
// colour left as it is.
layout(location = 0) in vec2 qt_TexCoord0;
layout(location = 0) out vec4 fragColor;
layout(std140, binding = 0) uniform buf {
    mat4 qt_Matrix;
    float qt_Opacity;
    float begin;
    float end;
    float angle;
};
layout(binding = 1) uniform sampler2D source;

void main()
{
    float a = radians(angle);
    vec2 d = vec2(cos(a), sin(a));
    float q = (dot((2.0 * qt_TexCoord0 - 1.0) / sqrt(2.0), d) + 1.0) / 2.0;
    float span = end - begin;
    float f = clamp((q - begin) / (abs(span) < 0.00001 ? 0.00001 : span), 0.0, 1.0);
    vec4 c = texture(source, qt_TexCoord0);
    fragColor = vec4(c.rgb, c.a * f) * qt_Opacity;
}
