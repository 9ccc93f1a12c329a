#version 440
// Blend mode Linear burn, not clamped: the render target clamps.
// The layer's input is the base and the reference the blend colour (the other way round with
// reverse); the result replaces the base's colour by blendOpacity times the blend alpha, inside
// the base's alpha, and the base's alpha stays.
layout(location = 0) in vec2 qt_TexCoord0;
layout(location = 0) out vec4 fragColor;
layout(std140, binding = 0) uniform buf {
    mat4 qt_Matrix;
    float qt_Opacity;
    float blendOpacity;
    int reverse;
};
layout(binding = 1) uniform sampler2D source;
layout(binding = 2) uniform sampler2D reference;

vec3 blendColors(vec3 b, vec3 r)
{
    return b + r - 1.0;
}

void main()
{
    vec4 src = texture(source, qt_TexCoord0);
    vec4 ref = texture(reference, qt_TexCoord0);
    vec4 base = reverse == 0 ? src : ref;
    vec4 blend = reverse == 0 ? ref : src;
    vec3 result = blendColors(base.rgb, blend.rgb);
    fragColor = vec4(mix(base.rgb, result * base.a, blendOpacity * blend.a), base.a);
}
