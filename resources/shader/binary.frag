#version 440
// White above the luma threshold, black at or below it; every visible pixel becomes opaque.
// The colour is kept inside the alpha, so a transparent pixel stays transparent black.
layout(location = 0) in vec2 qt_TexCoord0;
layout(location = 0) out vec4 fragColor;
layout(std140, binding = 0) uniform buf {
    mat4 qt_Matrix;
    float qt_Opacity;
    float threshold;
};
layout(binding = 1) uniform sampler2D source;

void main()
{
    vec4 c = texture(source, qt_TexCoord0);
    float g = dot(vec3(0.299, 0.587, 0.114), c.rgb);
    float alpha = c.a > 0.0039215688 ? 1.0 : 0.0;
    fragColor = vec4(vec3(g > threshold ? 1.0 : 0.0) * alpha, alpha);
}
