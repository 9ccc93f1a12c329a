#version 440
// Coloured light where the shadow thins out: strongest at the shadow's faint edges, within
// the shadow's extent; optionally only where the model is.
layout(location = 0) in vec2 qt_TexCoord0;
layout(location = 0) out vec4 fragColor;
layout(std140, binding = 0) uniform buf {
    mat4 qt_Matrix;
    float qt_Opacity;
    vec3 lightColor;
    float lightBorderThreshold;
    int lightInModel;
};
layout(binding = 1) uniform sampler2D source;
layout(binding = 2) uniform sampler2D reference;

void main()
{
    float shadow = texture(source, qt_TexCoord0).a;
    vec3 light = lightColor * smoothstep(lightBorderThreshold, 1.0, 1.0 - shadow);
    float alpha = shadow;
    if (lightInModel != 0)
        alpha *= texture(reference, qt_TexCoord0).a;
    fragColor = vec4(light, alpha) * qt_Opacity;
}
