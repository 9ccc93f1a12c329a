#version 440
// The picture toned by one, two or three colours along its luma. The tones between two colours
// are kept inside the pixel's alpha, so transparent parts stay transparent whatever the shadow
// colour (one tone scales by the luma, which already is).
layout(location = 0) in vec2 qt_TexCoord0;
layout(location = 0) out vec4 fragColor;
layout(std140, binding = 0) uniform buf {
    mat4 qt_Matrix;
    float qt_Opacity;
    int toneCount;
    vec4 highlightColor;
    vec4 midtoneColor;
    vec4 shadowColor;
    float amount;
};
layout(binding = 1) uniform sampler2D source;

void main()
{
    vec4 source4 = texture(source, qt_TexCoord0);
    vec3 c = source4.rgb;
    float y = dot(vec3(0.299, 0.587, 0.114), c);
    vec3 t = c;
    if (toneCount == 1)
        t = y * midtoneColor.rgb;
    else if (toneCount == 2)
        t = mix(shadowColor.rgb, highlightColor.rgb, y) * source4.a;
    else if (toneCount == 3)
        t = mix(mix(shadowColor.rgb, midtoneColor.rgb, y), highlightColor.rgb, y) * source4.a;
    fragColor = vec4(c + (t - c) * amount, source4.a) * qt_Opacity;
}
