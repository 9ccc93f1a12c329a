#version 440
// A glow in the cycling hue around the blurred picture, and the picture itself toned towards
// that hue by its luma.
layout(location = 0) in vec2 qt_TexCoord0;
layout(location = 0) out vec4 fragColor;
layout(std140, binding = 0) uniform buf {
    mat4 qt_Matrix;
    float qt_Opacity;
    float luminousOpacity;
    float hue;
    float saturation;
    float brightness;
};
layout(binding = 1) uniform sampler2D source;
layout(binding = 2) uniform sampler2D reference;

vec3 hsv2rgb(vec3 c)
{
    return c.z * mix(vec3(1.0), clamp(abs(fract(c.x + vec3(0.0, 2.0 / 3.0, 1.0 / 3.0)) * 6.0 - 3.0) - 1.0, 0.0, 1.0), c.y);
}

void main()
{
    vec3 k = hsv2rgb(vec3(hue, saturation, brightness));
    vec4 b = texture(source, qt_TexCoord0);
    vec4 c = texture(reference, qt_TexCoord0);
    float L = luminousOpacity;
    vec4 glow = vec4(k * b.a * L, b.a * L);
    c.rgb = mix(c.rgb, k * dot(vec3(0.299, 0.587, 0.114), c.rgb), L);
    fragColor = mix(glow, c, c.a);
}
