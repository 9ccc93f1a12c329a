#version 440
// Cells of divide device pixels, each showing the picture at its centre. At least one pixel a
// cell, whatever a stored value says.
layout(location = 0) in vec2 qt_TexCoord0;
layout(location = 0) out vec4 fragColor;
layout(std140, binding = 0) uniform buf {
    mat4 qt_Matrix;
    float qt_Opacity;
    vec2 resolution;
    float divide;
};
layout(binding = 1) uniform sampler2D source;

void main()
{
    vec2 g = max(resolution, vec2(1.0)) / max(divide, 1.0);
    fragColor = texture(source, (floor(qt_TexCoord0 * g) + 0.5) / g) * qt_Opacity;
}
