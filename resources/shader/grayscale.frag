#version 440
// The texture picture in grey (its luma), its alpha kept.
layout(location = 0) in vec2 qt_TexCoord0;
layout(location = 0) out vec4 fragColor;
layout(std140, binding = 0) uniform buf {
    mat4 qt_Matrix;
    float qt_Opacity;
};
layout(binding = 1) uniform sampler2D source;

void main()
{
    vec4 c = texture(source, qt_TexCoord0);
    fragColor = vec4(vec3(dot(vec3(0.299, 0.587, 0.114), c.rgb)), c.a);
}
