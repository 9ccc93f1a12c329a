#version 440
// Levels: the input range mapped onto the output range through the median's power curve.
layout(location = 0) in vec2 qt_TexCoord0;
layout(location = 0) out vec4 fragColor;
layout(std140, binding = 0) uniform buf {
    mat4 qt_Matrix;
    float qt_Opacity;
    float inputMin;
    float inputMax;
    float outputMin;
    float outputMax;
    float median;
};
layout(binding = 1) uniform sampler2D source;

void main()
{
    vec4 c = texture(source, qt_TexCoord0);
    float range = inputMax - inputMin;
    vec3 n = clamp((c.rgb - inputMin) / (abs(range) < 0.0001 ? 0.0001 : range), 0.0, 1.0);
    vec3 rgb = outputMin + pow(n, vec3(median)) * (outputMax - outputMin);
    fragColor = vec4(rgb * qt_Opacity, c.a * qt_Opacity);
}
