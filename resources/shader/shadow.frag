#version 440
// The shadow's two uses: the shadow picture (the input's alpha in the shadow colour, moved by
// shift and scaled by shadowScale about the centre, transparent where nothing lands), and the
// input drawn over its blurred shadow (isMainProcess, the shadow as reference).
layout(location = 0) in vec2 qt_TexCoord0;
layout(location = 0) out vec4 fragColor;
layout(std140, binding = 0) uniform buf {
    mat4 qt_Matrix;
    float qt_Opacity;
    int isMainProcess;
    float shadowOpacity;
    vec3 shadowColor;
    vec2 shift;
    float shadowScale;
};
layout(binding = 1) uniform sampler2D source;
layout(binding = 2) uniform sampler2D reference;

void main()
{
    vec2 uv = qt_TexCoord0;
    if (isMainProcess == 0) {
        vec2 p = (uv - 0.5 - shift) / max(shadowScale, 0.001) + 0.5;
        bool inside = p.x >= 0.0 && p.x <= 1.0 && p.y >= 0.0 && p.y <= 1.0;
        fragColor = inside ? vec4(shadowColor, 1.0) * texture(source, p).a * shadowOpacity : vec4(0.0);
        return;
    }
    vec4 src = texture(source, uv);
    vec4 shadow = texture(reference, uv);
    fragColor = mix(shadow, src, src.a) * qt_Opacity;
}
