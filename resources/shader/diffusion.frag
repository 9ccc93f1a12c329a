#version 440
// The diffusion's last pass: the input darkened by its own square, the blurred glow screened
// onto it, never darker than the input.
layout(location = 0) in vec2 qt_TexCoord0;
layout(location = 0) out vec4 fragColor;
layout(std140, binding = 0) uniform buf {
    mat4 qt_Matrix;
    float qt_Opacity;
    float screenOpacity;
    float multiplyOpacity;
};
layout(binding = 1) uniform sampler2D source;
layout(binding = 2) uniform sampler2D reference;

void main()
{
    vec4 c = texture(reference, qt_TexCoord0);
    vec4 b = texture(source, qt_TexCoord0);
    vec3 m = mix(c.rgb, c.rgb * c.rgb * c.a, multiplyOpacity * c.a);
    vec3 s = 1.0 - (1.0 - m) * (1.0 - b.rgb);
    s = mix(m, s * c.a, screenOpacity);
    fragColor = vec4(max(s, c.rgb), c.a) * qt_Opacity;
}
