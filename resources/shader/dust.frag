#version 440
// Dust screened onto the picture, brighter where the picture around it is bright against its
// mean: the neighbourhood's brightness comes from a coarse mipmap level of the input.
layout(location = 0) in vec2 qt_TexCoord0;
layout(location = 0) out vec4 fragColor;
layout(std140, binding = 0) uniform buf {
    mat4 qt_Matrix;
    float qt_Opacity;
    float time;
    vec2 resolution;
    float blendOpacity;
    float lod;
};
layout(binding = 1) uniform sampler2D source;
layout(binding = 2) uniform sampler2D reference;
layout(binding = 3) uniform sampler2D median;

float luma(vec3 c)
{
    return dot(c, vec3(0.299, 0.587, 0.114));
}

void main()
{
    vec4 c = texture(source, qt_TexCoord0);
    float m = luma(texture(median, vec2(0.5)).rgb);
    float k = smoothstep(m / 2.0, m, luma(texture(source, qt_TexCoord0, lod).rgb));
    vec4 dust = texture(reference, qt_TexCoord0);
    dust.rgb *= 1.0 + 5.0 * m * k;
    vec3 screen = 1.0 - (1.0 - c.rgb) * (1.0 - dust.rgb);
    fragColor = vec4(mix(c.rgb, screen * c.a, blendOpacity * dust.a), c.a);
}
